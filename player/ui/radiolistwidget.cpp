/*
 * Draws the radio page's stations and turns mouse positions over them into signals. prepareRows()
 * takes the visible rows' texts from the model, paintEvent() draws them and records whether an
 * expanded row was on screen, and rowAt() and hitBase() use that record to map positions to what
 * was last painted. Missing pictures are requested during painting: the fallback is drawn at once,
 * and a finished fetch triggers a repaint that finds the cached file. Player state arrives through
 * processState(), which decides whether the expanded row shows the playing song or the station.
 */
#include "radiolistwidget.h"

#include "downloadimages.h"
#include "fileutils.h"
#include "globals.h"
#include "mediaplayer.h"
#include "picturereader.h"
#include "playlistitem.h"
#include "playlistmanager.h"
#include "playlistmodel.h"
#include "radioitem.h"
#include "radiomodel.h"
#include "sitesong.h"
#include "soundcore.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QUrl>

namespace
{

// Compared with the current playlist's name to tell whether what plays belongs to this page.
const QString kRadioListName = QStringLiteral("radio");
// A row whose name equals this text is neither shortened nor painted, but it still takes up its
// slot.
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

RadioListWidget::RadioListWidget(QWidget* parent) : PaintedListView(kRowPitch, parent)
{
    // A virtual call made while the base class is being constructed would not reach this override,
    // so the colours are set here.
    applyColors();
    m_player = MediaPlayer::instance();
    m_core = SoundCore::instance();
    if (m_core)
        connect(m_core, &SoundCore::stateChanged, this, &RadioListWidget::processState);
    // The expanded row's name is five points larger.
    m_largeFont = m_font;
    m_largeFont.setPointSize(m_font.pointSize() + 5);
}

RadioListWidget::~RadioListWidget()
{
    // Fetches still running are abandoned: their unfinished files go with them.
    for (DownloadImages* fetch : qAsConst(m_fetches)) {
        // Disconnecting first keeps a signal sent during deletion from reaching finishFetch(),
        // which would change m_fetches while this loop walks over it.
        fetch->disconnect(this);
        delete fetch;
    }
    // The keys are the final cache paths, so the suffix is added to reach the unfinished files.
    // This runs after the deletes, because some platforms refuse to remove a file that is still
    // open.
    for (auto it = m_fetches.constBegin(); it != m_fetches.constEnd(); ++it)
        QFile::remove(it.key() + kPartSuffix);
}

void RadioListWidget::applyColors()
{
    m_normalColor = QColor(QStringLiteral("#aaaaaa"));
    m_currentColor = QColor(QStringLiteral("#ffb400"));
    m_normalBackground = QColor(0, 0, 0, 0);
    m_selectedBackground = QColor(0, 0, 0, 100);
}

// ---- Decisions ---------------------------------------------------------------

RadioListWidget::HitArea RadioListWidget::hitArea(int x, int y, int t, bool expanded, bool selectingPress)
{
    // All ranges include both ends and are relative to t. With t = 10, the play button of an
    // expanded row covers y 3 to 32 and x 196 to 225. The numbers have to follow the drawing
    // positions in paintEvent(); moving a button there means moving its range here and its point
    // in hoverFramePoint().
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
            // For example, x 114 is on the share button for an ordinary press or for hovering, but
            // hits nothing on the press that selects the row, while x 134 does the opposite.
            if (selectingPress ? inside(x, 116, 135) : inside(x, 112, 131))
                return ShareArea;
            if (inside(x, 138, 157))
                return CollectArea;
            if (inside(x, 164, 183))
                return DownloadArea;
        }
        // A point inside a button band that misses every button falls through to this test, so x
        // 40 at y = t still counts as the large picture.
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
    // Only the small buttons get a frame. Their points all have an x of at least 86, so a real
    // position can't be mistaken for the null point that means no frame.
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
    // "a/b/12.jpg" and "12.jpg" both give "12.jpg" in the folder, so addresses that share a last
    // part share one cache file. "a/b/" leaves an empty name, and cachedPicture() then shows the
    // fallback without fetching.
    const int slash = imageUrl.lastIndexOf(QLatin1Char('/'));
    const QString name = slash < 0 ? imageUrl : imageUrl.mid(slash + 1);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
        name.contains(QChar(0)))
        return QString();
    // The two-argument arg() fills both places in one pass, so a "%1" inside the folder or picture
    // name is not replaced.
    return QStringLiteral("%0/%1").arg(imageCacheZhuoZheDir, name);
}

QString RadioListWidget::memberPictureFile(const QString& homeId)
{
    if (imageCache120Dir.isEmpty() || homeId.isEmpty() || homeId == QLatin1String("0"))
        return QString();
    // Only ASCII digits pass, so the id can't bring a path separator or dots into the file name:
    // "1234" gives "1234.jpg", "12/4" gives an empty path.
    for (const QChar c : homeId) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return QString();
    }
    return QStringLiteral("%0/%1.jpg").arg(imageCache120Dir, homeId);
}

// ---- Rows ----------------------------------------------------------------------

int RadioListWidget::rowAt(int y) const
{
    // The base class counts equal slots. With row 3 expanded, slots 3 and 4 both mean row 3 and
    // slot 5 means row 4. Before the expanded row has been painted, slots and rows are the same.
    int row = PaintedListView::rowAt(y);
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
    // A row below the expanded one starts one slot later. With m_first 0 and row 1 expanded, row 3
    // gets (3 + 1) * 43 + 10 = 182 instead of 139. The expanded row itself keeps the base of its
    // first slot.
    if (row != m_playingRow && m_playingRow != -1 && m_playingRow < row && m_expandedDrawn)
        return (row - m_first + 1) * kRowPitch + 10;
    return (row - m_first) * kRowPitch + 10;
}

void RadioListWidget::adjustPlayingRow(int row)
{
    // With row 5 playing, deleting row 2 makes it 4 and deleting row 7 leaves it at 5. Row 0 stays
    // 0, because one less would be -1, the value for no playing row.
    if (m_expandedDrawn && m_playingRow >= row && m_playingRow != 0)
        --m_playingRow;
}

int RadioListWidget::likeTextX(const QString& text) const
{
    // At x 150, or further left when a long count would run into the
    // favourite button at x 215.
    return qMin(kLikeTextX, kFavouriteX - 4 - m_metrics->horizontalAdvance(text));
}

void RadioListWidget::prepareRows()
{
    // The three lists share one index, the offset from m_first. They are read with value() where
    // one may be shorter than m_names, which gives an empty text instead of an out-of-range
    // access.
    RadioModel* m = model();
    m_names = m ? m->getNames(m_first, m_rows) : QStringList();
    m_likeTexts = m ? m->getLikeTexts(m_first, m_rows) : QStringList();
    m_imageUrls = m ? m->getImageUrls(m_first, m_rows) : QStringList();
    for (int i = 0; i < m_names.size(); ++i) {
        // The marker has to stay exact, since paintEvent() compares against it; shortening could
        // change it.
        if (m_names.at(i) == kNoStation)
            continue;
        // A name never runs into the favourites text.
        const int room = qMin(width() - m_metrics->horizontalAdvance(m_likeTexts.value(i)) - 97,
                              likeTextX(m_likeTexts.value(i)) - kNameX - 6);
        // The shortened text replaces the full name, so m_names holds what is shown, not what the
        // station is called. In a widget 250 wide with a favourites text 80 wide, the limits are
        // 250 - 80 - 97 = 73 and 131 - 50 - 6 = 75, so the name gets 73 pixels.
        m_names[i] = m_metrics->elidedText(m_names.at(i), Qt::ElideRight, room);
    }
    // The rows under the pointer may have changed, so a frame or hand cursor from the earlier
    // contents no longer applies.
    hideHoverFrame();
    setCursor(Qt::ArrowCursor);
}

void RadioListWidget::setModel(RadioModel* selected, RadioModel* previous)
{
    showModel(selected, previous);
}

void RadioListWidget::mouseDoubleClickEvent(int row)
{
    if (!model() || row == -1)
        return;
    // Painting expands the model's marked row, whereas rowAt(), hitBase() and the button handling
    // go by m_playingRow. Both must name the same row, or presses are matched against the wrong
    // layout.
    m_playingRow = row;
    model()->setCurrent(row);
    // No pointer position exists for this call, so fixed coordinates are sent in its place.
    emit selectionChanged(row, 150, 300);
    update();
}

bool RadioListWidget::radioListPlays() const
{
    return MediaPlayer::currentSong() && m_listName == kRadioListName;
}

void RadioListWidget::processState(Plumo::State state)
{
    PlayListManager* manager = PlayListManager::instance();
    PlayListModel* list = manager ? manager->currentPlayList() : nullptr;
    if (!list)
        return;
    // The name is stored before the test so that, once another playlist is current, painting stops
    // treating the playing song as a radio song.
    m_listName = list->name();
    if (m_listName != kRadioListName)
        return;
    if (state == Plumo::Playing) {
        // States other than playing, paused and stopped leave the flag alone. The music id is kept
        // through pause and stop, so the expanded row's buttons still refer to the last song; it
        // is 0 when that song is not one of the site's.
        m_playing = true;
        if (const PlayListItem* song = MediaPlayer::currentSong())
            m_playingMusicId = SiteSong::musicId(song);
    } else if (state == Plumo::Paused || state == Plumo::Stopped) {
        m_playing = false;
    }
    update();
}

// ---- Pictures ------------------------------------------------------------------

QPixmap RadioListWidget::cachedPicture(const QString& file, const QString& address, const QString& fallback)
{
    // An empty path means no usable cache name, so nothing is fetched.
    if (file.isEmpty())
        return QPixmap(fallback);
    if (FileUtils::exists(file)) {
        QPixmap picture;
        // Painting asks for each visible picture again, so decoded ones are kept in Qt's pixmap
        // cache under their file path. A null result is not stored. A file that exists but can't
        // be read gives the fallback and starts no fetch.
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
    // Repaints ask again while a fetch is running; this keeps it to one fetch per cache file.
    if (m_fetches.contains(file))
        return;
    const auto failed = m_failedFetches.constFind(file);
    // A fetch that failed 59 seconds ago is still held back; at 60 seconds it may run again.
    // Without this wait, each repaint would start a new request for a picture that can't be had.
    if (failed != m_failedFetches.constEnd() &&
        failed.value().secsTo(QDateTime::currentDateTimeUtc()) < kRetryFailedFetchSecs)
        return;
    const QString part = file + kPartSuffix;
    {
        // DownloadImages reports nothing when it cannot open its file.
        QFile probe(part);
        // Without this test, an unwritable file would leave an entry in m_fetches that no signal
        // ever clears, blocking that picture while the widget lives. The probe closes at the end
        // of its block, before the download opens the same path.
        if (!probe.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            m_failedFetches.insert(file, QDateTime::currentDateTimeUtc());
            return;
        }
    }
    auto* fetch = new DownloadImages;
    // The entry and both connections are in place before get() starts, so even an immediate result
    // finds its fetch. The object has no parent: m_fetches owns it until finishFetch() or the
    // destructor lets it go.
    m_fetches.insert(file, fetch);
    connect(fetch, &DownloadImages::finishedNotic, this, [this, file] { finishFetch(file, true); });
    connect(fetch, &DownloadImages::finishedErrorNotic, this, [this, file] { finishFetch(file, false); });
    fetch->get(QUrl(address), part);
}

void RadioListWidget::finishFetch(const QString& file, bool whole)
{
    // Taking the entry out allows a later fetch of the same file. Deletion is deferred because
    // this runs inside a signal of that very object.
    DownloadImages* fetch = m_fetches.take(file);
    if (fetch)
        fetch->deleteLater();
    const QString part = file + kPartSuffix;
    // The probe already created the file, so its existence proves nothing; an empty one counts as
    // a failure even when the download reports success.
    if (whole && QFileInfo(part).size() > 0) {
        m_failedFetches.remove(file);
        // Another fetcher may have put the picture in place meanwhile.
        if (QFileInfo::exists(file) || !QFile::rename(part, file))
            QFile::remove(part);
        // The repaint finds the file in the cache folder and replaces the fallback. A failure
        // needs no repaint, since the fallback is already showing.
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
    painter.setFont(m_font);
    painter.setLayoutDirection(layoutDirection());
    // Cleared on each paint and set again only when the marked row is drawn, so it stays false
    // while that row is scrolled out of view or there is no model.
    m_expandedDrawn = false;
    RadioModel* m = model();
    if (!m)
        return;

    const int descent = m_metrics->descent();
    const PlayListItem* song = MediaPlayer::currentSong();
    const bool radioSong = song && m_listName == kRadioListName;

    for (int s = 0; s < m_names.size(); ++s) {
        const QString& name = m_names.at(s);
        if (name == kNoStation)
            continue;
        const int row = m_first + s;
        const int below = m_expandedDrawn ? kRowHeight : 0;
        // y is the text baseline at the foot of the row, and the drawing below is measured up from
        // it. With a descent of 3, slot 0 gives 43 - 2 - 3 = 38, and slot 2 gives 124, or 124 + 41
        // = 165 once the expanded row has been drawn above it.
        int y = (s + 1) * kRowPitch - 2 - descent + below;
        const int x0 =
            layoutDirection() == Qt::LeftToRight ? 50 : width() - m_metrics->horizontalAdvance(name) + 30;
        const QString imageUrl = m_imageUrls.value(s);

        if (m->markedRow() == row) {
            const QRect band(1, s * kRowPitch, width(), 83);
            painter.setPen(m_selectedBackground);
            painter.setBrush(m_selectedBackground);
            painter.drawRect(band);
            // Set after `below` was computed for this row, so only the rows that follow are
            // shifted; this row moves its own baseline down in the next step.
            m_expandedDrawn = true;
            y += kRowHeight;
            // The band is translucent, so drawing it a second time darkens it to mark the hovered
            // row.
            if (m->isHovered(row))
                painter.drawRect(band);
            painter.setPen(m_currentColor);

            QPixmap picture;
            // While a radio song is current, its member's picture takes the place of the
            // station's. A home id of "0" gives an empty path and so the fallback.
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
            // Back to the normal font, because m_metrics shortens the texts below and the
            // remaining rows are drawn with it too.
            painter.setFont(m_font);
            painter.setPen(m_currentColor);

            // m_playing is not cleared when another playlist takes over, so the list name is
            // tested as well.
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
                painter.drawText(
                    x0 + 41, y - 31,
                    m_metrics->elidedText(song->value(PlayListItem::Name), Qt::ElideRight, width() - 102));
                painter.setPen(m_normalColor);
                painter.drawText(220, y - 6, song->value(PlayListItem::PlayTime));
            } else {
                // The station is asked for its name again because `name` may already be shortened
                // for the narrower plain row.
                const RadioItem* station = m->item(row);
                painter.drawText(
                    x0 + 41, y - 31,
                    m_metrics->elidedText(station ? station->name() : name, Qt::ElideRight, width() - 92));
                painter.setPen(m_normalColor);
                painter.drawText(220, y - 6, QStringLiteral("00:00"));
            }
            continue;
        }

        if (m->isHovered(row)) {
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

void RadioListWidget::pressButtons(int row, const QPoint& pos, bool selectingPress)
{
    // Needs a model to be set. Buttons about the song send m_playingMusicId, which can be 0, so
    // receivers must expect that; those about the station, dislike included, send the row.
    const RadioItem* station = model()->item(row);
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

void RadioListWidget::showButtonUnder(int row, const QPoint& pos)
{
    // A selected row (not the add-station row) shows its buttons' cursor and
    // the frame over the small ones.
    if (!model()->isSelected(row) || row == model()->count() - 1)
        return;
    const int t = hitBase(row);
    // Hovering uses the ordinary share range, not the shifted one of a selecting press. When
    // nothing is hit, the cursor and frame are left as they are, so the caller has to reset them.
    const HitArea area = hitArea(pos.x(), pos.y(), t, row == m_playingRow, false);
    if (area == NoArea)
        return;
    setCursor(Qt::PointingHandCursor);
    const QPoint at = hoverFramePoint(area, t);
    if (!at.isNull())
        showHoverFrame(at);
}

void RadioListWidget::rowEntered(int row)
{
    // The row under the pointer joins the selection.
    model()->setSelected(row, true);
}

bool RadioListWidget::blockMayMove(int shift) const
{
    // The trailing add-station item never moves, and nothing moves past it.
    RadioModel* m = model();
    // With 6 items the add-station item is row 5. If rows 2 and 3 are selected, a shift of 1 ends
    // at 4 and is allowed, while a shift of 2 would reach 5 and is refused.
    const int last = m->count() - 1;
    const RadioItem* tail = m->item(last);
    if (!tail || !tail->isAddStationItem())
        return true;
    const QList<int> rows = m->selectedIndexes();
    if (rows.contains(last))
        return false;
    // Testing only the last entry relies on selectedIndexes() being in ascending order. Upward
    // shifts pass this test, as they only move away from the end.
    return rows.isEmpty() || rows.last() + shift < last;
}

void RadioListWidget::mouseDoubleClickEvent(QMouseEvent* e)
{
    // Does the same as the slot that takes a row, but sends the pointer's position; a change to
    // the order of steps belongs in both.
    const int row = rowAt(e->y());
    if (!model() || row == -1)
        return;
    m_playingRow = row;
    model()->setCurrent(row);
    emit selectionChanged(row, e->x(), e->y());
    update();
}
