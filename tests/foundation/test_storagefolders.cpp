/*
 * Checks how the program lays out its data, image, music and cache folders and which disk it puts
 * downloads on. Before a test runs, init() builds a new temporary tree, empties the setting object
 * and hooks it to the global currentSetting. The layout tests pass initStorageFolders the tree's
 * roots and a table of made-up free space, so the choice does not hang on the machine's real
 * disks. They then compare the setting and the global folder names with the expected paths and
 * look for the folders on disk. Other tests put single decisions to the proof, such as whether a
 * root may be used.
 */
#include "entity_setting.h"
#include "globals.h"
#include "plumo.h"
#include "storagefolders.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace
{

using FreeTable = QMap<QString, qint64>;

// The table is captured by value, so the returned function may outlive the argument and does not
// see later changes to it. A root that is not in the table counts as 0 bytes free; the fixture
// relies on this for rootD.
std::function<qint64(const QString&)> freeFrom(const FreeTable& table)
{
    return [table](const QString& root) { return table.value(root, 0); };
}

// The expected file content byte for byte: UTF-8, with CRLF line ends and blank lines between the
// entries. A writer that used a bare LF would fail the comparison.
const QByteArray kExplanation =
    QStringLiteral("文件夹           说明\r\n\r\n64k              低音质下载完成后的音乐文件\r\n\r\n"
                   "320k             高音质下载完成后的音乐文件\r\n")
        .toUtf8();

using testfiles::contentOf;

} // namespace

class TestStorageFolders : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void bestRoot_data();
    void bestRoot();
    void defaultLayoutOnTheBestRoot();
    void dataRootWithoutPublic();
    void storedFolderMissingFallsBack_data();
    void storedFolderMissingFallsBack();
    void secondCallMovesMusicNotCache();
    void editedExplanationFileKept();
    void cacheWithoutParentFallsBack();
    void candidatesIncludeHome();
    void rootAcceptable_data();
    void rootAcceptable();
    void plumoFolderAcceptable_data();
    void plumoFolderAcceptable();
    void bestRootPassesOverForeignPlumo_data();
    void bestRootPassesOverForeignPlumo();

private:
    // Valid only once init() has made the tree, since it reads the pointer without a check.
    QString path(const QString& relative) const { return tree->path() + QLatin1Char('/') + relative; }
    // Owns the folder on disk: replacing or destroying the object removes the tree with its
    // content.
    std::unique_ptr<QTemporaryDir> tree;
    // initStorageFolders reads and rewrites this object through currentSetting, so tests set its
    // fields before the call and compare them after it.
    Entity_Setting setting;
    QStringList roots;
    // Free bytes by root path, handed to the code under test through freeFrom().
    FreeTable free;
};

void TestStorageFolders::init()
{
    // The assignment drops the previous test's tree. Qt replaces the XXXXXX with random
    // characters, so runs in the same working directory do not share a tree.
    tree = std::make_unique<QTemporaryDir>(QDir::currentPath() + QStringLiteral("/tree-XXXXXX"));
    QVERIFY(tree->isValid());
    // The object lives as long as the test class. Without this reset, the folders chosen in one
    // test would count as stored folders in the next.
    setting = Entity_Setting();
    currentSetting = &setting;
    QDir().mkpath(path(QStringLiteral("public")));
    QDir().mkpath(path(QStringLiteral("rootC")));
    QDir().mkpath(path(QStringLiteral("rootE")));
    // rootD is listed but neither made on disk nor given an entry in the table below.
    roots = QStringList{path(QStringLiteral("rootC")), path(QStringLiteral("rootD")),
                        path(QStringLiteral("rootE"))};
    // 10 GiB for rootC and 20 GiB for rootE, so rootE is the best root unless a test changes
    // something. The LL matters: 10 << 30 does not fit in a 32-bit int.
    free = FreeTable{{roots.at(0), 10LL << 30}, {roots.at(2), 20LL << 30}};
    // Set again for each test because dataRootWithoutPublic() removes it.
    qputenv("PUBLIC", path(QStringLiteral("public")).toUtf8());
}

void TestStorageFolders::cleanup()
{
    currentSetting = nullptr;
}

// The letters are mere table keys; no such folders are made. Equal space keeps the earlier
// candidate, so with D and E both at 30 the answer is D, and when nothing reports space the first
// candidate still wins. An empty list gives an empty string.
void TestStorageFolders::bestRoot_data()
{
    QTest::addColumn<QStringList>("candidates");
    QTest::addColumn<QList<qint64>>("freeBytes");
    QTest::addColumn<QString>("best");
    QTest::newRow("most free wins") << QStringList{"C", "D", "E"} << QList<qint64>{10, 0, 20} << "E";
    QTest::newRow("tie keeps the earlier") << QStringList{"C", "D", "E"} << QList<qint64>{5, 30, 30} << "D";
    QTest::newRow("none reports space") << QStringList{"C", "D"} << QList<qint64>{0, 0} << "C";
    QTest::newRow("unknown counts 0") << QStringList{"C", "D"} << QList<qint64>{-1, 1} << "D";
    QTest::newRow("beyond 32 bits") << QStringList{"C", "D"} << QList<qint64>{5LL << 32, 4LL << 32} << "C";
    QTest::newRow("no candidates") << QStringList{} << QList<qint64>{} << "";
}

void TestStorageFolders::bestRoot()
{
    QFETCH(QStringList, candidates);
    QFETCH(QList<qint64>, freeBytes);
    QFETCH(QString, best);
    FreeTable table;
    // Both lists run in parallel, so a row needs as many sizes as candidates.
    for (int i = 0; i < candidates.size(); ++i)
        table.insert(candidates.at(i), freeBytes.at(i));
    QCOMPARE(pickBestStorageRoot(candidates, freeFrom(table)), best);
}

// With nothing stored in the setting, downloads go to Plumo on the roomiest root, here rootE,
// while the images go under the data root that PUBLIC points to. The cache lies inside the music
// folder in this default layout.
void TestStorageFolders::defaultLayoutOnTheBestRoot()
{
    initStorageFolders(roots, freeFrom(free));
    const QString download = path(QStringLiteral("rootE/Plumo"));
    QCOMPARE(setting.download_folder, download);
    QCOMPARE(dataRootDir, path(QStringLiteral("public/plumo")));
    QCOMPARE(imagesDir, dataRootDir + QStringLiteral("/images"));
    QCOMPARE(imageCacheDir, imagesDir + QStringLiteral("/cache"));
    QCOMPARE(imageCache120Dir, imageCacheDir + QStringLiteral("/120"));
    QCOMPARE(imageCacheZhuoZheDir, imagesDir + QStringLiteral("/cache/zhuoZhe"));
    QCOMPARE(backgroundDir, imagesDir + QStringLiteral("/background"));
    QCOMPARE(musicDir, download + QStringLiteral("/music"));
    QCOMPARE(cacheDir, musicDir + QStringLiteral("/cache"));
    QCOMPARE(setting.cache_folder, cacheDir);
    QCOMPARE(downloadCacheDir, cacheDir + QStringLiteral("/download_cache"));
    QCOMPARE(music64kDir, musicDir + QStringLiteral("/64k"));
    QCOMPARE(music320kDir, musicDir + QStringLiteral("/320k"));
    // The comparisons above prove only the strings; this proves that the folders were made.
    for (const QString& folder :
         {dataRootDir, imagesDir, imageCacheDir, imageCache120Dir, imageCacheZhuoZheDir, backgroundDir,
          musicDir, cacheDir, downloadCacheDir, music64kDir, music320kDir})
        QVERIFY2(QFileInfo(folder).isDir(), qPrintable(folder));
    QCOMPARE(contentOf(musicDir + QStringLiteral("/Plumo目录说明.txt")), kExplanation);
    // The chosen cache folder must also reach the configuration file, not just the setting in
    // memory.
    QSettings core(Plumo::configFile(), QSettings::IniFormat);
    QCOMPARE(core.value(QStringLiteral("General/folder_root_music_cache")).toString(), cacheDir);
}

// Without "PUBLIC" the data root is the database's folder under the user's
// data folder, whatever the working directory.
void TestStorageFolders::dataRootWithoutPublic()
{
    qunsetenv("PUBLIC");
    // Qt looks up the user's data folder through this variable on Linux. Pointing it into the tree
    // keeps the test out of the real one.
    qputenv("XDG_DATA_HOME", QFile::encodeName(path(QStringLiteral("data"))));
    initStorageFolders(roots, freeFrom(free));
    // Done before the comparisons, because a failing QCOMPARE leaves the function at once and the
    // variable would stay set for later tests.
    qunsetenv("XDG_DATA_HOME");
    QCOMPARE(dataRootDir, path(QStringLiteral("data/plumo")));
    QCOMPARE(imagesDir, path(QStringLiteral("data/plumo/images")));
    QVERIFY(QFileInfo(imageCache120Dir).isDir());
    QVERIFY(!QFileInfo::exists(QDir::currentPath() + QStringLiteral("/images")));
}

void TestStorageFolders::storedFolderMissingFallsBack_data()
{
    QTest::addColumn<bool>("bestUsable");
    QTest::addColumn<QString>("expected");
    QTest::newRow("to the best root") << true << "rootE/Plumo";
    QTest::newRow("to the data root") << false << "public/plumo/download";
}

void TestStorageFolders::storedFolderMissingFallsBack()
{
    QFETCH(bool, bestUsable);
    QFETCH(QString, expected);
    // The table still reports 20 GiB for rootE, so it stays the best root although it is gone. The
    // expected result is then the data root's download folder, not the next root, rootC.
    if (!bestUsable)
        QDir(path(QStringLiteral("rootE"))).removeRecursively();
    setting.download_folder = path(QStringLiteral("unplugged/drive/Plumo"));
    initStorageFolders(roots, freeFrom(free));
    QCOMPARE(setting.download_folder, path(expected));
    QCOMPARE(music320kDir, path(expected) + QStringLiteral("/music/320k"));
    QVERIFY(QFileInfo(music320kDir).isDir());
}

// Once the first call has filled in both folders, a changed download folder takes the music
// folders and the explanation file with it, while the cache stays at its first place.
void TestStorageFolders::secondCallMovesMusicNotCache()
{
    initStorageFolders(roots, freeFrom(free));
    const QString firstCache = cacheDir;
    const QString moved = path(QStringLiteral("rootC/Songs"));
    // The new folder has to exist, or it would be replaced like any other missing stored folder.
    QVERIFY(QDir().mkpath(moved));
    setting.download_folder = moved;
    initStorageFolders(roots, freeFrom(free));
    QCOMPARE(musicDir, moved + QStringLiteral("/music"));
    QVERIFY(QFileInfo(music64kDir).isDir());
    QVERIFY(QFileInfo(music320kDir).isDir());
    QCOMPARE(contentOf(musicDir + QStringLiteral("/Plumo目录说明.txt")), kExplanation);
    QCOMPARE(cacheDir, firstCache);
}

void TestStorageFolders::editedExplanationFileKept()
{
    setting.download_folder = path(QStringLiteral("rootC/Mine"));
    QVERIFY(QDir().mkpath(setting.download_folder + QStringLiteral("/music")));
    const QString file = setting.download_folder + QStringLiteral("/music/Plumo目录说明.txt");
    QFile edited(file);
    QVERIFY(edited.open(QIODevice::WriteOnly));
    edited.write("my notes");
    // Closing flushes the text to disk before the call looks at the file.
    edited.close();
    initStorageFolders(roots, freeFrom(free));
    QCOMPARE(contentOf(file), QByteArray("my notes"));
}

// Neither "gone" nor "deeper" exists. The replacement lies directly in the download folder,
// rootE/Plumo/cache, and not under its music folder as in the default layout.
void TestStorageFolders::cacheWithoutParentFallsBack()
{
    setting.cache_folder = path(QStringLiteral("gone/deeper/cache"));
    initStorageFolders(roots, freeFrom(free));
    QCOMPARE(setting.cache_folder, path(QStringLiteral("rootE/Plumo/cache")));
    QCOMPARE(cacheDir, setting.cache_folder);
    QVERIFY(QFileInfo(downloadCacheDir).isDir());
}

// Runs against the real machine, so the home folder's disk needs free space. Home being first
// matters because pickBestStorageRoot keeps the earlier candidate on a tie.
void TestStorageFolders::candidatesIncludeHome()
{
    const QStringList candidates = storageRootCandidates();
    QVERIFY(!candidates.isEmpty());
    QCOMPARE(candidates.first(), QDir::homePath());
    QVERIFY(!candidates.contains(QStringLiteral("/proc")));
    QVERIFY(storageFreeBytes(QDir::homePath()) > 0);
}

// The file system is passed as a name, so no such mount is needed. Write access for everyone rules
// a root out, even with the sticky bit of 01777; group write access is accepted only for this
// user's own group.
void TestStorageFolders::rootAcceptable_data()
{
    QTest::addColumn<QByteArray>("fileSystem");
    QTest::addColumn<int>("mode"); // octal permission bits of the root
    QTest::addColumn<bool>("foreignGroup");
    QTest::addColumn<bool>("acceptable");
    QTest::newRow("a disk folder of this user's") << QByteArray("ext4") << 0755 << false << true;
    QTest::newRow("group-writable, this user's group") << QByteArray("ext4") << 0775 << false << true;
    QTest::newRow("in memory: tmpfs") << QByteArray("tmpfs") << 0755 << false << false;
    QTest::newRow("in memory: ramfs") << QByteArray("ramfs") << 0755 << false << false;
    QTest::newRow("a pseudo file system") << QByteArray("proc") << 0755 << false << false;
    QTest::newRow("writable by everyone, like /tmp") << QByteArray("ext4") << 01777 << false << false;
    QTest::newRow("writable by everyone") << QByteArray("ext4") << 0777 << false << false;
    QTest::newRow("group-writable, another group") << QByteArray("ext4") << 0775 << true << false;
}

void TestStorageFolders::rootAcceptable()
{
    QFETCH(QByteArray, fileSystem);
    QFETCH(int, mode);
    QFETCH(bool, foreignGroup);
    QFETCH(bool, acceptable);
    const QString root = path(QStringLiteral("root"));
    QVERIFY(QDir().mkpath(root));
    // An owner of -1 leaves the owner as it is and changes the group alone. Without the right to
    // do so the row is skipped, not failed.
    if (foreignGroup && ::chown(QFile::encodeName(root).constData(), uid_t(-1), 65534) != 0)
        QSKIP("the folder's group cannot be changed here");
    // Set explicitly because the mode mkpath gives a folder depends on the umask.
    QCOMPARE(::chmod(QFile::encodeName(root).constData(), mode_t(mode)), 0);
    QCOMPARE(storageRootAcceptable(root, fileSystem), acceptable);
}

// The kinds are matched as strings in the test below; "missing" matches no branch, so nothing is
// made. A dangling link must be refused although an existence check that follows links would
// report nothing there.
void TestStorageFolders::plumoFolderAcceptable_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("acceptable");
    QTest::newRow("not there yet") << "missing" << true;
    QTest::newRow("a folder of this user's") << "folder" << true;
    QTest::newRow("a link to a folder") << "link" << false;
    QTest::newRow("a link to nowhere") << "dangling" << false;
    QTest::newRow("a file") << "file" << false;
    QTest::newRow("another user's folder") << "foreign" << false;
}

void TestStorageFolders::plumoFolderAcceptable()
{
    QFETCH(QString, kind);
    QFETCH(bool, acceptable);
    const QString folder = path(QStringLiteral("rootC/Plumo"));
    const QString elsewhere = path(QStringLiteral("elsewhere"));
    QVERIFY(QDir().mkpath(elsewhere));
    if (kind == QLatin1String("folder") || kind == QLatin1String("foreign"))
        QVERIFY(QDir().mkpath(folder));
    if (kind == QLatin1String("link"))
        QVERIFY(QFile::link(elsewhere, folder));
    if (kind == QLatin1String("dangling"))
        QVERIFY(QFile::link(path(QStringLiteral("nowhere")), folder));
    if (kind == QLatin1String("file"))
        testfiles::writeFile(folder, "x");
    if (kind == QLatin1String("foreign") && ::chown(QFile::encodeName(folder).constData(), 65534, 65534) != 0)
        QSKIP("the folder cannot be given to another user here");
    // The leading :: is needed: inside the class the plain name means this test method.
    QCOMPARE(::plumoFolderAcceptable(folder), acceptable);
}

void TestStorageFolders::bestRootPassesOverForeignPlumo_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a link on the roomiest root") << "link";
    QTest::newRow("another user's folder on the roomiest root") << "foreign";
}

// The roomiest root holds a "Plumo" that is not this user's own folder: the
// next root is taken, and nothing is made through the link.
void TestStorageFolders::bestRootPassesOverForeignPlumo()
{
    QFETCH(QString, kind);
    const QString elsewhere = path(QStringLiteral("elsewhere"));
    QVERIFY(QDir().mkpath(elsewhere));
    const QString plumo = path(QStringLiteral("rootE/Plumo"));
    if (kind == QLatin1String("link")) {
        QVERIFY(QFile::link(elsewhere, plumo));
    } else {
        QVERIFY(QDir().mkpath(plumo));
        if (::chown(QFile::encodeName(plumo).constData(), 65534, 65534) != 0)
            QSKIP("the folder cannot be given to another user here");
    }
    initStorageFolders(roots, freeFrom(free));
    // rootC wins with 10 GiB against 20. A foreign Plumo rules its root out of the choice, unlike
    // a root that is gone, which leads to the data root.
    QCOMPARE(setting.download_folder, path(QStringLiteral("rootC/Plumo")));
    QCOMPARE(musicDir, path(QStringLiteral("rootC/Plumo/music")));
    QVERIFY(QDir(elsewhere).isEmpty());
}

// No window system is needed, as only a QCoreApplication is created.
QTEST_GUILESS_MAIN(TestStorageFolders)
#include "test_storagefolders.moc"
