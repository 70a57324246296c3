/*
 * Builds the shared frame of the download dialogs and runs the two site requests behind them. A
 * derived constructor calls setUpFrame() first, then the add functions it wants, and finishFrame()
 * last. requestInfo() stores the offer in m_info and hands over to handleDownloaded();
 * requestGrant() judges the reply, queues the songs, keeps the outcome in m_reply and
 * m_grantQueued, and hands over to handleReqDownloadInfo(). The offer is tied to the dialog, but
 * the grant is tied to the application, so that its answer can still be handled after the dialog
 * is destroyed.
 */
#include "downloaddialogbase.h"
#include "desktopcentre.h"

#include "accountitem.h"
#include "alert_dialog.h"
#include "downloadrules.h"
#include "entity_downloadinfo.h"
#include "entity_realdownload.h"
#include "entity_setting.h"
#include "entity_user.h"
#include "globals.h"
#include "parser_download.h"
#include "popupwidget.h"
#include "pushbutton.h"
#include "qlightboxwidget.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLayout>
#include <QPainter>

using namespace DownloadDialogParts;

namespace
{
// Frees the records as well as the list; null is accepted, which the first answer needs because
// m_info starts out null.
void freeInfo(QList<Entity_DownloadInfo*>* info)
{
    if (info)
        qDeleteAll(*info);
    delete info;
}
} // namespace

DownloadDialogBase::DownloadDialogBase(QWidget* parent) : DropShadowDialog(parent) {}

// The offer call is cancelled before m_info is freed, because its answer handler writes to m_info
// through this.
DownloadDialogBase::~DownloadDialogBase()
{
    // A grant still running is answered all the same (requestGrant()).
    m_infoCall.cancel();
    freeInfo(m_info);
    delete m_reply;
}

Alert_Dialog* DownloadDialogBase::alert() const
{
    return m_alert;
}

// Has to run before addMemberBody(), which takes its room from the width and margins set here. The
// side margins of 6 match the inset of paintSkinBand(), so the children stay inside the band.
QVBoxLayout* DownloadDialogBase::setUpFrame(int width, int height, const QString& title, bool hideOnClose)
{
    resize(width, height);
    setFixedSize(width, height);
    setWindowTitle(title);
    // The fixed label widths were laid out for 12-pixel type; a rule of the
    // dialog reaches every child, also those styled before they joined it.
    setStyleSheet(QStringLiteral("QWidget { font-size: 12px; }"));

    auto* main = new QVBoxLayout(this);
    main->setSpacing(5);
    main->setContentsMargins(6, 0, 6, 6);
    QPushButton* close = addTitleRow(main, this, title);
    if (hideOnClose)
        connect(close, &QPushButton::clicked, this, &QWidget::hide);
    else
        connect(close, &QPushButton::clicked, this, &QWidget::close);
    return main;
}

// The caller has to add the returned body to a layout, which also gives the panel its parent. In a
// frame 500 wide, a requested 600 becomes min(600, 500 - 6 - 6) = 488.
QVBoxLayout* DownloadDialogBase::addMemberBody(int width, int nameWidth, int djbiWidth, int gap)
{
    auto* body = new QVBoxLayout;
    body->setContentsMargins(0, -6, 0, 0);
    body->setSpacing(0);
    // The panel spans the room between the frame's margins, never more.
    const QMargins frame = layout() ? layout()->contentsMargins() : QMargins();
    m_member =
        makeMemberPanel(qMin(width, this->width() - frame.left() - frame.right()), nameWidth, djbiWidth, gap);
    connect(m_member.chongDjbi, &QPushButton::clicked, this, &DownloadDialogBase::bntChong_DJBi_Click);
    connect(m_member.buyJinbi, &QPushButton::clicked, this, &DownloadDialogBase::bntChong_JinBi_Click);
    connect(m_member.changeUser, &QPushButton::clicked, this, &DownloadDialogBase::bntChangeUser_Click);
    body->addWidget(m_member.panel, 0, Qt::AlignTop);
    return body;
}

void DownloadDialogBase::addFolderRow(QBoxLayout* layout, int indent, int gap)
{
    auto* folderRow = new QHBoxLayout;
    folderRow->addSpacing(indent);
    auto* folderLabel = new QLabel(QStringLiteral("下载到:"));
    folderLabel->setStyleSheet(QStringLiteral("font-weight:bold;"));
    folderRow->addWidget(folderLabel);
    // finishFrame() and showMemberAndFolder() dereference this box, so the folder row must exist
    // before either runs.
    m_folders = makeFolderBox(this);
    folderRow->addWidget(m_folders.box);
    folderRow->addSpacing(5);
    QPushButton* changeFolder = makeGreenButton(QStringLiteral("更改目录"));
    connect(changeFolder, &QPushButton::clicked, this, &DownloadDialogBase::bntChangeFolder_Click);
    folderRow->addWidget(changeFolder);
    folderRow->addSpacing(5);
    QPushButton* settings = makeGreenButton(QStringLiteral("下载设置"));
    connect(settings, &QPushButton::clicked, this, &DownloadDialogBase::bntDownloadSetting_Click);
    folderRow->addWidget(settings);
    folderRow->addStretch();
    layout->addLayout(folderRow);

    layout->addSpacing(gap);
    layout->addWidget(
        noteLabel(QStringLiteral("下载目录请不要直接下载到U盘或移动存储上，否则可能下载不成功。"),
                  QStringLiteral("color:#0070c0;margin-left:%0px;").arg(indent + 46)),
        0, Qt::AlignLeft);
}

void DownloadDialogBase::addDownloadButton(QBoxLayout* layout, int noteIndent)
{
    m_downloadButton = new PushButton;
    m_downloadButton->setPicName(QStringLiteral(":/sysButton/bnt_download"));
    m_downloadButton->setFixedSize(135, 37);
    // The slot is virtual, so the click reaches the derived dialog's version.
    connect(m_downloadButton, &QPushButton::clicked, this, &DownloadDialogBase::bntDownload_Click);
    layout->addWidget(m_downloadButton, 0, Qt::AlignHCenter);

    layout->addSpacing(10);
    layout->addWidget(
        noteLabel(QStringLiteral("温馨提示：1.点击“立即下载”后将会扣除下载所需要的分数，请谨慎操作；"),
                  QStringLiteral("color:red;margin-left:%0px;").arg(noteIndent)),
        0, Qt::AlignLeft);
    layout->addSpacing(4);
    // The extra 60 pixels are the five full-width characters before "1." at 12 pixels each, which
    // puts "2." below "1.": a noteIndent of 20 gives margins of 20 and 80.
    layout->addWidget(noteLabel(QStringLiteral("2.同一首音乐在一个月内重复下载不会再次扣分；"),
                                QStringLiteral("color:#999999;margin-left:%0px;").arg(noteIndent + 60)),
                      0, Qt::AlignLeft);
}

void DownloadDialogBase::finishFrame()
{
    m_overlay = makeLoadingOverlay(this);
    for (AccountItem* row : loadFolderList(m_folders)) {
        connect(row, &AccountItem::showAccount, this, &DownloadDialogBase::showAccount);
        connect(row, QOverload<QString>::of(&AccountItem::removeAccount), this,
                &DownloadDialogBase::removeAccount);
    }
}

void DownloadDialogBase::showMemberAndFolder()
{
    fillMemberPanel(m_member);
    m_folders.box->setEditText(currentSetting ? currentSetting->download_folder : QString());
}

// The reading step captures just the URL and touches nothing of the dialog. The answer step takes
// ownership of the new list and frees the previous offer first; it stores the list unchecked, so
// handleDownloaded() has to judge it.
void DownloadDialogBase::requestInfo(const QString& url)
{
    m_infoCall.run(
        this,
        [url] {
            parser_download reader;
            return reader.get(url);
        },
        [this](QList<Entity_DownloadInfo*>* info) {
            freeInfo(m_info);
            m_info = info;
            handleDownloaded();
        },
        [](QList<Entity_DownloadInfo*>*& info) { freeInfo(info); });
}

// The URL is built before the call starts and so carries the member of that moment. The
// application is the context, the answer handler holds a share of the call, and a QPointer tells
// whether the dialog still exists; with the dialog as context the answer could be lost after the
// charge.
void DownloadDialogBase::requestGrant(const QString& ids, GrantQueuer queue)
{
    const QString url = DownloadRules::realDownloadUrl(ids, currentUser ? currentUser->HYname : QString(),
                                                       currentUser ? currentUser->HYpwd : QString(),
                                                       currentSetting ? currentSetting->pid : QString());
    m_downloadButton->setEnabled(false);
    auto call = std::make_shared<SiteCall>();
    m_grantCall = call;
    call->run(
        QCoreApplication::instance(), [url] { return DownloadRules::realDownload(url); },
        [call, queue, dialog = QPointer<DownloadDialogBase>(this)](Entity_RealDownload* reply) {
            const DownloadRules::Grant grant = DownloadRules::judgeReply(reply);
            DownloadRules::applyReplyToMember(reply);
            // The queuer runs only for a granted reply, and before the dialog is looked at, so
            // queueing does not depend on the dialog.
            const bool queued = grant == DownloadRules::Grant::Granted && queue(*reply);
            if (dialog) {
                // The dialog takes over the reply here; both fields must be set before
                // handleReqDownloadInfo() reads them. Without a dialog the reply is deleted below
                // instead.
                delete dialog->m_reply;
                dialog->m_reply = reply;
                dialog->m_grantQueued = queued;
                dialog->handleReqDownloadInfo();
                return;
            }
            // The dialog has gone; the member was charged all the same.
            if (grant == DownloadRules::Grant::Granted && popupNotifier)
                popupNotifier->showToast(queued ? reply->backInfo
                                                : QString::fromUtf8(DownloadRules::kQueueFailedText));
            delete reply;
        },
        [](Entity_RealDownload*& reply) { delete reply; });
}

// Tells whether the site granted the songs, not whether they were queued, which is m_grantQueued.
// A failed request gets a fixed toast, a refusal the site's own text in the recharge alert.
bool DownloadDialogBase::acceptGrant()
{
    m_downloadButton->setEnabled(true);
    const DownloadRules::Grant grant = DownloadRules::judgeReply(m_reply);
    if (grant == DownloadRules::Grant::Failed) {
        toast(DownloadRules::kRequestFailedText);
        return false;
    }
    if (grant == DownloadRules::Grant::Refused) {
        showRechargeAlert(m_reply->backInfo);
        return false;
    }
    return true;
}

void DownloadDialogBase::handleReqDownloadInfo()
{
    if (!acceptGrant())
        return;
    // Granted but not queued: the dialog stays open with its button on again.
    if (!m_grantQueued) {
        toast(DownloadRules::kQueueFailedText);
        return;
    }
    finishGrant();
}

void DownloadDialogBase::finishGrant()
{
    if (popupNotifier)
        popupNotifier->showToast(m_reply->backInfo);
    // The toast text is read before closing. Delete-on-close works through the event loop, so the
    // signal can still be emitted afterwards.
    close();
    emit signal_ChangeToDownloadTab();
}

void DownloadDialogBase::showRechargeAlert(const QString& text)
{
    // The old alert is disconnected first so that closing it cannot set off the recharge slots.
    // Being deleted on close, an alert also clears m_alert by itself.
    if (m_alert) {
        m_alert->disconnect();
        m_alert->close();
    }
    m_alert = new Alert_Dialog(this);
    m_alert->setAttribute(Qt::WA_DeleteOnClose);
    m_alert->setInfo(QStringLiteral("温馨提示"), text, QPixmap(QStringLiteral(":/sysButton/alert_error")),
                     false);
    connect(m_alert, &Alert_Dialog::chongDJBi, this, &DownloadDialogBase::bntChong_DJBi_Click);
    connect(m_alert, &Alert_Dialog::chongJinBi, this, &DownloadDialogBase::bntChong_JinBi_Click);
    centreOnDesktop(m_alert);
    // Opened, not run: it comes from the site's answer to the grant too, and
    // nothing waits for the choice (its buttons act by themselves).
    m_alert->open();
}

// This slot and the next two close the dialog before emitting, so it is off the screen when the
// receiver opens what was asked for.
void DownloadDialogBase::bntChong_DJBi_Click()
{
    close();
    emit signal_ChongJi();
}

void DownloadDialogBase::bntChong_JinBi_Click()
{
    close();
    emit signal_BuyJinBi();
}

void DownloadDialogBase::bntChangeUser_Click()
{
    close();
    emit signal_ChangeUser();
}

void DownloadDialogBase::bntChangeFolder_Click()
{
    pickFolder(m_folders, this);
}

void DownloadDialogBase::bntDownloadSetting_Click()
{
    openSettings(this, m_settingDialog);
}

// The rows are account items put to use for folders: `account` carries the folder name and
// `password` the folder's database id as text.
void DownloadDialogBase::showAccount(QString account, QString password)
{
    chooseFolder(m_folders, account, password);
}

void DownloadDialogBase::removeAccount(QString account)
{
    forgetFolder(m_folders, account);
}

void DownloadDialogBase::paintEvent(QPaintEvent* event)
{
    DropShadowDialog::paintEvent(event);
    QPainter painter(this);
    paintSkinBand(painter, width(), height());
}
