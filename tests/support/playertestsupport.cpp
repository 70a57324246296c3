/*
 * Sets up the player's globals, database and sample site for a test, and gives it the portal page
 * to run scripts in. The globals made here are shared by later calls, and the store has to be open
 * before songs are compared with the default list.
 */
#include "playertestsupport.h"

#include "entity_setting.h"
#include "globals.h"
#include "localdatabase.h"
#include "mainrightmiddlewidget.h"
#include "mainrightwidget.h"
#include "mainwidget.h"
#include "plumoresources.h"
#include "samplesite.h"
#include "sitecipher.h"
#include "siteconfig.h"
#include "siterequest.h"
#include "standinsite.h"
#include "startup.h"

#include <QWebFrame>
#include <QWebPage>
#include <QWebView>

namespace PlayerTest
{

bool openTestStore()
{
    // Made on the first call only; later calls reuse the object and reset just the fields below.
    if (!currentSetting)
        currentSetting = new Entity_Setting;
    currentSetting->playmode = 1;
    currentSetting->playing_music_type = QStringLiteral("64k");
    currentSetting->current_music_type = QStringLiteral("64k");
    currentSetting->lasttab = 0;
    currentSetting->lasttab_id = 1;
    currentSetting->lasttab_musicid = 0;
    currentLocalListId = 1;
    if (!database)
        database = new LocalDatabase;
    if (!openDatabase(database))
        return false;
    createSchema(database);
    return database->isOpen();
}

void useSampleSite(StandInSite& site)
{
    SampleSite::serve(site, QStringLiteral(PLUMO_SAMPLE_SITE_DIR));
    loadSiteConfig();
    pointAllSiteHostsAt(site.host(), site.port());
    SiteCipher::setSystemKey(SampleSite::kCipherKey);
    setSiteReplyTimeoutMs(3000);
    initGlobals();
}

MainWidget* showSampleSiteWindow(StandInSite& site)
{
    initPlumoResources();
    useSampleSite(site);
    auto* window = new MainWidget(nullptr);
    window->showWidget();
    return window;
}

QVariant runInPortal(MainWidget* window, const QString& script)
{
    return window->rightWidget()->middleWidget()->webView()->page()->mainFrame()->evaluateJavaScript(script);
}

bool portalPageReady(MainWidget* window)
{
    // typeof yields 'undefined' for a name that does not exist yet, where reading the name itself
    // would throw, so this can be asked at any stage of loading.
    return runInPortal(window, QStringLiteral("document.readyState === 'complete' && typeof window.api !== "
                                              "'undefined' && typeof send === 'function'"))
        .toBool();
}

QList<SampleSite::Song> sampleSongsOutsideDefaultList()
{
    QList<SampleSite::Song> fresh;
    for (const SampleSite::Song& song : SampleSite::songs()) {
        // Songs are matched by their path within list 1, not by title.
        if (!isUrlInFolder(database, 1, song.path()))
            fresh << song;
    }
    return fresh;
}

} // namespace PlayerTest
