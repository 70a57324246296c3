#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;

// Stand-in for a remembered-entry row until the real one lands: a name with a
// hidden value and a delete button; the same constructor, signals and slots.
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
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QLabel* m_nameLabel = nullptr;
    QPushButton* m_deleteButton = nullptr;
};
