/*
 * Downloads several songs in one go in "320k". setMusicList gathers the records, from selected
 * play-list rows or from page JSON, and asks for their offers by a comma-separated list of
 * numbers. handleDownloaded then adds a checked row per accepted song. Each row's check box
 * carries the song number, VIP flag, currency and price as properties; updateTotals sums them and
 * bntDownload_Click reads them, so the list widget itself holds the choice. The grant's callback
 * queues copies of the records, while m_songs owns the originals and decides which offers are
 * accepted.
 */
#include "downloadbatch_dialog.h"

#include "alert_dialog.h"
#include "downloadrules.h"
#include "entity_downloadinfo.h"
#include "entity_music.h"
#include "entity_realdownload.h"
#include "entity_setting.h"
#include "entity_user.h"
#include "globals.h"
#include "localdatabase.h"
#include "pagejson.h"
#include "parser_download.h"
#include "playlistitem.h"
#include "playlistmanager.h"
#include "playlistmodel.h"
#include "popupwidget.h"
#include "pushbutton.h"
#include "qlightboxwidget.h"
#include "siteaddress.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QSet>
#include <QStyle>

#include <algorithm>

using namespace DownloadDialogParts;

namespace
{
const char* const kLoadFailedText = "加载下载数据失败.";
const char* const kNothingChosenText = "请选择要下载的歌曲，如果已经选择，但没有下载，可能该歌曲已经下载过。";
} // namespace

DownloadBatchDialog::DownloadBatchDialog(QWidget* parent) : DownloadDialogBase(parent)
{
    QVBoxLayout* main = setUpFrame(673, 525, QStringLiteral("批量下载"), true);
    QVBoxLayout* body = addMemberBody(673, 120, 120, 50);

    body->addSpacing(10);
    auto* header = new QHBoxLayout;
    header->addSpacing(17);
    m_selectAll = new QCheckBox(QStringLiteral("全选"));
    // Connected before the list and the total labels are created, although the slot uses them.
    // This works because nothing in the constructor toggles the box; setting its state here would
    // reach them too early.
    connect(m_selectAll, &QCheckBox::stateChanged, this, &DownloadBatchDialog::chkAll_stateChanged);
    header->addWidget(m_selectAll, 0, Qt::AlignLeft);
    header->addStretch();
    header->addWidget(pictureLabel(QStringLiteral(":/sysButton/hq")), 0, Qt::AlignLeft);
    header->addWidget(new QLabel(QStringLiteral("超高音质: 320kbps")), 0, Qt::AlignLeft);
    header->addWidget(new QLabel(QStringLiteral("格式: mp3")), 0, Qt::AlignLeft);
    header->addWidget(new QLabel, 0, Qt::AlignLeft);
    header->addSpacing(30);
    body->addLayout(header);

    auto* listRow = new QHBoxLayout;
    listRow->addSpacing(10);
    m_songList = new QListWidget;
    // The room right of the indent, inside the frame.
    m_songList->setFixedSize(673 - 12 - 10, 186);
    listRow->addWidget(m_songList, 0, Qt::AlignLeft);
    listRow->addStretch();
    body->addLayout(listRow);

    auto* totals = new QHBoxLayout;
    totals->addSpacing(15);
    m_countLabel = new QLabel(QStringLiteral("共选择 0 首"));
    totals->addWidget(m_countLabel, 0, Qt::AlignLeft);
    totals->addStretch();
    m_costLabel = new QLabel(QStringLiteral("共需: 0 DJ币 和 0 金币"));
    m_costLabel->setStyleSheet(QStringLiteral("color:red;"));
    totals->addWidget(m_costLabel, 0, Qt::AlignLeft);
    totals->addStretch();
    m_balanceLabel = new QLabel(QStringLiteral("还剩下: 0 DJ币 和 0 金币"));
    totals->addWidget(m_balanceLabel, 0, Qt::AlignLeft);
    totals->addStretch();
    body->addLayout(totals);

    body->addSpacing(15);
    addFolderRow(body, 50, 5);
    body->addStretch();
    main->addLayout(body);

    auto* bottom = new QVBoxLayout;
    bottom->setContentsMargins(0, 10, 0, 0);
    bottom->setSpacing(0);
    addDownloadButton(bottom, 150);
    bottom->addStretch();
    main->addLayout(bottom);
    main->addStretch();

    finishFrame();
}

DownloadBatchDialog::~DownloadBatchDialog()
{
    // Stopped before the records are freed, because handling an info reply walks m_songs.
    m_infoCall.cancel();
    clearSongs();
}

// m_songs owns its records. The list must be emptied along with the delete, since later loops
// dereference what it holds.
void DownloadBatchDialog::clearSongs()
{
    qDeleteAll(m_songs);
    m_songs.clear();
}

// Finds the boxes by the object name addSongRow gives them. The two names must stay equal:
// otherwise the list comes back empty, the totals show 0 and no song can be chosen. The order is
// that of the rows, top to bottom.
QList<QCheckBox*> DownloadBatchDialog::rowBoxes() const
{
    QList<QCheckBox*> boxes;
    for (int row = 0; row < m_songList->count(); ++row) {
        QWidget* widget = m_songList->itemWidget(m_songList->item(row));
        if (auto* box = widget ? widget->findChild<QCheckBox*>(QStringLiteral("chkSelect")) : nullptr)
            boxes << box;
    }
    return boxes;
}

bool DownloadBatchDialog::parseSongJson(const QString& source, QList<Entity_Music*>* songs)
{
    return readPageDownloadSongs(source, songs);
}

// Takes the word "part" for the selected rows of the selected play list, or the JSON text of a
// page. The previous records are freed first, so a second call does not mix two batches.
void DownloadBatchDialog::setMusicList(const QString& source)
{
    clearSongs();
    m_idText.clear();
    if (source == QLatin1String("part")) {
        // Without a manager or a selected list m_songs stays empty, and the call ends at the empty
        // id text below with a message.
        PlayListManager* lists = PlayListManager::instance();
        PlayListModel* model = lists ? lists->selectedPlayList() : nullptr;
        if (model) {
            for (PlayListItem* item : model->selectedItems()) {
                // A local file has no song number of the site.
                Entity_Music* music = DownloadRules::offeredSong(item);
                if (!music)
                    continue;
                // Numbered from the count of accepted records, so skipped rows leave no gap: if
                // the second of three rows is a local file, the others get 1 and 2.
                music->id = m_songs.size() + 1;
                music->musictype = 0;
                m_songs.append(music);
            }
        }
    } else if (source != QLatin1String("all")) {
        if (!parseSongJson(source, &m_songs)) {
            // Frees whatever the parser had appended before it failed, so no part of a broken list
            // is offered.
            clearSongs();
            toast(kLoadFailedText);
            return;
        }
    }
    for (const Entity_Music* music : qAsConst(m_songs))
        m_idText += QString::number(music->musicid) + QLatin1Char(',');
    if (m_idText.isEmpty()) {
        toast(kLoadFailedText);
        return;
    }
    // Drops the comma after the last number: songs 12 and 34 give "12,34," and then "12,34".
    m_idText.chop(1);

    m_overlay->show();
    requestInfo(SiteAddress::downloadInfoMore(m_idText));

    showMemberAndFolder();
    // updateTotals computes from these properties, not from the text of the labels. Without a
    // current user they are empty, which toFloat() reads as 0.
    m_member.djbi->setProperty("DJBi", currentUser ? currentUser->DJbi : QString());
    m_member.jinbi->setProperty("JinBi", currentUser ? currentUser->JinBi : QString());
}

void DownloadBatchDialog::addSongRow(const Entity_DownloadInfo* info)
{
    auto* row = new QWidget;
    // As wide as the list shows beside its scroll bar.
    const int scrollBar = m_songList->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_songList);
    // The list is 651 wide, so with a frame of 1 and a scroll bar of 17 the row gets 651 - 2 - 17
    // = 632.
    row->setFixedSize(m_songList->width() - 2 * m_songList->frameWidth() - scrollBar, 25);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addSpacing(5);
    auto* box = new QCheckBox(info->DJNAME);
    box->setObjectName(QStringLiteral("chkSelect"));
    box->setFixedSize(402, 30);
    // Checked before the signal is connected, so adding a row does not recompute the totals;
    // handleDownloaded does that once after the last row.
    box->setChecked(true);
    connect(box, &QCheckBox::stateChanged, this, &DownloadBatchDialog::chkSelect_stateChanged);
    box->setProperty("MusicID", info->ID);
    const bool vip = DownloadRules::isVipCategory(info->tuiJian);
    box->setProperty("vip", vip ? QStringLiteral("1") : QStringLiteral("0"));
    const bool gold = info->tuiJian.toInt() == 10;
    box->setProperty("BiType", gold ? QStringLiteral("JINBI") : QStringLiteral("DJBI"));
    box->setProperty("Bi", info->downBi);
    layout->addWidget(box, 0, Qt::AlignLeft);
    layout->addSpacing(5);
    QLabel* vipLabel = vip ? pictureLabel(QStringLiteral(":/sysButton/vip_button")) : new QLabel;
    // The empty label holds the room of the VIP picture, so the columns after it stay in place.
    if (!vip)
        vipLabel->setFixedSize(23, 12);
    layout->addWidget(vipLabel, 0, Qt::AlignLeft);
    layout->addSpacing(5);
    layout->addWidget(pictureLabel(QStringLiteral(":/sysButton/hq")), 0, Qt::AlignLeft);
    layout->addSpacing(5);
    layout->addWidget(pictureLabel(categoryIcon(QStringLiteral(":/download/ico"), info->tuiJian, 1)), 0,
                      Qt::AlignLeft);
    layout->addSpacing(5);
    auto* price = new QLabel(gold ? QStringLiteral("%0 金币").arg(info->downBi)
                                  : QStringLiteral("%0 DJ币").arg(info->downBi));
    layout->addWidget(price, 0, Qt::AlignLeft);
    layout->addSpacing(10);
    layout->addWidget(new QLabel(info->FILESIZE + QStringLiteral("MB")), 0, Qt::AlignLeft);
    layout->addStretch();
    // Constructing the item with the list as its parent already appends it. setItemWidget then
    // hands the row widget over to the list, which owns it from there on.
    auto* item = new QListWidgetItem(m_songList);
    item->setSizeHint(row->sizeHint());
    m_songList->setItemWidget(item, row);
}

void DownloadBatchDialog::handleDownloaded()
{
    m_overlay->hide();
    if (!m_info)
        return;
    // One row per song: the site may offer a song in both sections, and a batch
    // downloads in "320k", so its "down320" offer is the one shown; a song
    // offered only in "down64" keeps its row.
    QSet<int> withHighOffer;
    // A pass of its own, because a song's low offer may come before its high one. With low 7, high
    // 7 and low 9, this set holds 7; the loop below then skips low 7 and adds rows for high 7 and
    // low 9.
    for (const Entity_DownloadInfo* info : qAsConst(*m_info)) {
        if (info->quality == 0)
            withHighOffer.insert(info->ID);
    }
    // Only offers of the songs asked about.
    QSet<int> asked;
    for (const Entity_Music* music : qAsConst(m_songs))
        asked.insert(music->musicid);
    // Catches a repeated offer of the same quality, which the test on withHighOffer lets through.
    QSet<int> shown;
    for (const Entity_DownloadInfo* info : qAsConst(*m_info)) {
        if (info->ID <= 0 || !asked.contains(info->ID) || shown.contains(info->ID))
            continue;
        if (info->quality != 0 && withHighOffer.contains(info->ID))
            continue;
        shown.insert(info->ID);
        addSongRow(info);
    }
    // Checking a box that is already checked emits no stateChanged, so the totals are computed
    // directly in that case. Otherwise the change of state runs chkAll_stateChanged, which
    // computes them.
    if (m_selectAll->isChecked())
        updateTotals();
    else
        m_selectAll->setChecked(true);
}

void DownloadBatchDialog::chkAll_stateChanged(int state)
{
    if (state == Qt::Checked || state == Qt::Unchecked) {
        for (QCheckBox* box : rowBoxes()) {
            // Blocked so that the rows do not each call updateTotals, which walks the whole list:
            // with 50 rows the list is summed once at the end instead of up to 51 times.
            box->blockSignals(true);
            box->setChecked(state == Qt::Checked);
            box->blockSignals(false);
        }
    }
    updateTotals();
}

void DownloadBatchDialog::chkSelect_stateChanged(int state)
{
    Q_UNUSED(state)
    updateTotals();
}

// Recomputes from the checked rows instead of adjusting old sums, so it can be called after any
// change. With 10 DJ币 and 5 金币 held, rows of 2 and 3 DJ币 and one of 4 金币 give 3 songs, a cost of 5
// and 4, and a rest of 5 and 1.
void DownloadBatchDialog::updateTotals()
{
    int count = 0;
    float djbi = 0;
    float jinbi = 0;
    for (QCheckBox* box : rowBoxes()) {
        if (!box->isChecked())
            continue;
        ++count;
        // A price that is not a number reads as 0; the song still counts as chosen.
        const float price = box->property("Bi").toString().toFloat();
        if (box->property("BiType").toString() == QLatin1String("JINBI"))
            jinbi += price;
        else
            djbi += price;
    }
    const float leftDjbi = m_member.djbi->property("DJBi").toString().toFloat() - djbi;
    const float leftJinbi = m_member.jinbi->property("JinBi").toString().toFloat() - jinbi;
    // Six significant digits without trailing zeros hide float rounding: 0.1 + 0.2 shows as 0.3.
    auto number = [](float value) { return QString::number(double(value), 'g', 6); };
    m_countLabel->setText(QStringLiteral("共选择 %0 首").arg(count));
    m_costLabel->setText(QStringLiteral("共需: %0 DJ币 和 %1 金币").arg(number(djbi), number(jinbi)));
    m_balanceLabel->setText(
        QStringLiteral("还剩下: %0 DJ币 和 %1 金币").arg(number(leftDjbi), number(leftJinbi)));
}

void DownloadBatchDialog::bntDownload_Click()
{
    if (isRequestRunning())
        return;
    m_selectedIdText.clear();
    bool vipNeeded = false;
    if (!DownloadRules::applyDownloadFolder(m_folders.box->currentText())) {
        toast(DownloadRules::kNoFolderText);
        return;
    }
    // Songs already queued in "320k" are left out before the VIP flag is looked at, so a VIP song
    // that would not be requested anyway raises no alert.
    for (QCheckBox* box : rowBoxes()) {
        const int id = box->property("MusicID").toInt();
        if (!box->isChecked() || id <= 0)
            continue;
        if (DownloadRules::isDuplicate(DownloadRules::queueKey(id, QStringLiteral("320k"))))
            continue;
        // Each number goes in front of the earlier ones: rows 12 and 34 give "12,", then "34,12,",
        // and the chop below leaves "34,12".
        m_selectedIdText = QString::number(id) + QLatin1Char(',') + m_selectedIdText;
        if (box->property("vip").toString() == QLatin1String("1"))
            vipNeeded = true;
    }
    // Also true when the checked songs were all skipped as duplicates, a case the message
    // mentions.
    if (m_selectedIdText.isEmpty()) {
        toast(kNothingChosenText);
        return;
    }
    // One VIP song holds back the whole batch, before anything has been requested from the site.
    if (vipNeeded && currentUser && currentUser->HYVIP == QLatin1String("0")) {
        showRechargeAlert(QString::fromUtf8(DownloadRules::kVipText));
        return;
    }
    m_selectedIdText.chop(1);
    // Copied by value for the callback, since clearSongs may have freed the originals by the time
    // the reply comes. All songs are copied; the numbers in the reply pick the ones to queue.
    QList<Entity_Music> songs;
    for (const Entity_Music* music : qAsConst(m_songs))
        songs.append(*music);
    requestGrant(m_selectedIdText, [songs](const Entity_RealDownload& reply) {
        // Groups the store writes of the loop into one commit. The flag remembers whether a
        // transaction really began, so without a database, or when it could not start one, the
        // loop still runs and no commit is attempted.
        const bool inTransaction = database && database->transaction();
        for (const Entity_DownloadUrl* granted : reply.downloadUrls) {
            auto music = std::find_if(songs.cbegin(), songs.cend(),
                                      [granted](const Entity_Music& m) { return m.musicid == granted->ID; });
            if (music == songs.cend())
                continue;
            Entity_Music record = *music;
            record.upload_url = granted->downloadURL;
            record.name = granted->DJNAME;
            record.filesize = granted->FILESIZE;
            // Format and key are set ahead of prepareRecord because the duplicate test needs the
            // key. The test is repeated here, as the queue may have changed between the press and
            // the reply.
            record.format = QStringLiteral("320k");
            record.musickey = DownloadRules::queueKey(record.musicid, record.format);
            if (DownloadRules::isDuplicate(record.musickey))
                continue;
            DownloadRules::prepareRecord(&record, QStringLiteral("320k"));
            DownloadRules::queueRecord(&record);
        }
        if (inTransaction)
            database->commit();
        return true;
    });
}
