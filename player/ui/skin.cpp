/*
 * Loads a skin folder into ready-cut pictures, colours, glyphs and cursors that painting code
 * fetches by id. setSkin() is the way in: it stores the path, empties the old tables, runs its
 * loaders and then signals the change. Bitmaps are found by base name, whatever the extension;
 * skinOrBuiltin() and openTextFile() fall back on the built-in skin, while other loaders settle
 * for null parts. cut() limits a rectangle to the picture, so an undersized bitmap yields smaller
 * or null parts. One shared instance is made on first use.
 */
#include "skin.h"

#include "picturereader.h"
#include "plumo.h"
#include "skinnedsettings.h"

#include <QBitmap>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <QSettings>
#include <QStandardPaths>
#include <QtEndian>

Q_LOGGING_CATEGORY(plumoSkin, "plumo.skin")

const char* const Skin::kDefaultSkinPath = ":/default";

namespace
{

Skin* skinInstance = nullptr;

constexpr int kVisColorCount = 24;
// Skin text files are small; anything larger is not a skin file.
constexpr qint64 kMaxTextLine = 4096;
constexpr qint64 kMaxCursorFile = 1 << 20;

QDir::Filters fileFilter()
{
    return QDir::Files | QDir::Hidden | QDir::NoSymLinks;
}

// Takes the folder by value, so the filter and the sort order set here do not touch the caller's
// QDir. The sorting decides which file wins when two match: of main.bmp and main.png, a search by
// base name returns main.bmp.
QFileInfoList listFiles(QDir dir)
{
    dir.setFilter(fileFilter());
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    return dir.entryInfoList();
}

// Copies a rectangle of a picture; a rectangle running past the edge gives
// only the part inside, one wholly outside a null picture.
QPixmap cut(const QPixmap& pix, const QRect& rect)
{
    if (pix.isNull() || rect.isEmpty())
        return QPixmap();
    const QRect inside = rect.intersected(pix.rect());
    if (inside.isEmpty())
        return QPixmap();
    return pix.copy(inside);
}

// One named rectangle of a skin bitmap.
struct PartRect {
    uint id;
    int x, y, w, h;
};

// Cuts every rectangle of a table out of a picture, keyed by its id.
template <std::size_t N>
void cutParts(QMap<uint, QPixmap>& into, const QPixmap& pix, const PartRect (&parts)[N])
{
    for (const PartRect& p : parts)
        into.insert(p.id, cut(pix, QRect(p.x, p.y, p.w, p.h)));
}

QPixmap transparentPixmap(int w, int h)
{
    if (w <= 0 || h <= 0)
        return QPixmap();
    QPixmap p(w, h);
    p.fill(Qt::transparent);
    return p;
}

int clampColor(int v)
{
    return qBound(0, v, 255);
}

} // namespace

Skin::Skin(QObject* parent) : QObject(parent)
{
    // Registered before the loading starts, so a call to instance() from there finds this object
    // instead of constructing another one.
    skinInstance = this;
    QString path = SkinnedSettings::skinPath();
    // A stored folder that is gone is also replaced in the settings, since setSkin() hands the
    // path it uses back to SkinnedSettings.
    if (path.isEmpty() || !QDir(path).exists())
        path = QLatin1String(kDefaultSkinPath);
    setSkin(QDir::cleanPath(path));

    QDir home(QDir::homePath() + QStringLiteral("/.plumo"));
    if (home.exists() && !home.exists(QStringLiteral("skins")))
        home.mkdir(QStringLiteral("skins"));
}

Skin::~Skin()
{
    if (skinInstance == this)
        skinInstance = nullptr;
}

Skin* Skin::instance()
{
    if (!skinInstance)
        new Skin(nullptr);
    return skinInstance;
}

QByteArray Skin::getPLValue(const QByteArray& key) const
{
    // Keys were lower-cased when loaded, so the caller has to ask in lower case; an unknown key
    // gives an empty array.
    return m_pledit_txt.value(key);
}

QColor Skin::getVisColor(int index) const
{
    if (index < 0 || index >= m_vis_colors.size())
        return QColor(Qt::black);
    return m_vis_colors.at(index);
}

QPixmap Skin::getButton(uint id) const
{
    return m_buttons.value(id);
}

QCursor Skin::getCursor(uint id) const
{
    return m_cursors.value(id, QCursor(Qt::ArrowCursor));
}

QPixmap Skin::getGlyph(QChar ch) const
{
    return m_letters.value(ch);
}

QPixmap Skin::getDigit(int index) const
{
    return m_numbers.value(index);
}

void Skin::reloadSkin()
{
    setSkin(m_skin_dir.absolutePath());
}

void Skin::setSkin(const QString& path)
{
    m_use_cursors = SkinnedSettings::skinCursors();
    SkinnedSettings::setSkinPath(path);
    qCDebug(plumoSkin, "Skin: using %s", path.toLocal8Bit().constData());
    m_skin_dir = QDir(path);
    m_skin_dir.setFilter(fileFilter());

    // Some loaders append to their list, so it must be empty first: with eleven old digits left in
    // m_numbers, getDigit(0) would still return the old skin's picture. Clearing m_pledit_txt also
    // drops keys the new skin does not set.
    m_pledit_txt.clear();
    m_buttons.clear();
    m_titlebar.clear();
    m_numbers.clear();
    m_pl_parts.clear();
    m_eq_parts.clear();
    m_eq_bar.clear();
    m_eq_spline.clear();
    m_vis_colors.clear();
    m_cursors.clear();

    loadPLEdit();
    loadButtons();
    loadTitleBar();
    loadPosBar();
    loadNumbers();
    loadPlayList();
    loadVisColor();
    loadLetters();

    // Sent last, so that a receiver asking for pictures at once gets the new skin's.
    emit skinChanged();
}

// ---- lookup ---------------------------------------------------------------

QString Skin::locateFile(const QString& name, const QDir& dir)
{
    const QFileInfoList files = listFiles(dir);
    for (const QFileInfo& fi : files) {
        // Only the file's name is lowered, so name must be passed in lower case: "pledit.txt"
        // finds PLEDIT.TXT.
        if (fi.fileName().toLower() == name)
            return fi.filePath();
    }
    return QString();
}

QString Skin::locateFile(const QString& name, const QString& dirPath)
{
    return locateFile(name, QDir(dirPath));
}

QString Skin::findByBaseName(const QString& name, const QDir& dir)
{
    const QFileInfoList files = listFiles(dir);
    for (const QFileInfo& fi : files) {
        // Compares what stands before the first dot, so "main" matches Main.BMP as well as
        // main.old.png. Here too, name must be in lower case.
        if (fi.fileName().toLower().section(QLatin1Char('.'), 0, 0) == name)
            return fi.filePath();
    }
    return QString();
}

std::unique_ptr<QPixmap> Skin::pixmapByBaseName(const QString& name) const
{
    const QString path = findByBaseName(name, m_skin_dir);
    if (path.isEmpty())
        return nullptr;
    // A file that cannot be read at all is treated as absent, so the built-in
    // picture stands in for it; one that reads but does not decode gives a
    // null picture.
    if (!QFileInfo(path).isReadable()) {
        qCWarning(plumoSkin, "Skin: unable to open %s", qPrintable(path));
        return nullptr;
    }
    // A picture that declares a size beyond the bounds is not decoded: it is
    // unreadable, and the built-in picture stands in for it.
    const QSize declared = declaredPictureSize(path);
    if (declared.isValid() && !pictureSizeAcceptable(declared, bitmapBounds())) {
        qCWarning(plumoSkin, "Skin: %s is too large", qPrintable(path));
        return nullptr;
    }
    return std::make_unique<QPixmap>(readPixmap(path, bitmapBounds()));
}

std::unique_ptr<QPixmap> Skin::builtinPixmap(const QString& name)
{
    const QString path = findByBaseName(name, QDir(QLatin1String(kDefaultSkinPath)));
    // qFatal() ends the program, so a bitmap asked for through this method has to exist in the
    // built-in skin.
    if (path.isEmpty())
        qFatal("Skin: default skin is corrupted");
    return std::make_unique<QPixmap>(path);
}

QPixmap Skin::pixmapInFolder(const QString& name, const QDir& dir)
{
    const QString path = findByBaseName(name, dir);
    if (path.isEmpty())
        return QPixmap();
    return readPixmap(path, bitmapBounds());
}

PictureBounds Skin::bitmapBounds()
{
    // The largest bitmaps are a few hundred pixels on a side (the volume and
    // balance strips are 68 x 433, the equaliser 275 x 315); a skin drawn at
    // twice that size still fits.
    PictureBounds bounds;
    // An equaliser at double size is 550 x 630, or 346,500 pixels, below the 524,288 set here; a
    // full 1024 x 1024 picture is above it.
    bounds.maxSide = 1024;
    bounds.maxPixels = 512 * 1024;
    return bounds;
}

QPixmap Skin::scaledPixmap(const QPixmap& pix, int factor)
{
    if (pix.isNull())
        return pix;
    return pix.scaled(pix.width() * factor, pix.height() * factor, Qt::KeepAspectRatio,
                      Qt::FastTransformation);
}

std::unique_ptr<QPixmap> Skin::skinOrBuiltin(const QString& name) const
{
    std::unique_ptr<QPixmap> pix = pixmapByBaseName(name);
    if (!pix)
        pix = builtinPixmap(name);
    return pix;
}

// Leaves file open on success, with the skin's own copy tried before the built-in one. A copy that
// exists but cannot be opened moves on to the built-in text; a built-in text that is missing ends
// the program, and one that cannot be opened gives false.
bool Skin::openTextFile(const QString& name, QFile& file) const
{
    const QString own = locateFile(name, m_skin_dir);
    if (!own.isEmpty()) {
        file.setFileName(own);
        if (file.open(QIODevice::ReadOnly | QIODevice::Text))
            return true;
        qCWarning(plumoSkin, "Skin: unable to open %s", qPrintable(own));
    }
    const QString builtin = locateFile(name, QLatin1String(kDefaultSkinPath));
    if (builtin.isEmpty())
        qFatal("Skin: invalid default skin");
    file.setFileName(builtin);
    if (file.open(QIODevice::ReadOnly | QIODevice::Text))
        return true;
    qCWarning(plumoSkin, "Skin: unable to open %s", qPrintable(builtin));
    return false;
}

// ---- text files -------------------------------------------------------------

void Skin::loadPLEdit()
{
    QFile file;
    if (openTextFile(QStringLiteral("pledit.txt"), file)) {
        while (true) {
            const QByteArray line = file.readLine(kMaxTextLine);
            if (line.isEmpty())
                break;
            const QList<QByteArray> pieces = line.split('=');
            // A line such as "Normal=#00FF00" is stored under normal with the value #00FF00,
            // without the line break. A heading without an equals sign, or a line with two of
            // them, does not give two pieces and is passed over.
            if (pieces.size() == 2)
                m_pledit_txt.insert(pieces.at(0).toLower(), pieces.at(1).trimmed());
        }
    }
    // Has to follow the reading: a skin that sets these two keys keeps its own values, and
    // otherwise they repeat normalbg and normal.
    if (!m_pledit_txt.contains("mbbg"))
        m_pledit_txt.insert("mbbg", m_pledit_txt.value("normalbg"));
    if (!m_pledit_txt.contains("mbfg"))
        m_pledit_txt.insert("mbfg", m_pledit_txt.value("normal"));
}

void Skin::loadVisColor()
{
    QFile file;
    if (openTextFile(QStringLiteral("viscolor.txt"), file)) {
        // Reads at most 24 lines. A line with fewer than three values uses up its turn without
        // adding a colour, so the colours after it move up one place.
        for (int i = 0; i < kVisColorCount; ++i) {
            const QByteArray raw = file.readLine(kMaxTextLine);
            if (raw.isEmpty())
                break;
            QString line = QString::fromLatin1(raw).trimmed();
            const int comment = line.indexOf(QLatin1String("//"));
            if (comment > 0)
                line.truncate(comment);
            // "24,33,41,// text" has been cut to "24,33,41," and splits into four pieces, the last
            // one empty; the first three are used.
            const QStringList pieces = line.split(QLatin1Char(','));
            if (pieces.size() < 3)
                continue;
            const int r = clampColor(pieces.at(0).trimmed().toInt());
            const int g = clampColor(pieces.at(1).trimmed().toInt());
            const int b = clampColor(pieces.at(2).trimmed().toInt());
            m_vis_colors.append(QColor(r, g, b));
        }
    }
    if (m_vis_colors.size() < kVisColorCount) {
        qCWarning(plumoSkin, "Skin: cannot parse viscolor.txt");
        // Filling up with black gives indexes 0 to 23 an entry; the scope, for one, asks for 18 to
        // 23.
        while (m_vis_colors.size() < kVisColorCount)
            m_vis_colors.append(QColor(0, 0, 0));
    }
}

void Skin::readRegionText()
{
    // Cleared before the lookup, so a skin without region.txt does not keep the shapes of the
    // previous one.
    m_regions.clear();
    const QString path = locateFile(QStringLiteral("region.txt"), m_skin_dir);
    if (path.isEmpty()) {
        qCDebug(plumoSkin, "Skin: cannot find region.txt. Transparency disabled");
        return;
    }
    QSettings region(path, QSettings::IniFormat);
    static const char* const sections[] = {"Normal", "Equalizer", "WindowShade", "EqualizerWS"};
    for (uint id = 0; id < 4; ++id) {
        const QString section = QLatin1String(sections[id]);
        const QStringList counts = region.value(section + QStringLiteral("/NumPoints")).toStringList();
        const QStringList items = region.value(section + QStringLiteral("/PointList")).toStringList();
        QList<int> numbers;
        // QSettings splits the list at the commas, so "0,0 275,0 275,116 0,116" arrives as "0", "0
        // 275", "0 275", "116 0" and "116". Splitting again at the spaces gives the eight numbers
        // in order.
        for (const QString& item : items) {
            const QStringList parts = item.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            for (const QString& p : parts)
                numbers.append(p.toInt());
        }
        QRegion shape;
        int next = 0;
        for (const QString& countText : counts) {
            // With 10 numbers of which 8 are used, a count of 1 still fits and 2 does not. Halving
            // what is left, instead of doubling n, avoids an overflow for a huge count.
            const int n = countText.trimmed().toInt();
            // A count that asks for more numbers than the list holds ends the shape.
            if (n <= 0 || n > (numbers.size() - next) / 2)
                break;
            QPolygon polygon;
            for (int k = 0; k < n; ++k) {
                polygon << QPoint(numbers.at(next) * pixelRatio(), numbers.at(next + 1) * pixelRatio());
                next += 2;
            }
            shape = shape.united(QRegion(polygon, Qt::OddEvenFill));
        }
        m_regions.insert(id, shape);
    }
}

// ---- bitmaps ------------------------------------------------------------------

void Skin::loadButtons()
{
    const std::unique_ptr<QPixmap> pix = skinOrBuiltin(QStringLiteral("cbuttons"));
    static const int columns[6][2] = {{0, 23}, {23, 23}, {46, 23}, {69, 23}, {92, 22}, {114, 22}};
    // Each column gives two ids, the upper picture and the one 18 rows below: c = 2 puts the parts
    // at x 46 under ids 4 and 5. The sixth column is left out here because its parts are 16 high.
    for (uint c = 0; c < 5; ++c) {
        m_buttons.insert(2 * c, cut(*pix, QRect(columns[c][0], 0, columns[c][1], 18)));
        m_buttons.insert(2 * c + 1, cut(*pix, QRect(columns[c][0], 18, columns[c][1], 18)));
    }
    m_buttons.insert(10, cut(*pix, QRect(114, 0, 22, 16)));
    m_buttons.insert(11, cut(*pix, QRect(114, 16, 22, 16)));
}

void Skin::loadTitleBar()
{
    // Comes from the program's resources and not from the skin folder, so these parts are the same
    // for every skin.
    const QPixmap pix(QStringLiteral(":/main/titlebar"));
    static const struct {
        uint id;
        int x, y;
    } buttons[] = {
        {12, 0, 0},  {13, 0, 9},  {14, 9, 0},  {15, 9, 9},  {16, 18, 0},
        {17, 18, 9}, {18, 0, 18}, {19, 9, 18}, {20, 0, 27}, {21, 9, 27},
    };
    for (const auto& b : buttons)
        m_buttons.insert(b.id, cut(pix, QRect(b.x, b.y, 9, 9)));
    static const int rows[4] = {0, 15, 29, 42};
    for (uint i = 0; i < 4; ++i)
        m_titlebar.insert(i, cut(pix, QRect(27, rows[i], 275, 14)));
}

void Skin::loadPosBar()
{
    const std::unique_ptr<QPixmap> pix = skinOrBuiltin(QStringLiteral("posbar"));
    const int h = pix->height();
    // Only a picture wider than 307 pixels holds the two button parts. Otherwise they become
    // transparent pictures of the usual 29 pixels, so code that measures them still finds that
    // width.
    if (pix->width() > 307) {
        m_buttons.insert(BT_POSBAR_N, cut(*pix, QRect(307, 0, 29, h)));
        m_buttons.insert(BT_POSBAR_P, cut(*pix, QRect(337, 0, 29, h)));
    } else {
        m_buttons.insert(BT_POSBAR_N, transparentPixmap(29, h));
        m_buttons.insert(BT_POSBAR_P, transparentPixmap(29, h));
    }
    m_posbar = cut(*pix, QRect(0, 0, 307, h));
}

void Skin::loadNumbers()
{
    std::unique_ptr<QPixmap> pix = pixmapByBaseName(QStringLiteral("nums_ex"));
    if (!pix)
        pix = skinOrBuiltin(QStringLiteral("numbers"));
    // Eleven cells of 19 pixels: getDigit(3) is the one starting at x 57, and index 10, at x 190,
    // is the last.
    for (int i = 0; i < 11; ++i)
        m_numbers.append(cut(*pix, QRect(19 * i, 0, 19, pix->height())));
}

void Skin::loadPlayList()
{
    const QPixmap pix(QStringLiteral(":/main/pledit"));
    static const PartRect parts[] = {
        {0, 0, 0, 25, 20},    {1, 0, 21, 25, 20},    {2, 153, 0, 25, 20},  {3, 153, 21, 25, 20},
        {4, 26, 0, 100, 20},  {5, 26, 21, 100, 20},  {6, 127, 0, 25, 20},  {7, 127, 21, 25, 20},
        {10, 0, 42, 12, 29},  {11, 31, 42, 20, 29},  {12, 0, 72, 125, 38}, {13, 126, 72, 150, 38},
        {14, 179, 0, 25, 38}, {15, 250, 21, 75, 38}, {16, 129, 94, 60, 8}, {17, 99, 42, 50, 14},
        {18, 99, 57, 50, 14}, {19, 72, 42, 25, 14},  {20, 72, 57, 25, 14},
    };
    cutParts(m_pl_parts, pix, parts);
    static const PartRect buttons[] = {
        {26, 11, 80, 25, 18},  {27, 40, 80, 25, 18}, {28, 70, 80, 25, 18}, {29, 99, 80, 25, 18},
        {30, 229, 80, 25, 18}, {31, 52, 53, 8, 18},  {32, 61, 53, 8, 18},  {33, 167, 3, 9, 9},
        {34, 52, 42, 9, 9},    {35, 158, 3, 9, 9},   {36, 62, 42, 9, 9},   {37, 129, 45, 9, 9},
        {38, 150, 42, 9, 9},
    };
    cutParts(m_buttons, pix, buttons);
}

void Skin::loadLetters()
{
    const std::unique_ptr<QPixmap> pix = skinOrBuiltin(QStringLiteral("text"));
    // Cells are 5 wide and 6 high: the colon, in row 1 and column 12, is cut at x 60, y 6.
    auto glyph = [&pix](int row, int column) { return cut(*pix, QRect(5 * column, 6 * row, 5, 6)); };
    m_letters.clear();
    for (int c = 0; c < 26; ++c)
        m_letters.insert(QChar('a' + c), glyph(0, c));
    m_letters.insert(QChar(0x22), glyph(0, 27));
    m_letters.insert(QChar(0x40), glyph(0, 28));
    for (int c = 0; c < 10; ++c)
        m_letters.insert(QChar('0' + c), glyph(1, c));
    // Some characters share a cell: the apostrophe with the backquote, and the full stop with the
    // comma.
    static const struct {
        char ch;
        int column;
    } row1[] = {
        {':', 12}, {'(', 13}, {')', 14},  {'-', 15}, {'\'', 16}, {'`', 16}, {'!', 17},
        {'_', 18}, {'+', 19}, {'\\', 20}, {'/', 21}, {'[', 22},  {']', 23}, {'^', 24},
        {'&', 25}, {'%', 26}, {'.', 27},  {',', 27}, {'=', 28},  {'$', 29}, {'#', 30},
    };
    for (const auto& l : row1)
        m_letters.insert(QLatin1Char(l.ch), glyph(1, l.column));
    m_letters.insert(QChar(0x00E5), glyph(2, 0));
    m_letters.insert(QChar(0x00F6), glyph(2, 1));
    m_letters.insert(QChar(0x00E4), glyph(2, 2));
    m_letters.insert(QLatin1Char('?'), glyph(2, 3));
    m_letters.insert(QLatin1Char('*'), glyph(2, 4));
    m_letters.insert(QLatin1Char(' '), glyph(2, 5));
}

// The further loaders read bitmaps the built-in skin has no copy of; a skin
// without them gives null parts instead of stopping the program.
void Skin::loadMain()
{
    const std::unique_ptr<QPixmap> pix = pixmapByBaseName(QStringLiteral("main"));
    m_main = pix ? cut(*pix, QRect(0, 0, 275, 116)) : QPixmap();
}

void Skin::loadEqMain()
{
    const std::unique_ptr<QPixmap> found = pixmapByBaseName(QStringLiteral("eqmain"));
    // Without the bitmap pix is null and cut() passes that on, so the ids below are still entered,
    // each with a null picture.
    const QPixmap pix = found ? *found : QPixmap();
    m_eq_parts.insert(0, cut(pix, QRect(0, 0, 275, 116)));
    m_eq_parts.insert(1, cut(pix, QRect(0, 134, 275, 14)));
    m_eq_parts.insert(2, cut(pix, QRect(0, 149, 275, 14)));
    m_eq_parts.insert(3, pix.height() > 295 ? cut(pix, QRect(0, 294, 113, 19)) : QPixmap());
    m_eq_bar.clear();
    // Bars 0 to 13 come from the row at y 164, and 14 to 27 from the one at y 229; bar 13 starts
    // at x 208.
    for (int i = 0; i < 14; ++i)
        m_eq_bar.append(cut(pix, QRect(13 + 15 * i, 164, 14, 63)));
    for (int i = 0; i < 14; ++i)
        m_eq_bar.append(cut(pix, QRect(13 + 15 * i, 229, 14, 63)));
    m_eq_spline.clear();
    for (int i = 0; i < 19; ++i)
        m_eq_spline.append(cut(pix, QRect(115, 294 + i, 1, 1)));
    static const PartRect buttons[] = {
        {39, 0, 164, 11, 11},  {40, 0, 176, 11, 11},   {41, 69, 119, 28, 12},  {42, 128, 119, 28, 12},
        {43, 10, 119, 28, 12}, {44, 187, 119, 28, 12}, {45, 224, 164, 44, 12}, {46, 224, 176, 44, 12},
        {47, 94, 119, 33, 12}, {48, 153, 119, 33, 12}, {49, 35, 119, 33, 12},  {50, 212, 119, 33, 12},
        {51, 0, 116, 9, 9},    {52, 0, 125, 9, 9},     {53, 254, 137, 9, 9},
    };
    cutParts(m_buttons, pix, buttons);
}

void Skin::loadEq_ex()
{
    const std::unique_ptr<QPixmap> found = pixmapByBaseName(QStringLiteral("eq_ex"));
    const QPixmap pix = found ? *found : QPixmap();
    m_buttons.insert(54, cut(pix, QRect(1, 38, 9, 9)));
    m_buttons.insert(55, cut(pix, QRect(254, 3, 9, 9)));
    m_buttons.insert(56, cut(pix, QRect(1, 47, 9, 9)));
    // Ids 4 to 11 add to the 0 to 3 of loadEqMain(). Neither loader clears m_eq_parts, so the two
    // can run in either order.
    m_eq_parts.insert(4, cut(pix, QRect(0, 0, 275, 14)));
    m_eq_parts.insert(5, cut(pix, QRect(0, 15, 275, 14)));
    static const int xs[6] = {1, 4, 7, 11, 14, 17};
    for (uint i = 0; i < 6; ++i)
        m_eq_parts.insert(6 + i, cut(pix, QRect(xs[i], 30, 3, 8)));
}

void Skin::loadShufRep()
{
    const std::unique_ptr<QPixmap> found = pixmapByBaseName(QStringLiteral("shufrep"));
    const QPixmap pix = found ? *found : QPixmap();
    static const PartRect buttons[] = {
        {57, 0, 73, 23, 12},  {58, 46, 73, 23, 12}, {59, 0, 61, 23, 12},  {60, 46, 61, 23, 12},
        {61, 23, 73, 23, 12}, {62, 69, 73, 23, 12}, {63, 23, 61, 23, 12}, {64, 69, 61, 23, 12},
        {67, 0, 30, 28, 15},  {68, 0, 45, 28, 15},  {69, 0, 0, 28, 15},   {70, 0, 15, 28, 15},
        {71, 28, 30, 46, 15}, {72, 28, 45, 46, 15}, {73, 28, 0, 46, 15},  {74, 28, 15, 46, 15},
    };
    cutParts(m_buttons, pix, buttons);
}

void Skin::loadMonoSter()
{
    {
        const std::unique_ptr<QPixmap> found = pixmapByBaseName(QStringLiteral("monoster"));
        const QPixmap pix = found ? *found : QPixmap();
        m_ms_parts.clear();
        m_ms_parts.insert(0, cut(pix, QRect(29, 0, 27, 12)));
        m_ms_parts.insert(1, cut(pix, QRect(29, 12, 27, 12)));
        m_ms_parts.insert(2, cut(pix, QRect(0, 0, 27, 12)));
        m_ms_parts.insert(3, cut(pix, QRect(0, 12, 27, 12)));
    }
    const std::unique_ptr<QPixmap> found = pixmapByBaseName(QStringLiteral("playpaus"));
    const QPixmap pix = found ? *found : QPixmap();
    struct Piece {
        QRect to, from;
    };
    // Each picture is 11 x 9, put together from a narrow left piece and a wide right one: 3 + 8
    // columns for the first, 2 + 9 for the other two.
    static const Piece pieces[3][2] = {
        {{QRect(0, 0, 3, 9), QRect(36, 0, 3, 9)}, {QRect(3, 0, 8, 9), QRect(1, 0, 8, 9)}},
        {{QRect(0, 0, 2, 9), QRect(27, 0, 2, 9)}, {QRect(2, 0, 9, 9), QRect(9, 0, 9, 9)}},
        {{QRect(0, 0, 2, 9), QRect(27, 0, 2, 9)}, {QRect(2, 0, 9, 9), QRect(18, 0, 9, 9)}},
    };
    m_ps_parts.clear();
    for (uint i = 0; i < 3; ++i) {
        // Starts transparent, so without a playpaus bitmap the part is an empty 11 x 9 picture and
        // not a null one.
        QPixmap composed = transparentPixmap(11, 9);
        if (!pix.isNull()) {
            QPainter painter(&composed);
            for (const Piece& piece : pieces[i])
                painter.drawPixmap(piece.to, pix, piece.from);
        }
        m_ps_parts.insert(i, composed);
    }
}

void Skin::loadVolume()
{
    const std::unique_ptr<QPixmap> found = pixmapByBaseName(QStringLiteral("volume"));
    const QPixmap pix = found ? *found : QPixmap();
    m_volume.clear();
    // Strips lie 15 rows apart and are 13 high, so strip 27 covers rows 405 to 417.
    for (int i = 0; i < 28; ++i)
        m_volume.append(cut(pix, QRect(0, 15 * i, pix.width(), 13)));
    const int h = pix.height();
    // The button pictures take the rows from 422 down: 11 of them in a bitmap 433 high. With 425
    // rows or fewer they are null.
    m_buttons.insert(75, h > 425 ? cut(pix, QRect(15, 422, 14, h - 422)) : QPixmap());
    m_buttons.insert(76, h > 425 ? cut(pix, QRect(0, 422, 14, h - 422)) : QPixmap());
}

void Skin::loadBalance()
{
    std::unique_ptr<QPixmap> found = pixmapByBaseName(QStringLiteral("balance"));
    // A skin without a balance bitmap uses its volume bitmap; columns 9 to 46 lie inside that
    // one's 68.
    if (!found)
        found = pixmapByBaseName(QStringLiteral("volume"));
    const QPixmap pix = found ? *found : QPixmap();
    m_balance.clear();
    for (int i = 0; i < 28; ++i)
        m_balance.append(cut(pix, QRect(9, 15 * i, 38, 13)));
    const int h = pix.height();
    m_buttons.insert(77, h > 427 ? cut(pix, QRect(15, 422, 14, h - 422)) : QPixmap());
    m_buttons.insert(78, h > 427 ? cut(pix, QRect(0, 422, 14, h - 422)) : QPixmap());
}

// ---- cursors ------------------------------------------------------------------

void Skin::readCursors()
{
    // The position in this table is the cursor id, so the order has to match the CUR_ constants.
    // Names with an extension are compared whole, because posbar is the base name of a bitmap too,
    // and the lookup would stop at posbar.bmp.
    static const char* const names[CURSOR_COUNT] = {
        "normal",  "close",   "mainmenu", "min",      "posbar.cur", "songname", "titlebar.cur",
        "volbal",  "winbut",  "wsnormal", "wsposbar", "eqclose",    "eqnormal", "eqslid",
        "eqtitle", "pclose",  "pnormal",  "psize",    "ptbar",      "pvscroll", "pwinbut",
        "pwsnorm", "pwssize", "volbar",   "wsclose",  "wsmin",      "wswinbut",
    };
    m_cursors.clear();
    for (uint id = 0; id < CURSOR_COUNT; ++id) {
        QCursor cursor(Qt::ArrowCursor);
        if (m_use_cursors)
            cursor = cursorFromFile(locateCursorFile(QLatin1String(names[id])));
        // The default cursor has the arrow shape, so this also covers cursors that are turned off,
        // missing or rejected. A cursor made from a picture has another shape and is kept.
        if (id == CUR_PSIZE && cursor.shape() == Qt::ArrowCursor)
            cursor = QCursor(Qt::SizeFDiagCursor);
        m_cursors.insert(id, cursor);
    }
}

QString Skin::locateCursorFile(const QString& name) const
{
    const bool whole = name.contains(QLatin1Char('.'));
    const QFileInfoList files = listFiles(m_skin_dir);
    for (const QFileInfo& fi : files) {
        const QString lower = fi.fileName().toLower();
        if ((whole ? lower : lower.section(QLatin1Char('.'), 0, 0)) == name)
            return fi.filePath();
    }
    return QString();
}

QCursor Skin::cursorFromFile(const QString& path)
{
    if (path.isEmpty())
        return QCursor();
    QFile file(path);
    // The size limit keeps the later conversions of offsets and lengths to int in range.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxCursorFile)
        return QCursor();
    const QByteArray data = file.readAll();
    const auto* bytes = reinterpret_cast<const uchar*>(data.constData());
    const int size = data.size();
    auto u16 = [&](int at) { return at + 2 <= size ? qFromLittleEndian<quint16>(bytes + at) : quint16(0); };
    auto u32 = [&](int at) { return at + 4 <= size ? qFromLittleEndian<quint32>(bytes + at) : quint32(0); };

    // Icon directory: 6-byte header, then the first 16-byte entry.
    if (size < 6 + 16)
        return QCursor();
    // Bytes 6 to 8 are width, height and colour count, 10 and 12 the hot spot, 14 and 18 the
    // length and place of the image. The size check above keeps these reads inside the data.
    const int entryWidth = bytes[6];
    const int entryHeight = bytes[7];
    const int colorCount = bytes[8];
    const int hotX = u16(10);
    const int hotY = u16(12);
    const quint32 imageSize = u32(14);
    const quint32 imageOffset = u32(18);
    // The offset is tested first, so the subtraction cannot wrap. A 326-byte file with offset 22
    // may hold up to 304 bytes of image, and the header alone needs 40.
    if (imageOffset > quint32(size) || imageSize < 40 || imageSize > quint32(size) - imageOffset)
        return QCursor();

    // The bitmap information header, with the height halved (it covers the
    // colour image and the mask).
    QByteArray info = data.mid(int(imageOffset), 40);
    // The height stands 8 bytes into the header: a 32-row cursor stores 64 there, and 32 goes
    // back.
    const qint32 height = qFromLittleEndian<qint32>(reinterpret_cast<const uchar*>(info.constData()) + 8);
    qToLittleEndian<qint32>(height / 2, reinterpret_cast<uchar*>(info.data()) + 8);

    // Builds a complete BMP in memory: 14 bytes of file header, the changed information header,
    // then the rest of the image unchanged. The total is imageSize + 14, as the header states.
    QByteArray bmp;
    bmp.reserve(int(imageSize) + 14);
    bmp.append("BM");
    uchar header[12];
    qToLittleEndian<quint32>(imageSize + 14, header);
    qToLittleEndian<quint32>(0, header + 4);
    // Pixels start after 14 + 40 header bytes and 4 bytes per palette colour; 2 colours give 62.
    qToLittleEndian<quint32>(quint32(54 + 4 * colorCount), header + 8);
    bmp.append(reinterpret_cast<const char*>(header), 12);
    bmp.append(info);
    bmp.append(data.mid(int(imageOffset) + 40, int(imageSize) - 40));

    QPixmap pix = readPixmap(bmp, "BMP");
    const int maskBytes = entryWidth * entryHeight / 8;
    if (!pix.isNull() && entryWidth > 0 && entryHeight > 0 && maskBytes <= bmp.size()) {
        const int stride = (entryWidth + 7) / 8;
        QImage mask(entryWidth, entryHeight, QImage::Format_Mono);
        mask.fill(0);
        // The mask is the tail of the image: for 32 x 32 pixels, the last 128 bytes, 4 to a row.
        const uchar* src = reinterpret_cast<const uchar*>(bmp.constData()) + bmp.size() - maskBytes;
        for (int y = 0; y < entryHeight; ++y) {
            const int row = y * stride;
            for (int x = 0; x < stride && row + x < maskBytes; ++x)
                mask.scanLine(y)[x] = src[row + x];
        }
        // Bitmap rows are stored from the bottom up, so the mask is turned over to match the
        // decoded picture.
        mask = mask.mirrored(false, true);
        mask.invertPixels();
        pix.setMask(QBitmap::fromImage(mask));
    }
    return QCursor(pix, hotX, hotY);
}

// ---- bitmap text --------------------------------------------------------------

void paintSkinText(int x, int y, const QString& text, QPainter* painter, Skin* skin)
{
    // Lowered because loadLetters() stores no capitals.
    const QString lower = text.toLower();
    const QPixmap a = skin->getGlyph(QLatin1Char('a'));
    const int advance = a.width();
    // y is the lower edge of the text: with glyphs 6 high, y = 20 puts the top at 14.
    const int top = y - a.height();
    for (const QChar ch : lower) {
        const QPixmap glyph = skin->getGlyph(ch);
        if (!glyph.isNull())
            painter->drawPixmap(x, top, glyph);
        // Moves on even when the character has no glyph, so an unknown character leaves a gap of
        // one letter's width.
        x += advance;
    }
}
