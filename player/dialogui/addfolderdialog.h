#pragma once

#include "dropshadowdialog.h"

#include <QString>

class PushButton;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

// The small modal dialog that asks for the name of a new local list, cloud
// folder or equaliser preset, or a new name for one; emits the accepted name
// with the mode "add" or "update" and closes.
class AddfolderDialog : public DropShadowDialog
{
    Q_OBJECT
public:
    explicit AddfolderDialog(QWidget* parent = nullptr);
    ~AddfolderDialog() override;

    // Rename mode (when oldName is not empty): the dialog opens with the old name.
    void setRenameTarget(const QString& folderID, const QString& oldName);
    bool isRenameMode() const { return !oldName.isEmpty(); }

    // Why a name is refused ("" when it is accepted), for the tab shown and the mode.
    static QString refusal(const QString& name, int leftTab, bool renameMode);
    // The band picture of the skinned dialog frame for a skin name.
    static QString bandPicture(const QString& skinName);

    QLineEdit* edit() const { return nameEdit; }
    QPushButton* okButton() const { return bntOK; }
    QPushButton* exitButton() const { return bntExit; }
    PushButton* closeButton() const { return btnClose; }
    QLabel* title() const { return lblTitle; }

signals:
    void bntOKclicked(QString folderID, QString name, QString mode);

public slots:
    void addFolder();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void initTitleBar();

    QHBoxLayout* titleRow = nullptr;
    QGridLayout* nameGrid = nullptr;
    QHBoxLayout* buttonRow = nullptr;
    QLabel* lblTitle = nullptr;
    QLabel* lblLogo = nullptr;
    PushButton* btnClose = nullptr;
    QLabel* lblName = nullptr;
    QLineEdit* nameEdit = nullptr;
    QPushButton* bntOK = nullptr;
    QPushButton* bntExit = nullptr;
    QString oldName;
    QString folderID;
};
