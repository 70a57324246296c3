#pragma once

#include "paintedlistview.h"
#include "plumo.h"
#include "radiomodel.h"

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QHash>
#include <QString>
#include <QStringList>

class DownloadImages;
class MediaPlayer;
class QFontMetrics;
class SoundCore;

// The painted station list of the radio page: one column of 43-pixel rows over
// a RadioModel. A row shows the station's picture, name and favourites text with
// a favourite and a delete button; the current station is drawn expanded (two
// rows high) with a large picture and the player buttons, and while the station
// plays, the playing song's picture, name and length. Clicks on the buttons come
// out as signals carrying the row or the playing song's music id.
//
// Pictures come from the station and 120-pixel picture caches; a missing one is
// fetched once at a time into a temporary file that is renamed into the cache
// when it arrived whole.
class RadioListWidget : public PaintedListView
{
    Q_OBJECT
public:
    explicit RadioListWidget(QWidget* parent);
    ~RadioListWidget() override;

    static const int kRowHeight = 41;
    static const int kRowPitch = 43;

    // The clickable areas of a row. `t` is the row's hit base (see hitBase()).
    enum HitArea {
        NoArea,
        PlayArea,
        NextArea,
        DislikeArea,
        ShareArea,
        CollectArea,
        DownloadArea,
        LargePictureArea,
        FavouriteArea,
        DeleteArea,
        PictureArea
    };
    // The area under (x, y) of the expanded row (`expanded`) or of a plain row.
    // `selectingPress` is the press that selects a row: its share area lies four
    // pixels further right.
    static HitArea hitArea(int x, int y, int t, bool expanded, bool selectingPress);
    // Where the hover frame goes for an area (a null point when it shows none).
    static QPoint hoverFramePoint(HitArea area, int t);

    // The cache file of a station picture: the last "/"-separated part of its
    // address (the whole address when it has no "/") in the station picture
    // folder; empty when that part is empty, ".", ".." or holds a NUL.
    static QString stationPictureFile(const QString& imageUrl);
    // The cache file of a member's 120-pixel picture: "<id>.jpg" in the
    // 120-pixel folder; empty when the home id is "0", empty, or not all digits.
    static QString memberPictureFile(const QString& homeId);
    // A cached picture, read only when the size it declares is a sane one;
    // null when it is missing, broken or declares a huge size.
    static QPixmap readCachedPicture(const QString& file);

    RadioModel* model() const { return static_cast<RadioModel*>(listModel()); }
    // The model row at height `y`: the expanded row takes two slots.
    int rowAt(int y) const override;
    // After the page deleted `row`: keeps the playing row on its station.
    void adjustPlayingRow(int row);

    int playingRow() const { return m_playingRow; }
    int playingMusicId() const { return m_playingMusicId; }
    bool isPlaying() const { return m_playing; }
    bool expandedDrawn() const { return m_expandedDrawn; }
    int hoveredRow() const { return m_hoveredRow; }
    int pressedRow() const { return m_pressedRow; }
    int anchorRow() const { return m_anchorRow; }
    QStringList shownNames() const { return m_names; }
    // The hit base of a row as the press and move handlers compute it.
    int hitBase(int row) const;
    // Picture fetches still running.
    int runningFetches() const { return m_fetches.size(); }

signals:
    void selectionChanged(int row, int x, int y);
    void signal_Play_Click(int musicId);
    void signal_Next_Click(int musicId);
    void signal_BreakHeart_Clicked(int row);
    void signal_Share_Clicked(int musicId);
    void signal_Collect_Clicked(int musicId);
    void signal_Download_Clicked(int musicId);
    void signal_AuthorImage_Click(int musicId);
    void signal_Heart_Click(int row);
    void signal_Delete_Click(int row);
    void signal_RadioImage_Click(int row);

public slots:
    void setModel(RadioModel* selected, RadioModel* previous = nullptr);
    void mouseDoubleClickEvent(int row);
    void processState(Plumo::State state);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    void prepareRows() override;
    void applyColors() override;
    // Emits the signal of the first area hit by a left press on `row`.
    void pressButtons(int row, const QPoint& pos, bool selectingPress) override;
    void showButtonUnder(int row, const QPoint& pos) override;
    void rowEntered(int row) override;
    bool blockMayMove(int shift) const override;

    // Where a plain row's favourites text starts.
    int likeTextX(const QString& text) const;
    // The picture of a cache file, or `fallback` while it is missing (and then
    // fetched from `address`).
    QPixmap cachedPicture(const QString& file, const QString& address, const QString& fallback);
    void fetchPicture(const QString& file, const QString& address);
    void finishFetch(const QString& file, bool whole);
    bool radioListPlays() const;

    QStringList m_names;
    QStringList m_likeTexts;
    QStringList m_imageUrls;
    QFont m_largeFont;
    QColor m_normalColor;
    QColor m_currentColor;
    QColor m_normalBackground;
    QColor m_selectedBackground;
    int m_playingRow = -1;
    int m_playingMusicId = 0;
    bool m_playing = false;
    QString m_listName;
    bool m_expandedDrawn = false;
    MediaPlayer* m_player = nullptr;
    SoundCore* m_core = nullptr;
    // Running picture fetches by cache file, and when a fetch of a file last
    // failed (it is not asked for again for a minute).
    QHash<QString, DownloadImages*> m_fetches;
    QHash<QString, QDateTime> m_failedFetches;
};
