#include "listwidget.h"

#include "entity_folder.h"
#include "folderitem.h"
#include "foldermanager.h"
#include "foldersmodel.h"
#include "globals.h"
#include "mediaplayer.h"
#include "paintedlist.h"
#include "playlistitem.h"
#include "playlistmodel.h"
#include "plumo.h"
#include "popup_musicdetail_widget.h"
#include "skin.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDropEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QSettings>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>

const char* const ListWidget::kFontKey = "Skinned/pl_font";
const char* const ListWidget::kShowProtocolKey = "Skinned/pl_show_protocol";
const char* const ListWidget::kShowNumbersKey = "Skinned/pl_show_numbers";
const char* const ListWidget::kAlignNumbersKey = "Skinned/pl_align_numbers";

namespace
{
const int kRowPitch = 26; // text height 24 + 2
const QString kPagingTime = QStringLiteral("-99");
} // namespace

ListWidget::ListWidget(QWidget* parent) : QWidget(parent), m_skin(Skin::instance())
{
    m_hoverFrame = new QLabel(this);
    m_hoverFrame->setPixmap(QPixmap(QStringLiteral(":/dialogui/sq_frame20")));
    m_hoverFrame->setFixedSize(20, 20);
    m_hoverFrame->hide();
    m_hoverFrame->setAttribute(Qt::WA_TransparentForMouseEvents);

    applyColors();
    m_player = MediaPlayer::instance();
    if (m_player)
        connect(m_player, &MediaPlayer::repeatableChanged, this, &ListWidget::updateList);
    connect(m_skin, &Skin::skinChanged, this, &ListWidget::updateSkin);
    readSettings();

    m_popup = new Popup_MusicDetail_Widget(this);
    connect(m_popup, &Popup_MusicDetail_Widget::signal_ClickAuthor, this, &ListWidget::signal_ClickAuthor);

    setAcceptDrops(true);
    setMouseTracking(true);

    m_timer = new QTimer(this);
    m_timer->setInterval(50);
    connect(m_timer, &QTimer::timeout, this, &ListWidget::autoscroll);
}

PlayListModel* ListWidget::model() const
{
    return m_model;
}

ListWidget::~ListWidget()
{
    delete m_metrics;
}

void ListWidget::readSettings()
{
    PaintedList::readListFont(m_font, kFontKey);
    QSettings settings(Plumo::configFile(), QSettings::IniFormat);
    m_showProtocol = settings.value(QLatin1String(kShowProtocolKey), false).toBool();
    m_showNumbers = settings.value(QLatin1String(kShowNumbersKey), true).toBool();
    m_alignNumbers = settings.value(QLatin1String(kAlignNumbersKey), false).toBool();
    delete m_metrics;
    m_metrics = new QFontMetrics(m_font);
}

void ListWidget::applyColors()
{
    m_normal = QColor(QStringLiteral("#aaaaaa"));
    m_current = QColor(QStringLiteral("#ffb400"));
    m_normalBg = QColor(0, 0, 0, 0);
    m_selectedBg = QColor(0, 0, 0, 80);
}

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

int ListWidget::rowAt(int y) const
{
    if (!m_model)
        return -1;
    return PaintedList::rowAt(y, m_first, qMin(m_rows, m_model->count() - m_first), kRowPitch);
}

bool ListWidget::isHoverFrameShown() const
{
    return !m_hoverFrame->isHidden();
}

bool ListWidget::isPagingRow(int row) const
{
    PlayListItem* item = m_model ? m_model->item(row) : nullptr;
    return item && item->value(PlayListItem::PlayTime) == kPagingTime;
}

bool ListWidget::isOnlineRow(int row) const
{
    PlayListItem* item = m_model ? m_model->item(row) : nullptr;
    if (!item)
        return false;
    bool ok = false;
    const int type = item->value(PlayListItem::MusicType).toInt(&ok);
    return ok && type == 0;
}

void ListWidget::hideHoverFrame()
{
    m_hoverFrame->hide();
}

void ListWidget::setModel(PlayListModel* selected, PlayListModel* previous)
{
    if (previous)
        disconnect(previous, nullptr, this, nullptr);
    // The model shown until now is let go too, whoever replaces it.
    if (m_model && m_model != selected)
        disconnect(m_model, nullptr, this, nullptr);
    hideHoverFrame();
    m_model = selected;
    m_first = 0;
    m_scrolling = false;
    m_hoveredRow = -1;
    m_pressedRow = -1;
    m_anchorRow = -1;
    recenterCurrent();
    updateList();
    if (m_model) {
        connect(m_model, &PlayListModel::currentChanged, this, &ListWidget::recenterCurrent,
                Qt::UniqueConnection);
        connect(m_model, &PlayListModel::listChanged, this, &ListWidget::updateList, Qt::UniqueConnection);
        connect(m_model, &PlayListModel::countChanged, this, &ListWidget::signal_ListCountChange,
                Qt::UniqueConnection);
    }
}

QString ListWidget::markerText(int row) const
{
    PlayListItem* item = m_model ? m_model->item(row) : nullptr;
    if (!item)
        return QString();
    QString marker;
    const QString url = item->url();
    if (m_showProtocol && url.contains(QLatin1String("://")))
        marker = QLatin1Char('[') + url.section(QLatin1String("://"), 0, 0) + QLatin1Char(']');
    if (m_model->isQueued(item))
        marker += QStringLiteral("|%1|").arg(m_model->queuedIndex(item) + 1);
    marker = marker.trimmed();
    if (!marker.isEmpty())
        marker.prepend(QLatin1Char(' '));
    return marker;
}

void ListWidget::updateList()
{
    if (!m_model) {
        m_titles.clear();
        m_times.clear();
        m_types.clear();
        emit positionChanged(0, 0);
        update();
        return;
    }
    const int count = m_model->count();
    m_first = PaintedList::fitWindow(count, m_rows, m_first,
                                     [this](int first, int last) { emit positionChanged(first, last); });
    m_titles = m_model->getTitles(m_first, m_rows);
    m_times = m_model->getTimes(m_first, m_rows);
    m_types = m_model->getTypes(m_first, m_rows);
    m_scrolling = false;

    if (m_showNumbers && !m_alignNumbers) {
        for (int i = 0; i < m_titles.size(); ++i) {
            if (m_times.value(i) != kPagingTime)
                m_titles[i].prepend(QStringLiteral("%1. ").arg(m_first + i + 1));
        }
    }
    m_numberWidth = (m_showNumbers && m_alignNumbers && count > 0)
                        ? m_metrics->horizontalAdvance(QLatin1Char('9')) * PaintedList::digitCount(count)
                        : 0;
    for (int i = 0; i < m_titles.size(); ++i) {
        int suffix = m_metrics->horizontalAdvance(markerText(m_first + i));
        if (m_numberWidth)
            suffix += m_numberWidth + m_metrics->horizontalAdvance(QLatin1Char('9'));
        const int room = width() - m_metrics->horizontalAdvance(m_times.value(i)) - 30 - suffix;
        m_titles[i] = m_metrics->elidedText(m_titles.at(i), Qt::ElideRight, room);
    }
    update();
}

void ListWidget::scroll(int first)
{
    if (!m_model || m_model->count() <= m_rows)
        return;
    m_first = first;
    m_scrolling = true;
    hideHoverFrame();
    updateList();
}

void ListWidget::recenterCurrent()
{
    if (m_scrolling || m_rows == 0 || !m_model)
        return;
    m_first = PaintedList::recentred(m_first, m_rows, m_model->currentIndex(), m_model->count());
}

void ListWidget::updateSkin()
{
    applyColors();
    update();
}

void ListWidget::autoscroll()
{
    if (!m_model || m_pressedRow < 0)
        return;
    PaintedList::autoscrollBlock(m_model.data(), m_dragDirection, m_rows, m_first, m_pressedRow);
}

bool ListWidget::pressRowButton(int row, int x, int y)
{
    if (isPagingRow(row))
        return false;
    const RowButton button = buttonAt(x);
    if (button == NoButton)
        return false;
    const bool online = isOnlineRow(row);
    hideHoverFrame();
    setCursor(Qt::ArrowCursor);
    switch (button) {
    case FirstButton:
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

bool ListWidget::event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::MouseMove: {
        auto* me = static_cast<QMouseEvent*>(e);
        hideHoverFrame();
        setCursor(Qt::ArrowCursor);
        const int row = rowAt(me->pos().y());
        if (m_model && row >= 0 && row < m_model->count()) {
            const RowButton button = buttonAt(me->pos().x());
            if (m_model->isHovered(row) && button != NoButton && !isPagingRow(row) &&
                (button != FirstButton || isOnlineRow(row))) {
                m_hoverFrame->move(200 + 20 * int(button), kRowPitch * (row - m_first) + 2);
                m_hoverFrame->show();
                setCursor(Qt::PointingHandCursor);
            }
            if (row != m_hoveredRow) {
                m_hoveredRow = row;
                m_model->clearHovered();
                m_model->setHovered(row, true);
                return true;
            }
        }
        break;
    }
    case QEvent::ToolTip: {
        auto* he = static_cast<QHelpEvent*>(e);
        const int row = rowAt(he->pos().y());
        if (row < 0 || !m_model)
            break;
        e->accept();
        if (!isPagingRow(row) && he->pos().x() <= 199) {
            hideHoverFrame();
            setCursor(Qt::ArrowCursor);
            m_popup->showSong(m_model->item(row), mapToGlobal(QPoint(252, he->pos().y() - 35)));
        }
        return true;
    }
    case QEvent::Leave:
        hideHoverFrame();
        setCursor(Qt::ArrowCursor);
        m_hoveredRow = -1;
        if (m_model)
            m_model->clearHovered();
        update();
        break;
    default:
        break;
    }
    return QWidget::event(e);
}

void ListWidget::mousePressEvent(QMouseEvent* e)
{
    hideHoverFrame();
    setCursor(Qt::ArrowCursor);
    m_popup->hide();
    m_scrolling = true;
    m_prevDragY = e->pos().y();
    const int row = rowAt(e->pos().y());
    if (!m_model || row < 0 || row >= m_model->count())
        return;
    m_pressedRow = row;
    const bool left = e->button() == Qt::LeftButton;

    if (e->button() == Qt::RightButton && !m_model->isSelected(row)) {
        m_model->setSelected(row, true);
        m_anchorRow = row;
        return;
    }
    if (m_model->isSelected(row) && e->modifiers() == Qt::NoModifier) {
        m_selectOnRelease = true;
        if (left && m_model->isHovered(row))
            pressRowButton(row, e->pos().x(), e->pos().y());
        return;
    }
    if (e->modifiers() & Qt::ShiftModifier) {
        const int anchor = m_anchorRow < 0 ? row : m_anchorRow;
        for (int r = qMin(anchor, row); r <= qMax(anchor, row); ++r) {
            if (!m_model->isSelected(r))
                m_model->setSelected(r, true);
        }
        m_anchorRow = row;
    } else if (e->modifiers() & Qt::ControlModifier) {
        m_model->setSelected(row, !m_model->isSelected(row));
        m_anchorRow = row;
    } else {
        m_model->clearSelection();
        m_model->setSelected(row, true);
        m_anchorRow = row;
        if (left && m_model->isHovered(row))
            pressRowButton(row, e->pos().x(), e->pos().y());
    }
    update();
}

void ListWidget::mouseReleaseEvent(QMouseEvent*)
{
    if (m_selectOnRelease && m_model) {
        m_model->setSelected(m_pressedRow, true);
        m_anchorRow = m_pressedRow;
        m_selectOnRelease = false;
    }
    PaintedList::endPress(m_pressedRow, m_dragDirection, m_timer, m_scrolling);
}

void ListWidget::mouseDoubleClickEvent(QMouseEvent* e)
{
    const int row = rowAt(e->pos().y());
    if (row < 0 || !m_model)
        return;
    PlayListItem* item = m_model->item(row);
    if (!item)
        return;
    if (!isPagingRow(row))
        m_model->setCurrent(row);
    emit selectionChanged(item->value(PlayListItem::MusicId).toInt());
    update();
}

void ListWidget::mouseMoveEvent(QMouseEvent* e)
{
    if (!m_model)
        return;
    const int y = e->pos().y();
    if (e->buttons() == Qt::NoButton) {
        const int row = rowAt(y);
        PlayListItem* item = row >= 0 ? m_model->item(row) : nullptr;
        if (!item || item->url() != m_popup->songUrl())
            m_popup->dismiss();
        return;
    }
    if (e->buttons() != Qt::LeftButton)
        return;
    m_model->clearHovered();
    m_scrolling = true;
    m_dragDirection = PaintedList::dragDirection(m_prevDragY, y);
    if (!PaintedList::dragBlock(m_model.data(), y, height(), m_timer, rowAt(y), m_pressedRow, m_dragDirection,
                                m_first, m_rows))
        return;
    m_prevDragY = y;
    m_scrolling = false;
    m_anchorRow = m_pressedRow;
}

void ListWidget::wheelEvent(QWheelEvent* e)
{
    if (!m_model || !PaintedList::wheel(m_first, m_rows, m_model->count(), e->angleDelta().y()))
        return;
    m_scrolling = false;
    hideHoverFrame();
    updateList();
}

void ListWidget::paintEvent(QPaintEvent*)
{
    if (paintSuspended)
        return;
    QPainter painter(this);
    painter.setFont(m_font);
    painter.setLayoutDirection(Qt::LayoutDirectionAuto);
    painter.setPen(m_normalBg);
    painter.setBrush(m_normalBg);
    painter.drawRect(-1, -1, width() + 1, height() + 1);
    if (!m_model)
        return;

    const int descent = m_metrics->descent();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const int currentRow = m_model->currentIndex();
    auto band = [&](int i) {
        painter.setPen(m_selectedBg);
        painter.setBrush(m_selectedBg);
        painter.drawRect(1, kRowPitch * i, width(), 25);
    };
    for (int i = 0; i < m_titles.size(); ++i) {
        const int row = m_first + i;
        PlayListItem* item = m_model->item(row);
        if (!item)
            continue;
        const int b = kRowPitch * (i + 1) - 2 - descent;
        const QString time = m_times.value(i);
        const QString format = m_types.value(i).section(QLatin1Char('|'), 1);
        const bool hq = format == QLatin1String("320k");
        QString title = m_titles.at(i);

        if (m_model->isSelected(row))
            band(i);
        QColor textColor = m_normal;
        if (row == currentRow) {
            band(i);
            textColor = m_current;
        }
        const int x = rtl ? width() - 10 - m_metrics->horizontalAdvance(title) : 10;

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
            title = m_metrics->elidedText(title, Qt::ElideRight, width() - (hq ? 92 : 82));
            painter.drawText(x, b - 6, title);
            if (hq)
                painter.drawPixmap(190, b - 15, QPixmap(QStringLiteral(":/sysButton/hq")));
            continue;
        }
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
        const int timeX = rtl ? 10 : width() - 10 - m_metrics->horizontalAdvance(time);
        painter.drawText(timeX, b - 6, time);
    }
}

void ListWidget::resizeEvent(QResizeEvent*)
{
    m_rows = height() / kRowPitch;
    m_scrolling = true;
    updateList();
}

void ListWidget::addLocalListsMenu(QMenu* menu)
{
    QMenu* lists = menu->addMenu(QStringLiteral("添加到播放列表"));
    connect(lists->addAction(QStringLiteral("创建新列表")), &QAction::triggered, this,
            &ListWidget::signal_Act_CreateLocalList);
    lists->addSeparator();
    FolderManager* manager = FolderManager::instance();
    FoldersModel* folders = manager ? manager->selectedPlayList() : nullptr;
    if (!folders)
        return;
    for (const FolderItem* entry : folders->items()) {
        const int id = entry->id().toInt();
        if (id <= -1 && id >= -5)
            continue;
        const QString idText = entry->id();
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
    if (!m_model || m_model->count() == 0 || m_model->selectedItems().isEmpty())
        return nullptr;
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
    if (QMenu* menu = buildContextMenu())
        menu->exec(e->globalPos());
}

void ListWidget::dragEnterEvent(QDragEnterEvent* e)
{
    PaintedList::acceptUriDrag(e);
}

void ListWidget::dropEvent(QDropEvent* e)
{
    if (!e->mimeData()->hasUrls() || !m_model)
        return;
    e->acceptProposedAction();
    QApplication::restoreOverrideCursor();
    const QList<QUrl> urls = e->mimeData()->urls();
    for (const QUrl& url : urls)
        m_model->add(PaintedList::droppedLocation(url));
}
