#pragma once

#include <QImage>
#include <QList>
#include <QPainter>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

// One family of pictures: a resource name, its size and the states drawn for
// it. Each state is written as "<name><state>"; an empty state list gives one
// picture named "<name>". Every state of a family has the same size.
struct PictureEntry {
    QString name;       // resource alias without leading ":/", e.g. "sysButton/close"
    QSize size;         // pixels
    QStringList states; // e.g. {"", "_hover", "_pressed"}; empty: one picture
    // Paints one state into a transparent image of `size`.
    std::function<void(QPainter& p, const QRect& r, const QString& state)> paint;
    QString format = QStringLiteral("png"); // file format written ("png", "bmp")
};

// Collects the generated files and the .qrc that lists them.
class PictureSink
{
public:
    explicit PictureSink(const QString& outDir);

    // Draws every state of every entry of the table.
    void addTable(const QList<PictureEntry>& table);
    // Adds one picture under `alias`; the file format follows the `format` argument.
    void addImage(const QString& alias, const QImage& image, const QString& format = QStringLiteral("png"));
    // Adds a file with the given bytes (texts of the default skin, for example).
    void addFile(const QString& alias, const QByteArray& data);
    // A picture added before under `alias`, read back from its file (null when
    // there is none), so that one table can reuse another's picture.
    QImage image(const QString& alias) const;

    // Whether a picture of that alias was added already (by another table).
    bool has(const QString& alias) const { return m_aliases.contains(alias); }

    // Writes "pictures.qrc"; returns false on any write error.
    bool finish();
    bool ok() const { return m_ok; }

private:
    // False (and the run fails) when `alias` was added before.
    bool claimAlias(const QString& alias);

    QString m_outDir;
    QStringList m_aliases;
    QStringList m_files;
    bool m_ok = true;
};

// Whether `state` is the state called `name` ("", "_hover", ...).
inline bool isState(const QString& state, const char* name)
{
    return state == QLatin1String(name);
}

// A rounded tile behind a row button, so that it reads on any row band.
void paintRowTile(QPainter& p, const QRect& r);

// The tables, one source file each.
void drawKitPictures(PictureSink& sink);         // window kit, style sheet and window pictures
void drawDefaultSkin(PictureSink& sink);         // the classic skin under ":/default"
void drawUpdaterPictures(PictureSink& sink);     // the updater window
void drawMainWindowPictures(PictureSink& sink);  // the main window, its columns, header, bottom bar, music
                                                 // panel, mini mode and picture/colour skins
void drawPlayerPanelPictures(PictureSink& sink); // the player panel
void drawPortalPictures(PictureSink& sink);      // the web portal and the sample site
void drawMemberPictures(PictureSink& sink);      // the user bar, sign-in and the site dialogs
void drawMusicPagePictures(PictureSink& sink);   // the music library page
void drawDownloadsPictures(PictureSink& sink);   // the download page and dialogs
void drawRadioPictures(PictureSink& sink);       // the radio page
void drawPreferencesPictures(PictureSink& sink); // the options, equaliser and skin dialogs
