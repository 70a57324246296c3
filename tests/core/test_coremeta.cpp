// What the core tells of files and of itself: play-list entries, filters,
// configuration paths, equaliser and proxy settings.

#include "eqsettings.h"
#include "fileinfo.h"
#include "metadatamanager.h"
#include "plumo.h"
#include "plumosettings.h"
#include "testaudio.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QtConcurrent>
#include <QtTest>

// Checks the core's answers about files and settings against fixtures that it builds in one
// temporary directory. initTestCase() writes the common audio and decoy files, and the later tests
// and their _data() functions refer to them through path(), so it has to succeed first. Qt Test
// runs the slots in declaration order, each table-driven test once per row of its _data()
// function. MetaDataManager, PlumoSettings, the ini file and the environment belong to the whole
// process, so what one test leaves there is seen by the tests after it.
class TestCoreMeta : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void createPlayList_data();
    void createPlayList();
    void supports_data();
    void supports();
    void filtersAndProtocols();
    void safeFromLoaderThreads();
    void configPaths();
    void cacheFolderFromIni();
    void stateIsAMetaType();
    void eqGainsAreClamped_data();
    void eqGainsAreClamped();
    void eqBandFrequencies();
    void proxySettingsPersist();
    void contentDecidesOverSuffix_data();
    void contentDecidesOverSuffix();

private:
    // Only joins the name to the directory and does not require the file to exist, which is why
    // rows can ask for gone.mp3.
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

// If a check fails here, Qt Test runs none of the test functions, so they may assume that these
// fixtures exist.
void TestCoreMeta::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(TestAudio::writeSineWav(path("tone.wav"), 2.0));
    // Encoded from tone.wav, so the wav must be written first and both files last 2 s. The two
    // strings are the title and album that createPlayList() expects back.
    QVERIFY(TestAudio::encodeMp3(path("tone.wav"), path("tagged.mp3"), 128, QStringLiteral("Tone Title"),
                                 QStringLiteral("Tone Album")));
    QVERIFY(QFile::copy(path("tagged.mp3"), path("UPPER.MP3")));
    QFile text(path("notes.mp3"));
    QVERIFY(text.open(QIODevice::WriteOnly));
    // 21 bytes repeated 40 times give 840 bytes of text under an audio suffix, so a check by
    // suffix alone would take the file for a song.
    text.write(QByteArray("plain text, no audio\n").repeated(40));
    text.close();
    QFile other(path("readme.txt"));
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.write("x");
    // A directory whose name ends like a song: both supports() and createPlayList() have to turn
    // it down.
    QVERIFY(QDir().mkpath(path("folder.mp3")));
}

void TestCoreMeta::createPlayList_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("useMetaData");
    QTest::addColumn<int>("entries");
    // The last four columns matter only when entries is 1; rows that expect no entry fill them
    // with blanks.
    QTest::addColumn<QString>("entryPath");
    QTest::addColumn<qint64>("length");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("album");

    const QString wav = path("tone.wav");
    const QString mp3 = path("tagged.mp3");
    QTest::newRow("wav without tags") << wav << true << 1 << wav << qint64(2) << ""
                                      << "";
    QTest::newRow("mp3 with its tags") << mp3 << true << 1 << mp3 << qint64(2) << "Tone Title"
                                       << "Tone Album";
    QTest::newRow("mp3, tags not asked for") << mp3 << false << 1 << mp3 << qint64(2) << ""
                                             << "";
    // The input is a file: URL, but the entry must carry the plain local path, with length and
    // tags as for the same file given by path.
    QTest::newRow("file url is probed")
        << QUrl::fromLocalFile(mp3).toString() << true << 1 << mp3 << qint64(2) << "Tone Title"
        << "Tone Album";
    QTest::newRow("text file named .mp3") << path("notes.mp3") << true << 0 << "" << qint64(0) << ""
                                          << "";
    QTest::newRow("missing file") << path("gone.mp3") << true << 0 << "" << qint64(0) << ""
                                  << "";
    QTest::newRow("folder") << path("folder.mp3") << true << 0 << "" << qint64(0) << ""
                            << "";
    // A web address gives one entry under the address itself, with length 0 and no tags.
    QTest::newRow("http address") << "http://127.0.0.1/a.mp3" << true << 1 << "http://127.0.0.1/a.mp3"
                                  << qint64(0) << ""
                                  << "";
    QTest::newRow("https address") << "https://127.0.0.1/a.mp3" << true << 1 << "https://127.0.0.1/a.mp3"
                                   << qint64(0) << ""
                                   << "";
    // A scheme outside the three that protocols() lists gives an empty list, not an entry with no
    // length.
    QTest::newRow("unknown scheme") << "ftp://127.0.0.1/a.mp3" << true << 0 << "" << qint64(0) << ""
                                    << "";
}

void TestCoreMeta::createPlayList()
{
    QFETCH(QString, input);
    QFETCH(bool, useMetaData);
    QFETCH(int, entries);
    QFETCH(QString, entryPath);
    QFETCH(qint64, length);
    QFETCH(QString, title);
    QFETCH(QString, album);
    // The list holds raw pointers that belong to the caller, hence the qDeleteAll() at the end.
    const QList<FileInfo*> list = MetaDataManager::instance()->createPlayList(input, useMetaData);
    QCOMPARE(list.size(), entries);
    if (entries) {
        // The checks read the copy, so copying a FileInfo must carry over its path, length and
        // tags.
        const FileInfo copy = *list.first(); // copyable
        QCOMPARE(copy.path(), entryPath);
        QCOMPARE(copy.length(), length);
        QCOMPARE(copy.metaData(FileInfo::TITLE), title);
        QCOMPARE(copy.metaData(FileInfo::ALBUM), album);
        // Without useMetaData the whole tag map must be empty, not just the title and album
        // compared above.
        if (!useMetaData)
            QVERIFY(copy.metaData().isEmpty());
    }
    qDeleteAll(list);
}

void TestCoreMeta::supports_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("supported");
    QTest::newRow("mp3") << "tagged.mp3" << true;
    QTest::newRow("suffix in capitals") << "UPPER.MP3" << true;
    QTest::newRow("wav") << "tone.wav" << true;
    QTest::newRow("text suffix") << "readme.txt" << false;
    // The suffix alone is not enough: a name ending in .mp3 is refused when nothing, or a folder,
    // is behind it.
    QTest::newRow("missing file") << "gone.mp3" << false;
    QTest::newRow("folder with an audio suffix") << "folder.mp3" << false;
}

void TestCoreMeta::supports()
{
    QFETCH(QString, file);
    QFETCH(bool, supported);
    QCOMPARE(MetaDataManager::instance()->supports(path(file)), supported);
}

void TestCoreMeta::filtersAndProtocols()
{
    MetaDataManager* m = MetaDataManager::instance();
    QStringList names = m->nameFilters();
    for (const char* p : {"*.mp3", "*.wav", "*.flac", "*.ogg", "*.m4a"})
        QVERIFY2(names.contains(QLatin1String(p)), p);
    // removeDuplicates() returns how many strings it removed, so 0 means that no pattern was
    // listed twice.
    QCOMPARE(names.removeDuplicates(), 0);
    const QStringList groups = m->filters();
    QVERIFY(!groups.isEmpty());
    // The form of a file dialog filter: a description without brackets, a space, then one or more
    // lower-case patterns in brackets. "Songs (*.mp3 *.ogg)" matches; "Songs ()" and "Songs
    // (*.MP3)" do not.
    const QRegularExpression shape(QStringLiteral("^[^()]+ \\((\\*\\.[a-z0-9]+ ?)+\\)$"));
    for (const QString& g : groups)
        QVERIFY2(shape.match(g).hasMatch(), qPrintable(g));
    QVERIFY(groups.filter(QStringLiteral("*.mp3")).size() == 1);
    // The lists are compared element by element, so the order counts too.
    QCOMPARE(m->protocols(), (QStringList{"file", "http", "https"}));
}

void TestCoreMeta::safeFromLoaderThreads()
{
    // Called on this thread before the first task starts, since the tasks use the same manager
    // from pool threads.
    MetaDataManager::instance()->prepareForAnotherThread();
    QStringList inputs;
    // Odd numbers take the mp3 and even ones the wav, 12 of each, so both formats can be read at
    // the same time.
    for (int i = 0; i < 24; ++i)
        inputs << path(i % 2 ? QStringLiteral("tagged.mp3") : QStringLiteral("tone.wav"));
    QList<QFuture<qint64>> futures;
    for (const QString& input : qAsConst(inputs)) {
        // The path is captured by value, and each task deletes the entries it made, so tasks share
        // nothing but the manager. A list without exactly one entry gives -1, which fails the
        // comparison with 2 below.
        futures << QtConcurrent::run([input]() {
            const QList<FileInfo*> list = MetaDataManager::instance()->createPlayList(input, true);
            const qint64 len = list.size() == 1 ? list.first()->length() : -1;
            qDeleteAll(list);
            return len;
        });
    }
    // result() blocks until its task is done, so this loop also waits for the tasks.
    for (QFuture<qint64>& f : futures)
        QCOMPARE(f.result(), qint64(2));
}

void TestCoreMeta::configPaths()
{
    // The test needs PLUMO_CONFIG_DIR set from outside. Both sides are made absolute before
    // comparing, so a relative value works too.
    const QString dir = qEnvironmentVariable("PLUMO_CONFIG_DIR");
    QVERIFY(!dir.isEmpty());
    QCOMPARE(QFileInfo(Plumo::configFile()).absolutePath(), QDir(dir).absolutePath());
    QVERIFY(Plumo::configFile().endsWith(QLatin1String(".ini")));
    // The path must follow the variable on each call: a value remembered from the first call would
    // fail the second check, which expects the plugins folder beside the executable.
    qputenv("PLUMO_PLUGINS_PATH", m_dir.path().toUtf8());
    QCOMPARE(Plumo::pluginsPath(), QDir::cleanPath(m_dir.path()));
    qunsetenv("PLUMO_PLUGINS_PATH");
    QCOMPARE(Plumo::pluginsPath(), QCoreApplication::applicationDirPath() + QStringLiteral("/plugins"));
    // The version is written out here, so a change of the program's version has to be made in this
    // line as well.
    QCOMPARE(Plumo::strVersion(), QStringLiteral("3.3.0"));
    Plumo::setPlayingType(QStringLiteral("320k"));
    QCOMPARE(Plumo::playingType(), QStringLiteral("320k"));
}

void TestCoreMeta::cacheFolderFromIni()
{
    {
        // The key is removed first because this test leaves it set, and a second run on the same
        // ini would otherwise not see the default. The block destroys the QSettings, which writes
        // its changes out, before cacheDir() is asked.
        QSettings s(Plumo::configFile(), QSettings::IniFormat);
        s.remove(QStringLiteral("General/folder_root_music_cache"));
    }
    QCOMPARE(Plumo::cacheDir(), Plumo::configDir() + QStringLiteral("/cache"));
    {
        QSettings s(Plumo::configFile(), QSettings::IniFormat);
        s.setValue(QStringLiteral("General/folder_root_music_cache"), path("music/cache"));
    }
    QCOMPARE(Plumo::cacheDir(), path("music/cache"));
}

void TestCoreMeta::stateIsAMetaType()
{
    // Looking a type up by name succeeds only if it has been registered, which Qt needs to carry a
    // State through queued signals.
    QVERIFY(QMetaType::type("Plumo::State") != QMetaType::UnknownType);
    const QVariant v = QVariant::fromValue(Plumo::Buffering);
    QCOMPARE(v.value<Plumo::State>(), Plumo::Buffering);
    // Pins the numbers as well as the names: a new state inserted before FatalError would shift it
    // from 5 and fail here.
    QCOMPARE(int(Plumo::Playing), 0);
    QCOMPARE(int(Plumo::FatalError), 5);
}

void TestCoreMeta::eqGainsAreClamped_data()
{
    QTest::addColumn<double>("in");
    QTest::addColumn<double>("out");
    QTest::newRow("inside") << 7.5 << 7.5;
    QTest::newRow("above +20") << 35.0 << 20.0;
    QTest::newRow("below -20") << -21.0 << -20.0;
}

void TestCoreMeta::eqGainsAreClamped()
{
    QFETCH(double, in);
    QFETCH(double, out);
    EqSettings eq(10);
    eq.setGain(3, in);
    eq.setPreamp(in);
    // Ten bands have the indices 0 to 9, so 10 is the first one out of range; writing it changes
    // nothing and reading it gives 0.
    eq.setGain(10, 5.0); // no such band: ignored
    QCOMPARE(eq.gain(3), out);
    QCOMPARE(eq.preamp(), out);
    QCOMPARE(eq.gain(10), 0.0);
    QCOMPARE(eq.bands(), 10);
    EqSettings copy = eq;
    QVERIFY(copy == eq);
    // Only the enabled flag differs now, so the comparison has to include it along with the gains.
    copy.setEnabled(true);
    QVERIFY(copy != eq);
}

void TestCoreMeta::eqBandFrequencies()
{
    // The three values fit 31.25 Hz doubled per band: band 5 is 31.25 × 32 = 1000 Hz and band 9 is
    // 31.25 × 512 = 16000 Hz.
    QCOMPARE(EqSettings::frequency(0), 31.25);
    QCOMPARE(EqSettings::frequency(5), 1000.0);
    QCOMPARE(EqSettings::frequency(9), 16000.0);
}

void TestCoreMeta::proxySettingsPersist()
{
    PlumoSettings* s = PlumoSettings::instance();
    // The test relies on the proxy being off at the start; its last line switches it off again, so
    // the next run on the same ini finds it so.
    QVERIFY(!s->isProxyEnabled());
    s->setNetworkSettings(true, true, QUrl(QStringLiteral("http://user:pw@127.0.0.1:3128")));
    QSettings ini(Plumo::configFile(), QSettings::IniFormat);
    // Read through a separate QSettings, to show that the setter stored the value and did not just
    // keep it in the object.
    QCOMPARE(ini.value(QStringLiteral("Proxy/use_proxy")).toBool(), true);
    s->reload();
    QVERIFY(s->isProxyEnabled());
    QVERIFY(s->useProxyAuth());
    QCOMPARE(s->proxy().port(), 3128);
    QCOMPARE(s->proxy().userName(), QStringLiteral("user"));
    s->setNetworkSettings(false, false, QUrl());
}

void TestCoreMeta::contentDecidesOverSuffix_data()
{
    // Files are opened by the demuxer their suffix names when the content
    // agrees; anything else is probed by content or refused.
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("entries");
    QTest::addColumn<qint64>("length");
    QTest::addColumn<QString>("format");

    // 7.2 s, mono at 22050 Hz; the source for both encodings and for the cut files below.
    QVERIFY(TestAudio::writeSineWav(path("long.wav"), 7.2, 440.0, 0.5, 22050, 1));
    // Each file gets the other's suffix, so the format column shows whether content or name
    // decided.
    QVERIFY(QFile::copy(path("tone.wav"), path("wave.mp3")));
    QVERIFY(QFile::copy(path("tagged.mp3"), path("mpeg.wav")));
    // The extra arguments stand before the output name because ffmpeg applies options to the file
    // that follows them.
    auto encode = [this](const QStringList& codecArgs, const QString& name) {
        QProcess p;
        p.start(QStringLiteral("ffmpeg"),
                QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                            QStringLiteral("-i"), path("long.wav"), QStringLiteral("-codec:a"),
                            QStringLiteral("libmp3lame")} +
                    codecArgs + QStringList{path(name)});
        return p.waitForFinished(60000) && p.exitCode() == 0;
    };
    QVERIFY(encode({QStringLiteral("-q:a"), QStringLiteral("4")}, QStringLiteral("vbr.mp3")));
    // -write_xing 0 leaves out the header that would state the length, so the 7 s must be found
    // without it.
    QVERIFY(encode(
        {QStringLiteral("-b:a"), QStringLiteral("96k"), QStringLiteral("-write_xing"), QStringLiteral("0")},
        QStringLiteral("noheader.mp3")));
    QFile wav(path("long.wav"));
    QVERIFY(wav.open(QIODevice::ReadOnly));
    // Holds the whole file, header included; the 44 used below is the size of that header.
    const QByteArray samples = wav.readAll();
    auto write = [this](const QString& name, const QByteArray& data) {
        QFile f(path(name));
        return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
    };
    // 30 bytes end inside the 44-byte header, so no entry is expected.
    QVERIFY(write(QStringLiteral("cut.wav"), samples.left(30)));
    // Keeps the header, which still declares 7.2 s, and half the samples, which last 3.6 s. The
    // row expects 4 within 1 s, so a length taken from the header would fail.
    QVERIFY(write(QStringLiteral("half.wav"), samples.left(44 + (samples.size() - 44) / 2)));
    QByteArray noise(40000, '\0');
    quint32 x = 12345;
    for (char& c : noise) {
        // A generator with a fixed start value, so the noise is the same on each run. The unsigned
        // product wraps at 32 bits, and the top byte is used because the low bits of such a
        // generator repeat quickly.
        x = x * 1664525u + 1013904223u;
        c = char(x >> 24);
    }
    QVERIFY(write(QStringLiteral("noise.mp3"), noise));
    QVERIFY(write(QStringLiteral("noise.wav"), noise));
    QVERIFY(write(QStringLiteral("text.flac"), QByteArray("plain text, no audio\n").repeated(40)));
    QVERIFY(write(QStringLiteral("pcm.mp3"), samples.mid(44))); // samples without a header
    // 4 KB of samples declared at 1 Hz would be 1000 s.
    QVERIFY(TestAudio::writeWavDeclaring(path("1hz.wav"), 1, 2, 4000));
    // 16000 bytes last about 2 s at 3999 Hz and at 4000 Hz alike, so only the rate can separate
    // this refused file from the accepted one below: 4000 Hz is the lowest rate taken.
    QVERIFY(TestAudio::writeWavDeclaring(path("3999hz.wav"), 3999, 1, 16000));
    QVERIFY(TestAudio::writeWavDeclaring(path("4khz.wav"), 4000, 1, 16000));
    QVERIFY(TestAudio::writeWavDeclaring(path("1mhz.wav"), 1000000, 2, 400000));
    QVERIFY(TestAudio::writeSineWav(path("64ch.wav"), 0.2, 440.0, 0.5, 44100, 64));
    QVERIFY(TestAudio::writeSineWav(path("6ch.wav"), 2.0, 440.0, 0.5, 48000, 6));

    QTest::newRow("wav") << "long.wav" << 1 << qint64(7) << "WAV";
    QTest::newRow("vbr mp3") << "vbr.mp3" << 1 << qint64(7) << "MP3";
    QTest::newRow("cbr mp3 without a length header") << "noheader.mp3" << 1 << qint64(7) << "MP3";
    QTest::newRow("wav named .mp3") << "wave.mp3" << 1 << qint64(2) << "WAV";
    QTest::newRow("mp3 named .wav") << "mpeg.wav" << 1 << qint64(2) << "MP3";
    QTest::newRow("wav cut inside its header") << "cut.wav" << 0 << qint64(0) << "";
    QTest::newRow("wav cut after half its samples") << "half.wav" << 1 << qint64(4) << "WAV";
    QTest::newRow("noise named .mp3") << "noise.mp3" << 0 << qint64(0) << "";
    QTest::newRow("noise named .wav") << "noise.wav" << 0 << qint64(0) << "";
    QTest::newRow("text named .flac") << "text.flac" << 0 << qint64(0) << "";
    QTest::newRow("wav declaring 1 Hz") << "1hz.wav" << 0 << qint64(0) << "";
    QTest::newRow("wav declaring 3999 Hz") << "3999hz.wav" << 0 << qint64(0) << "";
    QTest::newRow("wav at 4 kHz") << "4khz.wav" << 1 << qint64(2) << "WAV";
    QTest::newRow("wav declaring 1 MHz") << "1mhz.wav" << 0 << qint64(0) << "";
    QTest::newRow("wav of 64 channels the output cannot take") << "64ch.wav" << 0 << qint64(0) << "";
    QTest::newRow("wav of six channels, mixed down") << "6ch.wav" << 1 << qint64(2) << "WAV";
}

void TestCoreMeta::contentDecidesOverSuffix()
{
    QFETCH(QString, file);
    QFETCH(int, entries);
    QFETCH(qint64, length);
    QFETCH(QString, format);
    const QList<FileInfo*> list = MetaDataManager::instance()->createPlayList(path(file), true);
    QCOMPARE(list.size(), entries);
    // isPlayable() must agree with createPlayList() for each file, the refused ones included.
    QCOMPARE(MetaDataManager::instance()->isPlayable(path(file)), entries == 1);
    if (entries) {
        // One second of tolerance, because lengths are whole seconds and the files last fractions
        // such as 7.2 or 3.6 s.
        QVERIFY2(qAbs(list.first()->length() - length) <= 1,
                 qPrintable(QString::number(list.first()->length())));
        QCOMPARE(list.first()->metaData(FileInfo::FORMAT), format);
    }
    qDeleteAll(list);
}

// Also creates the application object that applicationDirPath() in configPaths() depends on.
QTEST_MAIN(TestCoreMeta)
#include "test_coremeta.moc"
