#pragma once

// The batch download dialog: several songs in "320k" at once, from the selected
// rows of the music page ("part") or from a site page's song JSON. Openers make
// sure a member is signed in, close their previous batch dialog, create a new one
// with themselves as parent, connect the four signals like DownloadDialog's, call
// setMusicList() and show() it (not modal).

#include "downloaddialogparts.h"
#include "dropshadowdialog.h"
#include "sitecall.h"

#include <QList>
#include <QPointer>
#include <QString>

class Alert_Dialog;
class Entity_DownloadInfo;
class Entity_Music;
class Entity_RealDownload;
class PushButton;
class QCheckBox;
class QLabel;
class QLightBoxWidget;
class QListWidget;
class SettingDialog;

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

    // For tests and the render tool.
    const QList<Entity_Music*>& songs() const { return m_songs; }
    QString idText() const { return m_idText; }
    QString selectedIdText() const { return m_selectedIdText; }
    QListWidget* songList() const { return m_songList; }
    QCheckBox* selectAllBox() const { return m_selectAll; }
    QList<QCheckBox*> rowBoxes() const;
    QLabel* countLabel() const { return m_countLabel; }
    QLabel* costLabel() const { return m_costLabel; }
    QLabel* balanceLabel() const { return m_balanceLabel; }
    PushButton* downloadButton() const { return m_downloadButton; }
    QLightBoxWidget* overlay() const { return m_overlay; }
    const DownloadDialogParts::MemberPanel& memberPanel() const { return m_member; }
    const DownloadDialogParts::FolderBox& folderBox() const { return m_folders; }
    Alert_Dialog* alert() const;
    bool isRequestRunning() const { return m_grantCall.busy(); }
    bool isInfoRunning() const { return m_infoCall.busy(); }

    // The song records of a page's JSON (the text between the brackets); songs
    // whose "a" is not a positive number are left out. False when the text is
    // not a JSON array of objects.
    static bool parseSongJson(const QString& source, QList<Entity_Music*>* songs);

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

private:
    void updateTotals();
    void addSongRow(const Entity_DownloadInfo* info);
    Entity_Music* findMusic(int musicId) const;
    void showRechargeAlert(const QString& text);
    void clearSongs();

    QList<Entity_Music*> m_songs;
    QString m_idText;
    QString m_selectedIdText;
    QList<Entity_DownloadInfo*>* m_info = nullptr;
    Entity_RealDownload* m_reply = nullptr;
    SiteCall m_infoCall;
    SiteCall m_grantCall;
    QPointer<Alert_Dialog> m_alert;
    QPointer<SettingDialog> m_settingDialog;
    QLightBoxWidget* m_overlay = nullptr;

    DownloadDialogParts::MemberPanel m_member;
    DownloadDialogParts::FolderBox m_folders;
    QCheckBox* m_selectAll = nullptr;
    QListWidget* m_songList = nullptr;
    QLabel* m_countLabel = nullptr;
    QLabel* m_costLabel = nullptr;
    QLabel* m_balanceLabel = nullptr;
    PushButton* m_downloadButton = nullptr;
};
