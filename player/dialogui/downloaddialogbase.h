#pragma once

// What the single-song and the batch download dialog have in common: the frame
// (skinned band, title row), the member panel with its three buttons, the folder
// row, the download button, the loading overlay, the two site requests (what is
// offered, then the grant) and the recharge alert. A dialog builds its own body
// between them and decides what to queue.

#include "downloaddialogparts.h"
#include "dropshadowdialog.h"
#include "sitecall.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class Alert_Dialog;
class Entity_DownloadInfo;
class Entity_RealDownload;
class PushButton;
class QBoxLayout;
class QLightBoxWidget;
class QVBoxLayout;
class SettingDialog;

class DownloadDialogBase : public DropShadowDialog
{
    Q_OBJECT
public:
    ~DownloadDialogBase() override;

    // For tests and the render tool.
    PushButton* downloadButton() const { return m_downloadButton; }
    QLightBoxWidget* overlay() const { return m_overlay; }
    const DownloadDialogParts::MemberPanel& memberPanel() const { return m_member; }
    const DownloadDialogParts::FolderBox& folderBox() const { return m_folders; }
    Alert_Dialog* alert() const;
    bool isRequestRunning() const { return m_grantCall && m_grantCall->busy(); }
    bool isInfoRunning() const { return m_infoCall.busy(); }

    // Leads the recharge, gold, change-member and (with `toDownloadTab`) the
    // download-page requests to the slots of the same purpose of `window`, the
    // main window.
    template <typename Window> void connectToWindow(Window* window, bool toDownloadTab = true)
    {
        connect(this, &DownloadDialogBase::signal_ChongJi, window, &Window::slot_ChongJi);
        connect(this, &DownloadDialogBase::signal_BuyJinBi, window, &Window::slot_BuyJinBi);
        connect(this, &DownloadDialogBase::signal_ChangeUser, window, &Window::slot_ChangeUser);
        if (toDownloadTab)
            connect(this, &DownloadDialogBase::signal_ChangeToDownloadTab, window,
                    &Window::slot_ChangeToDownloadTab);
    }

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
    virtual void bntDownload_Click() = 0;
    // The offer has come (m_info).
    virtual void handleDownloaded() = 0;
    // The grant has come (m_reply) and what it granted was queued (m_grantQueued):
    // the button, the member's balances and the toast or alert.
    virtual void handleReqDownloadInfo();
    void showAccount(QString account, QString password);
    void removeAccount(QString account);

protected:
    explicit DownloadDialogBase(QWidget* parent = nullptr);

    void paintEvent(QPaintEvent* event) override;

    // Size, title and 12-pixel type of the dialog, and its title row; the close
    // button closes the dialog or only hides it. Returns the main layout.
    QVBoxLayout* setUpFrame(int width, int height, const QString& title, bool hideOnClose);
    // A new body layout holding the member panel (see makeMemberPanel()), `width`
    // wide or as wide as the frame's margins leave room for, if less.
    QVBoxLayout* addMemberBody(int width, int nameWidth, int djbiWidth, int gap);
    // "下载到:", the folder box, "更改目录" and "下载设置", `indent` from the left,
    // and `gap` pixels below it the note that a removable disk may fail.
    void addFolderRow(QBoxLayout* layout, int indent, int gap);
    // The download button, centred, and the two notes on charging below it, the
    // first `noteIndent` from the left and the second 60 pixels further in.
    void addDownloadButton(QBoxLayout* layout, int noteIndent);
    // The loading overlay and the remembered folders; last in a constructor.
    void finishFrame();
    // Balances of the signed-in member and the stored download folder.
    void showMemberAndFolder();

    // Asks the site what is offered at `url`; handleDownloaded() follows.
    void requestInfo(const QString& url);
    // Queues what a grant gave, from records taken when it was asked for; false
    // when that failed. It runs whether or not the dialog is still there.
    using GrantQueuer = std::function<bool(const Entity_RealDownload& reply)>;
    // Asks the site to grant and charge the songs `ids` (comma-separated) for the
    // signed-in member, with the download button off. The answer is acted on
    // even when the dialog has gone meanwhile, for the site has charged the
    // member by then: the member's balances follow it, a grant is queued by
    // `queue`, and its text shows as a toast. With the dialog still there,
    // handleReqDownloadInfo() follows.
    void requestGrant(const QString& ids, GrantQueuer queue);
    // The button is on again; true when the songs were granted, else the fault
    // was shown (a toast or the recharge alert).
    bool acceptGrant();
    // The grant's text as a toast, the dialog closed and the download page asked for.
    void finishGrant();
    // The error alert whose buttons lead to the two recharges.
    void showRechargeAlert(const QString& text);

    QList<Entity_DownloadInfo*>* m_info = nullptr;
    Entity_RealDownload* m_reply = nullptr;
    SiteCall m_infoCall;
    // One call per grant, kept by its answer too: it outlives the dialog.
    std::shared_ptr<SiteCall> m_grantCall;
    bool m_grantQueued = false;
    QPointer<Alert_Dialog> m_alert;
    QPointer<SettingDialog> m_settingDialog;
    QLightBoxWidget* m_overlay = nullptr;
    DownloadDialogParts::MemberPanel m_member;
    DownloadDialogParts::FolderBox m_folders;
    PushButton* m_downloadButton = nullptr;
};
