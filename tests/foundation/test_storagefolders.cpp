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

namespace
{

using FreeTable = QMap<QString, qint64>;

std::function<qint64(const QString&)> freeFrom(const FreeTable& table)
{
    return [table](const QString& root) { return table.value(root, 0); };
}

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

private:
    QString path(const QString& relative) const { return tree->path() + QLatin1Char('/') + relative; }
    std::unique_ptr<QTemporaryDir> tree;
    Entity_Setting setting;
    QStringList roots;
    FreeTable free;
};

void TestStorageFolders::init()
{
    tree = std::make_unique<QTemporaryDir>(QDir::currentPath() + QStringLiteral("/tree-XXXXXX"));
    QVERIFY(tree->isValid());
    setting = Entity_Setting();
    currentSetting = &setting;
    QDir().mkpath(path(QStringLiteral("public")));
    QDir().mkpath(path(QStringLiteral("rootC")));
    QDir().mkpath(path(QStringLiteral("rootE")));
    roots = QStringList{path(QStringLiteral("rootC")), path(QStringLiteral("rootD")),
                        path(QStringLiteral("rootE"))};
    free = FreeTable{{roots.at(0), 10LL << 30}, {roots.at(2), 20LL << 30}};
    qputenv("PUBLIC", path(QStringLiteral("public")).toUtf8());
}

void TestStorageFolders::cleanup()
{
    currentSetting = nullptr;
}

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
    for (int i = 0; i < candidates.size(); ++i)
        table.insert(candidates.at(i), freeBytes.at(i));
    QCOMPARE(pickBestStorageRoot(candidates, freeFrom(table)), best);
}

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
    for (const QString& folder :
         {dataRootDir, imagesDir, imageCacheDir, imageCache120Dir, imageCacheZhuoZheDir, backgroundDir,
          musicDir, cacheDir, downloadCacheDir, music64kDir, music320kDir})
        QVERIFY2(QFileInfo(folder).isDir(), qPrintable(folder));
    QCOMPARE(contentOf(musicDir + QStringLiteral("/Plumo目录说明.txt")), kExplanation);
    QSettings core(Plumo::configFile(), QSettings::IniFormat);
    QCOMPARE(core.value(QLatin1String(kCoreCacheFolderKey)).toString(), cacheDir);
}

void TestStorageFolders::dataRootWithoutPublic()
{
    qunsetenv("PUBLIC");
    initStorageFolders(roots, freeFrom(free));
    QCOMPARE(dataRootDir, QDir::currentPath());
    QCOMPARE(imagesDir, QDir::currentPath() + QStringLiteral("/images"));
    QVERIFY(QFileInfo(imageCache120Dir).isDir());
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
    if (!bestUsable)
        QDir(path(QStringLiteral("rootE"))).removeRecursively();
    setting.download_folder = path(QStringLiteral("unplugged/drive/Plumo"));
    initStorageFolders(roots, freeFrom(free));
    QCOMPARE(setting.download_folder, path(expected));
    QCOMPARE(music320kDir, path(expected) + QStringLiteral("/music/320k"));
    QVERIFY(QFileInfo(music320kDir).isDir());
}

void TestStorageFolders::secondCallMovesMusicNotCache()
{
    initStorageFolders(roots, freeFrom(free));
    const QString firstCache = cacheDir;
    const QString moved = path(QStringLiteral("rootC/Songs"));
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
    edited.close();
    initStorageFolders(roots, freeFrom(free));
    QCOMPARE(contentOf(file), QByteArray("my notes"));
}

void TestStorageFolders::cacheWithoutParentFallsBack()
{
    setting.cache_folder = path(QStringLiteral("gone/deeper/cache"));
    initStorageFolders(roots, freeFrom(free));
    QCOMPARE(setting.cache_folder, path(QStringLiteral("rootE/Plumo/cache")));
    QCOMPARE(cacheDir, setting.cache_folder);
    QVERIFY(QFileInfo(downloadCacheDir).isDir());
}

void TestStorageFolders::candidatesIncludeHome()
{
    const QStringList candidates = storageRootCandidates();
    QVERIFY(!candidates.isEmpty());
    QCOMPARE(candidates.first(), QDir::homePath());
    QVERIFY(!candidates.contains(QStringLiteral("/proc")));
    QVERIFY(storageFreeBytes(QDir::homePath()) > 0);
}

QTEST_GUILESS_MAIN(TestStorageFolders)
#include "test_storagefolders.moc"
