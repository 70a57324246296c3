// PlumoAutoUpdate: waits for the player to end, applies the published updates
// and starts the player again.
#include "plumoresources.h"
#include "qtsingleapplication.h"
#include "runingplumo.h"
#include "siteconfig.h"
#include "updateprogress.h"
#include "updaterentry.h"
#include "updaterlog.h"

#include <QThread>

#include <memory>

int main(int argc, char* argv[])
{
    qCDebug(lcUpdater) << "start main 1:";
    QtSingleApplication app(QString::fromLatin1(kUpdaterApplicationId), argc, argv);
    qCDebug(lcUpdater) << "start1:";
    // A second copy only sends a message to the running one, waiting up to 5000 ms, and ends
    // without starting an update.
    if (app.isRunning()) {
        qCDebug(lcUpdater) << "start main 2:";
        app.sendMessage(QStringLiteral("raise_window_noop"), 5000);
        return 0;
    }
    qCDebug(lcUpdater) << "start main 3:";
    // Gives the player time to exit before its process name is passed on below.
    QThread::msleep(kPlayerExitWaitMs);

    // Must come before the windows are made: they load their images from the resources.
    initPlumoResources();
    loadSiteConfig();

    auto stillRunning = std::make_unique<runingPlumo>();
    auto update = std::make_unique<UpdateProgress>();
    showFirstWindow(stillRunning.get(), update.get(), playerProcessName());
    const int code = app.exec();
    // Widgets must not outlive the application object.
    update.reset();
    stillRunning.reset();
    return code;
}
