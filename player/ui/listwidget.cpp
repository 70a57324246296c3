/*
 * Paints the visible rows of one song list and turns mouse and menu actions on them into signals;
 * what then happens to a song is up to the receivers. prepareRows() fetches, numbers and elides
 * the texts of the rows from m_first on, and paintEvent() draws from those lists, so index i there
 * means model row m_first + i. The row buttons are bands of x on which painting, pressing and the
 * hover frame must agree. currentLeftTab, held outside the class, decides which signal a button
 * sends and which context menu is built. The paging row is no song: it gets no number, buttons or
 * detail card.
 */
#include "listwidget.h"

#include "entity_folder.h"
#include "folderitem.h"
#include "foldermanager.h"
#include "foldersmodel.h"
#include "globals.h"
#include "playlistitem.h"
#include "playlistmodel.h"
#include "plumo.h"
#include "popup_musicdetail_widget.h"
#include "skinnedsettings.h"

#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace
{
const int kRowPitch = 26; // text height 24 + 2
// A row whose play time is exactly this text is the paging row. The comparison is by text, so a
// value such as "-99.0" would pass as a song.
const QString kPagingTime = QStringLiteral("-99");
} // namespace

ListWidget::ListWidget(QWidget* parent) : PaintedListView(kRowPitch, parent)
{
    // Called from the constructor, this virtual runs ListWidget's own version.
    applyColors();
    m_showProtocol = SkinnedSettings::showProtocol();
    // A right press adds its row to the selection, and a press on a selected
    // row keeps the whole selection for the row's buttons.
    m_keepsSelection = true;

    // The mouse handlers use the card without a null check, so it has to exist from the start; as
    // a child it goes with the widget.
    m_popup = new Popup_MusicDetail_Widget(this);
    connect(m_popup, &Popup_MusicDetail_Widget::signal_ClickAuthor, this, &ListWidget::signal_ClickAuthor);
}

ListWidget::~ListWidget() = default;

void ListWidget::applyColors()
{
    m_normal = QColor(QStringLiteral("#aaaaaa"));
    m_current = QColor(QStringLiteral("#ffb400"));
    // Alpha 0 lets what lies behind the widget show through. The band's alpha of 80 out of 255
    // only darkens, so bands drawn over one another add up.
    m_normalBg = QColor(0, 0, 0, 0);
    m_selectedBg = QColor(0, 0, 0, 80);
}

// Both ends of a band belong to it: x 219 is the first button, 220 the second, 260 none. The enum
// values count the bands from 0, and showButtonUnder() computes the frame's x from them.
ListWidget::RowButton ListWidget::buttonAt(int x)
{
    if (x >= 200 && x <= 219)
        return FirstButton;
    if (x >= 220 && x <= 239)
        return SecondButton;
    if (x >= 240 && x <= 259)
        return ThirdButton;
    return NoButton;
}

bool ListWidget::isPagingRow(int row) const
{
    PlayListItem* item = model() ? model()->item(row) : nullptr;
    return item && item->value(PlayListItem::PlayTime) == kPagingTime;
}

bool ListWidget::isOnlineRow(int row) const
{
    PlayListItem* item = model() ? model()->item(row) : nullptr;
    if (!item)
        return false;
    // Text that is not a number also converts to 0, the online type, so ok must be checked as
    // well. A row without a usable type counts as local.
    bool ok = false;
    const int type = item->value(PlayListItem::MusicType).toInt(&ok);
    return ok && type == 0;
}

void ListWidget::setModel(PlayListModel* selected, PlayListModel* previous)
{
    showModel(selected, previous);
    // The unique connection keeps the signal from being sent twice per change when the same model
    // is set again.
    if (selected)
        connect(selected, &PlayListModel::countChanged, this, &ListWidget::signal_ListCountChange,
                Qt::UniqueConnection);
}

// Gives " [http]|1|" for an http song that is first in the queue when protocols are shown, and an
// empty string when neither part applies. Queue positions count from 0 and are written from 1.
// prepareRows() uses the width of this text to shorten the title.
QString ListWidget::markerText(int row) const
{
    PlayListModel* m = model();
    PlayListItem* item = m ? m->item(row) : nullptr;
    if (!item)
        return QString();
    QString marker;
    const QString url = item->url();
    if (m_showProtocol && url.contains(QLatin1String("://")))
        marker = QLatin1Char('[') + url.section(QLatin1String("://"), 0, 0) + QLatin1Char(']');
    if (m->isQueued(item))
        marker += QStringLiteral("|%1|").arg(m->queuedIndex(item) + 1);
    marker = marker.trimmed();
    if (!marker.isEmpty())
        marker.prepend(QLatin1Char(' '));
    return marker;
}

void ListWidget::prepareRows()
{
    PlayListModel* m = model();
    if (!m) {
        m_titles.clear();
        m_times.clear();
        m_types.clear();
        return;
    }
    const int count = m->count();
    // The three lists run in parallel. They are read with value(i), which gives an empty string if
    // one is shorter than the titles.
    m_titles = m->getTitles(m_first, m_rows);
    m_times = m->getTimes(m_first, m_rows);
    m_types = m->getTypes(m_first, m_rows);

    // The number joins the title before the eliding below, so it takes part in the measured width.
    // With m_first 10, the second visible row starts with "12. ".
    if (m_showNumbers && !m_alignNumbers) {
        for (int i = 0; i < m_titles.size(); ++i) {
            if (m_times.value(i) != kPagingTime)
                m_titles[i].prepend(QStringLiteral("%1. ").arg(m_first + i + 1));
        }
    }
    m_numberWidth = numberWidth(count);
    for (int i = 0; i < m_titles.size(); ++i) {
        int suffix = m_metrics->horizontalAdvance(markerText(m_first + i));
        // The extra digit's width is the gap between the number column and the title.
        if (m_numberWidth)
            suffix += m_numberWidth + m_metrics->horizontalAdvance(QLatin1Char('9'));
        // What is left for the title once the time, the margins and the suffix are taken off: a
        // width of 300 with a 35 pixel time and no suffix leaves 300 - 35 - 30 = 235.
        const int room = width() - m_metrics->horizontalAdvance(m_times.value(i)) - 30 - suffix;
        m_titles[i] = m_metrics->elidedText(m_titles.at(i), Qt::ElideRight, room);
    }
}

// Coordinates are the widget's own; they are passed on only with the collect and move signals.
// False means that the press hit no button.
bool ListWidget::pressRowButton(int row, int x, int y)
{
    if (isPagingRow(row))
        return false;
    const RowButton button = buttonAt(x);
    if (button == NoButton)
        return false;
    const bool online = isOnlineRow(row);
    // The frame and cursor are reset before the signal goes out, so that they are not left behind
    // while a receiver works.
    hideHoverFrame();
    setCursor(Qt::ArrowCursor);
    switch (button) {
    case FirstButton:
        // A local row sends the PC signal in every tab. For an online row, tab 1 sends the move
        // signal and other tabs the collect signal, matching the icon that paintEvent() picks.
        if (!online)
            emit signal_PC_Clicked(row);
        else if (currentLeftTab == 1)
            emit signal_Move_Clicked(row, x, y);
        else
            emit signal_Collect_Clicked(row, x, y);
        break;
    case SecondButton:
        if (online)
            emit signal_Download_Clicked(row);
        else
            emit signal_Folder_Clicked(row);
        break;
    case ThirdButton:
        // Here the tab alone decides, whether the song is online or local.
        if (currentLeftTab == 1)
            emit signal_DeleteCollect_Clicked(row);
        else
            emit signal_Delete_Clicked(row);
        break;
    case NoButton:
        break;
    }
    return true;
}

// Needs a model to be set. The frame sits where the icon is drawn: for row 12 with m_first 10, the
// second button's frame starts at x 220, y 26 * 2 + 2 = 54.
void ListWidget::showButtonUnder(int row, const QPoint& pos)
{
    const RowButton button = buttonAt(pos.x());
    // The first band shows its frame only over an online song's button; the
    // paging row has none.
    if (model()->isHovered(row) && button != NoButton && !isPagingRow(row) &&
        (button != FirstButton || isOnlineRow(row)))
        showHoverFrame(QPoint(200 + 20 * int(button), kRowPitch * (row - m_first) + 2));
}

void ListWidget::pressButtons(int row, const QPoint& pos, bool)
{
    // Only a hovered row shows its buttons, so a press at the same x on another row must not
    // trigger one.
    if (model()->isHovered(row))
        pressRowButton(row, pos.x(), pos.y());
}

// Uses the tooltip request as the moment to open the detail card; other events go to the base
// class unchanged.
bool ListWidget::event(QEvent* e)
{
    if (e->type() != QEvent::ToolTip)
        return PaintedListView::event(e);
    auto* he = static_cast<QHelpEvent*>(e);
    const int row = rowAt(he->pos().y());
    if (row < 0)
        return QWidget::event(e);
    e->accept();
    // The card opens only left of the button bands, which start at x 200. Over the buttons or the
    // paging row the request is accepted but nothing is shown.
    if (!isPagingRow(row) && he->pos().x() <= 199) {
        hideHoverFrame();
        setCursor(Qt::ArrowCursor);
        m_popup->showSong(model()->item(row), mapToGlobal(QPoint(252, he->pos().y() - 35)));
    }
    return true;
}

void ListWidget::mousePressEvent(QMouseEvent* e)
{
    m_popup->hide();
    PaintedListView::mousePressEvent(e);
}

void ListWidget::mouseDoubleClickEvent(QMouseEvent* e)
{
    PlayListModel* m = model();
    const int row = rowAt(e->pos().y());
    PlayListItem* item = m && row >= 0 ? m->item(row) : nullptr;
    if (!item)
        return;
    // The paging row never becomes the current one, yet its id is still sent below, so a receiver
    // must expect it. For a song, the row is already current when the signal arrives.
    if (!isPagingRow(row))
        m->setCurrent(row);
    emit selectionChanged(item->value(PlayListItem::MusicId).toInt());
    update();
}

void ListWidget::mouseMoveEvent(QMouseEvent* e)
{
    PlayListModel* m = model();
    if (m && e->buttons() == Qt::NoButton) {
        // The card goes once the pointer leaves its song.
        const int row = rowAt(e->pos().y());
        PlayListItem* item = row >= 0 ? m->item(row) : nullptr;
        // Songs are told apart by URL, so moving to another row with the same URL keeps the card
        // open.
        if (!item || item->url() != m_popup->songUrl())
            m_popup->dismiss();
        // Moves without a button end here and do not reach the base class's handler.
        return;
    }
    // A drag with the left button alone drops the hover first, so no row shows its buttons
    // meanwhile.
    if (m && e->buttons() == Qt::LeftButton)
        m->clearHovered();
    PaintedListView::mouseMoveEvent(e);
}

void ListWidget::paintEvent(QPaintEvent*)
{
    // Comes before any use of the model, which the owner may be replacing.
    if (paintSuspended)
        return;
    QPainter painter(this);
    painter.setFont(m_font);
    painter.setLayoutDirection(Qt::LayoutDirectionAuto);
    painter.setPen(m_normalBg);
    painter.setBrush(m_normalBg);
    painter.drawRect(-1, -1, width() + 1, height() + 1);
    PlayListModel* m = model();
    if (!m)
        return;

    const int descent = m_metrics->descent();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // The row of the song that plays (or that "播放" plays), on that list only.
    const int currentRow = m->markedRow();
    // One pixel shorter than the pitch, which leaves a gap between rows. A row that is selected,
    // current and hovered gets three layers and looks darkest.
    auto band = [&](int i) {
        painter.setPen(m_selectedBg);
        painter.setBrush(m_selectedBg);
        painter.drawRect(1, kRowPitch * i, width(), 25);
    };
    for (int i = 0; i < m_titles.size(); ++i) {
        const int row = m_first + i;
        PlayListItem* item = m->item(row);
        if (!item)
            continue;
        // For the first row and a descent of 4, b is 26 - 2 - 4 = 20: icons start at y 0 and the
        // text's baseline is at 14.
        const int b = kRowPitch * (i + 1) - 2 - descent;
        const QString time = m_times.value(i);
        // Everything after the first bar, so "x|320k" gives "320k"; without a bar the format is
        // empty.
        const QString format = m_types.value(i).section(QLatin1Char('|'), 1);
        const bool hq = format == QLatin1String("320k");
        QString title = m_titles.at(i);

        if (m->isSelected(row))
            band(i);
        QColor textColor = m_normal;
        if (row == currentRow) {
            band(i);
            textColor = m_current;
        }
        const int x = rtl ? width() - 10 - m_metrics->horizontalAdvance(title) : 10;

        // A hovered song shows its buttons in place of its time. A local one leaves the first band
        // empty, as it has no button frame there either.
        if (item->isHovered() && time != kPagingTime) {
            band(i);
            if (isOnlineRow(row)) {
                painter.drawPixmap(200, b - 20,
                                   QPixmap(currentLeftTab == 1
                                               ? QStringLiteral(":/sysButton/collect_move")
                                               : QStringLiteral(":/sysButton/small_collect")));
                painter.drawPixmap(220, b - 20, QPixmap(QStringLiteral(":/sysButton/small_download")));
            } else {
                painter.drawPixmap(220, b - 20, QPixmap(QStringLiteral(":/sysButton/small_folder")));
            }
            painter.drawPixmap(240, b - 20, QPixmap(QStringLiteral(":/sysButton/small_rabishi")));
            painter.setPen(textColor);
            // Elided a second time, to end before the buttons; the badge at x 190 costs another 10
            // pixels.
            title = m_metrics->elidedText(title, Qt::ElideRight, width() - (hq ? 92 : 82));
            painter.drawText(x, b - 6, title);
            if (hq)
                painter.drawPixmap(190, b - 15, QPixmap(QStringLiteral(":/sysButton/hq")));
            continue;
        }
        // The paging row is indented and drawn in the highlight colour, and its "-99" is never
        // painted as a time.
        if (time == kPagingTime) {
            painter.setPen(m_current);
            painter.drawText(x + 50, b - 6, title);
            continue;
        }
        painter.setPen(textColor);
        if (hq) {
            painter.drawText(x, b - 6, m_metrics->elidedText(title, Qt::ElideRight, width() - 92));
            painter.drawPixmap(190, b - 15, QPixmap(QStringLiteral(":/sysButton/hq")));
        } else {
            painter.drawText(x, b - 6, title);
        }
        // In a right-to-left layout the time and the title swap sides.
        const int timeX = rtl ? 10 : width() - 10 - m_metrics->horizontalAdvance(time);
        painter.drawText(timeX, b - 6, time);
    }
}

void ListWidget::addLocalListsMenu(QMenu* menu)
{
    QMenu* lists = menu->addMenu(QStringLiteral("添加到播放列表"));
    connect(lists->addAction(QStringLiteral("创建新列表")), &QAction::triggered, this,
            &ListWidget::signal_Act_CreateLocalList);
    lists->addSeparator();
    FolderManager* manager = FolderManager::instance();
    FoldersModel* folders = manager ? manager->selectedPlayList() : nullptr;
    // Without a folder model the submenu still offers to create a list.
    if (!folders)
        return;
    for (const FolderItem* entry : folders->items()) {
        const int id = entry->id().toInt();
        // Folders with ids -1 to -5 are not offered as targets: -3 is left out, while 0 and 7 are
        // listed.
        if (id <= -1 && id >= -5)
            continue;
        const QString idText = entry->id();
        // The id is captured by value, so the entry does not depend on the folder item after the
        // menu is built.
        connect(lists->addAction(entry->name()), &QAction::triggered, this,
                [this, idText] { emit signal_Act_AddLocalCollect(idText); });
    }
}

void ListWidget::buildDownloadsMenu(QMenu* menu)
{
    connect(menu->addAction(QStringLiteral("打开文件夹")), &QAction::triggered, this,
            &ListWidget::signal_Act_OpenFolder);
    menu->addSeparator();
    addLocalListsMenu(menu);
    // Shares its signal with the local menu's delete entry, so the receiver has to tell the tabs
    // apart itself if it treats them differently.
    connect(menu->addAction(QStringLiteral("删除记录")), &QAction::triggered, this,
            &ListWidget::signal_Act_DeleteLocalList);
    connect(menu->addAction(QStringLiteral("彻底删除文件")), &QAction::triggered, this,
            &ListWidget::signal_Act_DeleteMusicFile);
    connect(menu->addAction(QStringLiteral("重新下载高音质")), &QAction::triggered, this,
            &ListWidget::signal_Act_RedownloadMusic);
}

void ListWidget::buildCloudMenu(QMenu* menu)
{
    QMenu* moveTo = menu->addMenu(QStringLiteral("转移到"));
    connect(moveTo->addAction(QStringLiteral("创建新列表")), &QAction::triggered, this,
            &ListWidget::signal_Act_CreateInternetList);
    moveTo->addSeparator();
    // A null or empty folder list just leaves the submenu with its create entry.
    if (cloudFolderList) {
        for (const Entity_Folder* folder : qAsConst(*cloudFolderList)) {
            const QString idText = QString::number(folder->id);
            connect(moveTo->addAction(folder->folder_name), &QAction::triggered, this,
                    [this, idText] { emit signal_Act_AddInternetCollect(idText); });
        }
    }
    connect(menu->addAction(QStringLiteral("刪除歌曲")), &QAction::triggered, this,
            &ListWidget::signal_Act_DeleteInternetList);
    connect(menu->addAction(QStringLiteral("下载歌曲")), &QAction::triggered, this,
            &ListWidget::signal_Act_DownloadInternetList);
    menu->addSeparator();
    connect(menu->addAction(QStringLiteral("新建歌单")), &QAction::triggered, this,
            &ListWidget::signal_Act_CreateInternetList);
    // Folders -1, -2 and 0 can be neither renamed nor deleted. Clearing is barred for -1 only, so
    // with -2 or 0 it stays enabled.
    const bool realFolder = cloudFolderId != -1 && cloudFolderId != -2 && cloudFolderId != 0;
    QAction* rename = menu->addAction(QStringLiteral("重命名歌单"));
    rename->setEnabled(realFolder);
    connect(rename, &QAction::triggered, this, &ListWidget::signal_Act_RenameInternetList);
    QAction* remove = menu->addAction(QStringLiteral("删除歌单"));
    remove->setEnabled(realFolder);
    connect(remove, &QAction::triggered, this, &ListWidget::signal_Act_DeleteCollectFolder);
    QAction* clear = menu->addAction(QStringLiteral("清空歌单"));
    clear->setEnabled(cloudFolderId != -1);
    connect(clear, &QAction::triggered, this, &ListWidget::signal_Act_ClearCollectFolder);
    menu->addSeparator();
    QMenu* mine = menu->addMenu(QStringLiteral("我的歌单"));
    if (cloudFolderList) {
        for (const Entity_Folder* folder : qAsConst(*cloudFolderList)) {
            const int id = folder->id;
            connect(mine->addAction(folder->folder_name), &QAction::triggered, this,
                    [this, id] { emit signal_Act_ShowCollectFolder(id); });
        }
    }
}

void ListWidget::buildLocalMenu(QMenu* menu)
{
    addLocalListsMenu(menu);
    connect(menu->addAction(QStringLiteral("刪除歌曲")), &QAction::triggered, this,
            &ListWidget::signal_Act_DeleteLocalList);
    connect(menu->addAction(QStringLiteral("清空列表")), &QAction::triggered, this,
            &ListWidget::signal_Act_ClearLocalList);
}

QMenu* ListWidget::buildContextMenu()
{
    PlayListModel* m = model();
    // Returning here leaves the menu built before in place, so contextMenu() may still give an
    // older one.
    if (!m || m->count() == 0 || m->selectedItems().isEmpty())
        return nullptr;
    // Pointers from an earlier call become invalid here.
    delete m_menu;
    m_menu = new QMenu(this);
    if (currentLeftTab == 3)
        buildDownloadsMenu(m_menu);
    else if (currentLeftTab == 1)
        buildCloudMenu(m_menu);
    else
        buildLocalMenu(m_menu);
    return m_menu;
}

void ListWidget::contextMenuEvent(QContextMenuEvent* e)
{
    // exec() blocks until the menu closes; the chosen entry's signal is sent meanwhile.
    if (QMenu* menu = buildContextMenu())
        menu->exec(e->globalPos());
}
