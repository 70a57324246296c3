#pragma once

// The program's globals as the download windows need them, set up once per
// test program: database, settings, member, toast, message box, storage folders
// under the test's folder, the play-list manager and the download manager, and
// the stand-in site as every site host.

#include "downloadmanager.h"
#include "downloadtestsupport.h"
#include "localdatabase.h"
#include "msgbox.h"
#include "playlistmanager.h"
#include "plumoresources.h"
#include "popupwidget.h"
#include "siterequest.h"
#include "storagefolders.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

namespace dltest
{

struct WindowEnvironment {
    LocalDatabase db;
    Entity_Setting setting;
    Entity_User user;
    StandInSite site;
    PlayListManager* lists = nullptr;
    DownloadManager* downloads = nullptr;

    bool setUp()
    {
        initPlumoResources();
        if (!openDatabase(&db))
            return false;
        createSchema(&db);
        database = &db;
        currentSetting = &setting;
        currentUser = &user;
        readSettings(&db);
        setting.download_folder = QDir::currentPath() + QStringLiteral("/downloads");
        setting.cache_folder = QString();
        setting.download_thread_count = 2;
        setting.skin_name = QStringLiteral(":/skin/skin_1");
        initStorageFolders();
        macAddress = QStringLiteral("00:11:22:33:44:55");
        popupNotifier = new PopupWidget;
        messageBox = new MsgBox;
        pointAllSiteHostsAt(site.host(), site.port());
        installServers(site);
        servePlayPath(site);
        setSiteReplyTimeoutMs(1500);
        lists = new PlayListManager(nullptr);
        downloads = new DownloadManager(nullptr);
        return site.isListening();
    }

    void signIn(const QString& vip = QStringLiteral("0"))
    {
        user.HYname = QStringLiteral("dj+member@x");
        user.HYpwd = QStringLiteral("p&w=d#1");
        user.HYVIP = vip;
        user.DJbi = QStringLiteral("100");
        user.JinBi = QStringLiteral("20");
    }
};

// Answers the next modal dialog of `type` (polled) with `answer`.
template <typename Dialog, typename Answer> void answerNextDialog(Answer answer, int timeoutMs = 5000)
{
    auto* timer = new QTimer;
    timer->setInterval(20);
    auto* waited = new int(0);
    QObject::connect(timer, &QTimer::timeout, [timer, answer, waited, timeoutMs]() {
        *waited += 20;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* d = qobject_cast<Dialog*>(w); d && d->isVisible()) {
                timer->stop();
                timer->deleteLater();
                delete waited;
                answer(d);
                return;
            }
        }
        if (*waited > timeoutMs) {
            timer->stop();
            timer->deleteLater();
            delete waited;
        }
    });
    timer->start();
}

} // namespace dltest
