/*
 * Decides which drags the painted lists take, turns a dropped URL into the text a list stores, and
 * loads a list's font from the settings file.
 */
#include "paintedlist.h"

#include "plumo.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QSettings>
#include <QUrl>

namespace PaintedList
{

void acceptUriDrag(QDragEnterEvent* e)
{
    if (e->mimeData()->hasFormat(QStringLiteral("text/uri-list")))
        e->acceptProposedAction();
}

QString droppedLocation(const QUrl& url)
{
    if (url.scheme() == QLatin1String("file"))
        return QFileInfo(url.toLocalFile()).absoluteFilePath();
    return url.toString();
}

void readListFont(QFont& font, const char* key)
{
    QSettings settings(Plumo::configFile(), QSettings::IniFormat);
    font.fromString(settings.value(QLatin1String(key), QApplication::font().toString()).toString());
    // Comes after fromString(), which would otherwise bring back the stored size.
    font.setPointSize(9);
}

} // namespace PaintedList
