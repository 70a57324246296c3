#include "radiolistwidget.h"

#include "downloadimages.h"
#include "fileutils.h"
#include "globals.h"
#include "mediaplayer.h"
#include "paintedlist.h"
#include "picturereader.h"
#include "playlistitem.h"
#include "playlistmanager.h"
#include "playlistmodel.h"
#include "radioitem.h"
#include "radiomodel.h"
#include "skin.h"
#include "soundcore.h"

#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>

const char* const RadioListWidget::kFontKey = "Skinned/pl_font";

namespace
{

const QString kRadioListName = QStringLiteral("radio");
const QString kNoStation = QStringLiteral("-1");
// A picture whose fetch failed is not asked for again before this many seconds.
const int kRetryFailedFetchSecs = 60;
// Suffix of a picture still being fetched.
const QString kPartSuffix = QStringLiteral(".part");
// Where a plain row's name and favourites text start.
const int kNameX = 50;
const int kLikeTextX = 150;
const int kFavouriteX = 215;

// The largest side of a cached picture that is decoded: the pictures are drawn
// at 80 pixels at most, and a file from the site that declares a huge size
// would cost a great deal of memory and time to decode.
const int kMaxStationPictureSide = 4096;

bool inside(int v, int low, int high)
{
    return low <= v && v <= high;
}

} // namespace

RadioListWidget::RadioListWidget(QWidget* parent) : QWidget(parent)
{
    m_hoverFrame = new QLabel(this);
    const QPixmap frame(QStringLiteral(":/dialogui/sq_frame20"));
    m_hoverFrame->setPixmap(frame);
    if (!frame.isNull())
        m_hoverFrame->setFixedSize(frame.size());
    m_hoverFrame->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_hoverFrame->hide();

    applyColors();

    m_skin = Skin::instance();
    m_player = MediaPlayer::instance();
    m_core = SoundCore::instance();
    if (m_core)
        connect(m_core, &SoundCore::stateChanged, this, &RadioListWidget::processState);
    if (m_player)
        connect(m_player, &MediaPlayer::repeatableChanged, this, &RadioListWidget::updateList);
    if (m_skin)
        connect(m_skin, &Skin::skinChanged, this, &RadioListWidget::updateSkin);

    readSettings();
    setAcceptDrops(true);
    setMouseTracking(true);

    m_autoscrollTimer = new QTimer(this);
    m_autoscrollTimer->setInterval(50);
    connect(m_autoscrollTimer, &QTimer::timeout, this, &RadioListWidget::autoscroll);
}

RadioListWidget::~RadioListWidget()
{
    // Fetches still running are abandoned: their unfinished files go with them.
    for (DownloadImages* fetch : qAsConst(m_fetches)) {
        fetch->disconnect(this);
        delete fetch;
    }
    for (auto it = m_fetches.constBegin(); it != m_fetches.constEnd(); ++it)
        QFile::remove(it.key() + kPartSuffix);
    delete m_smallMetrics;
    delete m_largeMetrics;
}

void RadioListWidget::readSettings()
{
    PaintedList::readListFont(m_smallFont, kFontKey);
    m_largeFont = m_smallFont;
    m_largeFont.setPointSize(m_smallFont.pointSize() + 5);
    delete m_smallMetrics;
    delete m_largeMetrics;
    m_smallMetrics = new QFontMetrics(m_smallFont);
    m_largeMetrics = new QFontMetrics(m_largeFont);
}

void RadioListWidget::applyColors()
{
    m_normalColor = QColor(QStringLiteral("#aaaaaa"));
    m_currentColor = QColor(QStringLiteral("#ffb400"));
    m_normalBackground = QColor(0, 0, 0, 0);
    m_selectedBackground = QColor(0, 0, 0, 100);
}

void RadioListWidget::updateSkin()
{
    applyColors();
    update();
}

// ---- Decisions ---------------------------------------------------------------

RadioListWidget::HitArea RadioListWidget::hitArea(int x, int y, int t, bool expanded, bool selectingPress)
{
    if (expanded) {
        if (inside(y, t - 7, t + 22)) {
            if (inside(x, 196, 225))
                return PlayArea;
            if (inside(x, 226, 255))
                return NextArea;
        }
        if (inside(y, t + 46, t + 70)) {
            if (inside(x, 86, 105))
                return DislikeArea;
            if (selectingPress ? inside(x, 116, 135) : inside(x, 112, 131))
                return ShareArea;
            if (inside(x, 138, 157))
                return CollectArea;
            if (inside(x, 164, 183))
                return DownloadArea;
        }
        if (inside(x, 0, 79) && inside(y, t - 10, t + 69))
            return LargePictureArea;
        return NoArea;
    }
    if (inside(y, t - 4, t + 20)) {
        if (inside(x, 215, 234))
            return FavouriteArea;
        if (inside(x, 235, 254))
            return DeleteArea;
    }
    if (inside(x, 0, 39) && inside(y, t - 10, t + 29))
        return PictureArea;
    return NoArea;
}

QPoint RadioListWidget::hoverFramePoint(HitArea area, int t)
{
    switch (area) {
    case DislikeArea:
        return QPoint(86, t + 51);
    case ShareArea:
        return QPoint(109, t + 51);
    case CollectArea:
        return QPoint(136, t + 51);
    case DownloadArea:
        return QPoint(161, t + 51);
    case FavouriteArea:
        return QPoint(215, t + 1);
    case DeleteArea:
        return QPoint(235, t + 1);
    default:
        return QPoint();
    }
}

QString RadioListWidget::stationPictureFile(const QString& imageUrl)
{
    if (imageCacheZhuoZheDir.isEmpty())
        return QString();
    const int slash = imageUrl.lastIndexOf(QLatin1Char('/'));
    const QString name = slash < 0 ? imageUrl : imageUrl.mid(slash + 1);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
        name.contains(QChar(0)))
        return QString();
    return QStringLiteral("%0/%1").arg(imageCacheZhuoZheDir, name);
}

QString RadioListWidget::memberPictureFile(const QString& homeId)
{
    if (imageCache120Dir.isEmpty() || homeId.isEmpty() || homeId == QLatin1String("0"))
        return QString();
    for (const QChar c : homeId) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return QString();
    }
    return QStringLiteral("%0/%1.jpg").arg(imageCache120Dir, homeId);
}

// ---- Rows ----------------------------------------------------------------------

int RadioListWidget::rowAt(int y) const
{
    if (!m_model)
        return -1;
    int row = PaintedList::rowAt(y, m_first, qMin(m_rows, m_model->count() - m_first), kRowPitch);
    if (row != -1 && m_expandedDrawn) {
        // The rows below the expanded one stand a row lower.
        if (row > m_playingRow + 1)
            --row;
        else if (row == m_playingRow + 1)
            row = m_playingRow;
    }
    return row;
}

int RadioListWidget::hitBase(int row) const
{
    if (row != m_playingRow && m_playingRow != -1 && m_playingRow < row && m_expandedDrawn)
        return (row - m_first + 1) * kRowPitch + 10;
    return (row - m_first) * kRowPitch + 10;
}

void RadioListWidget::adjustPlayingRow(int row)
{
    if (m_expandedDrawn && m_playingRow >= row && m_playingRow != 0)
        --m_playingRow;
}

int RadioListWidget::likeTextX(const QString& text) const
{
    // At x 150, or further left when a long count would run into the
    // favourite button at x 215.
    return qMin(kLikeTextX, kFavouriteX - 4 - m_smallMetrics->horizontalAdvance(text));
}

bool RadioListWidget::isHoverFrameShown() const
{
    return !m_hoverFrame->isHidden();
}

QPoint RadioListWidget::hoverFramePos() const
{
    return m_hoverFrame->pos();
}

void RadioListWidget::updateList()
{
    if (!m_model) {
        m_names.clear();
        m_likeTexts.clear();
        m_imageUrls.clear();
        update();
        return;
    }
    m_first = PaintedList::fitWindow(m_model->count(), m_rows, m_first,
                                     [this](int first, int last) { emit positionChanged(first, last); });
    m_names = m_model->getNames(m_first, m_rows);
    m_likeTexts = m_model->getLikeTexts(m_first, m_rows);
    m_imageUrls = m_model->getImageUrls(m_first, m_rows);
    m_scrollLock = false;
    for (int i = 0; i < m_names.size(); ++i) {
        if (m_names.at(i) == kNoStation)
            continue;
        // A name never runs into the favourites text.
        const int room = qMin(width() - m_smallMetrics->horizontalAdvance(m_likeTexts.value(i)) - 97,
                              likeTextX(m_likeTexts.value(i)) - kNameX - 6);
        m_names[i] = m_smallMetrics->elidedText(m_names.at(i), Qt::ElideRight, room);
    }
    hideHoverFrame();
    setCursor(Qt::ArrowCursor);
    update();
}

void RadioListWidget::scroll(int value)
{
    if (!m_model || m_rows >= m_model->count())
        return;
    m_first = value;
    m_scrollLock = true;
    updateList();
}

void RadioListWidget::recenterCurrent()
{
    if (!m_model || m_scrollLock || m_rows == 0)
        return;
    m_first = PaintedList::recentred(m_first, m_rows, m_model->currentIndex(), m_model->count());
}

void RadioListWidget::setModel(RadioModel* selected, RadioModel* previous)
{
    if (previous)
        previous->disconnect(this);
    if (m_model && m_model != previous)
        m_model->disconnect(this);
    m_model = selected;
    m_first = 0;
    m_scrollLock = false;
    recenterCurrent();
    updateList();
    if (m_model) {
        connect(m_model, &RadioModel::currentChanged, this, &RadioListWidget::recenterCurrent);
        connect(m_model, &RadioModel::listChanged, this, &RadioListWidget::updateList);
    }
}

void RadioListWidget::mouseDoubleClickEvent(int row)
{
    if (!m_model || row == -1)
        return;
    m_playingRow = row;
    m_model->setCurrent(row);
    emit selectionChanged(row, 150, 300);
    update();
}

bool RadioListWidget::radioListPlays() const
{
    PlayListManager* manager = PlayListManager::instance();
    PlayListModel* list = manager ? manager->currentPlayList() : nullptr;
    return list && list->currentItem() && m_listName == kRadioListName;
}

void RadioListWidget::processState(Plumo::State state)
{
    PlayListManager* manager = PlayListManager::instance();
    PlayListModel* list = manager ? manager->currentPlayList() : nullptr;
    if (!list)
        return;
    m_listName = list->name();
    if (m_listName != kRadioListName)
        return;
    if (state == Plumo::Playing) {
        m_playing = true;
        if (PlayListItem* item = list->currentItem())
            m_playingMusicId = item->value(PlayListItem::MusicId).toInt(nullptr, 10);
    } else if (state == Plumo::Paused || state == Plumo::Stopped) {
        m_playing = false;
    }
    update();
}

// ---- Pictures ------------------------------------------------------------------

QPixmap RadioListWidget::cachedPicture(const QString& file, const QString& address, const QString& fallback)
{
    if (file.isEmpty())
        return QPixmap(fallback);
    if (FileUtils::exists(file)) {
        QPixmap picture;
        if (!QPixmapCache::find(file, &picture)) {
            picture = readCachedPicture(file);
            if (!picture.isNull())
                QPixmapCache::insert(file, picture);
        }
        if (!picture.isNull())
            return picture;
        return QPixmap(fallback);
    }
    fetchPicture(file, address);
    return QPixmap(fallback);
}

void RadioListWidget::fetchPicture(const QString& file, const QString& address)
{
    if (m_fetches.contains(file))
        return;
    const auto failed = m_failedFetches.constFind(file);
    if (failed != m_failedFetches.constEnd() &&
        failed.value().secsTo(QDateTime::currentDateTimeUtc()) < kRetryFailedFetchSecs)
        return;
    const QString part = file + kPartSuffix;
    {
        // DownloadImages reports nothing when it cannot open its file.
        QFile probe(part);
        if (!probe.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            m_failedFetches.insert(file, QDateTime::currentDateTimeUtc());
            return;
        }
    }
    auto* fetch = new DownloadImages;
    m_fetches.insert(file, fetch);
    connect(fetch, &DownloadImages::finishedNotic, this, [this, file] { finishFetch(file, true); });
    connect(fetch, &DownloadImages::finishedErrorNotic, this, [this, file] { finishFetch(file, false); });
    fetch->get(QUrl(address), part);
}

void RadioListWidget::finishFetch(const QString& file, bool whole)
{
    DownloadImages* fetch = m_fetches.take(file);
    if (fetch)
        fetch->deleteLater();
    const QString part = file + kPartSuffix;
    if (whole && QFileInfo(part).size() > 0) {
        m_failedFetches.remove(file);
        // Another fetcher may have put the picture in place meanwhile.
        if (QFileInfo::exists(file) || !QFile::rename(part, file))
            QFile::remove(part);
        update();
        return;
    }
    QFile::remove(part);
    m_failedFetches.insert(file, QDateTime::currentDateTimeUtc());
}

QPixmap RadioListWidget::readCachedPicture(const QString& file)
{
    PictureBounds bounds;
    bounds.maxSide = kMaxStationPictureSide;
    return readPixmap(file, bounds);
}

// ---- Painting ------------------------------------------------------------------

void RadioListWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_normalBackground);
    painter.setFont(m_smallFont);
    painter.setLayoutDirection(layoutDirection());
    m_expandedDrawn = false;
    if (!m_model)
        return;

    const int descent = m_smallMetrics->descent();
    PlayListManager* manager = PlayListManager::instance();
    PlayListModel* playing = manager ? manager->currentPlayList() : nullptr;
    PlayListItem* song = playing ? playing->currentItem() : nullptr;
    const bool radioSong = song && m_listName == kRadioListName;

    for (int s = 0; s < m_names.size(); ++s) {
        const QString& name = m_names.at(s);
        if (name == kNoStation)
            continue;
        const int row = m_first + s;
        const int below = m_expandedDrawn ? kRowHeight : 0;
        int y = (s + 1) * kRowPitch - 2 - descent + below;
        const int x0 = layoutDirection() == Qt::LeftToRight
                           ? 50
                           : width() - m_smallMetrics->horizontalAdvance(name) + 30;
        const QString imageUrl = m_imageUrls.value(s);

        if (m_model->currentIndex() == row) {
            const QRect band(1, s * kRowPitch, width(), 83);
            painter.setPen(m_selectedBackground);
            painter.setBrush(m_selectedBackground);
            painter.drawRect(band);
            m_expandedDrawn = true;
            y += kRowHeight;
            if (m_model->isHovered(row))
                painter.drawRect(band);
            painter.setPen(m_currentColor);

            QPixmap picture;
            if (radioSong) {
                const QString homeId = song->value(PlayListItem::HYhomeID);
                picture = cachedPicture(memberPictureFile(homeId),
                                        QStringLiteral("%0%1.jpg").arg(urlPic120, homeId),
                                        QStringLiteral(":/sysButton/user"));
            } else {
                picture = cachedPicture(stationPictureFile(imageUrl), urlImageRoot + imageUrl,
                                        QStringLiteral(":/sysButton/user"));
            }
            painter.drawPixmap(QRect(2, y - 79, 80, 80), picture);

            painter.setFont(m_largeFont);
            painter.setPen(QColor(255, 255, 255, 255));
            painter.drawText(x0 + 41, y - 56, name);
            painter.setFont(m_smallFont);
            painter.setPen(m_currentColor);

            const bool pauseShown = m_playing && m_listName == kRadioListName;
            painter.drawPixmap(200, y - 74,
                               QPixmap(pauseShown ? QStringLiteral(":/sysButton/radiopause_button")
                                                  : QStringLiteral(":/sysButton/radioplay_button")));
            painter.drawPixmap(230, y - 74, QPixmap(QStringLiteral(":/sysButton/radionext_button")));
            painter.drawPixmap(86, y - 19, QPixmap(QStringLiteral(":/sysButton/radionotlike_button")));
            painter.drawPixmap(111, y - 19, QPixmap(QStringLiteral(":/sysButton/small_share")));
            painter.drawPixmap(136, y - 19, QPixmap(QStringLiteral(":/sysButton/radioadd_button")));
            painter.drawPixmap(161, y - 19, QPixmap(QStringLiteral(":/sysButton/small_download")));

            if (radioSong) {
                painter.drawText(x0 + 41, y - 31,
                                 m_smallMetrics->elidedText(song->value(PlayListItem::Name), Qt::ElideRight,
                                                            width() - 102));
                painter.setPen(m_normalColor);
                painter.drawText(220, y - 6, song->value(PlayListItem::PlayTime));
            } else {
                const RadioItem* station = m_model->item(row);
                painter.drawText(x0 + 41, y - 31,
                                 m_smallMetrics->elidedText(station ? station->name() : name, Qt::ElideRight,
                                                            width() - 92));
                painter.setPen(m_normalColor);
                painter.drawText(220, y - 6, QStringLiteral("00:00"));
            }
            continue;
        }

        if (m_model->isHovered(row)) {
            painter.setPen(m_selectedBackground);
            painter.setBrush(m_selectedBackground);
            painter.drawRect(QRect(1, s * kRowPitch + below, width(), 42));
        }
        painter.setPen(m_normalColor);
        const QPixmap picture = cachedPicture(stationPictureFile(imageUrl), urlImageRoot + imageUrl,
                                              QStringLiteral(":/sysButton/dj"));
        painter.drawPixmap(QRect(2, y - 38, 39, 39), picture);
        painter.drawText(x0, y - 15, name);
        painter.drawText(likeTextX(m_likeTexts.value(s)), y - 15, m_likeTexts.value(s));
        painter.drawPixmap(kFavouriteX, y - 28, QPixmap(QStringLiteral(":/sysButton/small_collect")));
        painter.drawPixmap(235, y - 28, QPixmap(QStringLiteral(":/sysButton/down_delete")));
    }
}

// ---- Mouse -----------------------------------------------------------------------

void RadioListWidget::hideHoverFrame()
{
    m_hoverFrame->hide();
}

void RadioListWidget::testAreas(int row, const QPoint& pos, bool selectingPress)
{
    const RadioItem* station = m_model ? m_model->item(row) : nullptr;
    // The add-station row has no buttons.
    if (!station || station->isAddStationItem())
        return;
    const bool expanded = row == m_playingRow;
    switch (hitArea(pos.x(), pos.y(), hitBase(row), expanded, selectingPress)) {
    case PlayArea:
        emit signal_Play_Click(m_playingMusicId);
        break;
    case NextArea:
        emit signal_Next_Click(m_playingMusicId);
        break;
    case DislikeArea:
        emit signal_BreakHeart_Clicked(row);
        break;
    case ShareArea:
        emit signal_Share_Clicked(m_playingMusicId);
        break;
    case CollectArea:
        emit signal_Collect_Clicked(m_playingMusicId);
        break;
    case DownloadArea:
        emit signal_Download_Clicked(m_playingMusicId);
        break;
    case LargePictureArea:
        emit signal_AuthorImage_Click(m_playingMusicId);
        break;
    case FavouriteArea:
        emit signal_Heart_Click(row);
        break;
    case DeleteArea:
        emit signal_Delete_Click(row);
        break;
    case PictureArea:
        emit signal_RadioImage_Click(row);
        break;
    case NoArea:
        break;
    }
}

void RadioListWidget::mousePressEvent(QMouseEvent* e)
{
    hideHoverFrame();
    setCursor(Qt::ArrowCursor);
    m_scrollLock = true;
    const int row = rowAt(e->y());
    if (!m_model || row == -1 || row >= m_model->count()) {
        QWidget::mousePressEvent(e);
        return;
    }
    m_pressedRow = row;

    if (e->button() == Qt::RightButton && !m_model->isSelected(row)) {
        m_model->clearSelection();
        m_model->setSelected(row, true);
        m_anchorRow = row;
        QWidget::mousePressEvent(e);
        return;
    }

    if (m_model->isSelected(row) && e->modifiers() == Qt::NoModifier) {
        if (e->button() == Qt::LeftButton)
            testAreas(row, e->pos(), false);
        m_pressPending = true;
        QWidget::mousePressEvent(e);
        return;
    }

    if (PaintedList::selectOnPress(m_model.data(), row, m_anchorRow, e->modifiers()) &&
        e->button() == Qt::LeftButton)
        testAreas(row, e->pos(), true);
    m_anchorRow = m_pressedRow;
    update();
    QWidget::mousePressEvent(e);
}

void RadioListWidget::mouseReleaseEvent(QMouseEvent* e)
{
    PaintedList::selectPressedOnRelease(m_model.data(), m_pressPending, m_pressedRow, m_anchorRow);
    m_pressPending = false;
    PaintedList::endPress(m_pressedRow, m_dragDirection, m_autoscrollTimer, m_scrollLock);
    QWidget::mouseReleaseEvent(e);
}

bool RadioListWidget::event(QEvent* e)
{
    if (e->type() == QEvent::MouseMove && m_model) {
        auto* me = static_cast<QMouseEvent*>(e);
        const int row = rowAt(me->y());
        hideHoverFrame();
        setCursor(Qt::ArrowCursor);
        const bool valid = row != -1 && row < m_model->count();
        if (valid && m_model->isSelected(row) && row != m_model->count() - 1) {
            const int t = hitBase(row);
            const HitArea area = hitArea(me->x(), me->y(), t, row == m_playingRow, false);
            if (area != NoArea) {
                setCursor(Qt::PointingHandCursor);
                const QPoint at = hoverFramePoint(area, t);
                if (!at.isNull()) {
                    m_hoverFrame->move(at);
                    m_hoverFrame->show();
                }
            }
        }
        if (valid && row != m_hoveredRow) {
            m_hoveredRow = row;
            m_model->clearHovered();
            m_model->setHovered(row, true);
            m_model->setSelected(row, true);
            return true;
        }
        return QWidget::event(e);
    }
    if (e->type() == QEvent::Leave) {
        hideHoverFrame();
        setCursor(Qt::ArrowCursor);
        m_hoveredRow = -1;
        if (m_model)
            m_model->clearHovered();
        update();
    }
    return QWidget::event(e);
}

namespace
{
// Whether moving the selected rows of `model` by `shift` keeps the trailing
// add-station item where it is: it never moves, and nothing moves past it.
bool keepsAddStationLast(RadioModel* model, int shift)
{
    const int last = model->count() - 1;
    const RadioItem* tail = model->item(last);
    if (!tail || !tail->isAddStationItem())
        return true;
    const QList<int> rows = model->selectedIndexes();
    if (rows.contains(last))
        return false;
    return rows.isEmpty() || rows.last() + shift < last;
}
} // namespace

void RadioListWidget::mouseMoveEvent(QMouseEvent* e)
{
    if (e->buttons() != Qt::LeftButton || !m_model) {
        QWidget::mouseMoveEvent(e);
        return;
    }
    m_scrollLock = true;
    const int y = e->y();
    m_dragDirection = PaintedList::dragDirection(m_lastDragY, y);
    const int target = PaintedList::dragTarget(m_model.data(), y, height(), m_autoscrollTimer, rowAt(y),
                                               m_pressedRow, m_dragDirection, m_first, m_rows);
    if (target < 0)
        return;
    if (!keepsAddStationLast(m_model, target - m_pressedRow))
        return;
    m_model->moveItems(m_pressedRow, target);
    m_lastDragY = y;
    m_scrollLock = false;
    m_pressedRow = target;
    m_anchorRow = target;
}

void RadioListWidget::autoscroll()
{
    if (!m_model || m_pressedRow < 0)
        return;
    if (PaintedList::blockAtEnd(m_model->getSelection(m_pressedRow), m_dragDirection, m_model->count()))
        return;
    if (m_dragDirection == PaintedList::DragDown) {
        const int target = m_first + m_rows;
        if (!keepsAddStationLast(m_model, target - m_pressedRow))
            return;
        if (target < m_model->count())
            ++m_first;
        m_model->moveItems(m_pressedRow, target);
        m_pressedRow = target;
    } else if (m_dragDirection == PaintedList::DragUp && m_first > 0) {
        --m_first;
        m_model->moveItems(m_pressedRow, m_first);
        m_pressedRow = m_first;
    }
}

void RadioListWidget::mouseDoubleClickEvent(QMouseEvent* e)
{
    const int row = rowAt(e->y());
    if (!m_model || row == -1)
        return;
    m_playingRow = row;
    m_model->setCurrent(row);
    emit selectionChanged(row, e->x(), e->y());
    update();
}

void RadioListWidget::wheelEvent(QWheelEvent* e)
{
    if (!m_model || !PaintedList::wheel(m_first, m_rows, m_model->count(), e->angleDelta().y()))
        return;
    m_scrollLock = false;
    updateList();
}

void RadioListWidget::resizeEvent(QResizeEvent* e)
{
    m_rows = height() / kRowPitch;
    m_scrollLock = true;
    updateList();
    QWidget::resizeEvent(e);
}

void RadioListWidget::dragEnterEvent(QDragEnterEvent* e)
{
    PaintedList::acceptUriDrag(e);
}

void RadioListWidget::dropEvent(QDropEvent* e)
{
    if (!e->mimeData()->hasUrls())
        return;
    e->acceptProposedAction();
    QApplication::restoreOverrideCursor();
    const QList<QUrl> urls = e->mimeData()->urls();
    for (const QUrl& url : urls) {
        if (!m_model)
            break;
        m_model->add(PaintedList::droppedLocation(url));
    }
}
