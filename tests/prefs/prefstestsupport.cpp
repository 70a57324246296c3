/*
 * Sets up shared state for preference tests and supplies helpers to inspect the results. openStore
 * fills the global setting, user, notifier and database pointers; the toast helpers then read that
 * same notifier and tolerate its absence. The picture, render and hash helpers need none of these
 * globals.
 */
#include "prefstestsupport.h"

#include "entity_setting.h"
#include "entity_user.h"
#include "globals.h"
#include "localdatabase.h"
#include "popupwidget.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

namespace PrefsTest
{

bool openStore()
{
    if (!currentSetting)
        currentSetting = new Entity_Setting;
    if (!currentUser)
        currentUser = new Entity_User;
    if (!popupNotifier)
        popupNotifier = new PopupWidget;
    if (!database)
        database = new LocalDatabase;
    if (!database->isOpen() && !openDatabase(database))
        return false;
    // Reached even when the database was already open, so a repeat call reloads the settings into
    // the existing objects.
    createSchema(database);
    readSettings(database);
    return database->isOpen();
}

QString toastText()
{
    // A hidden toast counts as no toast, whatever text the widget holds.
    return popupNotifier && popupNotifier->isVisible() ? popupNotifier->text() : QString();
}

void clearToast()
{
    if (popupNotifier)
        popupNotifier->hide();
}

bool writePicture(const QString& path, const QSize& size, const char* format)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0, QColor(30, 90, 140));
    g.setColorAt(1, QColor(200, 120, 40));
    p.fillRect(image.rect(), g);
    p.setPen(Qt::white);
    // A one-pixel outline extends past the rectangle's width and height, so a 100x50 image needs
    // 99x49 to keep its right and bottom edges visible.
    p.drawRect(image.rect().adjusted(0, 0, -1, -1));
    p.end();
    return image.save(path, format);
}

void render(QWidget* window, const QString& name)
{
    const QString dir = qEnvironmentVariable("PLUMO_PREFS_RENDER_DIR");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    QApplication::processEvents();
    const QPixmap shot = window->grab();
    QPixmap desk(shot.size());
    // Gray shows through wherever the grabbed window is transparent.
    desk.fill(QColor(120, 120, 120));
    QPainter p(&desk);
    p.drawPixmap(0, 0, shot);
    p.end();
    desk.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

QByteArray fileHash(const QString& path)
{
    QFile file(path);
    // Failure gives an empty array, whereas an empty file still gives a 20-byte digest.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1);
}

} // namespace PrefsTest
