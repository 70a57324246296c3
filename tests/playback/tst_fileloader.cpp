// The file loader on a temporary tree of generated audio files: a subfolder, a
// file the core cannot play and a symbolic-link loop. Rows reach the model and
// every song is stored in the local list on show.

#include "fileloader.h"
#include "globals.h"
#include "localdatabase.h"
#include "playbacktestsupport.h"
#include "playlistitem.h"
#include "playlistmodel.h"
#include "plumouisettings.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QSignalSpy>
#include <QtTest>

Q_DECLARE_METATYPE(PlayListItem*)

class TestFileLoader : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void folderScan_data();
    void folderScan();
    void rowsCarryTheLoaderKeys();
    void songsAreStoredInTheListOnShow();
    void scanKeepsTheListItWasQueuedFor();
    void fileGivenDirectlyIgnoresTheFolderFilters();
    void fileAlreadyInTheListIsNotAddedAgain();
    void aSongTheListHoldsIsShownOnce_data();
    void aSongTheListHoldsIsShownOnce();
    void finishStopsAFolderScan();
    void hiddenFilesButNotHiddenFolders();
    void rowsArriveInBatches();

private:
    QStringList loadedNames(PlayListModel* model);
    QString m_root;
};

void TestFileLoader::initTestCase()
{
    QVERIFY(PlaybackTest::openTestStore());
    m_root = QDir::currentPath() + QStringLiteral("/tree");
    QDir dir;
    QVERIFY(dir.mkpath(m_root + QStringLiteral("/sub")));
    QVERIFY(dir.mkpath(m_root + QStringLiteral("/empty")));
    QVERIFY(PlaybackTest::writeWave(m_root + QStringLiteral("/b.wav"), 120, QStringLiteral("Bravo")));
    QVERIFY(PlaybackTest::writeWave(m_root + QStringLiteral("/a.wav"), 120, QStringLiteral("Alpha")));
    QVERIFY(PlaybackTest::writeWave(m_root + QStringLiteral("/sub/c.wav"), 120));
    QFile junk(m_root + QStringLiteral("/broken.wav")); // named like audio, but is not
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4000, 'x'));
    junk.close();
    // A real WAV header declaring 1 Hz: 4 KB of samples would be 1000 s.
    QFile slow(m_root + QStringLiteral("/implausible.wav"));
    QVERIFY(slow.open(QIODevice::WriteOnly));
    QDataStream header(&slow);
    header.setByteOrder(QDataStream::LittleEndian);
    header.writeRawData("RIFF", 4);
    header << quint32(36 + 4000);
    header.writeRawData("WAVEfmt ", 8);
    header << quint32(16) << quint16(1) << quint16(2) << quint32(1) << quint32(4) << quint16(4)
           << quint16(16);
    header.writeRawData("data", 4);
    header << quint32(4000);
    slow.write(QByteArray(4000, '\x10'));
    slow.close();
    QFile text(m_root + QStringLiteral("/readme.txt"));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("no music here");
    text.close();
    // sub/loop leads back to the top of the tree.
    QVERIFY(QFile::link(m_root, m_root + QStringLiteral("/sub/loop")));
}

void TestFileLoader::init()
{
    PlumoUiSettings::instance()->setExcludeFilters(QStringLiteral("*.cue"));
    PlumoUiSettings::instance()->setRestrictFilters(QString());
    currentLocalListId = 1;
}

QStringList TestFileLoader::loadedNames(PlayListModel* model)
{
    QStringList names;
    for (PlayListItem* item : model->items())
        names << item->value(0);
    return names;
}

void TestFileLoader::folderScan_data()
{
    QTest::addColumn<int>("listId"); // a list of its own: it holds none of the songs yet
    QTest::addColumn<QString>("restrict");
    QTest::addColumn<QString>("exclude");
    QTest::addColumn<QStringList>("expected");

    // broken.wav and implausible.wav are named like songs but are refused.
    QTest::newRow("files by name, then the subfolder; the loop ends")
        << 50 << QString() << QStringLiteral("*.cue") << QStringList{"a", "b", "c"};
    QTest::newRow("an exclude pattern drops matching files")
        << 57 << QString() << QStringLiteral(" *.cue;;*/B.WAV ") << QStringList{"a", "c"};
    QTest::newRow("a restrict pattern keeps only matching files")
        << 58 << QStringLiteral("*/sub/*") << QString() << QStringList{"c"};
}

void TestFileLoader::folderScan()
{
    QFETCH(int, listId);
    QFETCH(QString, restrict);
    QFETCH(QString, exclude);
    QFETCH(QStringList, expected);
    PlumoUiSettings::instance()->setRestrictFilters(restrict);
    PlumoUiSettings::instance()->setExcludeFilters(exclude);
    currentLocalListId = listId;

    QObject owner;
    auto* model = new PlayListModel(QStringLiteral("scan"), &owner);
    QSignalSpy finished(model, &PlayListModel::loaderFinished);
    model->add(m_root);
    QVERIFY(finished.wait(60000));
    QTRY_COMPARE_WITH_TIMEOUT(model->count(), expected.size(), 60000);
    QCOMPARE(loadedNames(model), expected);
}

void TestFileLoader::rowsCarryTheLoaderKeys()
{
    currentLocalListId = 51;
    QObject owner;
    auto* model = new PlayListModel(QStringLiteral("keys"), &owner);
    QSignalSpy finished(model, &PlayListModel::loaderFinished);
    model->add(QStringList{m_root + QStringLiteral("/a.wav"), m_root + QStringLiteral("/b.wav")});
    QTRY_COMPARE_WITH_TIMEOUT(model->count(), 2, 60000);
    QSet<QString> keys;
    for (PlayListItem* item : model->items()) {
        QCOMPARE(item->value(6), QStringLiteral("System"));
        QCOMPARE(item->value(10), QStringLiteral("saved"));
        QCOMPARE(item->value(18), QStringLiteral("1"));
        for (int empty : {1, 7, 13, 14, 16, 17, 19, 20}) {
            QVERIFY2(item->contains(empty), qPrintable(QString::number(empty)));
            QVERIFY(item->value(empty).isEmpty());
        }
        QCOMPARE(item->value(9), item->value(8));
        QCOMPARE(item->value(11), item->value(8));
        QCOMPARE(item->value(12), m_root);
        QCOMPARE(item->value(21), QString::number(QFileInfo(item->value(8)).size()));
        QVERIFY(!item->value(5).isEmpty());
        const QString key = item->value(2);
        QCOMPARE(key.size(), 17);
        QCOMPARE(item->value(3), key);
        QCOMPARE(item->value(15), key);
        keys.insert(key);
    }
    QCOMPARE(keys.size(), 2); // never the same key twice
}

void TestFileLoader::songsAreStoredInTheListOnShow()
{
    currentLocalListId = 1;
    QObject owner;
    auto* model = new PlayListModel(QStringLiteral("stored"), &owner);
    QSignalSpy finished(model, &PlayListModel::loaderFinished);
    model->add(m_root);
    QVERIFY(finished.wait(60000));
    QTRY_COMPARE(model->count(), 3);

    const QList<PlayListItem*> stored = readFolderMusicItems(database, 1);
    QStringList urls;
    for (PlayListItem* item : stored)
        urls << item->value(8);
    qDeleteAll(stored);
    for (PlayListItem* item : model->items())
        QVERIFY2(urls.contains(item->value(8)), qPrintable(item->value(8)));
}

void TestFileLoader::scanKeepsTheListItWasQueuedFor()
{
    // The user shows another list while a folder scan runs: the rest of the
    // scan still goes to the list on show when it was queued.
    const QString folder = QDir::currentPath() + QStringLiteral("/switch");
    QVERIFY(QDir().mkpath(folder));
    for (int i = 0; i < 40; ++i)
        QVERIFY(
            PlaybackTest::writeWave(folder + QStringLiteral("/%1.wav").arg(i, 2, 10, QLatin1Char('0')), 20));
    currentLocalListId = 55;
    QObject owner;
    auto* model = new PlayListModel(QStringLiteral("switch"), &owner);
    QSignalSpy finished(model, &PlayListModel::loaderFinished);
    model->add(folder);
    currentLocalListId = 56;
    QVERIFY(finished.wait(60000));
    QTRY_COMPARE(model->count(), 40);
    const QList<PlayListItem*> queuedFor = readFolderMusicItems(database, 55);
    const QList<PlayListItem*> shownLater = readFolderMusicItems(database, 56);
    const int inQueuedFor = queuedFor.size();
    const int inShownLater = shownLater.size();
    qDeleteAll(queuedFor);
    qDeleteAll(shownLater);
    QCOMPARE(inQueuedFor, 40);
    QCOMPARE(inShownLater, 0);
}

void TestFileLoader::fileGivenDirectlyIgnoresTheFolderFilters()
{
    PlumoUiSettings::instance()->setExcludeFilters(QStringLiteral("*.wav"));
    currentLocalListId = 52;
    QObject owner;
    auto* model = new PlayListModel(QStringLiteral("direct"), &owner);
    QSignalSpy finished(model, &PlayListModel::loaderFinished);
    model->add(m_root + QStringLiteral("/a.wav"));
    model->add(m_root + QStringLiteral("/broken.wav"));
    QVERIFY(finished.wait(60000));
    QTRY_VERIFY(!model->isLoaderRunning());
    QCoreApplication::processEvents();
    QCOMPARE(loadedNames(model), QStringList{"a"});
}

void TestFileLoader::fileAlreadyInTheListIsNotAddedAgain()
{
    currentLocalListId = 1;
    QObject owner;
    auto* model = new PlayListModel(QStringLiteral("again"), &owner);
    const QString path = m_root + QStringLiteral("/sub/c.wav");
    if (!isUrlInFolder(database, 1, path)) {
        QSignalSpy finished(model, &PlayListModel::loaderFinished);
        model->add(path);
        QVERIFY(finished.wait(60000));
        QTRY_COMPARE(model->count(), 1);
    }
    QVERIFY(isUrlInFolder(database, 1, path));
    const int before = model->count();
    model->add(path);
    QVERIFY(!model->isLoaderRunning());
    QCOMPARE(model->count(), before);
}

void TestFileLoader::aSongTheListHoldsIsShownOnce_data()
{
    QTest::addColumn<int>("listId");
    QTest::addColumn<QString>("before"); // what the store holds when the folder is added
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("the whole folder, in this list") << 60 << "this list" << QStringList{"x", "y", "z"};
    QTest::newRow("one song of the folder, in this list") << 61 << "one song" << QStringList{"y", "x", "z"};
    QTest::newRow("the whole folder, in another list") << 62 << "another list" << QStringList{"x", "y", "z"};
}

// A folder is added to a list that holds some of its songs: the list shows
// each song once, under the key the store links it by, so that removing any
// of its rows removes the song from the list.
void TestFileLoader::aSongTheListHoldsIsShownOnce()
{
    QFETCH(int, listId);
    QFETCH(QString, before);
    QFETCH(QStringList, expected);
    const QString folder = QDir::currentPath() + QStringLiteral("/again");
    if (!QFileInfo::exists(folder)) {
        QVERIFY(QDir().mkpath(folder));
        for (const char* name : {"x", "y", "z"})
            QVERIFY(PlaybackTest::writeWave(folder + QStringLiteral("/%1.wav").arg(QLatin1String(name)), 20));
    }
    QObject owner;
    auto load = [](PlayListModel* model, const QString& path) {
        QSignalSpy finished(model, &PlayListModel::loaderFinished);
        model->add(path);
        return finished.wait(60000);
    };
    const int otherList = listId + 10;
    currentLocalListId = before == QLatin1String("another list") ? otherList : listId;
    auto* model = new PlayListModel(QStringLiteral("again"), &owner);
    if (before == QLatin1String("one song"))
        QVERIFY(load(model, folder + QStringLiteral("/y.wav")));
    else
        QVERIFY(load(model, folder));
    QTRY_VERIFY(!model->isLoaderRunning());
    QCoreApplication::sendPostedEvents(model, QEvent::MetaCall);
    if (before == QLatin1String("another list")) {
        QCOMPARE(readFolderMusicKeys(database, otherList).size(), 3);
        delete model;
        model = new PlayListModel(QStringLiteral("again"), &owner);
        currentLocalListId = listId;
    }

    QVERIFY(load(model, folder));
    QTRY_VERIFY(!model->isLoaderRunning());
    QCoreApplication::sendPostedEvents(model, QEvent::MetaCall);
    QCOMPARE(loadedNames(model), expected);
    QStringList keys;
    for (PlayListItem* item : model->items()) {
        QCOMPARE(item->value(2), item->value(15));
        QCOMPARE(item->value(3), item->value(15));
        keys << item->value(15);
    }
    QCOMPARE(readFolderMusicKeys(database, listId), keys);
    if (before == QLatin1String("another list"))
        QCOMPARE(readFolderMusicKeys(database, otherList), keys);
    for (PlayListItem* item : model->items()) {
        QVERIFY(removeMusicFromFolder(database, item->value(15), listId) ||
                before == QLatin1String("another list")); // the song stays for the other list
        QVERIFY(!isUrlInFolder(database, listId, item->value(8)));
    }
}

void TestFileLoader::finishStopsAFolderScan()
{
    // More files than one batch of rows (200), so that the scan is surely
    // still going when the first rows are handed over.
    const QString big = QDir::currentPath() + QStringLiteral("/big");
    QVERIFY(QDir().mkpath(big));
    const int files = 260;
    for (int i = 0; i < files; ++i)
        QVERIFY(PlaybackTest::writeWave(big + QStringLiteral("/%1.wav").arg(i, 3, 10, QLatin1Char('0')), 20));
    currentLocalListId = 53;
    QObject owner;
    auto* model = new PlayListModel(QStringLiteral("finish"), &owner);
    auto* loader = model->findChild<FileLoader*>();
    QVERIFY(loader);

    // finish() while the scan runs: the first rows handed over ask for it.
    QSignalSpy finished(model, &PlayListModel::loaderFinished);
    const QMetaObject::Connection stopper = connect(
        loader, &FileLoader::newPlayListItem, loader, [loader]() { loader->finish(); }, Qt::DirectConnection);
    model->add(big);
    QVERIFY(finished.wait(60000));
    disconnect(stopper);
    QTRY_VERIFY(model->count() > 0);
    const int arrived = model->count();
    QTest::qWait(200);
    QCOMPARE(model->count(), arrived);
    QVERIFY2(arrived <= 200, qPrintable(QString::number(arrived)));

    // From the GUI thread: clear() stops the loader and waits for it; nothing
    // arrives after it.
    model->add(big);
    model->clear();
    QVERIFY(!model->isLoaderRunning());
    QCoreApplication::processEvents();
    const int afterClear = model->count();
    QTest::qWait(200);
    QCOMPARE(model->count(), afterClear);
}

void TestFileLoader::hiddenFilesButNotHiddenFolders()
{
    // Hidden files are read, hidden folders and links to files are not; a
    // folder named like a song is scanned as a folder.
    const QString root = QDir::currentPath() + QStringLiteral("/hidden");
    QVERIFY(QDir().mkpath(root + QStringLiteral("/.secret")));
    QVERIFY(QDir().mkpath(root + QStringLiteral("/album.wav")));
    QVERIFY(PlaybackTest::writeWave(root + QStringLiteral("/.dot.wav"), 20));
    QVERIFY(PlaybackTest::writeWave(root + QStringLiteral("/.secret/s.wav"), 20));
    QVERIFY(PlaybackTest::writeWave(root + QStringLiteral("/album.wav/t.wav"), 20));
    QVERIFY(PlaybackTest::writeWave(root + QStringLiteral("/u.WAV"), 20));
    QVERIFY(QFile::link(root + QStringLiteral("/u.WAV"), root + QStringLiteral("/v.wav")));
    currentLocalListId = 54;
    QObject owner;
    auto* model = new PlayListModel(QStringLiteral("hidden"), &owner);
    QSignalSpy finished(model, &PlayListModel::loaderFinished);
    model->add(root);
    QVERIFY(finished.wait(60000));
    QTRY_COMPARE(model->count(), 3);
    QCOMPARE(loadedNames(model), (QStringList{".dot", "u", "t"}));
}

void TestFileLoader::rowsArriveInBatches()
{
    // A folder of many files: the rows reach the list a stored batch at a
    // time, with one set of change signals (and so one repaint of the painted
    // list, which follows listChanged) per batch, not per row.
    const QString root = QDir::currentPath() + QStringLiteral("/batches");
    QVERIFY(QDir().mkpath(root));
    const int files = 450;
    for (int i = 0; i < files; ++i)
        QVERIFY(
            PlaybackTest::writeWave(root + QStringLiteral("/%1.wav").arg(i, 3, 10, QLatin1Char('0')), 20));
    currentLocalListId = 55;
    QObject owner;
    auto* model = new PlayListModel(QStringLiteral("batches"), &owner);
    auto* loader = model->findChild<FileLoader*>();
    QVERIFY(loader);
    QSignalSpy batches(loader, &FileLoader::newPlayListItems);
    QSignalSpy finished(model, &PlayListModel::loaderFinished);
    QSignalSpy added(model, &PlayListModel::itemAdded);
    QSignalSpy counts(model, &PlayListModel::countChanged);
    QSignalSpy changes(model, &PlayListModel::listChanged);
    model->add(root);
    QVERIFY(finished.wait(280000)); // the loader runs at idle priority
    QTRY_COMPARE(model->count(), files);
    QCOMPARE(added.count(), files);
    QVERIFY2(batches.count() < files / 2, qPrintable(QString::number(batches.count())));
    QCOMPARE(counts.count(), batches.count());
    QCOMPARE(changes.count(), batches.count());
    int rows = 0;
    for (const QList<QVariant>& batch : qAsConst(batches))
        rows += batch.at(0).value<QList<PlayListItem*>>().size();
    QCOMPARE(rows, files);
}

QTEST_MAIN(TestFileLoader)
#include "tst_fileloader.moc"
