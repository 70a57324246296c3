// The decisions of the main window that need no window: the network card, the
// computer id, the version description, the retry rule, the background
// pictures and opacities, the cache trim and the protected lists.
#include "ffmpegruntime.h"
#include "filedialog.h"
#include "mainleftmiddlewidget.h"
#include "mainleftwidget.h"
#include "mainwidget.h"
#include "metadatamanager.h"
#include "miniwidget.h"
#include "qtsinkloader.h"
#include "startup.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

using Card = MainWidget::Interface;
// Lets a list of cards be a column of a test table; addColumn() and QFETCH need the type
// registered.
Q_DECLARE_METATYPE(QList<Card>)

namespace
{
// One name serves as both the system and the readable name, so the choice by name prefix sees the
// same text whichever it reads.
Card card(const QString& name, const QString& address, bool loopback = false)
{
    Card c;
    c.name = name;
    c.humanReadableName = name;
    c.hardwareAddress = address;
    c.loopback = loopback;
    return c;
}

// Makes a file of the given size and age without writing content: resize() sets the length alone.
// Returns false as soon as a step fails.
bool writeFile(const QString& path, qint64 bytes, const QDateTime& modified)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || !f.resize(bytes))
        return false;
    f.close();
    // The time is set on a reopened file, after the resize is finished, so that the resize cannot
    // replace it with the current time. ReadWrite keeps the length, whereas opening with WriteOnly
    // alone would truncate the file to 0 bytes.
    return f.open(QIODevice::ReadWrite) && f.setFileTime(modified, QFileDevice::FileModificationTime);
}

// Forty lower-case hex digits, the form a cached song's name must have before its first dot.
const QString kHash = QStringLiteral("0123456789abcdef0123456789abcdef01234567");
} // namespace

// The functions under test are nearly all static and take their input as arguments, so tables can
// drive them without a window. The later tests do touch shared state: the working folder,
// debug.log, the installed translators and the music folder. Each of them sets up or restores what
// it relies on, which has to stay so, because the slots run one after another in the same process.
class TestMainWindowRules : public QObject
{
    Q_OBJECT
private slots:
    void networkCard_data();
    void networkCard();
    void pcIdCandidate_data();
    void pcIdCandidate();
    void serverVersion_data();
    void serverVersion();
    void versionRetries();
    void background_data();
    void background();
    void opacity_data();
    void opacity();
    void miniBackground_data();
    void miniBackground();
    void cacheLimit_data();
    void cacheLimit();
    void cacheFileNames_data();
    void cacheFileNames();
    void cacheTrim_data();
    void cacheTrim();
    void protectedLists_data();
    void protectedLists();
    void coreLibrariesOnFirstUse();
    void debugLogLines();
    void updaterStartsInItsFolder();
    void qtOwnTextsInChinese_data();
    void qtOwnTextsInChinese();
    void fileDialogStartFolder_data();
    void fileDialogStartFolder();
};

// The rules behind the rows: loopback cards and empty or all-zero addresses never qualify; among
// the rest wired names come before wireless ones and those before other names. In the rows, names
// starting with "en" or "eth" are wired and names starting with "wl" wireless.
void TestMainWindowRules::networkCard_data()
{
    QTest::addColumn<QList<Card>>("cards");
    QTest::addColumn<QString>("picked");
    QTest::newRow("none") << QList<Card>{} << QString();
    QTest::newRow("loopback only") << QList<Card>{card("lo", "00:00:00:00:00:00", true)} << QString();
    // A usable address does not help: the loopback flag alone rules the card out.
    QTest::newRow("loopback with an address")
        << QList<Card>{card("lo", "02:00:00:00:00:01", true)} << QString();
    QTest::newRow("all zero") << QList<Card>{card("eth0", "00:00:00:00:00:00")} << QString();
    QTest::newRow("empty address") << QList<Card>{card("eth0", "")} << QString();
    QTest::newRow("one wired") << QList<Card>{card("lo", "00:00:00:00:00:00", true),
                                              card("enp3s0", "AA:BB:CC:00:00:01")}
                               << "AA:BB:CC:00:00:01";
    QTest::newRow("wired before wireless")
        << QList<Card>{card("enp3s0", "AA:00:00:00:00:01"), card("wlp2s0", "AA:00:00:00:00:02")}
        << "AA:00:00:00:00:01";
    QTest::newRow("wireless before other")
        << QList<Card>{card("wlan0", "AA:00:00:00:00:02"), card("docker0", "AA:00:00:00:00:03")}
        << "AA:00:00:00:00:02";
    QTest::newRow("other only") << QList<Card>{card("br0", "AA:00:00:00:00:03")} << "AA:00:00:00:00:03";
    // Within the wired group a later card replaces an earlier one, so eth1 is picked over eth0.
    QTest::newRow("last wired wins") << QList<Card>{card("eth0", "AA:00:00:00:00:01"),
                                                    card("eth1", "AA:00:00:00:00:04")}
                                     << "AA:00:00:00:00:04";
    // Order in the list does not outweigh the kind: the wireless card is met first, yet the wired
    // one replaces it.
    QTest::newRow("wired after wireless")
        << QList<Card>{card("wlan0", "AA:00:00:00:00:02"), card("eno1", "AA:00:00:00:00:05")}
        << "AA:00:00:00:00:05";
}

void TestMainWindowRules::networkCard()
{
    QFETCH(QList<Card>, cards);
    QFETCH(QString, picked);
    QCOMPARE(MainWidget::pickMacAddress(cards), picked);
}

// Unlike pickMacAddress(), the id takes the first qualifying card and has no preference for wired
// ones: wlan0 is listed before eth0, so its address is the id.
void TestMainWindowRules::pcIdCandidate_data()
{
    QTest::addColumn<QList<Card>>("cards");
    QTest::addColumn<QString>("candidate");
    QTest::newRow("first qualifying card")
        << QList<Card>{card("lo", "00:00:00:00:00:00", true), card("wlan0", "AA:00:00:00:00:02"),
                       card("eth0", "AA:00:00:00:00:01")}
        << "AA:00:00:00:00:02";
    // Loopback is skipped and tun0 has no address, which leaves the given time as the id, with
    // milliseconds and every part zero-padded: 7:8:9 and 10 ms become 07:08:09.010.
    QTest::newRow("no address: the date and time")
        << QList<Card>{card("lo", "00:00:00:00:00:00", true), card("tun0", "")} << "2024-03-05 07:08:09.010";
}

void TestMainWindowRules::pcIdCandidate()
{
    QFETCH(QList<Card>, cards);
    QFETCH(QString, candidate);
    // The time is passed in rather than read from the clock, which makes the fallback id
    // predictable.
    const QDateTime now(QDate(2024, 3, 5), QTime(7, 8, 9, 10));
    QCOMPARE(MainWidget::pcIdCandidate(cards, now), candidate);
}

// The version is the number inside the PGversion element. Whatever cannot be read gives 0 and not
// an error, so a bad document counts as "nothing newer".
void TestMainWindowRules::serverVersion_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("version");
    QTest::newRow("plain") << QByteArray("<x><PGversion>12</PGversion></x>") << 12;
    // The tags appear only after percent-decoding, so the body has to be decoded before the
    // element is searched.
    QTest::newRow("percent-encoded") << QByteArray("%3CPGversion%3E13%3C/PGversion%3E") << 13;
    QTest::newRow("no element") << QByteArray("<x><version>12</version></x>") << 0;
    QTest::newRow("not a number") << QByteArray("<PGversion>new</PGversion>") << 0;
    // Both tags are present but in the wrong order; a length computed from their positions would
    // be negative, and the result has to be 0.
    QTest::newRow("end before start") << QByteArray("</PGversion><PGversion>4") << 0;
    QTest::newRow("empty") << QByteArray() << 0;
}

void TestMainWindowRules::serverVersion()
{
    QFETCH(QByteArray, body);
    QFETCH(int, version);
    QCOMPARE(MainWidget::parseServerVersion(body), version);
}

// Plays the retry rule through as if each request failed. Failures 1 to 9 each allow one more
// request, the tenth ends the loop: 1 + 9 = 10 requests.
void TestMainWindowRules::versionRetries()
{
    // Ten requests at most; the 6th to the 10th go to the backup address.
    int requests = 1;
    bool backup = false;
    int toBackup = 0;
    for (int failures = 1;; ++failures) {
        const MainWidget::VersionRetry next = MainWidget::versionRetryAfterFailure(failures);
        if (!next.retry)
            break;
        // Once set, the switch holds for the rest of the run, even if later results do not repeat
        // it. Set after the fifth failure, it makes requests 6 to 10 count, which is 5.
        if (next.switchToBackup)
            backup = true;
        ++requests;
        if (backup)
            ++toBackup;
    }
    QCOMPARE(requests, 10);
    QCOMPARE(toBackup, 5);
}

// Built-in skins get "_big" appended, own pictures lose the "thumbnail_" part of the file name,
// and a path that fits neither form comes back unchanged.
void TestMainWindowRules::background_data()
{
    QTest::addColumn<QString>("skin");
    QTest::addColumn<QString>("picture");
    QTest::newRow("built-in picture") << ":/skin/skin_3"
                                      << ":/skin/skin_3_big";
    QTest::newRow("colour through changeSkin") << ":/skin/color7"
                                               << ":/skin/color7_big";
    QTest::newRow("own picture") << "/data/images/background/thumbnail_sea.jpg"
                                 << "/data/images/background/sea.jpg";
    // ":/Skin" differs from ":/skin" by one capital letter, so no "_big" is added.
    QTest::newRow("case-sensitive") << ":/Skin/skin_3"
                                    << ":/Skin/skin_3";
    QTest::newRow("empty") << ""
                           << "";
}

void TestMainWindowRules::background()
{
    QFETCH(QString, skin);
    QFETCH(QString, picture);
    QCOMPARE(MainWidget::backgroundForSkin(skin), picture);
}

// The stored value is a transparency in percent, and the painted opacity is (100 - stored) / 100
// held between 0.1 and 1.0: 30 gives 0.7, 100 would give 0 but stays at 0.1, and -20 would give
// 1.2 but stays at 1.0.
void TestMainWindowRules::opacity_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<double>("painted");
    QTest::newRow("opaque") << 0 << 1.0;
    QTest::newRow("30") << 30 << 0.7;
    QTest::newRow("90") << 90 << 0.1;
    QTest::newRow("100 stays visible") << 100 << 0.1;
    QTest::newRow("negative") << -20 << 1.0;
}

void TestMainWindowRules::opacity()
{
    QFETCH(int, stored);
    QFETCH(double, painted);
    // A tolerant comparison, because values such as 0.7 have no exact binary form. It works here
    // since no expected value is 0, where qFuzzyCompare is unsuitable.
    QVERIFY(qFuzzyCompare(MainWidget::windowOpacityFor(stored), painted));
}

// The picture follows the same naming as the main window's background. The flag is true for the
// plain colour skins only.
void TestMainWindowRules::miniBackground_data()
{
    QTest::addColumn<QString>("skin");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<bool>("scaled");
    QTest::newRow("picture skin, unscaled") << ":/skin/skin_3"
                                            << ":/skin/skin_3_big" << false;
    QTest::newRow("colour skin, scaled") << ":/skin/color1"
                                         << ":/skin/color1_big" << true;
    QTest::newRow("own picture") << "/p/thumbnail_a.png"
                                 << "/p/a.png" << false;
}

void TestMainWindowRules::miniBackground()
{
    QFETCH(QString, skin);
    QFETCH(QString, picture);
    QFETCH(bool, scaled);
    // Starts as the opposite of the expected value, so the test fails if backgroundFor() leaves
    // the flag untouched.
    bool isScaled = !scaled;
    QCOMPARE(MiniWidget::backgroundFor(skin, &isScaled), picture);
    QCOMPARE(isScaled, scaled);
}

void TestMainWindowRules::cacheLimit_data()
{
    QTest::addColumn<bool>("autoCache");
    QTest::addColumn<int>("size");
    QTest::addColumn<qint64>("limit");
    // The user's size of 7 is ignored in automatic mode; the fixed limit equals 5024 units of
    // 1,024,000 bytes.
    QTest::newRow("automatic") << true << 7 << Q_INT64_C(5144576000);
    QTest::newRow("user 0") << false << 0 << Q_INT64_C(0);
    // 3000 * 1,024,000 = 3,072,000,000 is above the largest 32-bit int, 2,147,483,647, so the
    // product has to be formed in 64 bits.
    QTest::newRow("user 3000 in 64 bits") << false << 3000 << Q_INT64_C(3072000000);
    // A negative size is multiplied like any other and not raised to 0.
    QTest::newRow("negative") << false << -1 << Q_INT64_C(-1024000);
}

void TestMainWindowRules::cacheLimit()
{
    QFETCH(bool, autoCache);
    QFETCH(int, size);
    QFETCH(qint64, limit);
    QCOMPARE(MainLeftWidget::cacheLimit(autoCache, size), limit);
}

// Only files recognised here may be deleted by the trim, so the pattern is strict: forty
// lower-case hex digits, a dot and a suffix. Loosening it would put a user's own songs in the same
// folder at risk.
void TestMainWindowRules::cacheFileNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("own");
    QTest::newRow("cached song") << kHash + ".mp3" << true;
    // A second suffix is accepted, so a song that is still being fetched counts as a cache file
    // too.
    QTest::newRow("being fetched") << kHash + ".mp3.part" << true;
    QTest::newRow("odd suffix") << kHash + ".audio" << true;
    QTest::newRow("user's song") << "My Song.mp3" << false;
    QTest::newRow("upper-case hash") << kHash.toUpper() + ".mp3" << false;
    // The underscore in the suffix is what sets this name apart from a cached song.
    QTest::newRow("resume file") << kHash + ".mp3_mata" << false;
    QTest::newRow("short hash") << "0123.mp3" << false;
}

void TestMainWindowRules::cacheFileNames()
{
    QFETCH(QString, name);
    QFETCH(bool, own);
    QCOMPARE(MainLeftWidget::isCacheFile(name), own);
}

void TestMainWindowRules::cacheTrim_data()
{
    // Files (name, bytes, age in minutes; a "/" puts it in a subfolder), the
    // limit (user units of 1,024,000 bytes), what is left.
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<int>("limitUnits");
    QTest::addColumn<QStringList>("left");
    // Changing the first digit gives three different names that are still valid cache names. Each
    // works on a copy, because replace() changes the string it is called on.
    const QString a = QString(kHash).replace(0, 1, "a");
    const QString b = QString(kHash).replace(0, 1, "b");
    const QString c = QString(kHash).replace(0, 1, "c");
    // 2000 bytes against a limit of 1,024,000.
    QTest::newRow("under the limit: nothing")
        << QStringList{a + ".mp3:1000:3", b + ".mp3:1000:2"} << 1 << QStringList{a + ".mp3", b + ".mp3"};
    // Being over the limit does not empty the folder: of 3000 bytes the oldest file frees 1000,
    // far more than 2% (60 bytes), and the trim stops there.
    QTest::newRow("limit 0: the oldest goes")
        << QStringList{a + ".mp3:1000:3", b + ".mp3:1000:2", c + ".mp3:1000:1"} << 0
        << QStringList{b + ".mp3", c + ".mp3"};
    // The total is 1025 bytes, 2% of it 20.5. The first file frees 10, which is too little; with
    // the second it is 25, so the third stays.
    QTest::newRow("small oldest files go until more than 2% is freed")
        << QStringList{a + ".mp3:10:5", b + ".mp3:15:4", c + ".mp3:1000:1"} << 0 << QStringList{c + ".mp3"};
    // The song is the oldest file and the largest, but its name is not a cache name, so the oldest
    // cache file goes instead.
    QTest::newRow("a user's files stay")
        << QStringList{"holiday.mp3:5000:9", a + ".mp3:1000:3", b + ".mp3:1000:2"} << 0
        << QStringList{"holiday.mp3", b + ".mp3"};
    // The file in the subfolder is older and far larger, yet only the cache file directly in the
    // folder is removed.
    QTest::newRow("subfolders count but stay")
        << QStringList{"download_cache/x.mp3:900000:9", a + ".mp3:1000:3"} << 0
        << QStringList{"download_cache/x.mp3"};
}

// Builds the folder from the specs, runs one trim and lists what is left. The files are made anew
// for each row in a temporary folder that is removed at the end.
void TestMainWindowRules::cacheTrim()
{
    QFETCH(QStringList, files);
    QFETCH(int, limitUnits);
    QFETCH(QStringList, left);
    QTemporaryDir dir;
    const QDateTime now = QDateTime::currentDateTime();
    for (const QString& spec : files) {
        // The parts are the name, the size in bytes and the age in minutes: "x.mp3:10:5" is 10
        // bytes, last changed five minutes ago.
        const QStringList parts = spec.split(':');
        const QString path = dir.filePath(parts.at(0));
        // Creates the subfolder for names with a "/"; writeFile() cannot open a path whose folder
        // is missing.
        QDir().mkpath(QFileInfo(path).path());
        QVERIFY(writeFile(path, parts.at(1).toLongLong(), now.addSecs(-60 * parts.at(2).toInt())));
    }
    // Automatic mode is off, as it would ignore limitUnits.
    MainLeftWidget::checkCacheFolder(dir.path(), false, limitUnits);
    QStringList found;
    // Walks the specs and not the folder, so the result has the order of the specs, and the
    // expected list must be written in that order.
    for (const QString& spec : files) {
        const QString name = spec.split(':').at(0);
        if (QFile::exists(dir.filePath(name)))
            found << name;
    }
    QCOMPARE(found, left);
}

// List ids are text, and negative ones belong to built-in lists. The sign does not decide: "-1" is
// protected while "-3" is not.
void TestMainWindowRules::protectedLists_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("isProtected");
    QTest::newRow("default list") << "1" << true;
    QTest::newRow("recently played") << "-1" << true;
    QTest::newRow("a user's list") << "7" << false;
    QTest::newRow("yesterday") << "-3" << false;
}

void TestMainWindowRules::protectedLists()
{
    QFETCH(QString, id);
    QFETCH(bool, isProtected);
    QCOMPARE(MainLeftMiddleWidget::isProtectedList(id), isProtected);
}

// The first check holds only while nothing earlier in this process has used the decoder libraries.
// A new test that needs them has to come after this one.
void TestMainWindowRules::coreLibrariesOnFirstUse()
{
    // The decoder libraries are not part of the start: the first use loads them.
    QVERIFY(!PlumoCore::ffmpegLoaded());
    // Asking for the supported file patterns counts as a first use: it needs the decoders, which
    // is why they are loaded by the next line.
    QVERIFY(MetaDataManager::instance()->nameFilters().contains(QStringLiteral("*.mp3")));
    QVERIFY(PlumoCore::ffmpegLoaded());
    // The device output is a module of its own, found beside the program or in the build.
    QVERIFY(PlumoCore::qtSinkModuleAvailable());
}

void TestMainWindowRules::debugLogLines()
{
    // Appended to what the log already holds, one line per message, the text
    // as it was given (a "%2" in it is no place holder).
    QVERIFY(QDir::current().remove(QStringLiteral("debug.log")) ||
            !QFile::exists(QStringLiteral("debug.log")));
    // Gives the log earlier content, so a handler that truncates the file on opening would lose
    // the "kept" line.
    QFile earlier(QStringLiteral("debug.log"));
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    earlier.write("kept\n");
    earlier.close();
    const QMessageLogContext context;
    debugMessageHandler(QtDebugMsg, context, QStringLiteral("a"));
    debugMessageHandler(QtWarningMsg, context, QStringLiteral("b %2"));
    // One Chinese character given as its three UTF-8 bytes; the same bytes are expected in the
    // log, so the text must not pass through another encoding.
    debugMessageHandler(QtCriticalMsg, context, QString::fromUtf8("\xe6\xad\x8c"));
    // Read right after the last call, so each message must have reached the file by the time the
    // handler returns.
    QFile log(QStringLiteral("debug.log"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    QCOMPARE(log.readAll(),
             QByteArray("kept\nDebug: a\r\n\nWarning: b %2\r\n\nCritical: \xe6\xad\x8c\r\n\n"));
}

// The updater is started in the installation folder (its own), not in the
// folder the player was started from: it unpacks there.
void TestMainWindowRules::updaterStartsInItsFolder()
{
    // The two folders must differ: with the player running in "elsewhere", an updater that merely
    // inherited the working folder would report that one.
    const QString folder = QDir::currentPath() + QStringLiteral("/installed");
    const QString elsewhere = QDir::currentPath() + QStringLiteral("/elsewhere");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QDir().mkpath(elsewhere));
    const QString program = folder + QStringLiteral("/PlumoAutoUpdate");
    QFile script(program);
    QVERIFY(script.open(QIODevice::WriteOnly));
    // The script stands in for the updater and writes down its working folder. It writes to a
    // temporary name and renames that, so the text file, once it exists, is complete and the
    // polling below cannot read half of it.
    script.write("#!/bin/sh\npwd -P > \"$(dirname \"$0\")/started-in.tmp\"\n"
                 "mv \"$(dirname \"$0\")/started-in.tmp\" \"$(dirname \"$0\")/started-in.txt\"\n");
    script.close();
    QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QString start = QDir::currentPath();
    QVERIFY(QDir::setCurrent(elsewhere));
    const bool started = MainWidget::startDetachedProgram(program);
    // Restored before the result is checked: a failing QVERIFY leaves the function at once, and
    // later tests use paths relative to the working folder.
    QDir::setCurrent(start);
    QVERIFY(started);
    QFile seen(folder + QStringLiteral("/started-in.txt"));
    // A detached program cannot be waited for, so its output file is polled for up to 10 s.
    QTRY_VERIFY_WITH_TIMEOUT(seen.exists(), 10000);
    QVERIFY(seen.open(QIODevice::ReadOnly));
    // "pwd -P" prints the path with symbolic links resolved, so the expected folder is brought to
    // its canonical form as well; trimmed() drops the line break.
    QCOMPARE(QString::fromLocal8Bit(seen.readAll()).trimmed(), QFileInfo(folder).canonicalFilePath());
}

// Qt's own dialogs (the add-files dialog) and the captions the program gives
// them speak the program's language.
void TestMainWindowRules::qtOwnTextsInChinese_data()
{
    // Context and text together are the lookup key, so both must match the source strings exactly;
    // a caption reworded in the program needs the same change here.
    QTest::addColumn<QByteArray>("context");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("the file dialog's own label") << QByteArray("QFileDialog") << QByteArray("Look in:");
    QTest::newRow("the add-folder caption")
        << QByteArray("PlayListTitleBar") << QByteArray("Choose a directory");
    QTest::newRow("the add-files caption")
        << QByteArray("PlayListTitleBar") << QByteArray("Select one or more files to open");
    QTest::newRow("the add-files filter")
        << QByteArray("PlayListTitleBar") << QByteArray("All Supported Bitstreams");
}

void TestMainWindowRules::qtOwnTextsInChinese()
{
    QFETCH(QByteArray, context);
    QFETCH(QByteArray, text);
    // Without a translator translate() returns the source text itself. The check after it would
    // catch a translator left over from an earlier row.
    const QString english = QCoreApplication::translate(context.constData(), text.constData());
    QCOMPARE(english, QString::fromLatin1(text));
    const QList<QTranslator*> translators = installTranslations();
    QCOMPARE(translators.size(), 2);
    const QString chinese = QCoreApplication::translate(context.constData(), text.constData());
    // Taken out before the final check, so that a failure cannot leave them installed for the next
    // row, which first expects English. They belong to the caller, hence the delete.
    for (QTranslator* translator : translators)
        QCoreApplication::removeTranslator(translator);
    qDeleteAll(translators);
    // Asks for a changed text with at least one Chinese character, so the wording of a translation
    // can be improved without breaking the test.
    QVERIFY2(chinese != english && chinese.contains(QRegularExpression(QStringLiteral("\\p{Han}"))),
             qPrintable(chinese));
}

void TestMainWindowRules::fileDialogStartFolder_data()
{
    QTest::addColumn<QString>("lastDir"); // "<music>": the user's music folder
    QTest::addColumn<bool>("musicFolder");
    QTest::addColumn<QString>("expected"); // "<home>", "<music>" or a folder
    // The last choice wins even though a music folder exists.
    QTest::newRow("the folder of the last choice") << QDir::tempPath() << true << QDir::tempPath();
    QTest::newRow("first time: the music folder") << QString() << true << QStringLiteral("<music>");
    QTest::newRow("first time, no music folder: home") << QString() << false << QStringLiteral("<home>");
    // The test creates a folder of this name in the working folder, so the name does resolve to
    // something that exists and must still be turned down for being relative.
    QTest::newRow("a relative name is not the working folder")
        << QStringLiteral("file") << false << QStringLiteral("<home>");
    QTest::newRow("a last folder since removed")
        << QStringLiteral("/nowhere/at/all") << true << QStringLiteral("<music>");
}

// The file dialogs open where the user keeps music, never in the program's
// working folder.
void TestMainWindowRules::fileDialogStartFolder()
{
    QFETCH(QString, lastDir);
    QFETCH(bool, musicFolder);
    QFETCH(QString, expected);
    const QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    QVERIFY(!music.isEmpty());
    // Each row sets the state of the music folder itself, creating it or removing it with its
    // contents, so the rows do not depend on their order.
    if (musicFolder)
        QVERIFY(QDir().mkpath(music));
    else
        QVERIFY(!QFileInfo::exists(music) || QDir(music).removeRecursively());
    QDir().mkpath(QStringLiteral("file"));
    // The table holds markers because the real paths depend on the account the test runs under;
    // they are resolved here.
    if (expected == QLatin1String("<music>"))
        expected = music;
    else if (expected == QLatin1String("<home>"))
        expected = QDir::homePath();
    QCOMPARE(FileDialog::startFolder(lastDir), expected);
}

// No QApplication is created, so only functions that need no widgets can be tested here.
QTEST_GUILESS_MAIN(TestMainWindowRules)
#include "test_mainwindow_rules.moc"
