#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

class QTranslator;

// The start-up of the player program, in the order main() runs it: the global
// objects (settings mirror, member record, toast, message box, database),
// the shared network access manager, the settings row, the media-server
// tables and the storage folders.

// Creates the settings mirror, the member record, the toast, the message box
// and the database handle, opens the database and creates its schema. False
// when the database did not open, else the result of createSchema(). The
// backup that createSchema() refreshes is written on the global thread pool.
bool createGlobalObjects();

// createGlobalObjects(), then the network access manager, the settings row,
// the server tables (stored ones, else the built-in ones) and the storage
// folders. Called once.
void initGlobals();

// Installs Qt's own Chinese translation (qtbase_zh_CN from Qt's translations
// folder, when installed) and the program's ":/qm/plumo_zh" into the
// application; returns them for deletion at exit.
QList<QTranslator*> installTranslations();

// The application style sheet read whole from ":/qss/plumo" (empty when it
// cannot be read), cut at the first NUL byte.
QString applicationStyleSheet();

// A message handler for qInstallMessageHandler that appends one line per
// message ("Debug: ", "Warning: ", "Critical: " or "Info: " before the text)
// to "debug.log" in the current folder; a fatal message aborts at once and
// writes nothing. The program does not install it: diagnostics go to the
// standard error output.
void debugMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& text);

// The identifier of the player's single-instance lock.
extern const char* const kPlumoApplicationId;

// The whole program: single instance, codec, translation, style sheet,
// globals, the main window and the event loop. Returns the exit code.
int runPlumo(int argc, char* argv[]);
