// The "api" bridge as a page in a web view sees it: every signal reaches the
// slot it is connected to with the page's text unchanged, the five answering
// signals hand the page the slot's answer (direct connection), an unserved one
// answers "", and the object is published again on every page load.
#include "duridapi.h"

#include <QMetaMethod>
#include <QSignalSpy>
#include <QWebFrame>
#include <QWebPage>
#include <QWebView>
#include <QtTest>

namespace
{

// Calls the bridge from JavaScript in a real QWebView and checks what reaches C++ and what comes
// back to the page. init builds a fresh view, bridge and Receiver for a test and loads a first
// page; the tests then connect bridge signals to the Receiver, mostly through the meta-object
// system, and call them by name in scripts given to run. Script calls are synchronous here, so the
// Receiver's fields can be read as soon as run returns. The message handler and category filter
// are swapped once for the whole run, because one test reads debug output from g_debugLines.
QStringList g_debugLines;
QtMessageHandler g_previousHandler = nullptr;
QLoggingCategory::CategoryFilter g_previousFilter = nullptr;

void enableDefaultDebug(QLoggingCategory* category)
{
    // installFilter runs a new filter over the known categories before it returns, so
    // g_previousFilter is still null on those first calls. Later the earlier filter goes first,
    // which leaves the next step the last word: a rule that turns debug off would otherwise win
    // for the default category.
    if (g_previousFilter)
        g_previousFilter(category);
    if (qstrcmp(category->categoryName(), "default") == 0)
        category->setEnabled(QtDebugMsg, true);
}

// Debug lines are collected and not printed. Other types go on to the handler that was installed
// before, so warnings and fatal messages keep their usual effect in the test log.
void captureMessages(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtDebugMsg)
        g_debugLines << text;
    else if (g_previousHandler)
        g_previousHandler(type, context, text);
}

} // namespace

// Receives every request of the bridge and answers the five loaders.
class Receiver : public QObject
{
    Q_OBJECT
public:
    QString lastSignal;
    QString lastText;
    QThread* calledOn = nullptr;

public slots:
    void take(QString text) { note(text); }
    // The text names both the signal and its argument, such as "answer of signal_loadUser to x",
    // so a mixed-up connection shows in the result.
    QString answer(QString text)
    {
        note(text);
        return QStringLiteral("answer of ") + senderName() + QStringLiteral(" to ") + text;
    }

private:
    // Works only while a slot runs because of a signal, since sender() is null otherwise. name()
    // leaves the parameter list out: signal_loadUser(QString) is reported as signal_loadUser, the
    // form the test rows use.
    QString senderName() const
    {
        return QString::fromLatin1(sender()->metaObject()->method(senderSignalIndex()).name());
    }
    void note(const QString& text)
    {
        lastSignal = senderName();
        lastText = text;
        calledOn = QThread::currentThread();
    }
};

class TestDuridApi : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void eighteenSignalsInOrder();
    void everySignalReachesItsSlot_data();
    void everySignalReachesItsSlot();
    void answeringSignalsReturnTheSlotsText_data();
    void answeringSignalsReturnTheSlotsText();
    void unservedSignalAnswersEmpty_data();
    void unservedSignalAnswersEmpty();
    void apiIsThereAgainAfterNavigation();
    void osFooWritesOneDebugLine();

private:
    void loadPage(const QString& body);
    QVariant run(const QString& script);

    QWebView* m_view = nullptr;
    DuridApi* m_api = nullptr;
    Receiver* m_receiver = nullptr;
};

void TestDuridApi::initTestCase()
{
    // The tests run with debug output off; this test reads the default category's.
    g_previousFilter = QLoggingCategory::installFilter(enableDefaultDebug);
    g_previousHandler = qInstallMessageHandler(captureMessages);
}

void TestDuridApi::cleanupTestCase()
{
    qInstallMessageHandler(g_previousHandler);
    QLoggingCategory::installFilter(g_previousFilter);
}

void TestDuridApi::init()
{
    m_view = new QWebView;
    m_view->settings()->setAttribute(QWebSettings::JavascriptEnabled, true);
    // cleanup has no delete for the bridge: it is handed the view here and goes with it.
    m_api = new DuridApi(m_view);
    m_receiver = new Receiver;
    QWebFrame* frame = m_view->page()->mainFrame();
    // Connected before the first load, because the frame emits this signal while it prepares a
    // document for scripts; a later connection would leave the first page without api. The lambda
    // reads m_api when it runs, and the object stays owned by C++, so a page that goes away does
    // not delete it.
    QObject::connect(frame, &QWebFrame::javaScriptWindowObjectCleared, m_view,
                     [this, frame] { frame->addToJavaScriptWindowObject(QStringLiteral("api"), m_api); });
    loadPage(QStringLiteral("<p id='first'>first page</p>"));
}

void TestDuridApi::cleanup()
{
    delete m_view;
    delete m_receiver;
    m_view = nullptr;
    m_api = nullptr;
    m_receiver = nullptr;
}

void TestDuridApi::loadPage(const QString& body)
{
    // The spy exists before setHtml, since the load can finish inside that call. Waiting for a
    // second signal would then time out, hence the check for an already recorded one.
    QSignalSpy finished(m_view, &QWebView::loadFinished);
    m_view->setHtml(QStringLiteral("<html><body>") + body + QStringLiteral("</body></html>"),
                    QUrl(QStringLiteral("http://127.0.0.1/txt/index.htm")));
    if (finished.isEmpty())
        QVERIFY(finished.wait(5000));
}

QVariant TestDuridApi::run(const QString& script)
{
    return m_view->page()->mainFrame()->evaluateJavaScript(script);
}

void TestDuridApi::eighteenSignalsInOrder()
{
    const QStringList expected = {"addMusicWithFolder(QString)",
                                  "addMusic(QString)",
                                  "addMusicDownload(QString)",
                                  "addMusicSingleDownload(QString)",
                                  "appendMusicToListWidthFolder(QString)",
                                  "appendMusicToList(QString)",
                                  "addRadio(QString)",
                                  "addCollectMusic(QString)",
                                  "addCollectRadio(QString)",
                                  "addGuangZhuAuthor(QString)",
                                  "signal_updateUser(QString)",
                                  "signal_loginUser(QString)",
                                  "addCollectMusicZJ(QString)",
                                  "signal_loadUser(QString)",
                                  "signal_loadUserHYpwd(QString)",
                                  "signal_loadUserVip(QString)",
                                  "signal_loadUserPCID(QString)",
                                  "signal_loadUserHomeID(QString)"};
    const QMetaObject& meta = DuridApi::staticMetaObject;
    QStringList signalList;
    QStringList answering;
    // Starting at methodOffset leaves out the methods inherited from QObject, such as the signal
    // destroyed. moc lists signals in declaration order, so the comparison below also fails when
    // two of them change places.
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        const QMetaMethod method = meta.method(i);
        if (method.methodType() == QMetaMethod::Signal) {
            signalList << QString::fromLatin1(method.methodSignature());
            if (method.returnType() == QMetaType::QString)
                answering << QString::fromLatin1(method.name());
        }
    }
    QCOMPARE(signalList, expected);
    QCOMPARE(answering, QStringList({"signal_loadUser", "signal_loadUserHYpwd", "signal_loadUserVip",
                                     "signal_loadUserPCID", "signal_loadUserHomeID"}));
    QVERIFY(meta.indexOfSlot("os_foo(QString)") >= 0);
}

void TestDuridApi::everySignalReachesItsSlot_data()
{
    QTest::addColumn<QString>("signalName");
    const char* names[] = {"addMusicWithFolder",
                           "addMusic",
                           "addMusicDownload",
                           "addMusicSingleDownload",
                           "appendMusicToListWidthFolder",
                           "appendMusicToList",
                           "addRadio",
                           "addCollectMusic",
                           "addCollectRadio",
                           "addGuangZhuAuthor",
                           "signal_updateUser",
                           "signal_loginUser",
                           "addCollectMusicZJ",
                           "signal_loadUser",
                           "signal_loadUserHYpwd",
                           "signal_loadUserVip",
                           "signal_loadUserPCID",
                           "signal_loadUserHomeID"};
    for (const char* name : names)
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestDuridApi::everySignalReachesItsSlot()
{
    QFETCH(QString, signalName);
    const QMetaObject& meta = DuridApi::staticMetaObject;
    const QMetaMethod signal = meta.method(meta.indexOfSignal((signalName + "(QString)").toLatin1()));
    QVERIFY(signal.isValid());
    // The return type picks the slot: a signal that returns QString goes to answer, the others to
    // take, which returns nothing.
    const bool answers = signal.returnType() == QMetaType::QString;
    const QMetaObject& receiverMeta = Receiver::staticMetaObject;
    const QMetaMethod slot =
        receiverMeta.method(receiverMeta.indexOfSlot(answers ? "answer(QString)" : "take(QString)"));
    QVERIFY(QObject::connect(m_api, signal, m_receiver, slot));

    // Non-ASCII text, quotes, braces, percent escapes and a backslash travel unchanged.
    const QString text = QStringLiteral("[{\"a\":\"12\",\"b\":\"%E5%A4%9C\"}] 夜店 'q' \\ %41");
    QString literal = text;
    // Backslashes are doubled before the quotes get theirs. In the other order 'q' would first
    // become \'q\' and then \\'q\\', and the quote would end the script's string early.
    literal.replace("\\", "\\\\").replace("'", "\\'");
    // One arg call with both values replaces the markers in a single pass, so %41 or %E5 inside
    // the text is not mistaken for a marker.
    run(QStringLiteral("window.result = api.%1('%2');").arg(signalName, literal));
    QCOMPARE(m_receiver->lastSignal, signalName);
    QCOMPARE(m_receiver->lastText, text);
    QCOMPARE(m_receiver->calledOn, QThread::currentThread());
}

void TestDuridApi::answeringSignalsReturnTheSlotsText_data()
{
    QTest::addColumn<QString>("signalName");
    for (const char* name : {"signal_loadUser", "signal_loadUserHYpwd", "signal_loadUserVip",
                             "signal_loadUserPCID", "signal_loadUserHomeID"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestDuridApi::answeringSignalsReturnTheSlotsText()
{
    QFETCH(QString, signalName);
    const QMetaObject& meta = DuridApi::staticMetaObject;
    const QMetaMethod signal = meta.method(meta.indexOfSignal((signalName + "(QString)").toLatin1()));
    const QMetaMethod slot =
        Receiver::staticMetaObject.method(Receiver::staticMetaObject.indexOfSlot("answer(QString)"));
    // A direct connection runs the slot inside the emit, which is what lets its return value
    // travel back to the script; a queued one would give the page an empty text.
    QVERIFY(QObject::connect(m_api, signal, m_receiver, slot, Qt::DirectConnection));
    const QVariant answer = run(QStringLiteral("api.%1('名字');").arg(signalName));
    QCOMPARE(answer.toString(), QStringLiteral("answer of %1 to 名字").arg(signalName));
}

void TestDuridApi::unservedSignalAnswersEmpty_data()
{
    answeringSignalsReturnTheSlotsText_data();
}

void TestDuridApi::unservedSignalAnswersEmpty()
{
    QFETCH(QString, signalName);
    // Nothing is connected, so the emit yields a default QString. The comparison is made in the
    // script with ===, because null or undefined could also look empty after toString in C++.
    const QVariant answer = run(QStringLiteral("api.%1('') === '' ? 'empty' : 'other';").arg(signalName));
    QCOMPARE(answer.toString(), QStringLiteral("empty"));
}

void TestDuridApi::apiIsThereAgainAfterNavigation()
{
    QCOMPARE(run(QStringLiteral("typeof api")).toString(), QStringLiteral("object"));
    // Connected once, before both navigations: the answers below show that the same bridge object
    // is published again, with its connections intact.
    QVERIFY(QObject::connect(m_api, &DuridApi::signal_loadUser, m_receiver, &Receiver::answer));
    // A new document, and one reached through a link.
    loadPage(QStringLiteral("<a id='next' href='about:blank'>next</a>"));
    QCOMPARE(run(QStringLiteral("typeof api")).toString(), QStringLiteral("object"));
    QCOMPARE(run(QStringLiteral("api.signal_loadUser('x')")).toString(),
             QStringLiteral("answer of signal_loadUser to x"));
    QSignalSpy finished(m_view, &QWebView::loadFinished);
    run(QStringLiteral("window.location.href = 'about:blank';"));
    QVERIFY(finished.wait(5000));
    QCOMPARE(m_view->url(), QUrl(QStringLiteral("about:blank")));
    QCOMPARE(run(QStringLiteral("typeof api")).toString(), QStringLiteral("object"));
    QCOMPARE(run(QStringLiteral("api.signal_loadUser('y')")).toString(),
             QStringLiteral("answer of signal_loadUser to y"));
}

void TestDuridApi::osFooWritesOneDebugLine()
{
    QSignalSpy anySignal(m_api, &DuridApi::addMusic);
    // Drops lines collected by earlier tests or page loads, so that the list must hold exactly the
    // one line.
    g_debugLines.clear();
    run(QStringLiteral("api.os_foo('x');"));
    QCOMPARE(g_debugLines, QStringList({"foo called, it want's it's bar back--x"}));
    QCOMPARE(anySignal.count(), 0);
}

QTEST_MAIN(TestDuridApi)
#include "test_duridapi.moc"
