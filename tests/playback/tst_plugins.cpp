// The plug-in registries with the test plug-ins (a play-list format, a general
// plug-in, a file dialog that answers without a window) and one file in each
// folder that is not a plug-in; the remote play-list download against the
// stand-in site.

#include "filedialog.h"
#include "filedialogfactory.h"
#include "general.h"
#include "generalfactory.h"
#include "playbacktestsupport.h"
#include "playlistdownloader.h"
#include "playlistformat.h"
#include "playlistmanager.h"
#include "playlistmodel.h"
#include "playlistparser.h"
#include "playlisttitlebar.h"
#include "plumo.h"
#include "standinsite.h"

#include <QDialog>
#include <QDir>
#include <QPointer>
#include <QSettings>
#include <QSignalSpy>
#include <QWidget>
#include <QtTest>

namespace
{

// Gathers warnings from initTestCase() onwards and is not cleared between tests, so a count taken
// in a later test includes what earlier tests caused.
QStringList g_warnings;
// Null until initTestCase() stores what qInstallMessageHandler() returned. collectWarnings() calls
// it without a check, so that function must be installed through that assignment.
QtMessageHandler g_previousHandler = nullptr;

// Keeps a copy of warnings and hands messages of all types on to the handler that was there
// before, so the test log still shows them.
void collectWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg)
        g_warnings << message;
    g_previousHandler(type, context, message);
}

// The prefix is the name a registry puts before its warnings, such as "General: ", so one
// registry's junk file can be counted apart from the others'.
int warningsStartingWith(const QString& prefix)
{
    int count = 0;
    // qAsConst() keeps the range-for from detaching, and so copying, the shared list.
    for (const QString& warning : qAsConst(g_warnings))
        count += warning.startsWith(prefix) ? 1 : 0;
    return count;
}

} // namespace

// FileDialog::popup() takes a receiver and a SLOT() string, so the chosen files need a QObject
// with a real slot to arrive at.
class FilesReceiver : public QObject
{
    Q_OBJECT
public:
    // One entry per call of take(). A cancelled dialog shows up as an empty list in here, which
    // differs from no call at all.
    QList<QStringList> received;
public slots:
    void take(const QStringList& files) { received << files; }
};

// QtTest runs these slots in the order they are declared, and the order matters: registries, the
// settings file, environment variables and the site's routes carry over from one test to the next.
// generalSettingsBeforeCreateAreNotShown() has to stay ahead of the tests that call
// General::create().
class TestPlugins : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void formatsLoadBesideAJunkFile();
    void findByPath_data();
    void findByPath();
    void findByUrlAndMime();

    void generalSettingsBeforeCreateAreNotShown();
    void generalPluginsLoadBesideAJunkFile();
    void generalEnableAndSettings();
    void generalObjectsFollowTheirParent();

    void fileDialogsLoadBesideAJunkFile();
    void fileDialogChoice_data();
    void fileDialogChoice();
    void popupUpdatesTheLastFolder_data();
    void popupUpdatesTheLastFolder();
    void popupReachesOnlyTheLatestReceiver();
    void deletedDialogIsNeverUsed();
    void addFilesDialogWaitsForTheFormats();

    void downloaderAnswers_data();
    void downloaderAnswers();
    void downloaderGivesUpOnASilentSite();
    void downloaderWithoutAFormatAsksNothing();

private:
    // Shared by the downloader tests. Its routes and request count outlive a test, so tests that
    // look at the count depend on clearRequests() having been called.
    StandInSite m_site;
};

void TestPlugins::initTestCase()
{
    // Installed before a registry is first asked for its plug-ins: the junk-file warnings come
    // once, at loading, and would be missed by a later handler.
    g_previousHandler = qInstallMessageHandler(collectWarnings);
    QVERIFY(PlaybackTest::installTestPlugins(QDir::currentPath() + QStringLiteral("/plugins")));
    // The registries must look in the very folder just filled, or the tests below would examine
    // other plug-ins or none.
    QCOMPARE(Plumo::pluginsPath(), QDir::currentPath() + QStringLiteral("/plugins"));
    QVERIFY(m_site.isListening());
}

void TestPlugins::formatsLoadBesideAJunkFile()
{
    const QList<PlayListFormat*> formats = PlayListParser::formats();
    QCOMPARE(formats.size(), 1);
    QCOMPARE(formats.first()->properties().shortName, QStringLiteral("tpl"));
    QCOMPARE(PlayListParser::nameFilters(), QStringList{"*.tpl"});
    // The junk file costs one warning and no format. The count must still be 1 after the second
    // formats() call, which shows that the folder is not gone through again.
    QCOMPARE(warningsStartingWith(QStringLiteral("PlayListParser: ")), 1);
    PlayListParser::formats(); // loaded once
    QCOMPARE(warningsStartingWith(QStringLiteral("PlayListParser: ")), 1);
}

void TestPlugins::findByPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("found");
    QTest::newRow("a full path with the extension") << "/home/me/lists/party.tpl" << true;
    QTest::newRow("capital letters") << "/home/me/PARTY.TPL" << true;
    // "tpl8" starts with "tpl", so this row fails if the extension is compared as a prefix or
    // searched for inside the name.
    QTest::newRow("a longer extension") << "/home/me/party.tpl8" << false;
    QTest::newRow("another format") << "/home/me/party.m3u" << false;
}

void TestPlugins::findByPath()
{
    QFETCH(QString, path);
    QFETCH(bool, found);
    QCOMPARE(PlayListParser::findByPath(path) != nullptr, found);
}

void TestPlugins::findByUrlAndMime()
{
    PlayListFormat* format = PlayListParser::findByPath(QStringLiteral("a.tpl"));
    QVERIFY(format);
    // The URL's path decides, not its query: "a.tpl?token=1" matches, while "a.mp3?list=a.tpl"
    // does not, although its text ends in ".tpl".
    QCOMPARE(PlayListParser::findByUrl(QUrl(QStringLiteral("http://127.0.0.1/lists/a.tpl?token=1"))), format);
    QVERIFY(!PlayListParser::findByUrl(QUrl(QStringLiteral("http://127.0.0.1/a.mp3?list=a.tpl"))));
    QCOMPARE(PlayListParser::findByMime(QStringLiteral("audio/x-plumo-test-list")), format);
    // Content types are compared with case, unlike the extensions in findByPath().
    QVERIFY(!PlayListParser::findByMime(QStringLiteral("AUDIO/X-PLUMO-TEST-LIST")));
}

void TestPlugins::generalSettingsBeforeCreateAreNotShown()
{
    const QList<GeneralFactory*> factories = General::factories();
    QCOMPARE(factories.size(), 1);
    General::showSettings(factories.first(), nullptr);
    // Deferred deletes normally wait for the event loop, which does not run here. Delivering them
    // now keeps a dialog already given to deleteLater() from being found below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // topLevelWidgets() lists hidden windows too, so this checks that no settings dialog is left
    // at all, not just that none is visible.
    for (QWidget* widget : QApplication::topLevelWidgets())
        QVERIFY(widget->objectName() != QLatin1String("test_general_settings"));
}

void TestPlugins::generalPluginsLoadBesideAJunkFile()
{
    const QList<GeneralFactory*> factories = General::factories();
    QCOMPARE(factories.size(), 1);
    // Still 1 although the test before has already called factories(): the folder is read once
    // here as well.
    QCOMPARE(warningsStartingWith(QStringLiteral("General: ")), 1);
    QVERIFY(General::file(factories.first())
                .startsWith(QDir::currentPath() + QStringLiteral("/plugins/General/")));
    // No test up to this point has called setEnabled(), so this is the state a plug-in has before
    // a choice is made.
    QVERIFY(General::isEnabled(factories.first()));
}

void TestPlugins::generalEnableAndSettings()
{
    GeneralFactory* factory = General::factories().first();
    QObject parent;
    General::create(&parent);
    // A QPointer turns null when its object is deleted, which lets the checks below ask whether
    // the old object is gone without touching freed memory.
    QPointer<QObject> object = parent.findChild<QObject*>(QStringLiteral("test_general_object"));
    QVERIFY(object);
    General::create(&parent); // a second call changes nothing
    QCOMPARE(parent.findChildren<QObject*>(QStringLiteral("test_general_object")).size(), 1);

    General::setEnabled(factory, false);
    // No event loop runs in between, so the object must be gone by the time setEnabled() returns.
    QVERIFY(!object);
    {
        QSettings settings(Plumo::configFile(), QSettings::IniFormat);
        QCOMPARE(settings.value(QStringLiteral("General/enabled_plugins")).toStringList(), QStringList());
    }
    General::setEnabled(factory, true);
    // Enabling twice must not store the name twice: the list read back below has a single
    // "test_general".
    General::setEnabled(factory, true);
    object = parent.findChild<QObject*>(QStringLiteral("test_general_object"));
    QVERIFY(object);
    {
        QSettings settings(Plumo::configFile(), QSettings::IniFormat);
        QCOMPARE(settings.value(QStringLiteral("General/enabled_plugins")).toStringList(),
                 QStringList{"test_general"});
    }

    // An accepted settings dialog makes the plug-in's object anew.
    General::showSettings(factory, nullptr);
    // The pointer still refers to the object from before the dialog. Null here proves that one was
    // deleted, and the count of 1 below that a single new one took its place.
    QVERIFY(!object);
    QCOMPARE(parent.findChildren<QObject*>(QStringLiteral("test_general_object")).size(), 1);
}

void TestPlugins::generalObjectsFollowTheirParent()
{
    GeneralFactory* factory = General::factories().first();
    {
        // The block ends this parent's life, and its child's with it, before the registry is used
        // again.
        QObject first;
        General::create(&first);
        QCOMPARE(first.findChildren<QObject*>(QStringLiteral("test_general_object")).size(), 1);
    }
    // The objects went with their parent: nothing refers to them any more.
    General::setEnabled(factory, false);
    // Switching off and on while no parent is alive must neither delete the dead object again nor
    // keep create() from accepting a new parent. A second create() under a living parent changes
    // nothing, as the test above shows.
    General::setEnabled(factory, true);
    QObject second;
    General::create(&second);
    QCOMPARE(second.findChildren<QObject*>(QStringLiteral("test_general_object")).size(), 1);
}

void TestPlugins::fileDialogsLoadBesideAJunkFile()
{
    const QList<FileDialogFactory*> factories = FileDialog::factories();
    // The built-in dialog comes first and the plug-in second. Later tests pick the plug-in with
    // factories().at(1), so they depend on this order.
    QCOMPARE(factories.size(), 2);
    QCOMPARE(factories.at(0)->properties().shortName, QStringLiteral("qt_dialog"));
    QCOMPARE(factories.at(1)->properties().shortName, QStringLiteral("answering_dialog"));
    // The built-in dialog comes from no plug-in file, hence the empty path.
    QCOMPARE(FileDialog::file(factories.at(0)), QString());
    QVERIFY(FileDialog::file(factories.at(1)).endsWith(QStringLiteral(".so")));
    QCOMPARE(warningsStartingWith(QStringLiteral("FileDialog: ")), 1);
}

void TestPlugins::fileDialogChoice_data()
{
    QTest::addColumn<QString>("chosen"); // the INI value; "-" removes it
    QTest::addColumn<QString>("className");
    QTest::newRow("no value gives the built-in dialog") << "-"
                                                        << "QtFileDialog";
    QTest::newRow("the plug-in by its short name") << "answering_dialog"
                                                   << "AnsweringFileDialog";
    // A name left in the settings by a plug-in that is no longer there must still give a usable
    // dialog.
    QTest::newRow("an unknown name falls back to the built-in dialog") << "nothing_like_it"
                                                                       << "QtFileDialog";
}

void TestPlugins::fileDialogChoice()
{
    QFETCH(QString, chosen);
    QFETCH(QString, className);
    {
        // The block destroys the settings object, which writes the value out, before instance() is
        // asked. Rows after the first also need instance() to notice that the choice has changed
        // since the last call.
        QSettings settings(Plumo::configFile(), QSettings::IniFormat);
        if (chosen == QLatin1String("-"))
            settings.remove(QStringLiteral("FileDialog"));
        else
            settings.setValue(QStringLiteral("FileDialog"), chosen);
    }
    FileDialog* dialog = FileDialog::instance();
    QVERIFY(dialog);
    QCOMPARE(QString::fromLatin1(dialog->metaObject()->className()), className);
    // While the choice stays the same, the same object is handed out again.
    QCOMPARE(FileDialog::instance(), dialog);
    for (FileDialogFactory* factory : FileDialog::factories()) {
        // Matches in the plug-in row alone; "-" and the unknown name are no factory's short name.
        if (factory->properties().shortName == chosen)
            QVERIFY(FileDialog::isEnabled(factory));
    }
}

void TestPlugins::popupUpdatesTheLastFolder_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("chosen");
    QTest::addColumn<QString>("lastDir");
    QTest::newRow("files: the folder that holds the first")
        << 4 << QStringList{"/music/a/one.wav", "/music/a/two.wav"} << "/music/a";
    // The slash must not count as an empty last part: "/music/folder/" gives "/music", the place
    // where the folder was picked, and not "/music/folder".
    QTest::newRow("a folder with a trailing slash: its parent")
        << 3 << QStringList{"/music/folder/"} << "/music";
    QTest::newRow("cancelled: nothing changes") << 4 << QStringList() << "/start";
}

void TestPlugins::popupUpdatesTheLastFolder()
{
    QFETCH(int, mode);
    QFETCH(QStringList, chosen);
    QFETCH(QString, lastDir);
    // Chooses the dialog that answers from environment variables, so no window waits for a user.
    FileDialog::setEnabled(FileDialog::factories().at(1));
    if (mode == 3) {
        qputenv("PLUMO_TEST_DIALOG_FOLDER", chosen.value(0).toLocal8Bit());
        // Emptied because the variable outlives a row: the files of the row before would otherwise
        // still be set while a folder is asked for.
        qputenv("PLUMO_TEST_DIALOG_FILES", QByteArray());
    } else {
        // Several files travel in one variable, separated by semicolons. The cancelled row has an
        // empty list, so it sets an empty value.
        qputenv("PLUMO_TEST_DIALOG_FILES", chosen.join(QLatin1Char(';')).toLocal8Bit());
    }
    QString last = QStringLiteral("/start");
    FilesReceiver receiver;
    FileDialog::popup(nullptr, mode, &last, &receiver, SLOT(take(QStringList)), QStringLiteral("Add"),
                      QStringLiteral("Audio (*.wav);;All (*)"));
    // Checked without waiting, so the plug-in's answer must arrive within popup(). Cancelling also
    // calls the slot once, with an empty list, while the last folder stays "/start".
    QCOMPARE(receiver.received.size(), 1);
    QCOMPARE(receiver.received.first(), chosen);
    QCOMPARE(last, lastDir);
}

void TestPlugins::popupReachesOnlyTheLatestReceiver()
{
    FileDialog::setEnabled(FileDialog::factories().at(1));
    qputenv("PLUMO_TEST_DIALOG_FILES", QByteArray("/x/first.wav"));
    QString lastA;
    QString lastB;
    FilesReceiver a;
    FilesReceiver b;
    FileDialog::popup(nullptr, 0, &lastA, &a, SLOT(take(QStringList)));
    qputenv("PLUMO_TEST_DIALOG_FILES", QByteArray("/y/second.wav"));
    // The second popup() has to replace the first one's receiver and folder pointer. If the old
    // connection stayed, `a` would also get "/y/second.wav" and hold two entries.
    FileDialog::popup(nullptr, 2, &lastB, &b, SLOT(take(QStringList)));
    QCOMPARE(a.received, QList<QStringList>{QStringList{"/x/first.wav"}});
    QCOMPARE(b.received, QList<QStringList>{QStringList{"/y/second.wav"}});
    QCOMPARE(lastA, QStringLiteral("/x"));
    QCOMPARE(lastB, QStringLiteral("/y"));
}

void TestPlugins::deletedDialogIsNeverUsed()
{
    FileDialog::setEnabled(FileDialog::factories().at(1));
    qputenv("PLUMO_TEST_DIALOG_FILES", QByteArray("/z/song.wav"));
    QString last;
    FilesReceiver receiver;
    auto* window = new QWidget;
    FileDialog::popup(window, 4, &last, &receiver, SLOT(take(QStringList)));
    QPointer<FileDialog> first = FileDialog::instance();
    // The dialog belongs to the window it was opened for, so it can be destroyed from outside
    // FileDialog.
    QCOMPARE(first->parent(), window);
    delete window; // takes the dialog with it
    QVERIFY(!first);
    // Must make a new dialog instead of using the deleted one. The receiver then holds two
    // answers, one from before the window went and one from after.
    FileDialog::popup(nullptr, 4, &last, &receiver, SLOT(take(QStringList)));
    QCOMPARE(receiver.received.size(), 2);
    QVERIFY(FileDialog::instance());
}

void TestPlugins::addFilesDialogWaitsForTheFormats()
{
    // The add-files dialog's filters come from the core's format tables, whose
    // first use builds FFmpeg's tables (a module load): they are read on the
    // pool, so the call returns before the dialog opens, and the chosen files
    // then reach the list on show.
    QVERIFY(PlaybackTest::openTestStore());
    FileDialog::setEnabled(FileDialog::factories().at(1));
    const QString folder = QDir::currentPath() + QStringLiteral("/chosen");
    QVERIFY(QDir().mkpath(folder));
    const QString song = folder + QStringLiteral("/one.wav");
    QVERIFY(PlaybackTest::writeWave(song, 200));
    qputenv("PLUMO_TEST_DIALOG_FILES", song.toLocal8Bit());
    PlayListManager lists(nullptr);
    PlayListModel* shown = lists.selectedPlayList();
    QVERIFY(shown);
    // Taken before the call because the check at the end is on growth by one song, not on a fixed
    // size.
    const int before = shown->count();
    // Starts non-empty so that the clearing checked right after the call can be seen.
    QString last = QStringLiteral("/start");
    PlayListTitleBar::addSongsToShownList(false, &last);
    QCOMPARE(last, QString()); // cleared; the dialog has not answered yet
    // Waits with the event loop running, which the answer from the pool needs. The minute is an
    // upper limit for a slow first load; the wait ends as soon as the folder is set.
    QTRY_COMPARE_WITH_TIMEOUT(last, folder, 60000);
    // Waited for separately, since the song may reach the list later than the folder is stored.
    QTRY_COMPARE_WITH_TIMEOUT(shown->count(), before + 1, 60000);
}

void TestPlugins::downloaderAnswers_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("entries"); // empty: an error is expected
    QTest::addColumn<QString>("error");

    // Entries come back as written in the list: "one.wav" is not resolved against the list's
    // address, and the "# list" line is dropped.
    QTest::newRow("a list claimed by its path")
        << "/lists/a.tpl" << QStringList{"one.wav", "http://h/two.mp3"} << QString();
    QTest::newRow("a list claimed by its content type")
        << "/lists/typed.tpl" << QStringList{"typed.wav"} << QString();
    QTest::newRow("a relative redirect is followed")
        << "/lists/moved.tpl" << QStringList{"one.wav", "http://h/two.mp3"} << QString();
    QTest::newRow("a redirect to the same target is read as it is")
        << "/lists/self.tpl" << QStringList{"from-redirect.wav"} << QString();
    QTest::newRow("a redirect loop ends") << "/lists/loop1.tpl" << QStringList() << "Too many redirects";
    QTest::newRow("a missing list is an error") << "/lists/missing.tpl" << QStringList() << "(203)";
    QTest::newRow("a redirect to a local file is refused")
        << "/lists/local.tpl" << QStringList() << "Unsupported redirect";
    QTest::newRow("an endless answer is cut off")
        << "/lists/huge.tpl" << QStringList() << "Playlist too large";
}

void TestPlugins::downloaderAnswers()
{
    QFETCH(QString, path);
    QFETCH(QStringList, entries);
    QFETCH(QString, error);

    // The routes are set anew for each row, including the ones that row does not ask for, so a row
    // can also be run alone.
    m_site.setReply("/lists/a.tpl", "# list\none.wav\nhttp://h/two.mp3\n", 200, "text/plain");
    m_site.setReply("/lists/typed.tpl", "typed.wav\n", 200, "audio/x-plumo-test-list");
    // Answers 302 with a Location header. Just the self-redirect passes a body, since there the
    // body itself is what must be read as the list.
    const auto redirect = [this](const char* path, const char* location,
                                 const QByteArray& body = QByteArray()) {
        StandInSite::Route route;
        route.status = 302;
        route.headers << StandInSite::Header("Location", location);
        if (!body.isEmpty()) {
            route.contentType = "text/plain";
            route.body = body;
        }
        m_site.setRoute("*", path, route);
    };
    // Relative to "/lists/moved.tpl" this means "/lists/a.tpl", so the row expects that list's two
    // entries.
    redirect("/lists/moved.tpl", "a.tpl");
    redirect("/lists/self.tpl", "/lists/self.tpl", "from-redirect.wav\n");
    redirect("/lists/loop1.tpl", "/lists/loop2.tpl");
    redirect("/lists/loop2.tpl", "/lists/loop1.tpl");
    // A real, readable list, so that the refusal comes from the kind of address and not from a
    // file that cannot be opened.
    QFile local(QDir::current().absoluteFilePath(QStringLiteral("local.tpl")));
    QVERIFY(local.open(QIODevice::WriteOnly));
    local.write("secret.wav\n");
    local.close();
    redirect("/lists/local.tpl", QUrl::fromLocalFile(local.fileName()).toEncoded().constData());
    // One byte over the limit, the smallest answer that has to be cut off.
    m_site.setReply("/lists/huge.tpl", QByteArray(PlayListDownloader::MaxListBytes + 1, 'x'), 200,
                    "text/plain");

    PlayListDownloader downloader;
    QSignalSpy done(&downloader, &PlayListDownloader::done);
    QSignalSpy failed(&downloader, &PlayListDownloader::error);
    downloader.start(m_site.url(path));
    // Waits for either signal, so an unexpected outcome fails at the checks below at once instead
    // of running into the timeout.
    QTRY_VERIFY_WITH_TIMEOUT(done.count() + failed.count() > 0, 10000);
    if (error.isEmpty()) {
        QCOMPARE(failed.count(), 0);
        QCOMPARE(done.first().first().toStringList(), entries);
    } else {
        QCOMPARE(done.count(), 0);
        QVERIFY2(failed.first().first().toString().contains(error),
                 qPrintable(failed.first().first().toString()));
    }
    // Bounds the requests of one row, which matters for the redirect loop: loop1 and loop2 point
    // at each other and would otherwise go on without end.
    QVERIFY(m_site.requestCount() <= 12);
    // Resets the count for the next row. A failed check above returns early and skips this.
    m_site.clearRequests();
}

void TestPlugins::downloaderGivesUpOnASilentSite()
{
    StandInSite::Route silent;
    silent.fault = StandInSite::Fault::NeverAnswer;
    m_site.setRoute("*", "/lists/silent.tpl", silent);
    PlayListDownloader downloader;
    // Far below the 5000 ms waited for the error, so the downloader's own timeout is what ends the
    // transfer.
    downloader.setTransferTimeout(300);
    QSignalSpy done(&downloader, &PlayListDownloader::done);
    QSignalSpy failed(&downloader, &PlayListDownloader::error);
    downloader.start(m_site.url(QStringLiteral("/lists/silent.tpl")));
    QVERIFY(failed.wait(5000));
    QCOMPARE(done.count(), 0);
    m_site.clearRequests();
}

void TestPlugins::downloaderWithoutAFormatAsksNothing()
{
    // Earlier tests may have left requests behind, and the check at the end is for exactly none.
    m_site.clearRequests();
    PlayListDownloader downloader;
    QSignalSpy done(&downloader, &PlayListDownloader::done);
    const QUrl url = m_site.url(QStringLiteral("/songs/a.mp3"));
    downloader.start(url);
    // Checked straight after start(), so done() must be emitted within that call. With no format
    // for ".mp3", the address itself is the single entry.
    QCOMPARE(done.count(), 1);
    QCOMPARE(done.first().first().toStringList(), QStringList{url.toString()});
    // Runs the event loop for a moment so that a request sent late would still be counted.
    QTest::qWait(50);
    QCOMPARE(m_site.requestCount(), 0);
}

// With Qt Widgets in the build, this main() creates a QApplication, which the windows and dialogs
// above need.
QTEST_MAIN(TestPlugins)
#include "tst_plugins.moc"
