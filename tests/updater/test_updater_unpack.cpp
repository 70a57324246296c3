// Unpacking a program archive over the installation folder.
#include "archiveunpacker.h"
#include "testzip.h"

#include <QtTest>

#include <limits>

class TestUpdaterUnpack : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void entries_data();
    void entries();
    void entryNames_data();
    void entryNames();
    void fileLinkingOutsideIsReplaced();
    void boundedArchive_data();
    void boundedArchive();
    void unreadableArchive_data();
    void unreadableArchive();

private:
    QString m_root;    // the installation folder
    QString m_outside; // a folder beside it that nothing may reach
};

void TestUpdaterUnpack::init()
{
    const QString base = QDir::currentPath() + QStringLiteral("/case");
    QDir(base).removeRecursively();
    m_root = base + QStringLiteral("/install");
    m_outside = base + QStringLiteral("/outside");
    QVERIFY(QDir().mkpath(m_root + QStringLiteral("/inner")));
    QVERIFY(QDir().mkpath(m_outside));
}

// Every row unpacks one archive with one entry (and a harmless file) over the
// installation; `expected` is where the entry lands, relative to the root, or
// empty when it must be skipped. Nothing may appear outside the root.
void TestUpdaterUnpack::entries_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("permissions");
    QTest::addColumn<bool>("symlink");
    QTest::addColumn<QString>("expected");

    const int exe =
        int(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup);
    QTest::newRow("parent climb ../evil") << "../evil" << QByteArray("x") << 0 << false << "";
    QTest::newRow("absolute /etc/x") << "/etc/x" << QByteArray("x") << 0 << false << "";
    QTest::newRow("drive letter C:/x") << "C:/x" << QByteArray("x") << 0 << false << "";
    QTest::newRow("climb inside a/../../x") << "a/../../x" << QByteArray("x") << 0 << false << "";
    QTest::newRow("backslash climb ..\\evil") << "..\\evil" << QByteArray("x") << 0 << false << "";
    QTest::newRow("symbolic link") << "link" << QByteArray("../outside/target") << 0 << true << "";
    QTest::newRow("folder that links outside") << "out/x" << QByteArray("x") << 0 << false << "";
    QTest::newRow("new folder below a link outside") << "out/made/x" << QByteArray("x") << 0 << false << "";
    QTest::newRow("folder entry below a link outside") << "out/made/" << QByteArray() << 0 << false << "";
    QTest::newRow("deep new folders below a link outside")
        << "out/a/b/c/x" << QByteArray("x") << 0 << false << "";
    QTest::newRow("bin/a written with its folder")
        << "bin/a" << QByteArray("payload") << 0 << false << "bin/a";
    QTest::newRow("executable entry stays executable")
        << "bin/tool" << QByteArray("#!/bin/sh\n") << exe << false << "bin/tool";
    QTest::newRow("folder entry") << "share/" << QByteArray() << 0 << false << "share";
}

void TestUpdaterUnpack::entries()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(int, permissions);
    QFETCH(bool, symlink);
    QFETCH(QString, expected);

    // A folder inside the installation that is a link to the outside.
    QVERIFY(QFile::link(m_outside, m_root + QStringLiteral("/out")));

    const QString archive = QDir::currentPath() + QStringLiteral("/case/a.zip");
    TestZipEntry entry{name, content, QFile::Permissions(permissions), symlink};
    QVERIFY(writeTestZip(archive, {entry, TestZipEntry{QStringLiteral("inner/ok"), QByteArray("ok")}}));

    const UnpackResult result = unpackArchive(archive, m_root + QLatin1Char('/'));
    QCOMPARE(result.entries, 2);
    QVERIFY(result.whole); // a refused entry is left out on purpose
    QCOMPARE(readTestFile(m_root + QStringLiteral("/inner/ok")), QByteArray("ok"));
    QCOMPARE(result.skipped, expected.isEmpty() ? 1 : 0);

    const QString base = QDir::currentPath() + QStringLiteral("/case");
    QStringList outsideFiles =
        QDir(m_outside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    QVERIFY2(outsideFiles.isEmpty(), qPrintable(outsideFiles.join(',')));
    QCOMPARE(QDir(base).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
             QStringList({"a.zip", "install", "outside"}));
    QVERIFY(!QFileInfo::exists(m_root + QStringLiteral("/link")));

    if (expected.isEmpty())
        return;
    const QFileInfo target(m_root + QLatin1Char('/') + expected);
    QVERIFY(target.exists());
    if (name.endsWith(QLatin1Char('/'))) {
        QVERIFY(target.isDir());
        return;
    }
    QCOMPARE(readTestFile(target.filePath()), content);
    QCOMPARE(bool(target.permissions() & QFile::ExeOwner), bool(permissions & QFile::ExeOwner));
    // No temporary file is left beside the target.
    QCOMPARE(target.dir().entryList(QDir::Files).size(), 1);
}

// Replacing files that exist already.
void TestUpdaterUnpack::entryNames_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<bool>("wasExecutable");
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<int>("entryPermissions");
    QTest::addColumn<bool>("executableAfter");
    QTest::newRow("shorter file replaces a longer one exactly")
        << QByteArray(100, 'L') << false << QByteArray(40, 's') << 0 << false;
    QTest::newRow("executable file replaced by an entry without mode keeps its bit")
        << QByteArray("old") << true << QByteArray("new program") << 0 << true;
    QTest::newRow("entry's own mode wins") << QByteArray("old") << true << QByteArray("data")
                                           << int(QFile::ReadOwner | QFile::WriteOwner) << false;
}

void TestUpdaterUnpack::entryNames()
{
    QFETCH(QByteArray, before);
    QFETCH(bool, wasExecutable);
    QFETCH(QByteArray, entry);
    QFETCH(int, entryPermissions);
    QFETCH(bool, executableAfter);
    const QString target = m_root + QStringLiteral("/bin/prog");
    QVERIFY(QDir().mkpath(m_root + QStringLiteral("/bin")));
    QVERIFY(writeTestFile(target, before));
    if (wasExecutable)
        QVERIFY(QFile::setPermissions(target, QFile::permissions(target) | QFile::ExeOwner | QFile::ExeUser));

    const QString archive = QDir::currentPath() + QStringLiteral("/case/b.zip");
    QVERIFY(writeTestZip(
        archive, {TestZipEntry{QStringLiteral("bin/prog"), entry, QFile::Permissions(entryPermissions)}}));
    const UnpackResult result = unpackArchive(archive, m_root);
    QVERIFY(result.whole);
    QCOMPARE(result.written, 1);
    QCOMPARE(readTestFile(target), entry);
    QCOMPARE(QFileInfo(target).size(), qint64(entry.size()));
    QCOMPARE(bool(QFile::permissions(target) & QFile::ExeOwner), executableAfter);
}

// A file of the installation that is a link to the outside: the entry replaces
// the link and never writes through it.
void TestUpdaterUnpack::fileLinkingOutsideIsReplaced()
{
    const QString outsideFile = m_outside + QStringLiteral("/victim");
    QVERIFY(writeTestFile(outsideFile, QByteArray("untouched")));
    QVERIFY(QDir().mkpath(m_root + QStringLiteral("/bin")));
    const QString target = m_root + QStringLiteral("/bin/prog");
    QVERIFY(QFile::link(outsideFile, target));

    const QString archive = QDir::currentPath() + QStringLiteral("/case/d.zip");
    QVERIFY(writeTestZip(archive, {TestZipEntry{QStringLiteral("bin/prog"), QByteArray("new program")}}));
    const UnpackResult result = unpackArchive(archive, m_root);
    QVERIFY(result.whole);
    QCOMPARE(readTestFile(outsideFile), QByteArray("untouched"));
    QVERIFY(!QFileInfo(target).isSymLink());
    QCOMPARE(readTestFile(target), QByteArray("new program"));
}

void TestUpdaterUnpack::boundedArchive_data()
{
    QTest::addColumn<int>("entryCount");
    QTest::addColumn<int>("entryBytes");
    QTest::addColumn<qint64>("maxUnpacked");
    QTest::addColumn<int>("maxEntries");
    QTest::addColumn<bool>("noRoom");
    QTest::addColumn<bool>("refused");
    QTest::newRow("within the bounds") << 3 << 600 << qint64(2000) << 10 << false << false;
    QTest::newRow("more bytes in all than the bound") << 3 << 600 << qint64(1500) << 10 << false << true;
    QTest::newRow("more entries than the bound") << 3 << 10 << qint64(2000) << 2 << false << true;
    QTest::newRow("more than the free space") << 2 << 10 << qint64(2000) << 10 << true << true;
}

// An archive whose entries declare more than the bounds is refused whole,
// before anything is written.
void TestUpdaterUnpack::boundedArchive()
{
    QFETCH(int, entryCount);
    QFETCH(int, entryBytes);
    QFETCH(qint64, maxUnpacked);
    QFETCH(int, maxEntries);
    QFETCH(bool, noRoom);
    QFETCH(bool, refused);
    QList<TestZipEntry> entries;
    for (int i = 0; i < entryCount; ++i)
        entries << TestZipEntry{QStringLiteral("part%1/file").arg(i), QByteArray(entryBytes, char('a' + i))};
    const QString archive = QDir::currentPath() + QStringLiteral("/case/big.zip");
    QVERIFY(writeTestZip(archive, entries));
    UnpackLimits limits;
    limits.maxUnpackedBytes = maxUnpacked;
    limits.maxEntries = maxEntries;
    if (noRoom)
        limits.freeSpaceMargin = std::numeric_limits<qint64>::max() / 2;
    const UnpackResult result = unpackArchive(archive, m_root, limits);
    QCOMPARE(result.whole, !refused);
    QCOMPARE(result.tooLarge, refused);
    QCOMPARE(result.written, refused ? 0 : entryCount);
    QCOMPARE(QFileInfo::exists(m_root + QStringLiteral("/part0")), !refused);
}

void TestUpdaterUnpack::unreadableArchive_data()
{
    QTest::addColumn<QByteArray>("bytes"); // empty: no file at all
    QTest::newRow("missing archive") << QByteArray();
    QTest::newRow("error page saved as archive") << QByteArray("<html><body>404 Not Found</body></html>");
}

void TestUpdaterUnpack::unreadableArchive()
{
    QFETCH(QByteArray, bytes);
    const QString archive = QDir::currentPath() + QStringLiteral("/case/c.zip");
    if (!bytes.isEmpty())
        QVERIFY(writeTestFile(archive, bytes));
    const UnpackResult result = unpackArchive(archive, m_root);
    QVERIFY(!result.whole);
    QCOMPARE(result.written, 0);
    QCOMPARE(QDir(m_root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"inner"});
}

QTEST_GUILESS_MAIN(TestUpdaterUnpack)
#include "test_updater_unpack.moc"
