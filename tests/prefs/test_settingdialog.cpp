// The options dialog offscreen: what it shows, the one statement "保存" writes
// and what comes back after a restart, a save that cannot be written, the
// autostart entry, the folder pickers and the manual version check against
// the stand-in site.

#include "entity_setting.h"
#include "entity_user.h"
#include "globals.h"
#include "localdatabase.h"
#include "plumoresources.h"
#include "popupwidget.h"
#include "prefstestsupport.h"
#include "pushbutton.h"
#include "settingdialog.h"
#include "siteconfig.h"
#include "siterequest.h"
#include "standinsite.h"
#include "startup.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTabWidget>
#include <QtTest>

namespace
{

// versionCheck() serves a reply only at the first path, while testAccountsReadTheTestDocument()
// serves both and counts the requests at each to tell which document was read.
const QByteArray kVersionDocument = "/update/update-new.xml";
const QByteArray kTestVersionDocument = "/update2/update-new.xml";

// Every call uses its own query on the store's open connection and hands back only whether the
// statement ran. Setup wraps it in QVERIFY, while cleanup() ignores the result.
bool runSql(const QString& statement)
{
    QSqlQuery q(database->connection);
    return q.exec(statement);
}

// Counts the rows the trigger from initTestCase() has added. The table is never emptied and init()
// itself updates the row, so only the difference between two calls means anything. A failed query
// gives -1, which cannot be taken for "no updates".
int countSettingUpdates()
{
    QSqlQuery q(database->connection);
    if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM test_setting_updates")) || !q.next())
        return -1;
    return q.value(0).toInt();
}

// A file that does not open gives a null string, so a missing entry fails the checks on its text
// instead of stopping the test here.
QString autostartText()
{
    QFile file(SettingDialog::autostartFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

// The columns the dialog writes, read back from the row.
QStringList optionColumns()
{
    // The order matters: rowOptions() returns its values in this order, and
    // savesInOneStatementAndComesBackAfterARestart() compares them by position with a list written
    // out by hand.
    return {QStringLiteral("login_start"),
            QStringLiteral("close_exit"),
            QStringLiteral("news_showing"),
            QStringLiteral("auto_start"),
            QStringLiteral("default_player"),
            QStringLiteral("voice_option"),
            QStringLiteral("option_in"),
            QStringLiteral("option_out"),
            QStringLiteral("download_folder"),
            QStringLiteral("cache_folder"),
            QStringLiteral("auto_cache"),
            QStringLiteral("auto_cache_size"),
            QStringLiteral("download_thread_count")};
}

// Reads from the database, not from currentSetting, so a snapshot taken before an action and
// compared afterwards shows whether the stored row changed, whatever the mirror holds.
QStringList rowOptions()
{
    QStringList values;
    for (const QString& column : optionColumns())
        values << readSettingValue(database, column);
    return values;
}

// Clicks a check box or radio button on its text.
void click(QAbstractButton* button)
{
    // These buttons react only over their indicator and text. A layout can stretch them far wider
    // than that, and the default click in the centre could then miss, so the click goes 8 pixels
    // from the left edge at half height.
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(8, button->height() / 2));
}

QString pgVersion(int version)
{
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"utf-8\"?><update><PGversion>%1</PGversion></update>")
        .arg(version);
}

} // namespace

// Qt Test runs the slots in the order of declaration and calls each "_data" slot once before its
// partner. init() and cleanup() surround every data row, so each row gets a reset settings row and
// a new m_dialog. Tests that need a dialog filled from other values build a second one on the
// stack.
class TestSettingDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void showsTheStoredValues_data();
    void showsTheStoredValues();
    void savesInOneStatementAndComesBackAfterARestart();
    void numberFields_data();
    void numberFields();
    void cacheSizeCheck_data();
    void cacheSizeCheck();
    void downloadFolderMirror_data();
    void downloadFolderMirror();
    void aSaveThatIsNotWrittenChangesNothing();
    void anUnusableDownloadFolderIsRefused_data();
    void anUnusableDownloadFolderIsRefused();
    void closeKeepsTheOldValues_data();
    void closeKeepsTheOldValues();
    void autostartEntryWrittenAndRemoved();
    void autostartEntryText_data();
    void autostartEntryText();
    void folderPickers_data();
    void folderPickers();
    void versionCheck_data();
    void versionCheck();
    void testAccountsReadTheTestDocument();
    void paintsTheSkinBand();

private:
    // The assignments go into the UPDATE as raw SQL, so texts need their own quotes. Columns left
    // out keep the values init() gave them.
    void storeOptions(const QString& assignments);

    // Listens for the whole run; cleanup() only empties its replies and its request log.
    StandInSite m_site;
    // A QPointer turns null if the dialog is destroyed elsewhere, and deleting null in cleanup()
    // is then harmless.
    QPointer<SettingDialog> m_dialog;
};

void TestSettingDialog::initTestCase()
{
    initPlumoResources();
    qApp->setStyleSheet(applicationStyleSheet());
    // Checked before the next line, because host and port are of use only once the site listens.
    QVERIFY(m_site.isListening());
    pointAllSiteHostsAt(m_site.host(), m_site.port());
    // Three seconds lies below the five that QTRY_VERIFY waits by default, so the reply limit is
    // reached before the test's own patience ends.
    setSiteReplyTimeoutMs(3000);
    QVERIFY(PrefsTest::openStore());
    // Counts the statements that change the row.
    QVERIFY(runSql(QStringLiteral("CREATE TABLE test_setting_updates (n INTEGER)")));
    // SQLite fires the trigger once for each updated row, after the change. The setting table has
    // to exist by now, so this follows openStore(). The trigger stays for the whole run.
    QVERIFY(runSql(QStringLiteral("CREATE TRIGGER test_count_updates AFTER UPDATE ON setting "
                                  "BEGIN INSERT INTO test_setting_updates VALUES (1); END")));
}

void TestSettingDialog::init()
{
    // The common starting point: data rows name only what differs from it, and later checks for 2
    // threads, fades of 300 and 400 or version 8 refer to these values. Both paths are filled in
    // by one arg() call, so a percent sign inside the first path is not taken for a place marker.
    storeOptions(QStringLiteral("login_start = 0, close_exit = 0, news_showing = 1, auto_start = 0, "
                                "default_player = 0, voice_option = 1, option_in = 300, option_out = 400, "
                                "download_folder = '%1', cache_folder = '%2', auto_cache = 1, "
                                "auto_cache_size = 2048, download_thread_count = 2, version = 8, "
                                "skin_name = ':/skin/skin_3'")
                     .arg(QDir::currentPath() + QStringLiteral("/downloads"),
                          QDir::currentPath() + QStringLiteral("/cache")));
    // The autostart entry is a file and not part of the settings row, so it needs its own reset.
    // Some tests check that it does not exist.
    SettingDialog::writeAutostartEntry(false, QString());
    currentUser->HYname.clear();
    // Lets a later check of the toast text see only a message raised by the current test.
    PrefsTest::clearToast();
    // Created after storeOptions(), since the dialog takes its values from the settings when it is
    // built.
    m_dialog = new SettingDialog;
    m_dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog));
}

void TestSettingDialog::cleanup()
{
    // Also runs when a check in the test failed, so the next row never meets an old dialog.
    delete m_dialog.data();
    // Only one test creates this trigger, hence IF EXISTS. It has to go before the next init(),
    // whose UPDATE it would abort.
    runSql(QStringLiteral("DROP TRIGGER IF EXISTS test_refuse_updates"));
    m_site.clearRoutes();
    m_site.clearRequests();
}

void TestSettingDialog::storeOptions(const QString& assignments)
{
    // A failing QVERIFY leaves only this helper, not the test that called it. The mirror is then
    // not read again, but the failure is still recorded.
    QVERIFY(runSql(QStringLiteral("UPDATE setting SET ") + assignments));
    // Brings currentSetting in line with the row; dialogs built afterwards show these values.
    readSettings(database);
}

void TestSettingDialog::showsTheStoredValues_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("autoStart");
    QTest::addColumn<bool>("exit");
    QTest::addColumn<int>("newsChecked"); // 0: none
    QTest::addColumn<bool>("autoPlay");
    QTest::addColumn<bool>("defaultPlayer");
    QTest::addColumn<bool>("autoCache");
    QTest::addColumn<QString>("cacheSize");
    QTest::addColumn<QString>("threads");
    // Both full rows use values unlike the defaults of init() where the option has more than two
    // states: news 2 and 3, cache sizes 1024 and 600, 4 threads and 1.
    QTest::newRow("all on") << "login_start = 1, close_exit = 1, news_showing = 2, auto_start = 1, "
                               "default_player = 1, auto_cache = 1, auto_cache_size = 1024, "
                               "download_thread_count = 4"
                            << true << true << 2 << true << true << true << "1024"
                            << "4";
    QTest::newRow("all off") << "login_start = 0, close_exit = 0, news_showing = 3, auto_start = 0, "
                                "default_player = 0, auto_cache = 0, auto_cache_size = 600, "
                                "download_thread_count = 1"
                             << false << false << 3 << false << false << false << "600"
                             << "1";
    // Only radios 1 to 3 exist, so 0 and 7 both leave the group without a choice. The remaining
    // expectations are the values from init(), such as 2048 and 2.
    QTest::newRow("news 0 selects no radio")
        << "news_showing = 0" << false << false << 0 << false << false << true << "2048"
        << "2";
    QTest::newRow("news 7 selects no radio")
        << "news_showing = 7" << false << false << 0 << false << false << true << "2048"
        << "2";
    QTest::newRow("cache size 0 shows 5120")
        << "auto_cache_size = 0" << false << false << 1 << false << false << true << "5120"
        << "2";
}

void TestSettingDialog::showsTheStoredValues()
{
    QFETCH(QString, stored);
    QFETCH(bool, autoStart);
    QFETCH(bool, exit);
    QFETCH(int, newsChecked);
    QFETCH(bool, autoPlay);
    QFETCH(bool, defaultPlayer);
    QFETCH(bool, autoCache);
    QFETCH(QString, cacheSize);
    QFETCH(QString, threads);
    // m_dialog was already filled by init(), so the new values are shown by a second dialog built
    // after this call.
    storeOptions(stored);
    SettingDialog d;
    QCOMPARE(d.autoStartBox()->isChecked(), autoStart);
    QCOMPARE(d.exitRadio()->isChecked(), exit);
    QCOMPARE(d.minimizeRadio()->isChecked(), !exit);
    // With newsChecked 2 only the second radio may be on; with 0 all three have to be off.
    for (int news = 1; news <= 3; ++news)
        QCOMPARE(d.newsRadio(news)->isChecked(), news == newsChecked);
    QCOMPARE(d.autoPlayBox()->isChecked(), autoPlay);
    QCOMPARE(d.defaultPlayerBox()->isChecked(), defaultPlayer);
    QCOMPARE(d.autoCacheRadio()->isChecked(), autoCache);
    QCOMPARE(d.manualCacheRadio()->isChecked(), !autoCache);
    QCOMPARE(d.cacheSizeEdit()->text(), cacheSize);
    QCOMPARE(d.threadCountEdit()->text(), threads);
    QCOMPARE(d.downloadFolderEdit()->text(), currentSetting->download_folder);
    QCOMPARE(d.cacheFolderEdit()->text(), currentSetting->cache_folder);
    // The fade options are filled but never shown.
    QVERIFY(d.fadeBox()->isChecked());
    QCOMPARE(d.fadeInEdit()->text(), QStringLiteral("300"));
    // A child of a dialog not yet shown is never visible, so the two checks below mean something
    // only after show().
    d.show();
    QVERIFY(!d.fadeBox()->isVisible());
    QVERIFY(!d.fadeInEdit()->isVisible());
    QCOMPARE(d.tabs()->count(), 4);
    QCOMPARE(d.tabs()->tabText(0), QStringLiteral("常规设置"));
    QCOMPARE(d.tabs()->tabText(3), QStringLiteral("软件更新"));

    // Saving untouched writes what is shown: 0 for no news radio, 5120 for
    // a stored cache size of 0.
    QTest::mouseClick(d.saveButton(), Qt::LeftButton);
    // A stored 7 is not preserved: no radio is on, so the save turns it into 0.
    QCOMPARE(readSettingValue(database, QStringLiteral("news_showing")).toInt(), newsChecked);
    QCOMPARE(readSettingValue(database, QStringLiteral("auto_cache_size")), cacheSize);
    // The hidden fade options take part in the save as well, and their stored values have to come
    // through unchanged.
    QCOMPARE(readSettingValue(database, QStringLiteral("option_in")), QStringLiteral("300"));
    QCOMPARE(readSettingValue(database, QStringLiteral("voice_option")), QStringLiteral("1"));
}

void TestSettingDialog::savesInOneStatementAndComesBackAfterARestart()
{
    SettingDialog* d = m_dialog;
    click(d->autoStartBox());
    click(d->exitRadio());
    d->tabs()->setCurrentIndex(0);
    click(d->newsRadio(3));
    // Controls on a page that is not current are hidden, so each page is brought forward before
    // its boxes are clicked.
    d->tabs()->setCurrentIndex(1);
    click(d->autoPlayBox());
    click(d->defaultPlayerBox());
    // The blank in both folder names checks that paths reach the row and return exactly as typed.
    const QString cache = QDir::currentPath() + QStringLiteral("/cache 2");
    d->cacheFolderEdit()->setText(cache);
    click(d->manualCacheRadio());
    // 4096 lies within the accepted range of 512 to 5120, so the save keeps it.
    d->cacheSizeEdit()->setText(QStringLiteral("4096"));
    d->tabs()->setCurrentIndex(2);
    const QString downloads = QDir::currentPath() + QStringLiteral("/my music");
    d->downloadFolderEdit()->setText(downloads);
    d->threadCountEdit()->setText(QStringLiteral("3"));

    // Taken just before the click because init() has already added to the count. One more
    // afterwards proves that all thirteen columns went out in a single UPDATE.
    const int before = countSettingUpdates();
    QTest::mouseClick(d->saveButton(), Qt::LeftButton);
    QCOMPARE(countSettingUpdates(), before + 1);
    QCOMPARE(PrefsTest::toastText(), QStringLiteral("设置成功保存."));
    QVERIFY(d->isVisible());

    // Follows the order of optionColumns(). The values 1, 300 and 400 in the middle are the voice
    // and fade options, which this test never touches.
    const QStringList expected{QStringLiteral("1"),
                               QStringLiteral("1"),
                               QStringLiteral("3"),
                               QStringLiteral("1"),
                               QStringLiteral("1"),
                               QStringLiteral("1"),
                               QStringLiteral("300"),
                               QStringLiteral("400"),
                               downloads,
                               cache,
                               QStringLiteral("0"),
                               QStringLiteral("4096"),
                               QStringLiteral("3")};
    QCOMPARE(rowOptions(), expected);
    // The mirror follows, and the folders exist at once.
    QCOMPARE(currentSetting->download_folder, downloads);
    // The mirror has to change along with the row, because the rest of the program reads options
    // from currentSetting without asking the database.
    QCOMPARE(currentSetting->download_thread_count, 3);
    QVERIFY(currentSetting->login_start);
    QCOMPARE(currentSetting->news_showing, 3);
    QVERIFY(!currentSetting->auto_cache);
    QCOMPARE(musicDir, downloads + QStringLiteral("/music"));
    QVERIFY(QDir(music64kDir).exists());

    // A restart: the row read into a new mirror, shown by a new dialog.
    delete currentSetting;
    // A new object holds nothing from the save, so whatever the next dialog shows must have come
    // from the row. The global pointer dangles between the delete and this line; nothing may read
    // settings there.
    currentSetting = new Entity_Setting;
    readSettings(database);
    SettingDialog again;
    QVERIFY(again.autoStartBox()->isChecked());
    QVERIFY(again.exitRadio()->isChecked());
    QVERIFY(again.newsRadio(3)->isChecked());
    QVERIFY(again.autoPlayBox()->isChecked());
    QVERIFY(again.defaultPlayerBox()->isChecked());
    QVERIFY(again.fadeBox()->isChecked());
    QCOMPARE(again.fadeInEdit()->text(), QStringLiteral("300"));
    QCOMPARE(again.fadeOutEdit()->text(), QStringLiteral("400"));
    QCOMPARE(again.cacheFolderEdit()->text(), cache);
    QVERIFY(again.manualCacheRadio()->isChecked());
    QCOMPARE(again.cacheSizeEdit()->text(), QStringLiteral("4096"));
    QCOMPARE(again.downloadFolderEdit()->text(), downloads);
    QCOMPARE(again.threadCountEdit()->text(), QStringLiteral("3"));
}

void TestSettingDialog::numberFields_data()
{
    QTest::addColumn<QString>("threads");
    QTest::addColumn<QString>("fadeIn");
    QTest::addColumn<int>("storedThreads");
    QTest::addColumn<int>("storedFadeIn");
    // Each row feeds both fields. Unlike the cache size, these numbers have no range: 9 threads
    // are stored as 9, and text that is no number becomes 0 instead of a default.
    QTest::newRow("numbers") << "4"
                             << "1500" << 4 << 1500;
    QTest::newRow("9 is not limited to 1..5") << "9"
                                              << "0" << 9 << 0;
    QTest::newRow("text stores 0") << "abc"
                                   << "x1" << 0 << 0;
    QTest::newRow("empty stores 0") << ""
                                    << "" << 0 << 0;
}

void TestSettingDialog::numberFields()
{
    QFETCH(QString, threads);
    QFETCH(QString, fadeIn);
    QFETCH(int, storedThreads);
    QFETCH(int, storedFadeIn);
    m_dialog->threadCountEdit()->setText(threads);
    // The fade field is never visible, yet its text is still read by the save, so it can be set
    // only from code.
    m_dialog->fadeInEdit()->setText(fadeIn);
    QTest::mouseClick(m_dialog->saveButton(), Qt::LeftButton);
    QCOMPARE(readSettingValue(database, QStringLiteral("download_thread_count")).toInt(), storedThreads);
    QCOMPARE(readSettingValue(database, QStringLiteral("option_in")).toInt(), storedFadeIn);
    // Row and mirror are checked separately, since each is updated by its own step.
    QCOMPARE(currentSetting->download_thread_count, storedThreads);
    QCOMPARE(currentSetting->option_in, storedFadeIn);
}

// Sizes from 512 to 5120 stay as typed. Anything else, too small, too large or not a number,
// becomes 5120: 511 turns into 5120, while 512 stays 512.
void TestSettingDialog::cacheSizeCheck_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("100") << "100"
                         << "5120";
    QTest::newRow("0") << "0"
                       << "5120";
    QTest::newRow("abc") << "abc"
                         << "5120";
    QTest::newRow("6000") << "6000"
                          << "5120";
    QTest::newRow("511") << "511"
                         << "5120";
    QTest::newRow("512") << "512"
                         << "512";
    QTest::newRow("5120") << "5120"
                          << "5120";
    QTest::newRow("2048") << "2048"
                          << "2048";
}

void TestSettingDialog::cacheSizeCheck()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    // The rule is checked first on its own and then through the field, which shows that the field
    // really applies it.
    QCOMPARE(SettingDialog::checkedCacheSizeText(typed), shown);
    m_dialog->tabs()->setCurrentIndex(1);
    QLineEdit* edit = m_dialog->cacheSizeEdit();
    edit->setFocus();
    // Without this the typed digits would join the stored 2048 instead of replacing it.
    edit->clear();
    QTest::keyClicks(edit, typed);
    // Return ends the editing, and the corrected text has to appear at once, without a save.
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(edit->text(), shown);
}

void TestSettingDialog::downloadFolderMirror_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("mirrorSuffix");
    // The row keeps the text exactly as typed, while the mirror drops a final slash: ".../songs/"
    // is stored as such but mirrored as ".../songs". The music folder is the mirrored folder plus
    // "/music".
    QTest::newRow("trailing slash: the row keeps it") << "/"
                                                      << "";
    // The literal is a single backslash. It is an ordinary character in a Linux file name, so it
    // belongs to the folder's name and must not be cut off.
    QTest::newRow("trailing backslash stays") << "\\"
                                              << "\\";
    QTest::newRow("none") << ""
                          << "";
}

void TestSettingDialog::downloadFolderMirror()
{
    QFETCH(QString, suffix);
    QFETCH(QString, mirrorSuffix);
    const QString folder = QDir::currentPath() + QStringLiteral("/songs");
    m_dialog->downloadFolderEdit()->setText(folder + suffix);
    QTest::mouseClick(m_dialog->saveButton(), Qt::LeftButton);
    QCOMPARE(readSettingValue(database, QStringLiteral("download_folder")), folder + suffix);
    QCOMPARE(currentSetting->download_folder, folder + mirrorSuffix);
}

void TestSettingDialog::aSaveThatIsNotWrittenChangesNothing()
{
    // ABORT makes every UPDATE of the table fail and leaves the row as it was, while reads still
    // work. It is created only now because init() needs a working UPDATE.
    QVERIFY(runSql(QStringLiteral("CREATE TRIGGER test_refuse_updates BEFORE UPDATE ON setting "
                                  "BEGIN SELECT RAISE(ABORT, 'read-only'); END")));
    const QStringList rowBefore = rowOptions();
    const QString folderBefore = currentSetting->download_folder;
    const QString musicBefore = musicDir;
    click(m_dialog->autoStartBox());
    m_dialog->downloadFolderEdit()->setText(QDir::currentPath() + QStringLiteral("/elsewhere"));
    m_dialog->threadCountEdit()->setText(QStringLiteral("5"));
    QTest::mouseClick(m_dialog->saveButton(), Qt::LeftButton);

    // The wording of the failure message is left open: it only has to exist and differ from the
    // success text.
    QVERIFY(PrefsTest::toastText() != QStringLiteral("设置成功保存."));
    QVERIFY(!PrefsTest::toastText().isEmpty());
    QCOMPARE(rowOptions(), rowBefore);
    QCOMPARE(currentSetting->download_folder, folderBefore);
    // 2 is the value from init(); the typed 5 must not reach the mirror when the row refused it.
    QCOMPARE(currentSetting->download_thread_count, 2);
    QVERIFY(!currentSetting->login_start);
    QCOMPARE(musicDir, musicBefore);
    // A failed save may leave no traces on disk either: no autostart entry although the box was
    // on, and no new download folder.
    QVERIFY(!QFile::exists(SettingDialog::autostartFilePath()));
    QVERIFY(!QDir(QDir::currentPath() + QStringLiteral("/elsewhere")).exists());
}

void TestSettingDialog::anUnusableDownloadFolderIsRefused_data()
{
    QTest::addColumn<QString>("folder"); // below the test's folder
    QTest::addColumn<bool>("saved");
    QTest::newRow("a new folder") << "/fresh" << true;
    // 270 characters exceed the 255 bytes that common Linux file systems allow for one name, so
    // the folder cannot be created.
    QTest::newRow("a name the disk does not take") << "/" + QString(270, QLatin1Char('x')) << false;
    // A regular file cannot contain a folder, so creating "songs" below it fails. The next row
    // names the file itself.
    QTest::newRow("a file in the way") << "/a-file/songs" << false;
    QTest::newRow("a file, not a folder") << "/a-file" << false;
}

void TestSettingDialog::anUnusableDownloadFolderIsRefused()
{
    QFETCH(QString, folder);
    QFETCH(bool, saved);
    QFile file(QDir::currentPath() + QStringLiteral("/a-file"));
    // Opening for writing creates the empty file that two of the rows run into.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const QString typed = QDir::currentPath() + folder;
    const QStringList rowBefore = rowOptions();
    const QString folderBefore = currentSetting->download_folder;
    const QString musicBefore = musicDir;
    m_dialog->downloadFolderEdit()->setText(typed);
    // A valid change beside the folder shows that a refusal holds for the whole save: the 5 must
    // not be stored either.
    m_dialog->threadCountEdit()->setText(QStringLiteral("5"));
    QTest::mouseClick(m_dialog->saveButton(), Qt::LeftButton);
    if (saved) {
        QCOMPARE(PrefsTest::toastText(), QStringLiteral("设置成功保存."));
        QCOMPARE(readSettingValue(database, QStringLiteral("download_folder")), typed);
        QCOMPARE(currentSetting->download_folder, typed);
        QCOMPARE(musicDir, typed + QStringLiteral("/music"));
        // Takes the folder away again, so that it is really new in a later run in the same
        // directory.
        QDir(typed).removeRecursively();
        return;
    }
    // This refusal has a message of its own, telling the user to pick a writable folder. Row,
    // mirror and music folder all stay as they were.
    QCOMPARE(PrefsTest::toastText(), QStringLiteral("下载目录无法使用，请选择一个可以写入的文件夹。"));
    QCOMPARE(rowOptions(), rowBefore);
    QCOMPARE(currentSetting->download_folder, folderBefore);
    QCOMPARE(currentSetting->download_thread_count, 2);
    QCOMPARE(musicDir, musicBefore);
}

void TestSettingDialog::closeKeepsTheOldValues_data()
{
    QTest::addColumn<bool>("titleButton");
    QTest::newRow("关闭") << false;
    QTest::newRow("title close") << true;
}

void TestSettingDialog::closeKeepsTheOldValues()
{
    QFETCH(bool, titleButton);
    const QStringList rowBefore = rowOptions();
    const int updates = countSettingUpdates();
    // Two changes are left unsaved, so there is something for the closing to discard.
    click(m_dialog->autoStartBox());
    m_dialog->threadCountEdit()->setText(QStringLiteral("5"));
    if (titleButton)
        QTest::mouseClick(m_dialog->titleCloseButton(), Qt::LeftButton);
    else
        QTest::mouseClick(m_dialog->closeButton(), Qt::LeftButton);
    QVERIFY(!m_dialog->isVisible());
    // Comparing the count is stricter than comparing the row, since an UPDATE that wrote the same
    // values would be noticed too.
    QCOMPARE(countSettingUpdates(), updates);
    QCOMPARE(rowOptions(), rowBefore);
    QCOMPARE(currentSetting->download_thread_count, 2);
    // A new dialog would reveal typed values that had slipped into the mirror without being saved.
    SettingDialog next;
    QVERIFY(!next.autoStartBox()->isChecked());
    QCOMPARE(next.threadCountEdit()->text(), QStringLiteral("2"));
}

void TestSettingDialog::autostartEntryWrittenAndRemoved()
{
    const QString path = SettingDialog::autostartFilePath();
    // The entry belongs below XDG_CONFIG_HOME, or below ~/.config when that variable is not set.
    QVERIFY(path.startsWith(
        qEnvironmentVariable("XDG_CONFIG_HOME", QDir::homePath() + QStringLiteral("/.config"))));
    QVERIFY(path.endsWith(QStringLiteral("/autostart/Plumo.desktop")));

    // init() stored login_start as 0, so this click turns the box on and the one further down
    // turns it off again.
    click(m_dialog->autoStartBox());
    QTest::mouseClick(m_dialog->saveButton(), Qt::LeftButton);
    QCOMPARE(PrefsTest::toastText(), QStringLiteral("设置成功保存."));
    const QString text = autostartText();
    QVERIFY(text.startsWith(QStringLiteral("[Desktop Entry]\n")));
    // The line breaks around the pattern force a match of the whole line. The plain program path
    // is compared, so it must not contain characters that the entry escapes.
    QVERIFY2(text.contains(QStringLiteral("\nExec=\"%1\"\n").arg(QCoreApplication::applicationFilePath())),
             qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("\nPath=%1\n").arg(QCoreApplication::applicationDirPath())));
    QVERIFY(text.contains(QStringLiteral("\nType=Application\n")));
    QCOMPARE(readSettingValue(database, QStringLiteral("login_start")), QStringLiteral("1"));

    // Saving again with the box on rewrites the same entry.
    QTest::mouseClick(m_dialog->saveButton(), Qt::LeftButton);
    // Equal text means the file was replaced; appending would have doubled it.
    QCOMPARE(autostartText(), text);

    click(m_dialog->autoStartBox());
    QTest::mouseClick(m_dialog->saveButton(), Qt::LeftButton);
    QVERIFY(!QFile::exists(path));
    QCOMPARE(readSettingValue(database, QStringLiteral("login_start")), QStringLiteral("0"));
    // Removing an entry that is not there is no failure.
    QTest::mouseClick(m_dialog->saveButton(), Qt::LeftButton);
    QCOMPARE(PrefsTest::toastText(), QStringLiteral("设置成功保存."));
}

void TestSettingDialog::autostartEntryText_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("exec");
    QTest::addColumn<QString>("path");
    QTest::newRow("plain") << "/opt/plumo/Plumo"
                           << "Exec=\"/opt/plumo/Plumo\""
                           << "Path=/opt/plumo";
    QTest::newRow("blanks") << "/home/a b/My Apps/Plumo"
                            << "Exec=\"/home/a b/My Apps/Plumo\""
                            << "Path=/home/a b/My Apps";
    // Exec is escaped twice: a backslash quotes the character, and the string rules of desktop
    // entries double that backslash. So $ is written as two backslashes and $. Path gets only the
    // string rules, which leave these characters alone.
    QTest::newRow("quote, dollar and backtick") << "/x/\"q\"$HOME`id`/Plumo"
                                                << "Exec=\"/x/\\\\\"q\\\\\"\\\\$HOME\\\\`id\\\\`/Plumo\""
                                                << "Path=/x/\"q\"$HOME`id`";
    // One backslash becomes two by quoting and four by the string rules in Exec, but only two in
    // Path.
    QTest::newRow("backslash") << "/x/a\\b/Plumo"
                               << "Exec=\"/x/a\\\\\\\\b/Plumo\""
                               << "Path=/x/a\\\\b";
    // Exec treats a percent sign as the start of a field code, so a literal one is doubled. Path
    // has no field codes and keeps it single.
    QTest::newRow("per cent is no field code") << "/x/100%/Plumo"
                                               << "Exec=\"/x/100%%/Plumo\""
                                               << "Path=/x/100%";
    // The real line break becomes a backslash and the letter n in both keys. Left as it is, it
    // would end the key early and let the rest of the path start a line of its own.
    QTest::newRow("line break cannot end the line") << "/x/a\nb/Plumo"
                                                    << "Exec=\"/x/a\\nb/Plumo\""
                                                    << "Path=/x/a\\nb";
}

void TestSettingDialog::autostartEntryText()
{
    QFETCH(QString, program);
    QFETCH(QString, exec);
    QFETCH(QString, path);
    // absolutePath() only works on the text here, so the programs need not exist.
    const QString text = SettingDialog::autostartEntryText(program, QFileInfo(program).absolutePath());
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Compares whole lines, so an expected text that is merely part of a longer line does not
    // count.
    QVERIFY2(lines.contains(exec), qPrintable(text));
    QVERIFY2(lines.contains(path), qPrintable(text));
    QCOMPARE(lines.first(), QStringLiteral("[Desktop Entry]"));
    // A fixed number of lines shows that no path has smuggled in an extra one.
    QCOMPARE(lines.size(), 7);
}

void TestSettingDialog::folderPickers_data()
{
    QTest::addColumn<bool>("download");
    QTest::newRow("download folder") << true;
    QTest::newRow("cache folder") << false;
}

void TestSettingDialog::folderPickers()
{
    QFETCH(bool, download);
    const QString chosen = QDir::currentPath() + QStringLiteral("/picked");
    // The folder has to exist, because canonicalPath() gives an empty string for a missing one and
    // the comparison below would prove nothing.
    QVERIFY(QDir().mkpath(chosen));
    const QStringList rowBefore = rowOptions();
    QString caption;
    // Set up before the click, since the click does not return until the modal picker is closed.
    // The callback leaves other widgets alone and handles the file dialog itself.
    auto* answerer = new ModalAnswerer([&](QWidget* w) {
        auto* files = qobject_cast<QFileDialog*>(w);
        if (!files)
            return true;
        caption = files->windowTitle();
        files->setDirectory(chosen);
        files->selectFile(chosen);
        // accept() is protected in QFileDialog but public in QDialog, so the call goes through the
        // base class. It is virtual, so the file dialog's own version still runs.
        static_cast<QDialog*>(files)->accept();
        return false;
    });
    m_dialog->tabs()->setCurrentIndex(download ? 2 : 1);
    QTest::mouseClick(download ? m_dialog->downloadBrowseButton() : m_dialog->cacheBrowseButton(),
                      Qt::LeftButton);
    QCOMPARE(answerer->classes(), QStringList{QStringLiteral("QFileDialog")});
    // Removed before the second round, so that it cannot accept the picker which is meant to be
    // cancelled.
    delete answerer;
    QCOMPARE(caption, QStringLiteral(" 请选择文件夹"));
    QLineEdit* edit = download ? m_dialog->downloadFolderEdit() : m_dialog->cacheFolderEdit();
    // Canonical paths make differences such as symbolic links or a final slash irrelevant.
    QCOMPARE(QDir(edit->text()).canonicalPath(), QDir(chosen).canonicalPath());
    // Picking a folder only fills the field; nothing is stored before a save.
    QCOMPARE(rowOptions(), rowBefore);

    // Cancelled: the field keeps its text.
    const QString kept = edit->text();
    // Without a callback it dismisses the picker, and the count shows that one did open.
    ModalAnswerer cancel;
    QTest::mouseClick(download ? m_dialog->downloadBrowseButton() : m_dialog->cacheBrowseButton(),
                      Qt::LeftButton);
    QCOMPARE(cancel.count(), 1);
    QCOMPARE(edit->text(), kept);
}

void TestSettingDialog::versionCheck_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("document");
    QTest::addColumn<bool>("update");
    // The stored version is 8, so 7 and 8 report nothing and 9 is an update.
    QTest::newRow("same version") << 200 << pgVersion(8) << false;
    QTest::newRow("older version") << 200 << pgVersion(7) << false;
    QTest::newRow("newer version") << 200 << pgVersion(9) << true;
    // The reply has to be decoded before the tag can be found. 12 is also newer than 8 only when
    // compared as a number; as text it would sort first.
    QTest::newRow("percent-encoded newer version")
        << 200 << QStringLiteral("%3CPGversion%3E12%3C%2FPGversion%3E") << true;
    QTest::newRow("no PGversion") << 200 << QStringLiteral("<update></update>") << false;
    QTest::newRow("not a number") << 200 << QStringLiteral("<PGversion>new</PGversion>") << false;
    // The body offers 99, so this row passes only if the status is respected and the body of a
    // failed reply is ignored.
    QTest::newRow("server error") << 500 << pgVersion(99) << false;
}

void TestSettingDialog::versionCheck()
{
    QFETCH(int, status);
    QFETCH(QString, document);
    QFETCH(bool, update);
    m_site.setReply(kVersionDocument, document.toUtf8(), status);
    // Connected before the click so that no signal can be missed.
    QSignalSpy updates(m_dialog.data(), &SettingDialog::signal_HasNewVersionUpdate);
    m_dialog->tabs()->setCurrentIndex(3);
    // The 8 in the label is the version stored by init(), and the blank at the end is part of the
    // text.
    QCOMPARE(m_dialog->versionLabel()->text(), QStringLiteral("你现在使用的版本是 v3.3.0 8 "));
    QTest::mouseClick(m_dialog->checkVersionButton(), Qt::LeftButton);
    // The check runs in the background: the click returns while the request is still open.
    // QTRY_VERIFY then keeps the event loop going until the reply has been handled.
    QVERIFY(m_dialog->isCheckingVersion());
    QTRY_VERIFY(!m_dialog->isCheckingVersion());
    QCOMPARE(m_site.requests(kVersionDocument).size(), 1);
    if (update) {
        QCOMPARE(updates.size(), 1);
        // A newer version closes the dialog and raises only the signal. In all other cases, failed
        // requests included, the dialog stays open and shows one and the same message.
        QVERIFY(!m_dialog->isVisible());
        QVERIFY(PrefsTest::toastText().isEmpty());
    } else {
        QCOMPARE(updates.size(), 0);
        QVERIFY(m_dialog->isVisible());
        QCOMPARE(PrefsTest::toastText(), QStringLiteral("没有发现更新版本。"));
    }
}

void TestSettingDialog::testAccountsReadTheTestDocument()
{
    // The blank after the comma is deliberate: "tester2" has to match although the list holds it
    // with a leading blank.
    setSiteConfigValue(QStringLiteral("update/test_accounts"), QStringLiteral("tester1, tester2"));
    // The ordinary document offers nothing newer than 8 and the test document offers 10, so the
    // signal can come only from the latter.
    m_site.setReply(kVersionDocument, pgVersion(8).toUtf8());
    m_site.setReply(kTestVersionDocument, pgVersion(10).toUtf8());
    QCOMPARE(SettingDialog::versionDocumentAddress(QStringLiteral("tester2")), urlUpdateTest);
    QCOMPARE(SettingDialog::versionDocumentAddress(QStringLiteral("member")), urlUpdate);
    // With nobody logged in the name is empty, which has to lead to the ordinary document.
    QCOMPARE(SettingDialog::versionDocumentAddress(QString()), urlUpdate);

    currentUser->HYname = QStringLiteral("tester2");
    QSignalSpy updates(m_dialog.data(), &SettingDialog::signal_HasNewVersionUpdate);
    QTest::mouseClick(m_dialog->checkVersionButton(), Qt::LeftButton);
    // The name counts as it was when the check started.
    currentUser->HYname = QStringLiteral("member");
    QTRY_COMPARE(updates.size(), 1);
    QCOMPARE(m_site.requests(kTestVersionDocument).size(), 1);
    QCOMPARE(m_site.requests(kVersionDocument).size(), 0);
    // Neither init() nor cleanup() resets this value, so it is emptied here to keep it out of the
    // tests that follow.
    setSiteConfigValue(QStringLiteral("update/test_accounts"), QString());
}

void TestSettingDialog::paintsTheSkinBand()
{
    // A fixed size keeps the sample points below at known places in the dialog.
    m_dialog->resize(560, 400);
    for (int page = 0; page < 4; ++page) {
        m_dialog->tabs()->setCurrentIndex(page);
        // Pictures are numbered from 1, so page 0 becomes settingdialog_page1.
        PrefsTest::render(m_dialog, QStringLiteral("settingdialog_page%1").arg(page + 1));
    }
    // The loop has left the last page in front, so that is the one sampled.
    const QImage shot = m_dialog->grab().toImage();
    // The skin shows behind the title row, white below the band.
    const QImage skin = QPixmap(QStringLiteral(":/skin/skin_3_big")).toImage();
    // A picture that cannot be loaded gives a null pixmap, so this proves that the large form of
    // the skin chosen in init() is among the resources.
    QVERIFY(!skin.isNull());
    // At x = 300 the picture has to cover y = 20 and to have ended by y = 66. The third point,
    // near the lower left corner, checks that the page area is white down to the edge.
    QVERIFY(shot.pixelColor(300, 20) != QColor(Qt::white));
    QCOMPARE(shot.pixelColor(300, 66), QColor(Qt::white).toRgb());
    QCOMPARE(shot.pixelColor(8, shot.height() - 8), QColor(Qt::white).toRgb());
}

// Creates the QApplication that the widgets need and then runs the slots. The moc output is
// included below because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestSettingDialog)
#include "test_settingdialog.moc"
