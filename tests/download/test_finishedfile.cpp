// Where a finished download goes: a free name beside a different file of the
// same name, the same song again, names longer than the disk takes, and a move
// to another file system (a copy beside the final name, renamed into place):
// once through a rename step that refuses as it does between file systems,
// once for real onto a tmpfs mounted in a user namespace of a child process.
#include "downloadtestsupport.h"
#include "finishedfile.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <sys/stat.h>

using namespace dltest;

namespace
{
QString cjk(int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += QChar(0x4E00 + i % 200);
    return text;
}

// A character beyond the basic plane (two UTF-16 units, four bytes), `count` times.
QString notes(int count)
{
    return QString::fromUtf8("\xF0\x9F\x8E\xB5").repeated(count);
}

// Files of a folder, hidden ones too.
QStringList filesIn(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    names.sort();
    return names;
}

dev_t deviceOf(const QString& path)
{
    struct stat st {
    };
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_dev : dev_t(0);
}
} // namespace

class TestFinishedFile : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void fitNames_data();
    void fitNames();
    void places_data();
    void places();
    void anotherFileSystem();

private:
    QString folder() const { return m_dir.path() + QStringLiteral("/64k"); }
    QString temporary() const { return m_dir.path() + QStringLiteral("/cache/7_64k"); }
    QTemporaryDir m_dir;
};

void TestFinishedFile::init()
{
    QVERIFY(m_dir.isValid());
    QDir(folder()).removeRecursively();
    QVERIFY(writeFile(temporary(), songBytes(5000, 7)));
}

void TestFinishedFile::cleanup()
{
    FinishedFile::renameNoReplace = FinishedFile::systemRenameNoReplace;
}

void TestFinishedFile::fitNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("n"); // 0: the name itself, else the n-th free name
    QTest::addColumn<QString>("expected");
    const QString long85 = cjk(85);
    QTest::newRow("a name that fits") << "song.mp3" << 0 << "song.mp3";
    QTest::newRow("the first free name") << "song.mp3" << 1 << "song (1).mp3";
    QTest::newRow("a free name without extension") << "song" << 2 << "song (2)";
    QTest::newRow("80 CJK characters fit 255 bytes") << cjk(80) + ".mp3" << 0 << cjk(80) + ".mp3";
    QTest::newRow("85 CJK characters are cut, the extension kept")
        << long85 + ".mp3" << 0 << cjk(83) + ".mp3";
    QTest::newRow("a free name of a long name fits too") << long85 + ".mp3" << 1 << cjk(82) + " (1).mp3";
    QTest::newRow("a cut never splits a character beyond the basic plane")
        << notes(130) + ".mp3" << 0 << notes(62) + ".mp3";
}

void TestFinishedFile::fitNames()
{
    QFETCH(QString, name);
    QFETCH(int, n);
    QFETCH(QString, expected);
    const QString fitted =
        n == 0 ? FinishedFile::fitName(name, 255) : FinishedFile::numberedName(name, n, 255);
    QCOMPARE(fitted, expected);
    QVERIFY(QFile::encodeName(fitted).size() <= 255);
    QVERIFY(fitted.toUtf8() == QFile::encodeName(fitted)); // whole characters
}

void TestFinishedFile::places_data()
{
    QTest::addColumn<QString>("there");      // what the folder holds first
    QTest::addColumn<QString>("wanted");     // the final name asked for
    QTest::addColumn<bool>("otherDisk");     // the rename refuses as between file systems
    QTest::addColumn<QString>("placedName"); // the name the download has after
    QTest::addColumn<QStringList>("files");  // the folder's files after
    const QString long90 = cjk(90) + QStringLiteral(".mp3");
    const QString cut = cjk(83) + QStringLiteral(".mp3");
    for (bool otherDisk : {false, true}) {
        const QString disk = otherDisk ? QStringLiteral(", another disk") : QString();
        QTest::newRow(qPrintable("a free name" + disk))
            << ""
            << "song.mp3" << otherDisk << "song.mp3" << QStringList{"song.mp3"};
        QTest::newRow(qPrintable("another file of that name stays" + disk))
            << "other"
            << "song.mp3" << otherDisk << "song (1).mp3" << QStringList{"song (1).mp3", "song.mp3"};
        QTest::newRow(qPrintable("the first free name is taken too" + disk))
            << "other,other1"
            << "song.mp3" << otherDisk << "song (2).mp3"
            << QStringList{"song (1).mp3", "song (2).mp3", "song.mp3"};
        QTest::newRow(qPrintable("the same song again keeps its name" + disk))
            << "same"
            << "song.mp3" << otherDisk << "song.mp3" << QStringList{"song.mp3"};
        QTest::newRow(qPrintable("a name too long for the disk" + disk))
            << "" << long90 << otherDisk << cut << QStringList{cut};
    }
}

void TestFinishedFile::places()
{
    QFETCH(QString, there);
    QFETCH(QString, wanted);
    QFETCH(bool, otherDisk);
    QFETCH(QString, placedName);
    QFETCH(QStringList, files);
    const QByteArray bytes = songBytes(5000, 7);
    QDir().mkpath(folder());
    for (const QString& kind : there.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (kind == QLatin1String("other"))
            QVERIFY(writeFile(folder() + QStringLiteral("/song.mp3"), "another song"));
        if (kind == QLatin1String("other1"))
            QVERIFY(writeFile(folder() + QStringLiteral("/song (1).mp3"), "yet another"));
        if (kind == QLatin1String("same"))
            QVERIFY(writeFile(folder() + QStringLiteral("/song.mp3"), bytes));
    }
    int refused = 0;
    if (otherDisk) {
        const QString cache = temporary();
        FinishedFile::renameNoReplace = [cache, &refused](const QString& from, const QString& to) {
            if (from == cache) {
                ++refused;
                return EXDEV;
            }
            return FinishedFile::systemRenameNoReplace(from, to);
        };
    }
    QString placed;
    QVERIFY(FinishedFile::place(temporary(), folder() + QLatin1Char('/') + wanted, &placed));
    QCOMPARE(placed, folder() + QLatin1Char('/') + placedName);
    QCOMPARE(readFile(placed), bytes);
    QCOMPARE(filesIn(folder()), files);
    QVERIFY(!QFile::exists(temporary()));
    if (there.contains(QLatin1String("other")))
        QCOMPARE(readFile(folder() + QStringLiteral("/song.mp3")), QByteArray("another song"));
    if (otherDisk && !there.contains(QLatin1String("same")))
        QCOMPARE(refused, 1);
}

// The child of anotherFileSystem(), inside its own user and mount namespace
// with a tmpfs on `target`: moves `source` there and checks the result.
static int placeAcrossChild(const QString& source, const QString& target)
{
    if (deviceOf(source) == deviceOf(target))
        return 3; // not another file system: the test would prove nothing
    const QByteArray bytes = readFile(source);
    QString placed;
    if (!FinishedFile::place(source, target + QStringLiteral("/song.mp3"), &placed))
        return 4;
    if (readFile(placed) != bytes || QFile::exists(source))
        return 5;
    if (filesIn(target) != QStringList{QStringLiteral("song.mp3")})
        return 6; // a half or hidden file left behind
    return 0;
}

void TestFinishedFile::anotherFileSystem()
{
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    if (unshare.isEmpty())
        QSKIP("no unshare: the move between file systems is covered through the rename step only");
    if (QProcess::execute(unshare, {QStringLiteral("--user"), QStringLiteral("--map-root-user"),
                                    QStringLiteral("--mount"), QStringLiteral("true")}) != 0)
        QSKIP(
            "no user namespace here: the move between file systems is covered through the rename step only");
    const QString target = m_dir.path() + QStringLiteral("/tmpfs");
    QVERIFY(QDir().mkpath(target));
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(unshare, {QStringLiteral("--user"), QStringLiteral("--map-root-user"),
                          QStringLiteral("--mount"), QStringLiteral("sh"), QStringLiteral("-c"),
                          QStringLiteral("mount -t tmpfs -o size=1m plumo \"$1\" || exit 77; exec \"$0\" "
                                         "--place-across \"$2\" \"$1\""),
                          QCoreApplication::applicationFilePath(), target, temporary()});
    QVERIFY(child.waitForFinished(60000));
    if (child.exitStatus() == QProcess::NormalExit && child.exitCode() == 77)
        QSKIP("no tmpfs can be made without root here: the move between file systems is covered through "
              "the rename step only");
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    // The namespace and its tmpfs went with the child; the source went too.
    QVERIFY(!QFile::exists(temporary()));
}

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc == 4 && qstrcmp(argv[1], "--place-across") == 0)
        return placeAcrossChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    TestFinishedFile test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_finishedfile.moc"
