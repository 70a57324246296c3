#pragma once

// Helpers of the preference dialogs' tests: a fresh store with the settings
// mirror, the toast and the member record; pictures made on the spot; an
// answerer for the modal dialogs and menus the dialogs open; pictures of the
// dialogs for a person to look at.

#include "modalanswerer.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace PrefsTest
{

// Opens the store in the test's folder (schema and seed rows), reads the
// setting row into a new settings mirror and creates the toast and an empty
// member record when missing.
bool openStore();
// The toast's text while it shows, else empty.
QString toastText();
// Hides the toast.
void clearToast();
// Writes a picture of `size` (a gradient with a frame) in `format`.
bool writePicture(const QString& path, const QSize& size, const char* format);
// Saves a picture of the window when PLUMO_PREFS_RENDER_DIR is set.
void render(QWidget* window, const QString& name);
// The SHA-1 of a file's bytes (empty when it cannot be read).
QByteArray fileHash(const QString& path);

} // namespace PrefsTest
