#include "startup.h"

#include "entity_setting.h"
#include "entity_user.h"
#include "globals.h"
#include "localdatabase.h"
#include "mainwidget.h"
#include "msgbox.h"
#include "plumoresources.h"
#include "popupwidget.h"
#include "qtsingleapplication.h"
#include "servertables.h"
#include "siteconfig.h"
#include "siterequest.h"
#include "storagefolders.h"

#include <QFile>
#include <QLibraryInfo>
#include <QNetworkAccessManager>
#include <QSocketNotifier>
#include <QTextCodec>
#include <QTextStream>
#include <QTranslator>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/socket.h>
#include <unistd.h>

const char* const kPlumoApplicationId = "ad94c8c5-c3c2-4def-82ce-3898fab17899";

void debugMessageHandler(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    QString line;
    switch (type) {
    case QtDebugMsg:
        line = QStringLiteral("Debug: %1\r\n");
        break;
    case QtInfoMsg:
        line = QStringLiteral("Info: %1\r\n");
        break;
    case QtWarningMsg:
        line = QStringLiteral("Warning: %1\r\n");
        break;
    case QtCriticalMsg:
        line = QStringLiteral("Critical: %1\r\n");
        break;
    case QtFatalMsg:
        std::abort();
    }
    QFile log(QStringLiteral("debug.log"));
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    QTextStream out(&log);
    out.setCodec("UTF-8");
    out << line.arg(text) << Qt::endl;
}

bool createGlobalObjects()
{
    currentSetting = new Entity_Setting;
    currentUser = new Entity_User;
    popupNotifier = new PopupWidget(nullptr);
    messageBox = new MsgBox(nullptr);
    database = new LocalDatabase;
    if (!openDatabase(database))
        return false;
    // The backup is a full copy of the file, checked and synced: it is made on
    // a worker thread, from the database as it stands now, while the window is
    // built. It gives way to the exit's backup.
    return createSchema(database, [] { startPoolBackup(); });
}

void initGlobals()
{
    createGlobalObjects();
    networkManager = new QNetworkAccessManager;
    readSettings(database);
    loadServerTables(database);
    loadDefaultServerTables();
    initStorageFolders();
}

QList<QTranslator*> installTranslations()
{
    QList<QTranslator*> installed;
    // Qt's own texts first (the file dialogs' buttons, the standard menus),
    // then the program's, which is searched first.
    auto* qt = new QTranslator;
    if (qt->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::location(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(qt);
        installed << qt;
    } else {
        delete qt;
    }
    auto* own = new QTranslator;
    own->load(QStringLiteral(":/qm/plumo_zh"));
    QCoreApplication::installTranslator(own);
    installed << own;
    return installed;
}

QString applicationStyleSheet()
{
    QFile file(QStringLiteral(":/qss/plumo"));
    file.open(QIODevice::ReadOnly);
    QByteArray bytes = file.readAll();
    file.close();
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    return QString::fromLatin1(bytes);
}

namespace
{

// A termination signal (the session ending, say) takes the ordinary exit path,
// so that nothing the user had is lost. The handler only writes to a pipe; the
// GUI thread does the rest.
int g_signalPipe[2] = {-1, -1};

void onTerminationSignal(int)
{
    const char byte = 1;
    const ssize_t written = ::write(g_signalPipe[1], &byte, 1);
    Q_UNUSED(written)
}

// Installed before anything is built, so that a signal that comes early is
// kept in the pipe and handled once the window exists.
void catchTerminationSignals()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0)
        return;
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}

void exitOnTerminationSignals(MainWidget* window)
{
    if (g_signalPipe[0] < 0)
        return;
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, window);
    QObject::connect(notifier, &QSocketNotifier::activated, window, [window, notifier] {
        char byte = 0;
        const ssize_t read = ::read(g_signalPipe[0], &byte, 1);
        Q_UNUSED(read)
        notifier->setEnabled(false);
        window->clickExitApp();
    });
}

} // namespace

int runPlumo(int argc, char* argv[])
{
    auto* app = new QtSingleApplication(QString::fromLatin1(kPlumoApplicationId), argc, argv);
    if (app->isRunning()) {
        // A second start touches nothing of the running player's: no
        // database, no folders.
        app->sendMessage(QStringLiteral("raise_window_noop"), 5000);
        delete app;
        return 0;
    }
    // The database file is checked whole on a worker thread while the rest
    // of the start-up runs; the open takes the verdict.
    startDatabaseCheck();
    // The program ends only through the window's exit path, never because the
    // last visible window (a dialog, the mini bar) closed.
    QApplication::setQuitOnLastWindowClosed(false);
    catchTerminationSignals();
    initPlumoResources();
    loadSiteConfig();

    if (QTextCodec* codec = QTextCodec::codecForName("System"))
        QTextCodec::setCodecForLocale(codec);

    const QList<QTranslator*> translators = installTranslations();

    app->setStyleSheet(applicationStyleSheet());

    initGlobals();

    auto* window = new MainWidget(nullptr);
    QObject::connect(app, &QtSingleApplication::messageReceived, window, &MainWidget::handleMessage);
    exitOnTerminationSignals(window);
    window->showWidget();

    const int code = QApplication::exec();

    // The application waits for the thread pool when it goes, without bound:
    // the site requests still waiting are ended first, and the pool's jobs
    // get a bounded wait while events are still delivered.
    endSiteRequests(kSiteExitWaitMs);
    delete window;
    // A setting written after the exit's backup (or on a path that did not
    // back up) is in the file before the process ends.
    flushSettingWrites();
    qDeleteAll(translators);
    if (!endSiteRequests(kSiteExitWaitMs)) {
        // Everything the user had is stored by now; a job that does not end
        // does not keep the process.
        qCWarning(lcSite) << "a background job did not end; the program ends without it";
        std::fflush(nullptr);
        std::_Exit(code);
    }
    delete app;
    return code;
}
