// QtWebKit starts GStreamer the first time a page's script runs (on a new
// profile with a scan of every plug-in), on the thread that runs the script,
// whatever the web settings say of media. The player does it on a worker
// thread before its first page: when the portal starts loading its first page,
// GStreamer is up and its plug-ins are scanned. A program of its own, so that
// nothing before it started GStreamer.
#include "entity_setting.h"
#include "entity_user.h"
#include "globals.h"
#include "mainrightmiddlewidget.h"
#include "plumoresources.h"
#include "popupwidget.h"
#include "siteconfig.h"
#include "standinsite.h"
#include "webmedia.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWebSettings>
#include <QWebView>
#include <QtTest>

#include <dlfcn.h>

namespace
{
bool gstreamerStarted()
{
    using IsInitialized = int (*)();
    auto isInitialized = reinterpret_cast<IsInitialized>(dlsym(RTLD_DEFAULT, "gst_is_initialized"));
    return isInitialized && isInitialized();
}
} // namespace

class TestWebMedia : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void firstPageWaitsForTheMediaStart();

private:
    StandInSite m_site;
    QTemporaryDir m_dir;
};

void TestWebMedia::initTestCase()
{
    if (!dlsym(RTLD_DEFAULT, "gst_init_check"))
        QSKIP("this QtWebKit comes without GStreamer");
    QVERIFY(m_dir.isValid());
    // A new profile: no registry of the plug-ins yet.
    qputenv("GST_REGISTRY_1_0", QFile::encodeName(m_dir.filePath(QStringLiteral("registry.bin"))));
    initPlumoResources();
    pointAllSiteHostsAt(m_site.host(), m_site.port());
    m_site.setReply("/txt/index.htm", "<html><body><script>var x = 1;</script>home</body></html>", 200,
                    "text/html; charset=utf-8");
    currentUser = new Entity_User;
    currentSetting = new Entity_Setting;
    popupNotifier = new PopupWidget;
}

void TestWebMedia::firstPageWaitsForTheMediaStart()
{
    QVERIFY(!gstreamerStarted());
    MainRightMiddleWidget portal;
    QVERIFY(!portal.webView()->settings()->testAttribute(QWebSettings::MediaEnabled));
    bool started = false;
    bool gstreamerAtStart = false;
    bool scannedAtStart = false;
    connect(portal.webView(), &QWebView::loadStarted, this, [&] {
        if (started)
            return;
        started = true;
        gstreamerAtStart = gstreamerStarted();
        scannedAtStart = QFile::exists(QString::fromLocal8Bit(qgetenv("GST_REGISTRY_1_0")));
    });
    QSignalSpy finished(portal.webView(), &QWebView::loadFinished);
    QVERIFY(finished.wait(30000));
    QVERIFY(started);
    QVERIFY(isWebMediaStarted());
    QVERIFY(gstreamerAtStart);
    QVERIFY(scannedAtStart);
    QCOMPARE(m_site.requestCount("/txt/index.htm"), 1);
}

QTEST_MAIN(TestWebMedia)
#include "test_webmedia.moc"
