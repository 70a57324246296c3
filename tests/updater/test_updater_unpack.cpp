// Unpacking a program archive over the installation folder.
#include "archiveunpacker.h"
#include "testzip.h"

#include <QtTest>

#include <algorithm>
#include <limits>
#include <utility>

#include <sys/stat.h>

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
    void failedEntryLeavesInstallationAsItWas_data();
    void failedEntryLeavesInstallationAsItWas();
    void installationPutBack_data();
    void installationPutBack();
    void othersNeverWriteAnInstalledFile_data();
    void othersNeverWriteAnInstalledFile();

private:
    // Set again by init() for each row, without a trailing slash, so the tests append "/name" to
    // it.
    QString m_root;    // the installation folder
    QString m_outside; // a folder beside it that nothing may reach
};

// Wipes what the previous row left before building the folders again; without this, files of one
// row would show up in the exact listings of the next. A failed QVERIFY here makes Qt Test skip
// the row's test body.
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

    // Read, write and execute for the owner, read and execute for the group. The other rows pass
    // 0, meaning the entry carries no mode.
    const int exe =
        int(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup);
    // From install, this name resolves to case/evil, which is neither in the root nor in the
    // outside folder; the listing of the base folder in entries() is what would reveal it.
    QTest::newRow("parent climb ../evil") << "../evil" << QByteArray("x") << 0 << false << "";
    QTest::newRow("absolute /etc/x") << "/etc/x" << QByteArray("x") << 0 << false << "";
    QTest::newRow("drive letter C:/x") << "C:/x" << QByteArray("x") << 0 << false << "";
    // The name starts harmlessly, but its two climbs outweigh the one folder: a/../../x resolves
    // to ../x, so checking just the first component would let it through.
    QTest::newRow("climb inside a/../../x") << "a/../../x" << QByteArray("x") << 0 << false << "";
    QTest::newRow("backslash climb ..\\evil") << "..\\evil" << QByteArray("x") << 0 << false << "";
    // For a symlink entry the content is the link's target. Seen from the root, ../outside/target
    // lies in m_outside and does not exist.
    QTest::newRow("symbolic link") << "link" << QByteArray("../outside/target") << 0 << true << "";
    // Here "out" is the link that entries() creates before unpacking. The name itself has no
    // climb, so it can be refused only by looking at what is on disk.
    QTest::newRow("folder that links outside") << "out/x" << QByteArray("x") << 0 << false << "";
    // out/made does not exist yet, so testing the entry's direct parent would find nothing
    // suspicious; the link sits one level higher. Creating the missing folder first would already
    // write into m_outside.
    QTest::newRow("new folder below a link outside") << "out/made/x" << QByteArray("x") << 0 << false << "";
    QTest::newRow("folder entry below a link outside") << "out/made/" << QByteArray() << 0 << false << "";
    // The same with three missing folders, so a check has to walk up past a, b and c before it
    // meets the link.
    QTest::newRow("deep new folders below a link outside")
        << "out/a/b/c/x" << QByteArray("x") << 0 << false << "";
    QTest::newRow("bin/a written with its folder")
        << "bin/a" << QByteArray("payload") << 0 << false << "bin/a";
    QTest::newRow("executable entry stays executable")
        << "bin/tool" << QByteArray("#!/bin/sh\n") << exe << false << "bin/tool";
    QTest::newRow("folder entry") << "share/" << QByteArray() << 0 << false << "share";
}

// Unpacks the row's entry together with inner/ok. The second entry shows that a refused name is
// passed over and does not stop the rest of the archive.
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

    // The root is given with a trailing slash here and without one in the other tests, so both
    // spellings have to work.
    const UnpackResult result = unpackArchive(archive, m_root + QLatin1Char('/'));
    // Counts what the archive holds, so a skipped entry is included: the row's entry plus inner/ok
    // gives 2.
    QCOMPARE(result.entries, 2);
    QVERIFY(result.whole); // a refused entry is left out on purpose
    QCOMPARE(readTestFile(m_root + QStringLiteral("/inner/ok")), QByteArray("ok"));
    QCOMPARE(result.skipped, expected.isEmpty() ? 1 : 0);

    const QString base = QDir::currentPath() + QStringLiteral("/case");
    // QDir::System is needed to list dangling symbolic links, which the plain filters leave out.
    QStringList outsideFiles =
        QDir(m_outside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    QVERIFY2(outsideFiles.isEmpty(), qPrintable(outsideFiles.join(',')));
    // An exact list of the base folder catches entries that climbed one level, such as case/evil
    // or case/x. The order matches because entryList() sorts by name by default.
    QCOMPARE(QDir(base).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
             QStringList({"a.zip", "install", "outside"}));
    QVERIFY(!QFileInfo::exists(m_root + QStringLiteral("/link")));

    if (expected.isEmpty())
        return;
    const QFileInfo target(m_root + QLatin1Char('/') + expected);
    QVERIFY(target.exists());
    // A folder entry has no content or mode to compare, so its row ends once the folder is known
    // to exist.
    if (name.endsWith(QLatin1Char('/'))) {
        QVERIFY(target.isDir());
        return;
    }
    QCOMPARE(readTestFile(target.filePath()), content);
    // Just the owner's execute bit is compared: set for bin/tool, clear for bin/a. The exact modes
    // are checked in othersNeverWriteAnInstalledFile().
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
    // 100 bytes are replaced by 40. Writing over the old file without cutting it would leave 60
    // trailing 'L' bytes, which the content and size checks would both notice.
    QTest::newRow("shorter file replaces a longer one exactly")
        << QByteArray(100, 'L') << false << QByteArray(40, 's') << 0 << false;
    // With mode 0 the archive says nothing about permissions, so the execute bit has to come from
    // the file being replaced. Losing it would leave an installed program that cannot be started.
    QTest::newRow("executable file replaced by an entry without mode keeps its bit")
        << QByteArray("old") << true << QByteArray("new program") << 0 << true;
    // Owner read and write is a non-zero mode without execute, so it counts as a statement and
    // clears the bit the old file had.
    QTest::newRow("entry's own mode wins") << QByteArray("old") << true << QByteArray("data")
                                           << int(QFile::ReadOwner | QFile::WriteOwner) << false;
}

// Puts a file at bin/prog first, with or without the execute bit, then unpacks one entry of the
// same name over it.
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
    // Reading the target alone would prove nothing, since writing through the link would give the
    // same content there; the outside file and the link test tell the two cases apart.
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
    // 3 entries of 600 bytes make 1800, below 2000, and 3 is below 10, so this row shows that the
    // bounds let an ordinary archive pass.
    QTest::newRow("within the bounds") << 3 << 600 << qint64(2000) << 10 << false << false;
    // No single entry exceeds 1500 bytes, but their sum of 1800 does, so the bound has to apply to
    // the total.
    QTest::newRow("more bytes in all than the bound") << 3 << 600 << qint64(1500) << 10 << false << true;
    // 30 bytes in all are well within 2000; the count of 3 against 2 is the sole reason for
    // refusal.
    QTest::newRow("more entries than the bound") << 3 << 10 << qint64(2000) << 2 << false << true;
    // 20 bytes in 2 entries pass both other bounds, leaving the free space margin as the reason.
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
    // tooLarge tells a refusal by bounds from other reasons for an archive not being whole.
    QCOMPARE(result.tooLarge, refused);
    QCOMPARE(result.written, refused ? 0 : entryCount);
    // part0 is the folder of the first entry, so its absence shows that the refusal came before
    // the first write, not part-way.
    QCOMPARE(QFileInfo::exists(m_root + QStringLiteral("/part0")), !refused);
}

void TestUpdaterUnpack::unreadableArchive_data()
{
    QTest::addColumn<QByteArray>("bytes"); // empty: no file at all
    QTest::newRow("missing archive") << QByteArray();
    QTest::newRow("error page saved as archive") << QByteArray("<html><body>404 Not Found</body></html>");
}

// Covers an archive that cannot be opened and one that opens but is no zip. Both must report
// failure, not success with zero entries, and leave just the inner folder that init() made.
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

namespace
{

// Every file and folder below `root`, relative to it, with each file's content.
QStringList listing(const QString& root)
{
    QStringList items;
    // Hidden is needed because the private unpack folder starts with a dot; without it, leftovers
    // would go unnoticed.
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(root).relativeFilePath(path);
        const QFileInfo info(path);
        items << (info.isDir()
                      ? relative + QLatin1Char('/')
                      : relative + QLatin1Char('=') + QString::fromLatin1(readTestFile(path).toHex()));
    }
    // QDirIterator promises no order, so unsorted lists of equal folders could differ.
    items.sort();
    return items;
}

// The same without the private folder an update unpacks into.
QStringList installedListing(const QString& root)
{
    QStringList items = listing(root);
    // Paths are relative to the root, so the prefix test drops the private folder and also what
    // lies below it.
    items.erase(
        std::remove_if(items.begin(), items.end(),
                       [](const QString& item) { return item.startsWith(QLatin1String(".plumo-unpack-")); }),
        items.end());
    return items;
}

} // namespace

void TestUpdaterUnpack::failedEntryLeavesInstallationAsItWas_data()
{
    QTest::addColumn<QString>("failure");
    QTest::newRow("damaged middle entry") << "middle";
    QTest::newRow("damaged last entry") << "last";
    // The archive is sound in this row; the obstacle is on disk, a folder named lib/middle.bin
    // where a file has to go.
    QTest::newRow("entry whose place holds a folder") << "folder";
}

// An archive with one entry that cannot be unpacked puts none of its files in
// the installation: the files before and after that entry, new or replacing,
// are not there, and no folder of its own is left behind.
void TestUpdaterUnpack::failedEntryLeavesInstallationAsItWas()
{
    QFETCH(QString, failure);
    QVERIFY(writeTestFile(m_root + QStringLiteral("/good.txt"), "the old good"));
    // Makes middle.bin a folder. The damage rows then remove lib altogether, so for them a lib
    // folder left by the unpacking would show up as a difference from the snapshot.
    QVERIFY(QDir().mkpath(m_root + QStringLiteral("/lib/middle.bin")));
    if (failure != QLatin1String("folder"))
        QVERIFY(QDir(m_root + QStringLiteral("/lib")).removeRecursively());
    const QStringList before = listing(m_root);

    const QString archive = QDir::currentPath() + QStringLiteral("/case/e.zip");
    // The order matters: good.txt replaces a file and bin/ adds a folder before the middle entry,
    // and third.txt follows it. Failing in the middle or at the end therefore leaves earlier
    // entries that must not have reached the installation.
    QVERIFY(writeTestZip(archive, {TestZipEntry{QStringLiteral("good.txt"), "the new good"},
                                   TestZipEntry{QStringLiteral("bin/"), QByteArray()},
                                   TestZipEntry{QStringLiteral("lib/middle.bin"), noiseBytes(4000, 1)},
                                   TestZipEntry{QStringLiteral("third.txt"), noiseBytes(3000, 2)}}));
    if (failure == QLatin1String("middle"))
        QVERIFY(damageTestZipEntry(archive, QStringLiteral("lib/middle.bin")));
    else if (failure == QLatin1String("last"))
        QVERIFY(damageTestZipEntry(archive, QStringLiteral("third.txt")));

    const UnpackResult result = unpackArchive(archive, m_root);
    // All four entries are counted although one of them fails.
    QCOMPARE(result.entries, 4);
    QVERIFY(!result.whole);
    // The listing includes hidden items, so this also fails if the private folder is still there.
    QCOMPARE(listing(m_root), before);
    QCOMPARE(readTestFile(m_root + QStringLiteral("/good.txt")), QByteArray("the old good"));
    QVERIFY(!QFileInfo::exists(m_root + QStringLiteral("/third.txt")));

    // The same archive whole is installed whole, and leaves no folder of its own.
    if (failure == QLatin1String("folder"))
        QVERIFY(QDir(m_root + QStringLiteral("/lib")).removeRecursively());
    // Written afresh because the damage rows altered the archive file itself.
    QVERIFY(writeTestZip(archive, {TestZipEntry{QStringLiteral("good.txt"), "the new good"},
                                   TestZipEntry{QStringLiteral("bin/"), QByteArray()},
                                   TestZipEntry{QStringLiteral("lib/middle.bin"), noiseBytes(4000, 1)},
                                   TestZipEntry{QStringLiteral("third.txt"), noiseBytes(3000, 2)}}));
    const UnpackResult again = unpackArchive(archive, m_root);
    QVERIFY(again.whole);
    QCOMPARE(readTestFile(m_root + QStringLiteral("/good.txt")), QByteArray("the new good"));
    // noiseBytes() is called again with the same arguments, so the comparison relies on it giving
    // the same bytes each time.
    QCOMPARE(readTestFile(m_root + QStringLiteral("/lib/middle.bin")), noiseBytes(4000, 1));
    QCOMPARE(readTestFile(m_root + QStringLiteral("/third.txt")), noiseBytes(3000, 2));
    QCOMPARE(QDir(m_root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList({"bin", "good.txt", "inner", "lib", "third.txt"}));
}

void TestUpdaterUnpack::installationPutBack_data()
{
    QTest::addColumn<bool>("moveFails"); // else: every file moved, then the update is not recorded
    QTest::newRow("a move fails half-way") << true;
    QTest::newRow("undone after every file moved") << false;
}

// Files moved into the installation are taken back when a later one cannot be
// moved, or when the update cannot be recorded after all: the files they
// replaced are back (a link as a link), and the files and folders they added
// are gone.
void TestUpdaterUnpack::installationPutBack()
{
    QFETCH(bool, moveFails);
    QVERIFY(writeTestFile(m_root + QStringLiteral("/good.txt"), "the old good"));
    QVERIFY(writeTestFile(m_outside + QStringLiteral("/victim"), "untouched"));
    QVERIFY(QFile::link(m_outside + QStringLiteral("/victim"), m_root + QStringLiteral("/linked")));
    const QStringList before = listing(m_root);
    const QString archive = QDir::currentPath() + QStringLiteral("/case/p.zip");
    // The entries cover the cases to be reversed: a replaced file, a replaced link and new files
    // in new folders. late/file comes last so that its failure can strike after others have moved.
    QVERIFY(writeTestZip(archive, {TestZipEntry{QStringLiteral("good.txt"), "the new good"},
                                   TestZipEntry{QStringLiteral("linked"), "a file now"},
                                   TestZipEntry{QStringLiteral("made/new.txt"), "new"},
                                   TestZipEntry{QStringLiteral("late/file"), "late"}}));
    ArchiveInstall install(archive, m_root);
    QVERIFY(install.unpack().whole);
    // Only the private folder is new so far.
    QCOMPARE(installedListing(m_root), before);
    // The pattern ends at the first slash, so it matches the private folder itself and not the
    // items inside it; exactly one such folder may exist.
    QCOMPARE(listing(m_root).filter(QRegularExpression("^\\.plumo-unpack-[^/]*/$")).size(), 1);
    if (moveFails) {
        // The last file's folder cannot be made: a file took its name.
        QVERIFY(writeTestFile(m_root + QStringLiteral("/late"), "in the way"));
        // No undo() follows in this branch: a failing install() has to take back its own moves.
        QVERIFY(!install.install());
    } else {
        QVERIFY(install.install());
        QCOMPARE(readTestFile(m_root + QStringLiteral("/good.txt")), QByteArray("the new good"));
        QCOMPARE(readTestFile(m_root + QStringLiteral("/late/file")), QByteArray("late"));
        install.undo();
    }
    // Removes the file the test put in the way, which the earlier snapshot lacks. In the other row
    // undo() should have removed late already; if a folder of that name remained, this call would
    // not delete it and the comparison below would fail.
    QFile::remove(m_root + QStringLiteral("/late"));
    QStringList after = listing(m_root);
    // The install object is still alive at this point, so its private folder is left out of the
    // comparison.
    after.erase(
        std::remove_if(after.begin(), after.end(),
                       [](const QString& item) { return item.startsWith(QLatin1String(".plumo-unpack-")); }),
        after.end());
    QCOMPARE(after, before);
    QCOMPARE(readTestFile(m_root + QStringLiteral("/good.txt")), QByteArray("the old good"));
    // Checked separately because listing() reads through links: a regular file holding "untouched"
    // would give the same line as the link.
    QVERIFY(QFileInfo(m_root + QStringLiteral("/linked")).isSymLink());
    QCOMPARE(readTestFile(m_outside + QStringLiteral("/victim")), QByteArray("untouched"));
}

// An entry's mode gives an installed file at most its owner's write bit:
// programs 0755, the rest 0644, whatever the archive says.
void TestUpdaterUnpack::othersNeverWriteAnInstalledFile_data()
{
    QTest::addColumn<int>("entryMode"); // 0: the entry carries no mode
    QTest::addColumn<int>("installedMode");
    QTest::newRow("0777 becomes 0755") << 0777 << 0755;
    // Losing write for group and others takes 0022 away: 0666 becomes 0644.
    QTest::newRow("0666 becomes 0644") << 0666 << 0644;
    QTest::newRow("0755 stays 0755") << 0755 << 0755;
    // Group write alone is dropped as well, so the rule is not limited to the bits for others.
    QTest::newRow("0775 becomes 0755") << 0775 << 0755;
    QTest::newRow("no mode: 0644") << 0 << 0644;
}

void TestUpdaterUnpack::othersNeverWriteAnInstalledFile()
{
    QFETCH(int, entryMode);
    QFETCH(int, installedMode);
    // The mode as QuaZip stores it from Qt's permission flags.
    QFile::Permissions permissions;
    // Qt's permission flags have different numeric values from Unix mode bits, so the octal mode
    // cannot simply be cast. For 0775 the loop sets all flags but WriteOther; for 0 it sets none,
    // which gives an entry without a mode.
    const std::pair<int, QFile::Permissions> bits[] = {
        {0400, QFile::ReadOwner}, {0200, QFile::WriteOwner}, {0100, QFile::ExeOwner},
        {0040, QFile::ReadGroup}, {0020, QFile::WriteGroup}, {0010, QFile::ExeGroup},
        {0004, QFile::ReadOther}, {0002, QFile::WriteOther}, {0001, QFile::ExeOther}};
    for (const auto& bit : bits) {
        if (entryMode & bit.first)
            permissions |= bit.second;
    }
    const QString archive = QDir::currentPath() + QStringLiteral("/case/m.zip");
    // One file goes one new folder deep and the other two, so the resulting mode is shown not to
    // depend on depth.
    QVERIFY(writeTestZip(archive, {TestZipEntry{QStringLiteral("bin/prog"), "program", permissions},
                                   TestZipEntry{QStringLiteral("new/deep/file"), "data", permissions}}));
    QVERIFY(unpackArchive(archive, m_root).whole);
    for (const QString& name : {QStringLiteral("bin/prog"), QStringLiteral("new/deep/file")}) {
        struct stat st {
        };
        // lstat() looks at the installed item itself and would not follow a link. It is used
        // instead of Qt's flags to compare the exact mode on disk.
        QCOMPARE(::lstat(QFile::encodeName(m_root + QLatin1Char('/') + name).constData(), &st), 0);
        // The mask drops the file type but keeps the set-id and sticky bits, so those appearing
        // unasked would fail the comparison too.
        QCOMPARE(int(st.st_mode & 07777), installedMode);
    }
}

// Runs the slots under a QCoreApplication, so no display is needed. The moc output is included
// because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestUpdaterUnpack)
#include "test_updater_unpack.moc"
