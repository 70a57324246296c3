#pragma once

// The batch download dialog: several songs in "320k" at once, from the selected
// rows of the music page ("part") or from a site page's song JSON. Openers make
// sure a member is signed in, close their previous batch dialog, create a new one
// with themselves as parent, connect the four signals like DownloadDialog's, call
// setMusicList() and show() it (not modal).

#include "dropshadowdialog.h"

#include <QString>

class DownloadBatchDialog : public DropShadowDialog
{
    Q_OBJECT
public:
    explicit DownloadBatchDialog(QWidget* parent = nullptr);
    ~DownloadBatchDialog() override;

    // "part": the selected rows of PlayListManager's selected list; "all": nothing;
    // any other text: the elements of a site page's song JSON array, without the
    // enclosing brackets.
    void setMusicList(const QString& source);

signals:
    void signal_ChongJi();
    void signal_BuyJinBi();
    void signal_ChangeUser();
    void signal_ChangeToDownloadTab();

public slots:
    void bntChong_DJBi_Click();
    void bntChong_JinBi_Click();
    void bntChangeUser_Click();
    void bntChangeFolder_Click();
    void bntDownloadSetting_Click();
    void bntDownload_Click();
    void chkAll_stateChanged(int state);
    void chkSelect_stateChanged(int state);
    void handleDownloaded();
    void handleReqDownloadInfo();
    void showAccount(QString account, QString password);
    void removeAccount(QString account);

protected:
    void paintEvent(QPaintEvent* event) override;
};
