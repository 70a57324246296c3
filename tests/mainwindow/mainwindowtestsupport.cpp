/*
 * Brings the player's globals up once per process for window tests, and handles modal boxes
 * without a user. Modal answers come from a chain of 10 ms single-shot timers that run inside the
 * caller's own modal loop, so a test must arm an answer before it opens the box. A shared
 * generation counter ties the answers to the clean-up, which makes waiting chains end by
 * themselves.
 */
#include "mainwindowtestsupport.h"

#include "entity_setting.h"
#include "globals.h"
#include "localdatabase.h"
#include "msgbox.h"
#include "plumoresources.h"
#include "popupwidget.h"
#include "servertables.h"
#include "siteconfig.h"
#include "siterequest.h"
#include "standinsite.h"
#include "startup.h"
#include "storagefolders.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QTimer>

namespace MainWindowTest
{

QString workDir()
{
    const QString dir = qEnvironmentVariable("PLUMO_TEST_WORKDIR");
    return dir.isEmpty() ? QDir::currentPath() : dir;
}

void setUpPlayer(StandInSite& site)
{
    static bool done = false;
    QApplication::setQuitOnLastWindowClosed(false);
    // Runs before the early return, so a later call with another site still redirects the hosts.
    pointAllSiteHostsAt(site.host(), site.port());
    setSiteReplyTimeoutMs(3000);
    if (done)
        return;
    done = true;
    initPlumoResources();
    qApp->setStyleSheet(applicationStyleSheet());
    createGlobalObjects();
    networkManager = new QNetworkAccessManager;
    readSettings(database);
    loadServerTables(database);
    loadDefaultServerTables();
    // Folders in the test's own folder, never on another volume.
    currentSetting->download_folder = workDir() + QStringLiteral("/Plumo");
    const QString root = workDir();
    // The callback ignores its path and returns 1 << 30 = 1073741824 for whichever folder is asked
    // about, so the outcome does not depend on the real disk.
    initStorageFolders(QStringList{root}, [](const QString&) { return qint64(1) << 30; });
}

namespace
{
int g_answerGeneration = 0;

void answerModal(bool accept, std::shared_ptr<QString> seen, int triesLeft, int generation)
{
    QTimer::singleShot(10, [accept, seen, triesLeft, generation] {
        // The chain was armed before the last clean-up; stopping here keeps it from answering a
        // later test's dialog.
        if (generation != g_answerGeneration)
            return;
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) {
            if (triesLeft > 0)
                answerModal(accept, seen, triesLeft - 1, generation);
            return;
        }
        *seen = QString::fromLatin1(modal->metaObject()->className());
        // Tested before QDialog so that accepting a MsgBox goes through its OK button's click.
        if (auto* box = qobject_cast<MsgBox*>(modal)) {
            if (accept)
                box->okButton()->click();
            else
                box->reject(); // as its close button, which every box shows
            return;
        }
        if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            if (accept)
                dialog->accept();
            else
                dialog->reject();
            return;
        }
        modal->close();
    });
}
} // namespace

std::shared_ptr<QString> answerNextModal(bool accept)
{
    auto seen = std::make_shared<QString>();
    // 500 retries at 10 ms each give the 5 s limit.
    answerModal(accept, seen, 500, g_answerGeneration);
    return seen;
}

void settleQuitRequest()
{
    // The timer fires only once exec() below is running, so that loop ends as soon as it has
    // handled the quit.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
}

void closeStrayWindows()
{
    ++g_answerGeneration;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w != popupNotifier && w != messageBox)
            w->hide();
    }
}

} // namespace MainWindowTest
