/*
 * Tries the file helpers on real files and the process helpers on real child processes. The tests
 * share one temporary folder that is not emptied between them, so each works with names of its own
 * or first writes the state it needs. The program has two roles: normally main runs the tests, but
 * with --stop-own-name it is the child started by neverStopsOwnProcess. In that role it tries to
 * stop every process of its own name and reports by its output and exit code.
 */
#include "fileutils.h"
#include "systemutils.h"
#include "testfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <cstring>
#include <unistd.h>

using testfiles::contentOf;
using testfiles::writeFile;

class TestFileUtils : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void absolutePath_data();
    void absolutePath();
    void existsOfEmptyTestsProgramFolder();
    void writeTextReplacesContent();
    void writeBytes();
    void readMissing();
    void copyFile();
    void renameAndRemove();
    void removeTreeKeepsLinkTargets();
    void countFilesAndDirSize();
    void createFile_data();
    void createFile();
    void fileNamesSortedWithoutCase();
    void findAndStopChildByName();
    void neverStopsOwnProcess();
    void sleepHandlesEvents();

private:
    QString dir;
    // Created with the test object and removed with everything in it when that object ends. The X
    // letters are replaced to give an unused name, and the current path in front makes it
    // absolute.
    QTemporaryDir temp{QDir::currentPath() + QStringLiteral("/fu-XXXXXX")};
};

void TestFileUtils::init()
{
    // If the folder could not be made, this fails and the test function is not run.
    QVERIFY(temp.isValid());
    dir = temp.path();
}

void TestFileUtils::absolutePath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    QTest::newRow("absolute unchanged") << "/a/b"
                                        << "/a/b";
    QTest::newRow("one trailing slash dropped") << "/a/b/"
                                                << "/a/b";
    // Just one separator is taken off, so "/a/b//" becomes "/a/b/" and not "/a/b".
    QTest::newRow("two trailing slashes keep one") << "/a/b//"
                                                   << "/a/b/";
    QTest::newRow("trailing backslash dropped") << "/a/b\\"
                                                << "/a/b";
    // The program folder is known only at run time; absolutePath() puts it in place of <app>.
    QTest::newRow("relative below program folder") << "x/y.txt"
                                                   << "<app>/x/y.txt";
}

void TestFileUtils::absolutePath()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    expected.replace(QLatin1String("<app>"), FileUtils::appDirPath());
    QCOMPARE(FileUtils::absolutePath(path), expected);
    // Links in the program folder's path are resolved, so it can differ from what Qt reports.
    QCOMPARE(FileUtils::appDirPath(), QFileInfo(QCoreApplication::applicationDirPath()).canonicalFilePath());
}

void TestFileUtils::existsOfEmptyTestsProgramFolder()
{
    // An empty path stands for the program folder, which exists; callers can't use this check to
    // detect an empty path.
    QVERIFY(FileUtils::exists(QString()));
    QVERIFY(!FileUtils::exists(dir + QStringLiteral("/nothing")));
    QVERIFY(FileUtils::isAbsolute(dir));
    QVERIFY(!FileUtils::isAbsolute(QStringLiteral("rel/path")));
}

void TestFileUtils::writeTextReplacesContent()
{
    const QString path = dir + QStringLiteral("/t.txt");
    writeFile(path, "abcdef");
    // The new text is shorter than the old, so a write that did not cut the file would leave
    // "xycdef".
    QVERIFY(FileUtils::writeText(path, QStringLiteral("xy")));
    QCOMPARE(contentOf(path), QByteArray("xy"));
    QVERIFY(FileUtils::writeText(path, QStringLiteral("音乐")));
    QCOMPARE(FileUtils::readText(path), QStringLiteral("音乐"));
    QCOMPARE(FileUtils::readTextAt(path), QStringLiteral("音乐"));
    // Missing folders are not created here, unlike in writeBytes.
    QVERIFY(!FileUtils::writeText(dir + QStringLiteral("/no/such/folder/t.txt"), QStringLiteral("x")));
}

void TestFileUtils::writeBytes()
{
    const QString path = dir + QStringLiteral("/b.bin");
    writeFile(path, "abcdef");
    const QByteArray two("xy");
    // The last argument allows replacing: with false an existing file makes the call fail and
    // keeps its content.
    QVERIFY(!FileUtils::writeBytes(&two, path, false));
    QCOMPARE(contentOf(path), QByteArray("abcdef"));
    QVERIFY(FileUtils::writeBytes(&two, path, true));
    QCOMPARE(contentOf(path), QByteArray("xy"));
    QVERIFY(!FileUtils::writeBytes(nullptr, path, true));
    QVERIFY(!FileUtils::writeBytes(&two, QString(), true));

    const QString deep = dir + QStringLiteral("/one/two/file.bin");
    // Both missing folders are made on the way, and false is enough since no file is there yet.
    QVERIFY(FileUtils::writeBytes(&two, deep, false));
    QCOMPARE(contentOf(deep), two);
    QCOMPARE(FileUtils::readBytes(deep), two);
}

void TestFileUtils::readMissing()
{
    QVERIFY(FileUtils::readText(dir + QStringLiteral("/missing")).isEmpty());
    // Null, not just empty: this is how a missing file differs from an empty one. readText and
    // fileSize are only checked for an empty text and 0.
    QVERIFY(FileUtils::readBytes(dir + QStringLiteral("/missing")).isNull());
    QCOMPARE(FileUtils::fileSize(dir + QStringLiteral("/missing")), qint64(0));
}

void TestFileUtils::copyFile()
{
    const QString source = dir + QStringLiteral("/src.txt");
    writeFile(source, "source");
    // Copying a file onto itself must succeed and change nothing; clearing the target first would
    // destroy the source.
    QVERIFY(FileUtils::copyFile(source, source));
    QCOMPARE(contentOf(source), QByteArray("source"));

    const QString target = dir + QStringLiteral("/new/dir/dst.txt");
    QVERIFY(FileUtils::copyFile(source, target));
    QCOMPARE(contentOf(target), QByteArray("source"));
    writeFile(source, "changed!");
    // An existing target is replaced, which plain QFile::copy refuses to do.
    QVERIFY(FileUtils::copyFile(source, target));
    QCOMPARE(contentOf(target), QByteArray("changed!"));

    // Names that differ only in case are different files here.
    const QString upper = dir + QStringLiteral("/SRC.txt");
    QVERIFY(FileUtils::copyFile(source, upper));
    QCOMPARE(contentOf(upper), QByteArray("changed!"));
    QVERIFY(!FileUtils::copyFile(dir + QStringLiteral("/missing"), target));
}

void TestFileUtils::renameAndRemove()
{
    const QString a = dir + QStringLiteral("/a.txt");
    const QString b = dir + QStringLiteral("/b.txt");
    // Neither file exists yet, so there is nothing to rename.
    QVERIFY(!FileUtils::renameFile(a, b));
    writeFile(a, "a");
    writeFile(b, "b");
    QVERIFY(!FileUtils::renameFile(a, b)); // the new name is taken
    QVERIFY(FileUtils::removeFile(b));
    QVERIFY(FileUtils::renameFile(a, b));
    QCOMPARE(contentOf(b), QByteArray("a"));
    QVERIFY(FileUtils::removeFile(b));
    QVERIFY(FileUtils::removeFile(b)); // nothing there: true
    QVERIFY(!FileUtils::makeDir(QString()));
    QVERIFY(FileUtils::makeDir(dir + QStringLiteral("/m")));
    // A folder that is already there counts as success.
    QVERIFY(FileUtils::makeDir(dir + QStringLiteral("/m")));
    // makeDir adds one level only and "x" is missing; makePath creates both levels.
    QVERIFY(!FileUtils::makeDir(dir + QStringLiteral("/x/y")));
    QVERIFY(FileUtils::makePath(dir + QStringLiteral("/x/y")));
}

void TestFileUtils::removeTreeKeepsLinkTargets()
{
    const QString outside = dir + QStringLiteral("/outside");
    writeFile(outside + QStringLiteral("/keep.txt"), "keep");
    const QString tree = dir + QStringLiteral("/tree");
    writeFile(tree + QStringLiteral("/a.txt"), "a");
    writeFile(tree + QStringLiteral("/sub/b.txt"), "b");
    // The tree holds a link to a folder outside it. Removal must delete the link itself: following
    // it would take keep.txt along.
    QVERIFY(QFile::link(outside, tree + QStringLiteral("/link")));
    FileUtils::removeTree(tree);
    QVERIFY(!QFileInfo::exists(tree));
    QCOMPARE(contentOf(outside + QStringLiteral("/keep.txt")), QByteArray("keep"));

    writeFile(dir + QStringLiteral("/single.txt"), "x");
    // A path to a single file is accepted as well as a folder.
    FileUtils::removeTree(dir + QStringLiteral("/single.txt"));
    QVERIFY(!QFileInfo::exists(dir + QStringLiteral("/single.txt")));
}

void TestFileUtils::countFilesAndDirSize()
{
    const QString root = dir + QStringLiteral("/count");
    writeFile(root + QStringLiteral("/one.bin"), QByteArray(10, 'x'));
    writeFile(root + QStringLiteral("/two.bin"), QByteArray(1, 'x'));
    writeFile(root + QStringLiteral("/sub/a"), QByteArray(100, 'x'));
    writeFile(root + QStringLiteral("/sub/b"), "");
    writeFile(root + QStringLiteral("/sub/deeper/c"), "");
    // Two files at the top, two in sub and one in sub/deeper; the folders themselves are not
    // counted.
    QCOMPARE(FileUtils::countFiles(root), 5);
    QCOMPARE(FileUtils::countFiles(root + QStringLiteral("/one.bin")), 1);
    QCOMPARE(FileUtils::countFiles(dir + QStringLiteral("/missing")), 0);
    // Written after the counting above, so those counts say nothing about hidden files.
    writeFile(root + QStringLiteral("/.hidden"), QByteArray(5, 'x'));
    // 10 + 1 + 5 bytes; the 100 bytes of sub/a are left out.
    QCOMPARE(FileUtils::dirSize(root), quint64(16)); // direct files only, hidden included
    // A file is not a folder to sum up, so the result is 0 and not its 10 bytes.
    QCOMPARE(FileUtils::dirSize(root + QStringLiteral("/one.bin")), quint64(0));
    QCOMPARE(FileUtils::fileSize(root + QStringLiteral("/one.bin")), qint64(10));
}

void TestFileUtils::createFile_data()
{
    QTest::addColumn<QByteArray>("before"); // "<none>" when the file does not exist
    QTest::addColumn<int>("size");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("new empty file") << QByteArray("<none>") << 0 << QByteArray();
    QTest::newRow("size 0 keeps content") << QByteArray("abc") << 0 << QByteArray("abc");
    // The length is given because the text holds zero bytes; without it the array would end after
    // "ab".
    QTest::newRow("extends to size") << QByteArray("ab") << 4 << QByteArray("ab\0\0", 4);
    QTest::newRow("cuts to size") << QByteArray("abcdef") << 2 << QByteArray("ab");
}

void TestFileUtils::createFile()
{
    QFETCH(QByteArray, before);
    QFETCH(int, size);
    QFETCH(QByteArray, after);
    const QString path = dir + QStringLiteral("/new/sized.bin");
    // All rows use the same path, so the file of the row before has to go first.
    QFile::remove(path);
    if (before != "<none>")
        writeFile(path, before);
    // The folder "new" exists already if copyFile() ran before, and is missing when this test runs
    // alone; the call must succeed both ways.
    QVERIFY(FileUtils::createFile(path, size, true));
    QCOMPARE(contentOf(path), after);
    // A folder can't be opened as a file, and with false the missing folder in the next check is
    // not created.
    QVERIFY(!FileUtils::createFile(dir, 3, false));
    QVERIFY(!FileUtils::createFile(dir + QStringLiteral("/absent/f"), 3, false));
}

void TestFileUtils::fileNamesSortedWithoutCase()
{
    const QString root = dir + QStringLiteral("/names");
    writeFile(root + QStringLiteral("/b.txt"), "");
    writeFile(root + QStringLiteral("/A.txt"), "");
    writeFile(root + QStringLiteral("/c.txt"), "");
    writeFile(root + QStringLiteral("/.h"), "");
    QDir().mkpath(root + QStringLiteral("/folder"));
    // The hidden file and the folder are left out, and the names come without their path.
    QCOMPARE(FileUtils::fileNames(root), (QStringList{"A.txt", "b.txt", "c.txt"}));
}

void TestFileUtils::findAndStopChildByName()
{
    // A copy of `sleep` under a name of our own, found by that name in any case.
    const QString name = QStringLiteral("PlumoProbe%1").arg(::getpid());
    const QString exe = dir + QLatin1Char('/') + name;
    QVERIFY(QFile::copy(QStringLiteral("/bin/sleep"), exe));
    QVERIFY(QFile::setPermissions(exe, QFile::ReadOwner | QFile::ExeOwner | QFile::WriteOwner));
    QVERIFY(!SystemUtils::isRunning(name));

    QProcess child;
    // Thirty seconds is only an upper end: the child has to be alive until it is stopped below.
    child.start(exe, {QStringLiteral("30")});
    QVERIFY(child.waitForStarted(5000));
    // Asked in lower case here and stopped in upper case below, so both calls must match without
    // regard to case.
    QTRY_VERIFY_WITH_TIMEOUT(SystemUtils::isRunning(name.toLower()), 5000);
    QVERIFY(SystemUtils::processList().contains(name));
    QCOMPARE(SystemUtils::processName(child.processId()), name);

    QVERIFY(SystemUtils::killProcesses(name.toUpper()));
    // Also collects the ended child, which would otherwise stay in the process table and might
    // still be found by name.
    QVERIFY(child.waitForFinished(5000));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit); // ended by the signal
    QVERIFY(!SystemUtils::isRunning(name));
    QVERIFY(SystemUtils::killProcesses(name)); // nothing left to stop
}

// A copy of this test under a name of our own stops every process of its own
// name: itself it leaves running. Nothing but the copy bears that name, so no
// other process is signalled.
void TestFileUtils::neverStopsOwnProcess()
{
    const QString name = QStringLiteral("PlumoOwn%1").arg(::getpid());
    const QString exe = dir + QLatin1Char('/') + name;
    QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), exe));
    QVERIFY(QFile::setPermissions(exe, QFile::ReadOwner | QFile::ExeOwner | QFile::WriteOwner));
    QProcess copy;
    // Error messages of the copy show up in this test's output, while its standard output is kept
    // for the comparison below.
    copy.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    copy.start(exe, {QStringLiteral("--stop-own-name")});
    QVERIFY(copy.waitForFinished(60000));
    // Checked before the exit code, which has a meaning only after a normal exit.
    QCOMPARE(copy.exitStatus(), QProcess::NormalExit); // not ended by the signal
    // The copy prints this line after its attempt to stop its own name, so the text proves that it
    // lived on.
    QCOMPARE(copy.readAllStandardOutput(), QByteArray(name.toUtf8() + " still runs\n"));
    QCOMPARE(copy.exitCode(), 0);
}

void TestFileUtils::sleepHandlesEvents()
{
    bool fired = false;
    QTimer::singleShot(20, this, [&fired]() { fired = true; });
    QElapsedTimer clock;
    clock.start();
    SystemUtils::sleep(100);
    // Qt's default timers may be off by 5 percent, which is 5 ms of 100.
    QVERIFY(clock.elapsed() >= 95);
    QVERIFY(fired);
    // No wait at all: not even the events already due are handled.
    fired = false;
    // Due at once, but it fires only when events are handled, so sleep(0) has to return without
    // doing so.
    QTimer::singleShot(0, this, [&fired]() { fired = true; });
    SystemUtils::sleep(0);
    QVERIFY(!fired);
    // Shows that the timer was merely pending. It also has to fire before the function ends, since
    // it writes to a local variable.
    QTRY_VERIFY(fired);
}

namespace
{

// The copy of neverStopsOwnProcess: stops every process of its own name.
int stopOwnName()
{
    const QString own = SystemUtils::processName(::getpid());
    // The process must first find itself by name; otherwise surviving the stop would prove
    // nothing. If any of these steps fails, nothing is printed and the code is 1.
    if (own.isEmpty() || !SystemUtils::isRunning(own) || !SystemUtils::killProcesses(own))
        return 1;
    std::printf("%s still runs\n", qPrintable(own));
    return SystemUtils::isRunning(own) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    // Decided before the test framework sees the arguments, as it would reject this option. No
    // application object exists in this role, so the process helpers have to work without one.
    if (argc >= 2 && std::strcmp(argv[1], "--stop-own-name") == 0)
        return stopOwnName();
    QCoreApplication app(argc, argv);
    // Declared after app and so destroyed before it, taking the temporary folder along.
    TestFileUtils test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_fileutils.moc"
