// QtWebKit starts GStreamer the first time a page's script runs (on a new
// profile with a scan of every plug-in), on the thread that runs the script,
// whatever the web settings say of media. The player starts it on a worker
// thread before its first page: GStreamer's own log names the thread that
// started it, and the plug-ins are scanned before the portal's first page
// loads. A program of its own, so that nothing before it started GStreamer.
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

// GLib's name of the calling thread as GStreamer's log writes it.
QByteArray logNameOfThisThread()
{
    using ThreadSelf = void* (*)();
    auto threadSelf = reinterpret_cast<ThreadSelf>(dlsym(RTLD_DEFAULT, "g_thread_self"));
    return threadSelf ? QByteArray("0x") + QByteArray::number(quintptr(threadSelf()), 16) : QByteArray();
}

// The thread named on the log line of GStreamer's start.
QByteArray threadThatStartedGStreamer(const QString& log)
{
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    while (!file.atEnd()) {
        const QByteArray line = file.readLine();
        if (line.contains("Initializing GStreamer Core Library"))
            return line.simplified().split(' ').value(2);
    }
    return QByteArray();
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
    // A new profile: no registry of the plug-ins yet. GStreamer logs its start.
    qputenv("GST_REGISTRY_1_0", QFile::encodeName(m_dir.filePath(QStringLiteral("registry.bin"))));
    qputenv("GST_DEBUG", "GST_INIT:4");
    qputenv("GST_DEBUG_NO_COLOR", "1");
    // One file per process ("%p"): the plug-in scanner GStreamer starts logs too.
    qputenv("GST_DEBUG_FILE", QFile::encodeName(m_dir.filePath(QStringLiteral("gst-%p.log"))));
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
    // The page waits until the plug-ins are scanned (a script runs at once).
    bool scannedBeforeThePage = false;
    connect(portal.webView(), &QWebView::loadStarted, this, [&] {
        scannedBeforeThePage = QFile::exists(QString::fromLocal8Bit(qgetenv("GST_REGISTRY_1_0")));
    });
    QSignalSpy finished(portal.webView(), &QWebView::loadFinished);
    QVERIFY(finished.wait(30000));
    QCOMPARE(m_site.requestCount("/txt/index.htm"), 1);
    QVERIFY(isWebMediaStarted());
    QVERIFY(gstreamerStarted());
    const QByteArray starter = threadThatStartedGStreamer(
        m_dir.filePath(QStringLiteral("gst-%1.log").arg(QCoreApplication::applicationPid())));
    QVERIFY(!starter.isEmpty());
    QVERIFY2(starter != logNameOfThisThread(), "GStreamer was started on the GUI thread");
    QVERIFY(scannedBeforeThePage);
}

QTEST_MAIN(TestWebMedia)
#include "test_webmedia.moc"
