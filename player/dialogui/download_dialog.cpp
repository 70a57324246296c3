/*
 * Lets the member download one song in a high or a low quality. setMusic takes over the record and
 * requests the offers; handleDownloaded turns the reply in m_info into visible buttons, sizes and
 * prices; bntDownload_Click acts on the button that is both checked and visible. A low quality
 * song is queued at once from the held record, within a daily quota. A high quality one goes
 * through requestGrant, whose callback queues a copy filled from the site's reply.
 */
#include "download_dialog.h"

#include "alert_dialog.h"
#include "downloadrules.h"
#include "entity_downloadinfo.h"
#include "entity_music.h"
#include "entity_realdownload.h"
#include "entity_setting.h"
#include "entity_user.h"
#include "globals.h"
#include "parser_download.h"
#include "playlistitem.h"
#include "popupwidget.h"
#include "pushbutton.h"
#include "qlightboxwidget.h"
#include "siteaddress.h"
#include "sitesong.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>

#include <algorithm>

using namespace DownloadDialogParts;

namespace
{
const QString kBorderless = QStringLiteral("border:none;");

// A width of 0 or less lets the label size itself. The rate, size and price labels pass fixed
// widths so that the two quality rows keep the same columns.
QLabel* textLabel(const QString& text, int width = -1)
{
    auto* label = new QLabel(text);
    label->setStyleSheet(kBorderless);
    if (width > 0)
        label->setFixedWidth(width);
    return label;
}

// The category picks the currency: a price of "5" reads "扣除 5 金币" for a gold category and "扣除 5 DJ
// 币" for the others.
QString priceText(const QString& tuiJian, const QString& price)
{
    return DownloadRules::isGoldCategory(tuiJian) ? QStringLiteral("扣除 %0 金币").arg(price)
                                                  : QStringLiteral("扣除 %0 DJ 币").arg(price);
}
} // namespace

DownloadDialog::DownloadDialog(QWidget* parent) : DownloadDialogBase(parent)
{
    QVBoxLayout* main = setUpFrame(533, 433, QStringLiteral("下载提示"), false);
    QVBoxLayout* body = addMemberBody(533, 100, 90, 2);
    m_member.vip->hide();

    body->addSpacing(10);
    m_songLabel = new QLabel;
    m_songLabel->setStyleSheet(QStringLiteral("width:90%;color:#004366;font-size:14px;"));
    body->addWidget(m_songLabel, 0, Qt::AlignHCenter);

    body->addSpacing(10);
    auto* qualityRow = new QHBoxLayout;
    qualityRow->addSpacing(20);
    m_categoryIcon = new QLabel;
    qualityRow->addWidget(m_categoryIcon, 0, Qt::AlignLeft);
    qualityRow->addSpacing(10);
    auto* qualityBox = new QWidget;
    qualityBox->setFixedSize(386, 86);
    qualityBox->setObjectName(QStringLiteral("qualityBox"));
    qualityBox->setStyleSheet(QStringLiteral("background-color:#eeeeee;border:1px solid #c5c5c5;"));
    auto* qualityLayout = new QVBoxLayout(qualityBox);
    qualityLayout->setContentsMargins(5, 5, 5, 5);
    auto* high = new QHBoxLayout;
    high->addSpacing(5);
    m_highButton = new QRadioButton(QStringLiteral("高音质"), qualityBox);
    m_highButton->setStyleSheet(kBorderless);
    high->addWidget(m_highButton);
    m_highHq = pictureLabel(QStringLiteral(":/sysButton/hq"));
    high->addWidget(m_highHq);
    m_highVip = pictureLabel(QStringLiteral(":/sysButton/vip_button"));
    // bntDownload_Click reads this property, not the picture, to decide whether the song needs a
    // VIP member.
    m_highVip->setProperty("vip", QStringLiteral("0"));
    high->addWidget(m_highVip);
    // Shown in place of the VIP picture for songs without it, to hold its room in the row.
    m_highSpacer = textLabel(QString());
    m_highSpacer->setFixedSize(23, 12);
    high->addWidget(m_highSpacer);
    high->addSpacing(10);
    m_highRate = textLabel(QStringLiteral("320kbps"), 50);
    high->addWidget(m_highRate);
    m_highSize = textLabel(QString(), 80);
    high->addWidget(m_highSize);
    m_highPrice = textLabel(QString(), 110);
    high->addWidget(m_highPrice);
    high->addStretch();
    auto* low = new QHBoxLayout;
    low->addSpacing(5);
    m_lowButton = new QRadioButton(QStringLiteral("低音质"), qualityBox);
    m_lowButton->setStyleSheet(kBorderless);
    low->addWidget(m_lowButton);
    // The low row has no HQ or VIP picture; this gap takes up their room.
    low->addSpacing(62);
    m_lowRate = textLabel(QStringLiteral("64kbps"), 50);
    low->addWidget(m_lowRate);
    m_lowSize = textLabel(QString(), 80);
    low->addWidget(m_lowSize);
    m_lowPrice = textLabel(QString(), 110);
    low->addWidget(m_lowPrice);
    low->addStretch();
    qualityLayout->addLayout(high);
    qualityLayout->addLayout(low);
    qualityRow->addWidget(qualityBox);
    qualityRow->addStretch();
    body->addLayout(qualityRow);
    // Must come after both rows are built, since clearInfo dereferences all eleven widgets. It
    // leaves the dialog with no quality to choose until a reply arrives.
    clearInfo();

    body->addSpacing(10);
    addFolderRow(body, 30, 3);

    body->addSpacing(10);
    addDownloadButton(body, 50);
    body->addSpacing(4);
    body->addWidget(noteLabel(QStringLiteral("3.低音质为经过压缩处理的64kbps，每天限免费下载10首低音质。"),
                              QStringLiteral("color:#999999;margin-left:110px;")),
                    0, Qt::AlignLeft);
    body->addStretch();
    main->addLayout(body);
    main->addStretch();

    finishFrame();
}

DownloadDialog::~DownloadDialog()
{
    // Stopped before the record goes, because handling an info reply reads m_music.
    m_infoCall.cancel();
    delete m_music;
}

// Hides the widgets but does not uncheck the radio buttons. A button left checked by an earlier
// offer can therefore be hidden, which is why bntDownload_Click tests isHidden() as well as
// isChecked().
void DownloadDialog::clearInfo()
{
    for (QWidget* w : std::initializer_list<QWidget*>{m_highButton, m_highHq, m_highVip, m_highSpacer,
                                                      m_highRate, m_highSize, m_highPrice, m_lowButton,
                                                      m_lowRate, m_lowSize, m_lowPrice})
        w->hide();
}

// offeredSong may give null for a row that has no site song; setMusic returns on null, so nothing
// is requested then.
void DownloadDialog::setMusicItem(const PlayListItem* item)
{
    setMusic(DownloadRules::offeredSong(item));
}

void DownloadDialog::setMusic(Entity_Music* music)
{
    if (!music)
        return;
    if (!SiteSong::isSiteSong(*music)) {
        // No site download for a file of this computer: nothing is asked.
        if (music != m_music)
            delete music;
        return;
    }
    m_overlay->show();
    // The caller may pass the record already held, for instance to ask again; deleting it here
    // would leave m_music pointing at freed memory.
    if (music != m_music)
        delete m_music;
    m_music = music;
    requestInfo(SiteAddress::downloadInfoSingle(music->musicid));
    showMemberAndFolder();
    // A first icon from the record's own category, shown while the request runs; a matching offer
    // replaces it with the icon of the category the site reports.
    const QString icon = categoryIcon(QStringLiteral(":/download/down"), music->TuiJian, 0);
    m_categoryIcon->setPixmap(QPixmap(icon));
    m_categoryIcon->adjustSize();
}

// Takes away the overlay and the old offers before looking at m_info, so a request without a
// result leaves a dialog that responds again but offers nothing.
void DownloadDialog::handleDownloaded()
{
    m_overlay->hide();
    clearInfo();
    if (!m_info)
        return;
    // Makes the high quality the preselected one whatever the order of the offers. High first: the
    // flag keeps the low offer from taking the check. Low first: checking the high button unchecks
    // the low one, because radio buttons with the same parent, here qualityBox, exclude each
    // other.
    bool highChosen = false;
    for (const Entity_DownloadInfo* info : qAsConst(*m_info)) {
        // Only an offer of the song asked about.
        if (!m_music || info->ID != m_music->musicid)
            continue;
        m_songLabel->setText(info->DJNAME);
        if (info->quality == 0) {
            m_highButton->show();
            m_highButton->setChecked(true);
            highChosen = true;
            m_highHq->show();
            // Reset first, since the property may still hold "1" from the offers of an earlier
            // song.
            m_highVip->setProperty("vip", QStringLiteral("0"));
            if (DownloadRules::isVipCategory(info->tuiJian)) {
                m_highVip->show();
                m_highVip->setProperty("vip", QStringLiteral("1"));
            } else {
                m_highSpacer->show();
            }
            m_highRate->show();
            m_highSize->setText(QStringLiteral("%0MB/mp3").arg(info->FILESIZE));
            m_highPrice->setText(priceText(info->tuiJian, info->downBi));
            m_highSize->show();
            m_highPrice->show();
        } else if (info->quality == 1) {
            m_lowButton->show();
            if (!highChosen)
                m_lowButton->setChecked(true);
            m_lowRate->show();
            m_lowSize->setText(QStringLiteral("%0MB/mp3").arg(info->FILESIZE));
            m_lowPrice->setText(priceText(info->tuiJian, info->downBi));
            m_lowSize->show();
            m_lowPrice->show();
        }
        m_categoryIcon->setPixmap(QPixmap(categoryIcon(QStringLiteral(":/download/down"), info->tuiJian, 0)));
        m_categoryIcon->adjustSize();
    }
}

// Tries the low quality, then the high one. The running-request test comes first, so a second
// press cannot start another grant while one is pending.
void DownloadDialog::bntDownload_Click()
{
    if (!m_music || isRequestRunning())
        return;
    if (!DownloadRules::applyDownloadFolder(m_folders.box->currentText())) {
        toast(DownloadRules::kNoFolderText);
        return;
    }
    if (m_lowButton->isChecked() && !m_lowButton->isHidden()) {
        const QString key = DownloadRules::queueKey(m_music->musicid, QStringLiteral("64k"));
        if (DownloadRules::isDuplicate(key)) {
            toast(DownloadRules::kDuplicateText);
            return;
        }
        // One date value serves both the quota test and the count, so a press around midnight is
        // counted on the day it was tested against.
        const QDate today = QDate::currentDate();
        if (!DownloadRules::allowFreeDownload(today)) {
            toast(DownloadRules::kQuotaText);
            return;
        }
        DownloadRules::prepareRecord(m_music, QStringLiteral("64k"));
        if (!DownloadRules::queueRecord(m_music)) {
            toast(DownloadRules::kQueueFailedText);
            return;
        }
        // Counted after queueRecord has succeeded, so a record that could not be queued uses up
        // none of the day's quota.
        DownloadRules::countFreeDownload(today);
        toast(DownloadRules::kQueuedText);
        close();
        emit signal_ChangeToDownloadTab();
        return;
    }
    if (m_highButton->isChecked() && !m_highButton->isHidden()) {
        // The alert needs the exact text "0". Without a current user the text is empty and the
        // alert is not raised.
        const QString memberVip = currentUser ? currentUser->HYVIP : QString();
        if (m_highVip->property("vip").toString() == QLatin1String("1") && memberVip == QLatin1String("0")) {
            showRechargeAlert(QString::fromUtf8(DownloadRules::kVipText));
            return;
        }
        const QString key = DownloadRules::queueKey(m_music->musicid, QStringLiteral("320k"));
        if (DownloadRules::isDuplicate(key)) {
            toast(DownloadRules::kDuplicateText);
            return;
        }
        // The song is captured by value because the reply comes later, when m_music may have been
        // replaced or deleted.
        requestGrant(QString::number(m_music->musicid), [music = *m_music](const Entity_RealDownload& reply) {
            // The file granted for the song asked about; none: nothing is queued.
            const auto file =
                std::find_if(reply.downloadUrls.cbegin(), reply.downloadUrls.cend(),
                             [&music](const Entity_DownloadUrl* url) { return url->ID == music.musicid; });
            if (file == reply.downloadUrls.cend())
                return false;
            // The captured song is const inside the lambda, so a second copy receives the granted
            // address, name, size and number. These must be set before prepareRecord and
            // queueRecord see the record.
            Entity_Music granted = music;
            granted.upload_url = (*file)->downloadURL;
            granted.name = (*file)->DJNAME;
            granted.filesize = (*file)->FILESIZE;
            granted.id = (*file)->ID;
            DownloadRules::prepareRecord(&granted, QStringLiteral("320k"));
            return DownloadRules::queueRecord(&granted);
        });
        return;
    }
    // Reached when no visible button is checked, for example after a reply without an offer for
    // this song.
    toast(DownloadRules::kChooseQualityText);
}
