/*
 * Shows the download queue and the finished songs as two tabs and runs the downloads behind the
 * first one. A timer ticks once a second: each tick launches the periodic jobs that are due and
 * then starts queued rows, giving each its own HttpTask thread. A task is in m_runningTasks until
 * it is retired, then in m_endingTasks until its thread is over; m_waitingFor holds a successor
 * back until an ending task of the same address has let go of the files, and m_discarding marks
 * ending tasks whose files must go. Task signals come back to slots that update the row, and a
 * successful row is renamed on disk, recorded in the database and taken out of the queue.
 */
#include "m_download_widget3.h"
#include "desktopcentre.h"

#include "addfolderdialog.h"
#include "ancestor.h"
#include "download_dialog.h"
#include "downloadlistwidget.h"
#include "downloadlog.h"
#include "downloadmanager.h"
#include "downloadmodel.h"
#include "downloadrules.h"
#include "entity_folder.h"
#include "entity_music.h"
#include "entity_setting.h"
#include "entity_user.h"
#include "feedback.h"
#include "finishedfile.h"
#include "folderitem.h"
#include "foldermanager.h"
#include "foldersmodel.h"
#include "globals.h"
#include "httptask.h"
#include "listwidget.h"
#include "localdatabase.h"
#include "mainleftwidget.h"
#include "mainrightmiddlewidget.h"
#include "mainrighttopwidget.h"
#include "mainrightwidget.h"
#include "mainwidget.h"
#include "mediaplayer.h"
#include "msgbox.h"
#include "news_dialog.h"
#include "playlistitem.h"
#include "playlistmanager.h"
#include "playlistmodel.h"
#include "playlistslider.h"
#include "popupwidget.h"
#include "portalsites.h"
#include "pushbutton.h"
#include "resumefile.h"
#include "settingdialog.h"
#include "signindialog.h"
#include "skin.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

using namespace DownloadScheduling;

// The help page and the folder of a finished song are both opened through this function object, so
// assigning another callable changes what happens for both without touching the slots.
std::function<bool(const QUrl&)> M_Download_Widget3::openUrl = [](const QUrl& url) {
    return QDesktopServices::openUrl(url);
};

namespace
{
// updateTaskInfo advances m_ticks once per interval, so a change here also stretches or shortens
// the periods that are counted in ticks.
const int kTickMs = 1000;
// The dates of the last news and of the last membership reminder are stored as text in this form
// and handed back as text to newsDue and vipReminderDue, so a new format would have to suit those
// readers and the values already stored.
const char* const kDateFormat = "yyyy-MM-dd";
const QString kBoldTab = QStringLiteral("color:#ffb400;font-weight:bold;background-color:transparent;");
const QString kNormalTab = QStringLiteral("color:#b0b9be;font-weight:normal;background-color:transparent;");

// The bar comes with a QHBoxLayout installed. createControls casts layout() back to that type
// without a check, so the layout class here and those casts must change together.
QWidget* makeBar(QWidget* parent, const QString& style)
{
    auto* bar = new QWidget(parent);
    bar->setFixedSize(270, 25);
    bar->setStyleSheet(style);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    return bar;
}

// The button has no parent yet; it gets one when the caller adds it to the layout of a bar, and
// the bar then deletes it.
PushButton* makePictureButton(const QString& picture)
{
    auto* button = new PushButton;
    button->setPicName(picture);
    return button;
}

// The help page's address: "/help2014/8.htm" on the portal's help host.
QUrl helpPageUrl()
{
    return portalPageUrl(PortalPage::DownloadHelp);
}
} // namespace

// The order matters: the queue is read before createControls, which prints its count, and
// layoutChildren comes after createControls because it moves the bottom bar made there.
M_Download_Widget3::M_Download_Widget3(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_AlwaysShowToolTips);
    setWindowTitle(tr("Playlist"));
    m_skin = Skin::instance();
    m_pixelRatio = Skin::pixelRatio();

    m_downloadManager = DownloadManager::instance();
    m_queueView = new DownloadListWidget(this);
    m_queueSlider = new PlayListSlider(this);
    connect(m_queueSlider, &PlayListSlider::sliderMoved, m_queueView, &DownloadListWidget::scroll);
    connect(m_queueView, &DownloadListWidget::positionChanged, m_queueSlider, &PlayListSlider::setPos);
    connect(m_queueView, &DownloadListWidget::signal_startStopDownload, this,
            &M_Download_Widget3::slot_startStopDownload);
    connect(m_queueView, &DownloadListWidget::signal_deleteDownload, this,
            &M_Download_Widget3::slot_deleteDownload);
    // Without a manager the view gets no model and queue() returns null, which the slots that use
    // the queue test for.
    if (m_downloadManager) {
        m_downloadManager->readPlayLists();
        m_queueView->setModel(m_downloadManager->selectedPlayList(), nullptr);
    }

    m_playListManager = PlayListManager::instance();
    m_finishedList = new ListWidget(this);
    m_finishedSlider = new PlayListSlider(this);
    // The finished list starts hidden and without a model; its rows are read from the database
    // when its tab is opened.
    m_finishedList->hide();
    m_finishedSlider->hide();
    // The row number is ignored: a change of selection just asks the left widget to replay.
    connect(m_finishedList, &ListWidget::selectionChanged, this, [this](int) {
        if (MainWidget* window = mainWindow())
            window->leftWidget()->replay();
    });
    connect(m_finishedList, &ListWidget::signal_PC_Clicked, this, &M_Download_Widget3::slot_PC_Clicked);
    connect(m_finishedList, &ListWidget::signal_Folder_Clicked, this,
            &M_Download_Widget3::slot_Folder_Clicked);
    connect(m_finishedList, &ListWidget::signal_Delete_Clicked, this,
            &M_Download_Widget3::slot_Delete_Clicked);
    connect(m_finishedList, &ListWidget::signal_Act_CreateLocalList, this,
            &M_Download_Widget3::slot_Act_CreateLocalList);
    connect(m_finishedList, &ListWidget::signal_Act_AddLocalCollect, this,
            &M_Download_Widget3::slot_Act_AddLocalCollect);
    connect(m_finishedList, &ListWidget::signal_Act_DeleteLocalList, this,
            &M_Download_Widget3::slot_Act_DeleteLocalList);
    connect(m_finishedList, &ListWidget::signal_Act_DeleteMusicFile, this,
            &M_Download_Widget3::slot_Act_DeleteMusicFile);
    connect(m_finishedList, &ListWidget::signal_Act_RedownloadMusic, this,
            &M_Download_Widget3::slot_Act_RedownloadMusic);
    connect(m_finishedList, &ListWidget::signal_Act_OpenFolder, this,
            &M_Download_Widget3::slot_Act_OpenFolder);
    connect(m_finishedList, &ListWidget::signal_ClickAuthor, this, [this](QString homeId, QString uploader) {
        if (MainWidget* window = mainWindow())
            window->slot_ClickAuthor(homeId, uploader);
    });
    connect(m_finishedSlider, &PlayListSlider::sliderMoved, m_finishedList, &ListWidget::scroll);
    connect(m_finishedList, &ListWidget::positionChanged, m_finishedSlider, &PlayListSlider::setPos);

    createControls();

    m_taskTimer = new QTimer(this);
    connect(m_taskTimer, &QTimer::timeout, this, &M_Download_Widget3::updateTaskInfo);
    m_taskTimer->start(kTickMs);

    layoutChildren();

    // The notice, a web view with a page of its own, is shown minutes after
    // the start at the earliest: it is made when it is shown (showNotice), and
    // costs the start nothing.
}

// Made on the first call and kept for later notices. The window has no Qt parent, so the
// unique_ptr is its only owner.
void M_Download_Widget3::makeNoticeWindow()
{
    if (!m_noticeWindow)
        m_noticeWindow = std::make_unique<Widget>();
}

M_Download_Widget3::~M_Download_Widget3()
{
    // The timer stops first, so that no tick starts another task while the existing ones are being
    // stopped.
    m_taskTimer->stop();
    stopTasksAndWait(MainWidget::kExitWaitMs);
    // Whatever did not end in time is joined by its destructor.
    qDeleteAll(m_runningTasks);
    qDeleteAll(m_endingTasks);
    qDeleteAll(m_waitingFor);
}

// Null when there is no manager or when it has no selected list, so callers need only one test for
// both cases.
DownloadModel* M_Download_Widget3::queue() const
{
    return m_downloadManager ? m_downloadManager->selectedPlayList() : nullptr;
}

// Searched through the parents on each call instead of being stored, so it stays right if the
// widget is moved to another parent. It is null outside a MainWidget.
MainWidget* M_Download_Widget3::mainWindow() const
{
    return ancestorOf<MainWidget>(this);
}

void M_Download_Widget3::createControls()
{
    // The tabs keep the small type they were laid out for.
    QFont tabFont = font();
    tabFont.setPixelSize(12);

    // Tab bar.
    QWidget* tabBar = makeBar(this, QStringLiteral("background-color: rgba(0, 0, 0, 40%);"));
    // The tab bar covers y 0 to 24 and the tool bar below it y 25 to 49; layoutChildren places the
    // lists under them by fixed offsets that depend on these heights.
    tabBar->move(1, 0);
    auto* tabLayout = static_cast<QHBoxLayout*>(tabBar->layout());
    auto* left = new QHBoxLayout;
    left->setContentsMargins(0, 0, 0, 0);
    left->addSpacing(45);
    m_downloadingTab = new QPushButton(QStringLiteral("下载中"));
    m_downloadingTab->setFont(tabFont);
    m_downloadingTab->setFixedSize(37, 20);
    m_downloadingTab->setObjectName(QStringLiteral("downloadButton"));
    // This tab starts highlighted because the queue is the view on show at the start.
    m_downloadingTab->setStyleSheet(
        QStringLiteral("color:#ffb400;background-color:transparent;font-weight:bold;"));
    connect(m_downloadingTab, &QPushButton::clicked, this, &M_Download_Widget3::bntDownloadBlock_Click);
    left->addWidget(m_downloadingTab, 0, Qt::AlignLeft);
    left->addSpacing(2);
    m_queueCountLabel = new QLabel;
    m_queueCountLabel->setFont(tabFont);
    m_queueCountLabel->setFixedSize(50, 20);
    m_queueCountLabel->setStyleSheet(QStringLiteral("color:#b0b4c0;background-color:transparent;"));
    // arg() fills the lowest numbered marker, here %0, so a queue of 3 rows gives "(3)" and a
    // missing queue gives "(0)".
    m_queueCountLabel->setText(QStringLiteral("(%0)").arg(queue() ? queue()->count() : 0));
    left->addWidget(m_queueCountLabel, 0, Qt::AlignLeft);
    left->addStretch();
    auto* right = new QHBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    right->addSpacing(40);
    m_finishedTab = new QPushButton(QStringLiteral("下载完成"));
    m_finishedTab->setFont(tabFont);
    m_finishedTab->setFixedSize(50, 20);
    m_finishedTab->setObjectName(QStringLiteral("downloadButton"));
    m_finishedTab->setStyleSheet(QStringLiteral("background-color:transparent;"));
    connect(m_finishedTab, &QPushButton::clicked, this, &M_Download_Widget3::bntDownloadedBlock_Click);
    right->addWidget(m_finishedTab, 0, Qt::AlignLeft);
    right->addSpacing(2);
    m_finishedCountLabel = new QLabel;
    m_finishedCountLabel->setFont(tabFont);
    m_finishedCountLabel->setFixedSize(50, 20);
    m_finishedCountLabel->setStyleSheet(QStringLiteral("color:#b0b4c0;background-color:transparent;"));
    m_finishedCountLabel->setText(QStringLiteral("(%0)").arg(countDownloadedMusic(database)));
    right->addWidget(m_finishedCountLabel, 0, Qt::AlignLeft);
    right->addStretch();
    tabLayout->addLayout(left);
    tabLayout->addLayout(right);
    tabLayout->addStretch();

    // Tool bar.
    m_toolBar = makeBar(this, QStringLiteral("background-color: rgba(0, 0, 0, 40%);"));
    m_toolBar->move(1, 25);
    auto* toolLayout = static_cast<QHBoxLayout*>(m_toolBar->layout());
    toolLayout->addSpacing(5);
    m_stopAllButton = makePictureButton(QStringLiteral(":/download/downloadstop"));
    m_stopAllButton->setProperty("status", QString());
    connect(m_stopAllButton, &QPushButton::clicked, this, &M_Download_Widget3::bntStopAll_Click);
    toolLayout->addWidget(m_stopAllButton, 0, Qt::AlignLeft);
    toolLayout->addSpacing(2);
    PushButton* deleteAll = makePictureButton(QStringLiteral(":/download/downloaddelete"));
    connect(deleteAll, &QPushButton::clicked, this, &M_Download_Widget3::bntDeleteAll_Click);
    toolLayout->addWidget(deleteAll, 0, Qt::AlignLeft);
    toolLayout->addSpacing(2);
    PushButton* settings = makePictureButton(QStringLiteral(":/download/downloadsetting"));
    connect(settings, &QPushButton::clicked, this, &M_Download_Widget3::bntSetting_Click);
    toolLayout->addWidget(settings, 0, Qt::AlignLeft);
    toolLayout->addStretch();

    // Bottom bar.
    m_bottomBar = makeBar(this, QStringLiteral("background-color: rgba(0, 0, 0, 20%);"));
    // Only a first position; layoutChildren moves the bar to 25 pixels above the lower edge on
    // each resize that passes its size check.
    m_bottomBar->move(1, height());
    auto* bottomLayout = static_cast<QHBoxLayout*>(m_bottomBar->layout());
    bottomLayout->addSpacing(5);
    auto* records = new QPushButton(QStringLiteral("同步网络下载记录"));
    records->setCursor(Qt::PointingHandCursor);
    records->setStyleSheet(QStringLiteral("color:grey;;background-color:transparent;border:none;"));
    records->setFont(tabFont);
    connect(records, &QPushButton::clicked, this, &M_Download_Widget3::bntDownloadedRecords_Click);
    bottomLayout->addWidget(records, 0, Qt::AlignLeft);
    bottomLayout->addSpacing(5);
    auto* help = new QPushButton(QStringLiteral("下载出错帮助?"));
    help->setCursor(Qt::PointingHandCursor);
    // Without a border rule the style would draw its own frame behind the text.
    help->setStyleSheet(QStringLiteral("color:grey;background-color:transparent;border:none;"));
    help->setFont(tabFont);
    connect(help, &QPushButton::clicked, this, &M_Download_Widget3::bntDownloadHelp_Click);
    bottomLayout->addWidget(help, 0, Qt::AlignRight);
    bottomLayout->addStretch();
}

// Places the children by hand, as the widget has no layout of its own. It runs once at the end of
// the constructor and then on each resize.
void M_Download_Widget3::layoutChildren()
{
    const int w = width();
    const int h = height();
    const int r = m_pixelRatio;
    // Integer division drops the fraction towards zero, so a small shortfall still passes. At
    // ratio 1 the method gives up at a width of 250 or less (-25 / 25 = -1) or a height of 47 or
    // less (-29 / 29 = -1), and the children keep their old places.
    if ((w - 275 * r) / 25 < 0 || (h - 76 * r) / 29 < 0)
        return;
    m_queueView->resize(w, h - 70);
    // At ratio 1 the queue starts at 51, below both 25 pixel bars and a gap of one. The finished
    // list starts at 26, since the tool bar is hidden while it is on show.
    m_queueView->move(0, 51 * r);
    // Rounds the slider down to a multiple of 62: with a widget height of 600 the view is 530
    // high, 530 / 62 is 8, and the slider becomes 496.
    m_queueSlider->resize(10, m_queueView->height() / 62 * 62);
    m_queueSlider->move(w - 10, 51 * r);
    m_finishedList->resize(w, h - 60);
    m_finishedList->move(0, 26 * r);
    m_finishedSlider->resize(10, m_finishedList->height() / 62 * 62);
    m_finishedSlider->move(w - 10, 26 * r);
    m_bottomBar->move(0, h - 25);
}

void M_Download_Widget3::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(Qt::NoPen);
    // The dark fill starts at x 1 and leaves the first column to the faint light line drawn next.
    // The extra pixel on the right falls outside the widget and is clipped.
    painter.fillRect(QRect(1, 0, width(), height()), QColor(0, 0, 0, 104));
    painter.fillRect(QRect(0, 0, 1, height()), QColor(255, 255, 255, 25));
}

void M_Download_Widget3::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutChildren();
}

// Blocks for up to the exit wait while the downloads stop, whoever asked for the close. The
// closed() signal is emitted only for a spontaneous event, one from the window system, so a
// close() call in the program does not raise it.
void M_Download_Widget3::closeEvent(QCloseEvent* event)
{
    stopTasksAndWait(MainWidget::kExitWaitMs);
    if (event->spontaneous())
        emit closed();
    QWidget::closeEvent(event);
}

// A QDialog is run modally and the call returns after it has been answered; another widget is only
// shown. Dialogs here carry WA_DeleteOnClose and are deleted when exec() ends, so a caller must
// not use the dialog after this call.
void M_Download_Widget3::centreAndRun(QWidget* dialog)
{
    centreOnDesktop(dialog, this);
    if (auto* modal = qobject_cast<QDialog*>(dialog))
        modal->exec();
    else
        dialog->show();
}

// ---- tabs and bars ---------------------------------------------------------

void M_Download_Widget3::bntDownloadBlock_Click()
{
    // Only visibility and tab styles change: the queue model is kept current while it is hidden,
    // unlike the finished list, which is read again on each visit.
    m_queueView->show();
    m_queueSlider->show();
    m_toolBar->show();
    m_finishedList->hide();
    m_finishedSlider->hide();
    m_finishedTab->setStyleSheet(kNormalTab);
    m_downloadingTab->setStyleSheet(kBoldTab);
}

void M_Download_Widget3::bntDownloadedBlock_Click()
{
    m_queueView->hide();
    m_queueSlider->hide();
    m_toolBar->hide();
    // m_finishedModel remembers which model was handed to the list, so that showFinished can tell
    // later whether it is still the one on show.
    if (m_playListManager) {
        m_playListManager->readDownloadedPlayLists();
        m_finishedModel = m_playListManager->selectedPlayList();
        m_finishedList->setModel(m_finishedModel, nullptr);
    }
    m_finishedList->show();
    m_finishedSlider->show();
    m_downloadingTab->setStyleSheet(kNormalTab);
    m_finishedTab->setStyleSheet(kBoldTab);
}

void M_Download_Widget3::refreshLists()
{
    // A hidden finished list is left alone because opening its tab reads it anyway. For a visible
    // one painting is suspended during the exchange of models, and update() then asks for a
    // repaint with the new one.
    if (m_finishedList->isVisible() && m_playListManager) {
        m_finishedList->paintSuspended = true;
        m_playListManager->readDownloadedPlayLists();
        m_finishedModel = m_playListManager->selectedPlayList();
        m_finishedList->setModel(m_finishedModel, nullptr);
        m_finishedList->paintSuspended = false;
        m_finishedList->update();
    }
    refreshCounters();
}

void M_Download_Widget3::showFinished(const QString& musicKey)
{
    // The finished list read last, while it is still the list on show, gets
    // the new row at its end, numbered after the others.
    if (!m_finishedModel || m_finishedList->model() != m_finishedModel)
        return;
    // The row is read back from the database by its key, so the song must have been inserted there
    // first; without a record nothing is added.
    PlayListItem* row = readDownloadedItem(database, musicKey);
    if (!row)
        return;
    // The count is taken before the row is added: with 4 rows on show the new one is numbered 5.
    row->insert(PlayListItem::RowNumber, QString::number(m_finishedModel->count() + 1));
    m_finishedModel->add(row);
    m_finishedList->updateList();
}

// The queue count comes from the model in memory but the finished count from the database, so a
// caller has to update both before it calls this.
void M_Download_Widget3::refreshCounters()
{
    m_queueCountLabel->setText(QStringLiteral("(%0)").arg(queue() ? queue()->count() : 0));
    m_finishedCountLabel->setText(QStringLiteral("(%0)").arg(countDownloadedMusic(database)));
}

void M_Download_Widget3::updateList()
{
    m_queueView->updateList();
}

void M_Download_Widget3::addMustToPlay(QString text)
{
    Q_UNUSED(text)
}

void M_Download_Widget3::bntSetting_Click()
{
    // An open settings dialog is closed before the next is made, so two do not stay open together.
    if (m_settingDialog)
        m_settingDialog->close();
    m_settingDialog = new SettingDialog(this);
    m_settingDialog->setAttribute(Qt::WA_DeleteOnClose);
    centreAndRun(m_settingDialog);
}

void M_Download_Widget3::bntDownloadedRecords_Click()
{
    if (MainWidget* window = mainWindow())
        window->rightWidget()->middleWidget()->openDownDJPage();
}

void M_Download_Widget3::bntDownloadHelp_Click()
{
    openUrl(helpPageUrl());
}

// ---- finished list ---------------------------------------------------------

void M_Download_Widget3::slot_PC_Clicked(int row)
{
    Q_UNUSED(row)
}

// Returns null both without a list and with nothing selected, so a non-null result promises at
// least one entry and selected.first() may be used. The entries are the model's own rows, not
// copies.
PlayListModel* M_Download_Widget3::finishedSelection(QList<PlayListItem*>& selected) const
{
    PlayListModel* list = m_playListManager ? m_playListManager->selectedPlayList() : nullptr;
    if (!list)
        return nullptr;
    selected = list->selectedItems();
    return selected.isEmpty() ? nullptr : list;
}

// The list is handed out even when the row does not exist; callers test the item, and a non-null
// item means that the list is non-null too.
PlayListItem* M_Download_Widget3::finishedItem(int row, PlayListModel** list) const
{
    PlayListModel* shown = m_playListManager ? m_playListManager->selectedPlayList() : nullptr;
    if (list)
        *list = shown;
    return shown ? shown->item(row) : nullptr;
}

void M_Download_Widget3::slot_Folder_Clicked(int row)
{
    PlayListItem* item = finishedItem(row);
    if (!item)
        return;
    const QString path = item->value(PlayListItem::UploadUrl);
    // UploadUrl holds either a web address or, once finishDownload has replaced it, a local path.
    // Only the path has a folder to open: "/music/a.mp3" opens "/music".
    if (path.contains(QLatin1String("://")))
        return;
    openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

void M_Download_Widget3::slot_Delete_Clicked(int row)
{
    PlayListModel* list = nullptr;
    PlayListItem* item = finishedItem(row, &list);
    if (!item)
        return;
    const QString path = item->value(PlayListItem::UploadUrl);
    const PlayListItem* current = MediaPlayer::currentSong();
    // The song that is playing is recognised by its path and keeps its file, its record and its
    // row.
    if (current && current->value(PlayListItem::UploadUrl) == path) {
        if (popupNotifier)
            popupNotifier->showToast(QStringLiteral("音乐正在播放，不能删除."));
        return;
    }
    // The file goes only for a row of MusicType 1, the value finishDownload gives a song stored on
    // disk. An empty or non-numeric type converts to 0 and leaves the file alone.
    if (item->value(PlayListItem::MusicType).toInt() == 1)
        QFile::remove(path);
    // The record goes before refreshCounters runs, because that counts the finished songs in the
    // database.
    deleteDownloadedMusic(database, path);
    list->removeItem(item);
    m_finishedList->updateList();
    refreshCounters();
}

// Shared by the two menu actions: record and row go in both cases, the file only with deleteFiles.
// The song that is playing is skipped without a message.
void M_Download_Widget3::removeSelectedFinished(bool deleteFiles)
{
    QList<PlayListItem*> selected;
    PlayListModel* list = finishedSelection(selected);
    if (!list)
        return;
    const PlayListItem* current = MediaPlayer::currentSong();
    // Empty when nothing plays. The loop therefore also tests current, or a row with an empty path
    // would be taken for the playing song.
    const QString playingPath = current ? current->value(PlayListItem::UploadUrl) : QString();
    for (PlayListItem* item : selected) {
        // Copied out of the row because the file is removed after the row has left the model.
        const QString path = item->value(PlayListItem::UploadUrl);
        if (current && path == playingPath)
            continue;
        deleteDownloadedMusic(database, path);
        list->removeItem(item);
        if (deleteFiles)
            QFile::remove(path);
    }
    m_finishedList->updateList();
    if (popupNotifier)
        popupNotifier->showToast(QStringLiteral("音乐成功从列表中移除."));
}

void M_Download_Widget3::slot_Act_DeleteMusicFile()
{
    removeSelectedFinished(true);
}

void M_Download_Widget3::slot_Act_DeleteLocalList()
{
    removeSelectedFinished(false);
}

void M_Download_Widget3::slot_Act_OpenFolder()
{
    QList<PlayListItem*> selected;
    // Only the first selected row counts. It is turned back into an index because
    // slot_Folder_Clicked takes a row number.
    if (PlayListModel* list = finishedSelection(selected))
        slot_Folder_Clicked(list->indexOf(selected.first()));
}

void M_Download_Widget3::slot_Act_RedownloadMusic()
{
    QList<PlayListItem*> selected;
    PlayListModel* list = finishedSelection(selected);
    if (!list)
        return;
    MainWidget* window = mainWindow();
    // A user without a name counts as not signed in. This branch only offers the sign-in dialog
    // and returns, so the download has to be asked for again afterwards.
    if (!currentUser || currentUser->HYname.isEmpty()) {
        if (m_signinDialog) {
            // Cuts the old dialog's signals before closing it, so its closing cannot reach the
            // receivers that were connected for it.
            m_signinDialog->disconnect();
            m_signinDialog->close();
        }
        m_signinDialog = new SigninDialog(this);
        m_signinDialog->setAttribute(Qt::WA_DeleteOnClose);
        if (window)
            m_signinDialog->connectToWindow(window);
        centreAndRun(m_signinDialog);
        return;
    }
    // Offers the first selected song only, and ends quietly when no song can be offered for that
    // row.
    Entity_Music* music = DownloadRules::offeredSong(selected.first());
    if (!music)
        return;
    if (m_downloadDialog)
        m_downloadDialog->close();
    m_downloadDialog = new DownloadDialog(this);
    m_downloadDialog->setAttribute(Qt::WA_DeleteOnClose);
    if (window)
        m_downloadDialog->connectToWindow(window, false);
    m_downloadDialog->setMusic(music);
    centreAndRun(m_downloadDialog);
}

void M_Download_Widget3::slot_Act_CreateLocalList()
{
    if (m_addFolderDialog) {
        m_addFolderDialog->disconnect();
        m_addFolderDialog->close();
        m_addFolderDialog = nullptr;
    }
    m_addFolderDialog = new AddfolderDialog(this);
    m_addFolderDialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_addFolderDialog, &AddfolderDialog::bntOKclicked, this, &M_Download_Widget3::act_Local_Create);
    centreAndRun(m_addFolderDialog);
}

void M_Download_Widget3::act_Local_Create(QString folderID, QString folderName, QString actionType)
{
    // One answer per dialog: with the connection cut, a second click on OK cannot create the
    // folder twice.
    if (m_addFolderDialog)
        m_addFolderDialog->disconnect(this);
    FolderManager* folders = FolderManager::instance();
    FoldersModel* model = folders ? folders->selectedPlayList() : nullptr;
    Entity_Folder folder;
    folder.folder_name = folderName;
    folder.music_count = 0;
    // "add" creates a folder and uses the id the database returns; other action types rename the
    // folder given by folderID.
    if (actionType == QLatin1String("add")) {
        const int id = insertFolder(database, &folder);
        if (model) {
            auto* item = new FolderItem;
            item->insert(0, QString::number(id));
            item->insert(1, folderName);
            item->insert(2, QStringLiteral("0"));
            model->add(item);
            // Puts the new folder before the row that was last, which stays last. With 4 folders
            // the new one is added at index 4 and ends at 3.
            model->moveItem(model->count() - 2, model->count() - 1);
        }
    } else {
        updateFolder(database, folderID.toInt(), folderName, 0);
        if (model) {
            // The shown name is changed on the current item, not on one looked up by folderID, so
            // the folder being renamed has to be the current one.
            if (FolderItem* current = model->currentItem())
                current->insert(1, folderName);
            model->notifyListChanged();
        }
    }
}

void M_Download_Widget3::slot_Act_AddLocalCollect(QString folderId)
{
    QList<PlayListItem*> selected;
    PlayListModel* list = finishedSelection(selected);
    if (!list)
        return;
    const int id = folderId.toInt();
    QList<PlayListItem*> copies;
    for (PlayListItem* item : selected) {
        // A song whose address is already in the folder is passed over, so repeating the action
        // adds no duplicate.
        if (isUrlInFolder(database, id, item->value(PlayListItem::UploadUrl)))
            continue;
        auto* copy = new PlayListItem;
        // Copies the fields with keys 0 to 21 except Album and SortKey. The folder gets a separate
        // item, and the row on show is left as it is.
        for (int key = 0; key <= 21; ++key) {
            if (key == PlayListItem::Album || key == PlayListItem::SortKey)
                continue;
            copy->insert(key, item->value(key));
        }
        copies << copy;
    }
    if (!copies.isEmpty())
        addMusicListToFolder(database, copies, id);
    // The copies belong to this method and end here, once they have been handed to the database
    // call.
    qDeleteAll(copies);
    if (popupNotifier)
        popupNotifier->showToast(QStringLiteral("音乐成功拷贝."));
}

// ---- the scheduler -----------------------------------------------------------

void M_Download_Widget3::updateTaskInfo()
{
    // Advances the counters by one tick and reports which jobs fall due on it. The jobs come
    // before the queue test, so they run even when there is no queue.
    const Due due = advance(m_ticks);
    if (due.backup)
        backUpNow();
    if (due.affiliate)
        sendAffiliateReport();
    if (due.notice)
        showNotice();
    // The news window opens on its own: while a dialog waits for an answer
    // (or a menu is open) it would cover it and take no input itself, so it
    // waits for the first tick without one.
    if (due.news)
        m_newsWaiting = true;
    if (m_newsWaiting && !QApplication::activeModalWidget() && !QApplication::activePopupWidget()) {
        m_newsWaiting = false;
        showNewsIfDue();
    }

    DownloadModel* model = queue();
    if (!model)
        return;
    // Two downloads at a time when no settings are loaded.
    const int threadCount = currentSetting ? currentSetting->download_thread_count : 2;
    for (PlayListItem* item : rowsToStart(model->items(), threadCount)) {
        // The status changes before the task starts, so the row already reads as downloading when
        // the next tick chooses rows from the same list.
        item->insert(PlayListItem::Status, QStringLiteral("downing"));
        startTask(item);
    }
}

void M_Download_Widget3::showNewsIfDue()
{
    if (!currentSetting)
        return;
    const QDate today = QDate::currentDate();
    if (newsDue(currentSetting->news_showing, readSettingValue(database, QStringLiteral("lastdisplaynews")),
                today)) {
        showNewsDialog();
        // Today's date is stored once the window has been shown, and the next call passes it to
        // newsDue.
        updateSettingText(database, QStringLiteral("lastdisplaynews"),
                          today.toString(QLatin1String(kDateFormat)));
    }
}

void M_Download_Widget3::backUpNow()
{
    // A backup that falls due while another still copies comes a minute
    // later, not a whole period later.
    if (isBackupRunning()) {
        retryBackupSoon(m_ticks);
        return;
    }
    // The watcher is made once and reused. Connecting again for each backup would run the handler
    // several times for one result.
    if (!m_backup) {
        m_backup = new QFutureWatcher<BackupOutcome>(this);
        connect(m_backup, &QFutureWatcher<BackupOutcome>::finished, this, [this] {
            m_backupRunning = false;
            const BackupOutcome outcome = m_backup->future().result();
            // These two outcomes ask for another attempt soon; with a different one the next
            // backup waits for its regular turn.
            if (outcome == BackupOutcome::WrittenThrough || outcome == BackupOutcome::CopiedBehind)
                retryBackupSoon(m_ticks);
        });
    }
    ++m_backupsStarted;
    // Set before the future is handed over and cleared only in the finished handler, so
    // isBackupRunning() stays true until the result has been dealt with.
    m_backupRunning = true;
    m_backup->setFuture(startPoolBackup());
}

bool M_Download_Widget3::isBackupRunning() const
{
    return m_backupRunning;
}

void M_Download_Widget3::sendAffiliateReport()
{
    qCDebug(lcDownload) << "start send sendAffiliates";
    m_affiliateCall.run(
        this, [] { return sendAffiliates(); }, [](QString) { qCDebug(lcDownload) << "sent sendAffiliates"; });
}

void M_Download_Widget3::showNotice()
{
    const bool vip = currentUser && currentUser->HYVIP == QLatin1String("1");
    // A missing user counts as not being a member and leaves through this branch, which is why
    // currentUser can be used below without another test.
    if (!vip) {
        makeNoticeWindow();
        m_noticeWindow->showPopup();
        return;
    }
    const QDate today = QDate::currentDate();
    if (!vipReminderDue(currentUser->VIPdate, currentSetting && currentSetting->vipexpirealert,
                        readSettingValue(database, QStringLiteral("lastvipmentiondate")), today))
        return;
    MainWidget* window = mainWindow();
    // Returning here leaves the stored date unchanged, so a reminder that could not be shown is
    // not recorded as shown.
    if (!window || !window->rightWidget() || !window->rightWidget()->topWidget())
        return;
    window->rightWidget()->topWidget()->bntVip_Click();
    updateSettingText(database, QStringLiteral("lastvipmentiondate"),
                      today.toString(QLatin1String(kDateFormat)));
}

void M_Download_Widget3::showNewsDialog()
{
    if (m_newsDialog)
        m_newsDialog->close();
    // The window has no parent and is shown without blocking, so it stands beside the player and
    // deletes itself when closed.
    m_newsDialog = new News_Dialog(nullptr);
    m_newsDialog->setAttribute(Qt::WA_DeleteOnClose);
    centreOnDesktop(m_newsDialog, this);
    m_newsDialog->show();
}

// ---- tasks -------------------------------------------------------------------

HttpTask* M_Download_Widget3::findTask(const QString& sourceUrl) const
{
    // Finds running tasks, those waiting for an ending one and those that ended in error but were
    // not retired. A retired task that is still stopping is not found.
    for (HttpTask* task : m_runningTasks) {
        if (task->sourceUrl == sourceUrl)
            return task;
    }
    return nullptr;
}

// Creates the task for a row and starts it at once, unless an older task of the same address is
// still stopping. The caller sets the row's status itself.
HttpTask* M_Download_Widget3::startTask(PlayListItem* item)
{
    auto* task = new HttpTask(item);
    connect(task, &HttpTask::signal_progressChanged, this, &M_Download_Widget3::slot_progressChanged);
    connect(task, &HttpTask::signal_taskFinished, this, &M_Download_Widget3::slot_taskFinished);
    connect(task, &HttpTask::signal_taskStoped, this, &M_Download_Widget3::slot_taskStoped);
    // Queued, so the lambda runs in this widget's thread: taskThreadEnded joins the task, and a
    // thread cannot wait for itself.
    connect(
        task, &QThread::finished, this, [this, task] { taskThreadEnded(task); }, Qt::QueuedConnection);
    // A task that has to wait is listed here as well, so that findTask and retireTask reach it
    // before it has started.
    m_runningTasks.append(task);
    // A row started again while its old task still stops waits for it.
    for (HttpTask* ending : qAsConst(m_endingTasks)) {
        // Each ending task holds back one successor at most. If a row is stopped, started, stopped
        // and started again while task A is ending, the first successor is deleted by retireTask
        // and the second takes its place behind A.
        if (ending->sourceUrl == task->sourceUrl && !m_waitingFor.contains(ending)) {
            m_waitingFor.insert(ending, task);
            return task;
        }
    }
    task->start(QThread::InheritPriority);
    return task;
}

// Only asks the task to stop and does not wait for it. A task that never started is deleted here,
// so callers must not use the pointer afterwards.
void M_Download_Widget3::retireTask(HttpTask* task)
{
    if (!task)
        return;
    m_runningTasks.removeAll(task);
    // Cuts the three reporting signals but leaves QThread::finished connected, because that signal
    // leads to taskThreadEnded and to the task's deletion.
    disconnect(task, &HttpTask::signal_progressChanged, this, nullptr);
    disconnect(task, &HttpTask::signal_taskFinished, this, nullptr);
    disconnect(task, &HttpTask::signal_taskStoped, this, nullptr);
    task->stopTask();
    // A task that waits for another one never started.
    for (auto it = m_waitingFor.begin(); it != m_waitingFor.end(); ++it) {
        if (it.value() == task) {
            m_waitingFor.erase(it);
            delete task;
            return;
        }
    }
    m_endingTasks.append(task);
    // A task that ended in error may have sent its finished signal while it was still a running
    // one, when taskThreadEnded ignored it. No other signal follows, so the call is posted here;
    // if both arrive, the second finds the task gone from the list and returns.
    if (task->isFinished())
        QMetaObject::invokeMethod(
            this, [this, task] { taskThreadEnded(task); }, Qt::QueuedConnection);
}

void M_Download_Widget3::discardFilesOf(const QString& sourceUrl)
{
    // Retired first, so that the task is already among the ending ones when the loop marks them.
    if (HttpTask* task = findTask(sourceUrl))
        retireTask(task);
    // A stopping task still records where it got to: its files go once it has
    // ended.
    for (HttpTask* ending : qAsConst(m_endingTasks)) {
        if (ending->sourceUrl == sourceUrl)
            m_discarding.insert(ending);
    }
}

void M_Download_Widget3::removeTaskFiles(HttpTask* task)
{
    // Taking the mark away tells whether there was one. An unmarked task, such as one stopped by
    // the user, keeps its files so that the download can continue from them.
    if (!m_discarding.remove(task) || task->temporaryPath().isEmpty())
        return;
    QFile::remove(task->temporaryPath());
    QFile::remove(resumeFilePath(task->temporaryPath()));
}

void M_Download_Widget3::taskThreadEnded(HttpTask* task)
{
    if (!m_endingTasks.contains(task))
        return; // still the row's task (ended in error), or already gone
    m_endingTasks.removeAll(task);
    // The finished signal is sent shortly before the thread is really over; joining it makes sure
    // of the end before files and object go.
    task->wait();
    // Done before a successor starts, or the files the new task begins to write would be removed.
    removeTaskFiles(task);
    const QString source = task->sourceUrl;
    // Null when nothing waited for this task; the delete in the last branch then does nothing.
    HttpTask* next = m_waitingFor.take(task);
    task->deleteLater();
    if (next && m_runningTasks.contains(next)) {
        // Another ending task of the same row may still hold the files.
        for (HttpTask* ending : qAsConst(m_endingTasks)) {
            if (ending->sourceUrl == source && !m_waitingFor.contains(ending)) {
                m_waitingFor.insert(ending, next);
                return;
            }
        }
        next->start(QThread::InheritPriority);
    } else {
        delete next;
    }
}

// Works only inside a slot called by a signal, since it relies on sender(). A report already
// queued when its task was retired still arrives, and the null returned here makes the slot ignore
// it.
HttpTask* M_Download_Widget3::reportingTask() const
{
    auto* task = qobject_cast<HttpTask*>(sender());
    return task && m_runningTasks.contains(task) ? task : nullptr;
}

// Used when the widget closes and again when it is destroyed. The tasks stay in their lists, and
// the result is false if at least one thread outlasted the wait.
bool M_Download_Widget3::stopTasksAndWait(int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    const QList<HttpTask*> tasks = m_runningTasks + m_endingTasks;
    // This cuts QThread::finished too, so taskThreadEnded no longer does the clearing up and the
    // marked files are removed at the end of this method.
    for (HttpTask* task : tasks)
        disconnect(task, nullptr, this, nullptr);
    bool all = true;
    for (HttpTask* task : tasks) {
        // The wait is shared by the tasks: with 3000 ms in all, a first task that takes 1000
        // leaves 2000 for the next. Once the time is used up the rest get 0, not a negative
        // number.
        if (!task->stopAndJoin(int(qMax<qint64>(0, timeoutMs - clock.elapsed()))))
            all = false;
    }
    // Tasks that wait for another one have not started: nothing to join.
    for (HttpTask* waiting : qAsConst(m_waitingFor))
        waiting->stopTask();
    for (HttpTask* task : tasks) {
        // A thread that is still running may still write, so its files are left alone.
        if (task->isFinished())
            removeTaskFiles(task);
    }
    if (!all)
        qCWarning(lcDownload) << "some downloads did not stop in time";
    return all;
}

// One button for both directions: a row with a task and the status "downing" is stopped, another
// row is started. A start by hand happens at once and does not look at the thread count.
void M_Download_Widget3::slot_startStopDownload(int row)
{
    DownloadModel* model = queue();
    PlayListItem* item = model ? model->item(row) : nullptr;
    if (!item)
        return;
    const QString source = item->value(PlayListItem::UploadUrl);
    HttpTask* task = findTask(source);
    if (task && item->value(PlayListItem::Status) == QLatin1String("downing")) {
        // Recorded here because retireTask cuts the stop signal. The temporary file stays, so a
        // later start can use it.
        item->insert(PlayListItem::Status, QStringLiteral("stop"));
        m_queueView->updateList();
        retireTask(task);
        updateDownloadLogStatus(database, source, QStringLiteral("stop"));
        return;
    }
    if (task)
        retireTask(task); // ended in error: a new task replaces it
    updateDownloadLogStatus(database, source, QStringLiteral("downing"));
    item->insert(PlayListItem::Status, QStringLiteral("downing"));
    m_queueView->updateList();
    startTask(item);
}

void M_Download_Widget3::slot_deleteDownload(int row)
{
    DownloadModel* model = queue();
    PlayListItem* item = model ? model->item(row) : nullptr;
    if (!item)
        return;
    const QString source = item->value(PlayListItem::UploadUrl);
    // Two removals are needed: this one marks a stopping task, whose files go once its thread has
    // ended, while the direct one below also covers a row that has no task.
    discardFilesOf(source);
    const QString temporary = item->value(PlayListItem::LocalFolder);
    if (!temporary.isEmpty()) {
        QFile::remove(temporary);
        QFile::remove(resumeFilePath(temporary));
    }
    deleteDownloadLog(database, source);
    // The row goes last, as its fields are read up to this point.
    model->removeItem(item);
    m_queueView->updateList();
    refreshCounters();
}

void M_Download_Widget3::slot_progressChanged(PlayListItem* item, long total, long done, long runBytes,
                                              long elapsedMs)
{
    // A queued report can outlast its row, so the pointer is looked up in the queue before it is
    // used.
    if (!item || !reportingTask() || !queue() || queue()->indexOf(item) < 0)
        return;
    item->insert(PlayListItem::TotalBytes, QString::number(total));
    item->insert(PlayListItem::ReceivedBytes, QString::number(done));
    // The speed is worked out from runBytes and elapsedMs, not from the total received so far.
    item->insert(PlayListItem::Speed, speedText(runBytes, elapsedMs));
    m_queueView->updateList();
}

// Changes the row in memory and the view; the download log is not touched.
void M_Download_Widget3::markError(PlayListItem* item)
{
    item->insert(PlayListItem::Status, QStringLiteral("error"));
    item->insert(PlayListItem::Speed, QStringLiteral("0KB/S"));
    m_queueView->updateList();
}

void M_Download_Widget3::slot_taskFinished(PlayListItem* item, bool error)
{
    HttpTask* task = reportingTask();
    if (!item || !task || !queue() || queue()->indexOf(item) < 0)
        return;
    // The task stays in m_runningTasks after an error. slot_startStopDownload then finds a task
    // without the status "downing" and replaces it with a new one.
    if (error) {
        markError(item);
        return;
    }
    finishDownload(task, item);
}

// Turns a queued row into a finished song. Until UploadUrl is overwritten near the end it still
// holds the web address, which is the key of the download log.
void M_Download_Widget3::finishDownload(HttpTask* task, PlayListItem* item)
{
    const QString temporary = item->value(PlayListItem::LocalFolder);
    const QString wanted = item->value(PlayListItem::LocalUrl);
    qCDebug(lcDownload) << "rename source: " << temporary;
    qCDebug(lcDownload) << "rename distination: " << wanted;
    // Never over another file, also on another disk, with a name the disk takes.
    QString finalPath;
    // The name really used comes back in finalPath and can differ from the wanted one, so the
    // steps below record finalPath.
    const bool moved = FinishedFile::place(temporary, wanted, &finalPath);
    qCDebug(lcDownload) << "rename file status: " << moved << finalPath;
    if (!moved) {
        // The finished bytes stay in the temporary file; the row can be started again.
        markError(item);
        return;
    }
    QFile::remove(resumeFilePath(temporary));
    const QString source = item->value(PlayListItem::UploadUrl);
    item->insert(PlayListItem::LocalUrl, finalPath);
    // The insert comes first because showFinished reads the row back from the database, and it is
    // skipped if the insert reports failure.
    if (insertDownloadedItem(database, item))
        showFinished(item->value(PlayListItem::MusicKey));
    deleteDownloadLog(database, source);
    retireTask(task);
    // From here the row describes a local file, in the form the folder and delete slots of the
    // finished list expect. The change has to come before the song is added to the folder, which
    // takes its data from this row.
    item->insert(PlayListItem::UploadUrl, finalPath);
    item->insert(PlayListItem::MusicType, QStringLiteral("1"));
    addMusicToFolder(database, item, 1);
    queue()->removeItem(item);
    m_queueView->updateList();
    refreshCounters();
}

void M_Download_Widget3::slot_taskStoped(PlayListItem* item)
{
    Q_UNUSED(item) // the button that asked for the stop recorded it
}

void M_Download_Widget3::bntStopAll_Click()
{
    // retireTask takes the task out of the list, so the loop shrinks it from the end until it is
    // empty.
    while (!m_runningTasks.isEmpty())
        retireTask(m_runningTasks.last());
    if (DownloadModel* model = queue()) {
        // The rows of the queue are set to "stop" whether or not they had a task, in the log as
        // well as in memory.
        for (PlayListItem* item : model->items()) {
            updateDownloadLogStatus(database, item->value(PlayListItem::UploadUrl), QStringLiteral("stop"));
            item->insert(PlayListItem::Status, QStringLiteral("stop"));
        }
    }
    m_queueView->updateList();
}

void M_Download_Widget3::bntDeleteAll_Click()
{
    if (!messageBox)
        return;
    messageBox->setInfo(QStringLiteral("问题"), QStringLiteral("你真的要删除所有下载?"),
                        QPixmap(QStringLiteral(":/sysButton/attention")), false);
    // An answer other than accepting, closing the box included, deletes nothing.
    if (messageBox->exec() != QDialog::Accepted)
        return;
    // Retired together first; discardFilesOf then finds the tasks among the ending ones and marks
    // them, so that what they write while stopping goes as well.
    while (!m_runningTasks.isEmpty())
        retireTask(m_runningTasks.last());
    if (DownloadModel* model = queue()) {
        for (PlayListItem* item : model->items()) {
            discardFilesOf(item->value(PlayListItem::UploadUrl));
            const QString temporary = item->value(PlayListItem::LocalFolder);
            if (!temporary.isEmpty()) {
                QFile::remove(temporary);
                QFile::remove(resumeFilePath(temporary));
            }
            // The log entry is found by the address in the row, so it is deleted before the row
            // itself.
            deleteDownloadLog(database, item->value(PlayListItem::UploadUrl));
            model->removeItem(item);
        }
    }
    m_queueView->updateList();
    refreshCounters();
}

News_Dialog* M_Download_Widget3::newsDialog() const
{
    return m_newsDialog;
}
