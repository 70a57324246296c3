#pragma once

#include "picturereader.h"

#include <QByteArray>
#include <QColor>
#include <QCursor>
#include <QDir>
#include <QList>
#include <QLoggingCategory>
#include <QMap>
#include <QObject>
#include <QPixmap>
#include <QRegion>

#include <memory>

class QPainter;

Q_DECLARE_LOGGING_CATEGORY(plumoSkin)

// The classic bitmap skin: a folder of a few bitmaps and two text files, cut
// into the small pictures the skinned widgets draw. What the folder lacks
// comes from the built-in skin ":/default". One per process.
class Skin : public QObject
{
    Q_OBJECT
public:
    // Ids of the button table that the widgets of the player read.
    enum ButtonId : uint {
        BT_POSBAR_N = 24,    // seek-bar slider, released
        BT_POSBAR_P = 25,    // seek-bar slider, pressed
        PL_BT_SCROLL_N = 31, // list slider, released
        PL_BT_SCROLL_P = 32, // list slider, pressed
    };
    // Ids of the cursor table.
    enum CursorId : uint {
        CUR_NORMAL = 0,
        CUR_POSBAR = 4,
        CUR_SONGNAME = 5,
        CUR_PSIZE = 17,
        CUR_PVSCROLL = 19,
        CUR_PNORMAL = 16,
        CURSOR_COUNT = 27,
    };
    // Ids of the region table.
    enum RegionId : uint { NORMAL = 0, EQUALIZER = 1, WINDOW_SHADE = 2, EQUALIZER_WS = 3 };

    explicit Skin(QObject* parent = nullptr);
    ~Skin() override;

    static Skin* instance();

    // The built-in skin, used when "Skinned/skin_path" names no folder.
    static const char* const kDefaultSkinPath; // ":/default"

    // A value of "pledit.txt"; the key in lower case.
    QByteArray getPLValue(const QByteArray& key) const;
    // Visualisation colour 0..23 (black outside that range).
    QColor getVisColor(int index) const;
    QPixmap getButton(uint id) const;
    QCursor getCursor(uint id) const;
    QPixmap getGlyph(QChar ch) const;
    QPixmap getDigit(int index) const;
    QPixmap getSeekBar() const { return m_posbar; }
    static int pixelRatio() { return 1; }

    // Parts of the further loaders, for skinned windows that draw them.
    QPixmap getMain() const { return m_main; }
    QPixmap getTitleBar(uint id) const { return m_titlebar.value(id); }
    QPixmap getPlPart(uint id) const { return m_pl_parts.value(id); }
    QPixmap getEqPart(uint id) const { return m_eq_parts.value(id); }
    QPixmap getEqSlider(int i) const { return m_eq_bar.value(i); }
    QPixmap getEqSpline(int i) const { return m_eq_spline.value(i); }
    QPixmap getMSPart(uint id) const { return m_ms_parts.value(id); }
    QPixmap getPSPart(uint id) const { return m_ps_parts.value(id); }
    QPixmap getVolumeBar(int i) const { return m_volume.value(i); }
    QPixmap getBalanceBar(int i) const { return m_balance.value(i); }
    QRegion getRegion(uint id) const { return m_regions.value(id); }
    int digitCount() const { return m_numbers.size(); }
    QDir skinDir() const { return m_skin_dir; }
    bool useSkinCursors() const { return m_use_cursors; }

    // File lookup. Text files match on the whole file name ignoring case,
    // bitmaps on the part of the file name before its first ".".
    static QString locateFile(const QString& name, const QDir& dir);
    static QString locateFile(const QString& name, const QString& dirPath);
    std::unique_ptr<QPixmap> pixmapByBaseName(const QString& name) const;
    static std::unique_ptr<QPixmap> builtinPixmap(const QString& name);
    static QPixmap pixmapInFolder(const QString& name, const QDir& dir);
    static QPixmap scaledPixmap(const QPixmap& pix, int factor);
    // Bounds of a skin bitmap: the largest is a few hundred pixels on a side, so a
    // bitmap far beyond that is not a skin's and is not decoded.
    static PictureBounds bitmapBounds();

    // Loaders beyond the ones every skin change runs.
    void loadMain();
    void loadEqMain();
    void loadEq_ex();
    void loadShufRep();
    void loadMonoSter();
    void loadVolume();
    void loadBalance();
    void readCursors();
    void readRegionText();
    static QCursor cursorFromFile(const QString& path);
    QString locateCursorFile(const QString& name) const;

public slots:
    void setSkin(const QString& path);
    void reloadSkin();

signals:
    void skinChanged();

private:
    // Opens a text file of the skin, falling back to the built-in copy when
    // the skin's own file is missing or cannot be read.
    bool openTextFile(const QString& name, class QFile& file) const;
    std::unique_ptr<QPixmap> skinOrBuiltin(const QString& name) const;
    static QString findByBaseName(const QString& name, const QDir& dir);

    void loadPLEdit();
    void loadVisColor();
    void loadButtons();
    void loadTitleBar();
    void loadPosBar();
    void loadNumbers();
    void loadPlayList();
    void loadLetters();

    QDir m_skin_dir;
    QMap<uint, QPixmap> m_buttons;
    QMap<uint, QCursor> m_cursors;
    QMap<uint, QPixmap> m_titlebar;
    QMap<uint, QPixmap> m_pl_parts;
    QMap<uint, QPixmap> m_eq_parts;
    QMap<uint, QPixmap> m_ms_parts;
    QMap<uint, QPixmap> m_ps_parts;
    QMap<QChar, QPixmap> m_letters;
    QMap<QByteArray, QByteArray> m_pledit_txt;
    QMap<uint, QRegion> m_regions;
    QPixmap m_main;
    QPixmap m_posbar;
    QList<QPixmap> m_numbers;
    QList<QPixmap> m_eq_bar;
    QList<QPixmap> m_eq_spline;
    QList<QPixmap> m_volume;
    QList<QPixmap> m_balance;
    QList<QColor> m_vis_colors;
    bool m_use_cursors = false;
};

// Writes text with the skin's 5 x 6 letter glyphs; y is the baseline (the
// glyphs' bottom edge) and every character advances by the width of "a".
void paintSkinText(int x, int y, const QString& text, QPainter* painter, Skin* skin);
