#pragma once

// One row of a drop-down list of remembered entries: a name with a hidden value
// and a delete button. A click on the row hands both to the list's owner; the
// delete button asks the owner to remove the entry. The sign-in dialog lists
// remembered accounts with it (name and password), the download dialogs their
// remembered folders (path and row id).

#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;

class AccountItem : public QWidget
{
    Q_OBJECT
public:
    explicit AccountItem(QWidget* parent = nullptr);
    ~AccountItem() override;

    void setAccount(QString name, QString password);
    QString accountName() const;

signals:
    void showAccount(QString account, QString password);
    void removeAccount(QString account_number_text);

public slots:
    void removeAccount();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QLabel* m_nameLabel = nullptr;
    QPushButton* m_deleteButton = nullptr;
    bool m_pressed = false;
};
