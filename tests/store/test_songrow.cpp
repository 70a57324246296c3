// The song row, its title formatter and the play-list options.

#include "fileinfo.h"
#include "playlistitem.h"
#include "plumo.h"
#include "plumouisettings.h"
#include "titleformatter.h"

#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <memory>

class TestSongRow : public QObject
{
    Q_OBJECT

private slots:
    void titleFormats_data();
    void titleFormats();
    void formatTitle_data();
    void formatTitle();
    void rowOwnsItsFileInfo();
    void optionDefaults();
    void optionSetters();
};

void TestSongRow::titleFormats_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("path");
    QTest::addColumn<qint64>("length");
    QTest::addColumn<QString>("expected");

    QTest::newRow("name") << "%t"
                          << "Song"
                          << "" << qint64(0) << "Song";
    QTest::newRow("empty template") << ""
                                    << "Song"
                                    << "/a.mp3" << qint64(10) << "";
    QTest::newRow("file name of the path") << "%f"
                                           << ""
                                           << "/music/a b.mp3" << qint64(0) << "a b.mp3";
    QTest::newRow("path without a folder") << "%f"
                                           << ""
                                           << "a.mp3" << qint64(0) << "a.mp3";
    QTest::newRow("whole path") << "[%F]"
                                << ""
                                << "/music/a.mp3" << qint64(0) << "[/music/a.mp3]";
    QTest::newRow("59 seconds") << "%l"
                                << ""
                                << "" << qint64(59) << "00:59";
    QTest::newRow("12 minutes 34") << "%l"
                                   << ""
                                   << "" << qint64(754) << "12:34";
    QTest::newRow("one hour") << "%l"
                              << ""
                              << "" << qint64(3600) << "01:00:00";
    QTest::newRow("no length") << "%l"
                               << ""
                               << "" << qint64(0) << "";
    QTest::newRow("condition holds") << "%if(%t,yes,no)"
                                     << "Song"
                                     << "" << qint64(0) << "yes";
    QTest::newRow("condition fails") << "%if(%t,yes,no)"
                                     << ""
                                     << "" << qint64(0) << "no";
    QTest::newRow("two terms, both present") << "%if(%t&%F,both,not)"
                                             << "S"
                                             << "/a" << qint64(0) << "both";
    QTest::newRow("two terms, path missing") << "%if(%t&%F,both,not)"
                                             << "S"
                                             << "" << qint64(0) << "not";
    QTest::newRow("nested conditionals") << "%if(%t,%if(%F,A,B),C)"
                                         << "S"
                                         << "" << qint64(0) << "B";
    QTest::newRow("default template with a name") << "%p%if(%p&%t, - ,)%t"
                                                  << "Song"
                                                  << "" << qint64(0) << "%p - Song";
    QTest::newRow("default template without a name") << "%p%if(%p&%t, - ,)%t"
                                                     << ""
                                                     << "" << qint64(0) << "%p";
    QTest::newRow("escaped parentheses") << "\\(%t\\)"
                                         << "Song"
                                         << "" << qint64(0) << "(Song)";
    QTest::newRow("a code inside the name is expanded") << "%t"
                                                        << "x%l"
                                                        << "" << qint64(5) << "x00:05";
    QTest::newRow("two arguments: left unresolved") << "%if(%t,a)"
                                                    << "Song"
                                                    << "" << qint64(0) << "%if(Song%,a%)";
}

void TestSongRow::titleFormats()
{
    QFETCH(QString, pattern);
    QFETCH(QString, name);
    QFETCH(QString, path);
    QFETCH(qint64, length);
    QFETCH(QString, expected);

    PlayListItem item;
    if (!name.isEmpty())
        item.insert(PlayListItem::Name, name);
    if (!path.isEmpty())
        item.insert(PlayListItem::TagPath, path);
    item.setLength(length);
    if (expected.startsWith(QLatin1String("%if(")))
        QTest::ignoreMessage(QtWarningMsg, "TitleFormatter: invalid title format");
    QCOMPARE(TitleFormatter(pattern).format(&item), expected);
}

void TestSongRow::formatTitle_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("convert");
    QTest::addColumn<QString>("expected");

    QTest::newRow("both conversions on") << "%t" << true << "a b c";
    QTest::newRow("both conversions off") << "%t" << false << "a_b%20c";
    QTest::newRow("empty title falls back to the file name") << "" << true << "my song.mp3";
}

void TestSongRow::formatTitle()
{
    QFETCH(QString, pattern);
    QFETCH(bool, convert);
    QFETCH(QString, expected);

    PlumoUiSettings settings;
    settings.setTitleFormat(pattern);
    settings.setConvertUnderscore(convert);
    settings.setConvertTwenty(convert);
    PlayListItem item;
    QMap<int, QString> meta;
    meta.insert(PlayListItem::Name, QStringLiteral("a_b%20c"));
    meta.insert(PlayListItem::TagPath, QStringLiteral("/music/my_song.mp3"));
    if (pattern.isEmpty())
        meta.remove(PlayListItem::Name);
    item.setMetaData(meta);
    QCOMPARE(item.text(), expected);
    QCOMPARE(item.title(), meta.value(PlayListItem::Name));
}

void TestSongRow::rowOwnsItsFileInfo()
{
    auto* info = new FileInfo(QStringLiteral("/music/x.mp3"));
    info->setLength(200);
    info->setMetaData(FileInfo::TITLE, QStringLiteral("tagged"));
    auto original = std::make_unique<PlayListItem>(info);
    QCOMPARE(original->value(PlayListItem::TagPath), QStringLiteral("/music/x.mp3"));
    QCOMPARE(original->title(), QStringLiteral("tagged"));
    QCOMPARE(original->length(), qint64(200));
    QCOMPARE(original->text(), QString());

    PlayListItem copy(*original);
    QVERIFY(copy.fileInfo() && copy.fileInfo() != original->fileInfo());
    original.reset();
    QCOMPARE(copy.fileInfo()->path(), QStringLiteral("/music/x.mp3"));

    PlayListItem empty;
    QVERIFY(empty.isEmpty());
    QVERIFY(!empty.fileInfo());
    QCOMPARE(empty.flag(), 0);
    QCOMPARE(empty.value(PlayListItem::Name), QString());
    QVERIFY(!empty.contains(PlayListItem::Name));
}

void TestSongRow::optionDefaults()
{
    QFile::remove(Plumo::configFile());
    {
        PlumoUiSettings settings;
        QCOMPARE(PlumoUiSettings::instance(), &settings);
        QCOMPARE(settings.titleFormat(), QStringLiteral("%p%if(%p&%t, - ,)%t"));
        QCOMPARE(settings.excludeFilters(), QStringList{QStringLiteral("*.cue")});
        QVERIFY(settings.restrictFilters().isEmpty());
        QVERIFY(settings.autoSavePlayList());
        QVERIFY(settings.convertUnderscore() && settings.convertTwenty() && settings.useMetadata());
        QVERIFY(!settings.useClipboard() && !settings.resumeOnStartup() && !settings.useDefaultPlayList());
    }
    QSettings ini(Plumo::configFile(), QSettings::IniFormat);
    QCOMPARE(ini.allKeys().size(), 11);
    QCOMPARE(ini.value(QStringLiteral("PlayList/title_format")).toString(),
             QStringLiteral("%p%if(%p&%t, - ,)%t"));
}

void TestSongRow::optionSetters()
{
    PlumoUiSettings settings;
    QSignalSpy changed(&settings, &PlumoUiSettings::playListSettingsChanged);
    QSignalSpy titles(&settings, &PlumoUiSettings::titleFormatChanged);
    settings.setExcludeFilters(QStringLiteral("  *.cue;;*.txt  "));
    QCOMPARE(settings.excludeFilters(), (QStringList{QStringLiteral("*.cue"), QStringLiteral("*.txt")}));
    settings.setAutoSavePlayList(true);
    QCOMPARE(changed.count(), 0);
    settings.setAutoSavePlayList(false);
    QCOMPARE(changed.count(), 1);
    settings.setTitleFormat(settings.titleFormat());
    QCOMPARE(titles.count(), 0);
    settings.setTitleFormat(QStringLiteral("%t"));
    QCOMPARE(titles.count(), 1);
    settings.sync();
    QSettings ini(Plumo::configFile(), QSettings::IniFormat);
    QCOMPARE(ini.value(QStringLiteral("PlayList/autosave")).toBool(), false);
    QCOMPARE(ini.value(QStringLiteral("General/exclude_filters")).toStringList().size(), 2);
}

QTEST_GUILESS_MAIN(TestSongRow)
#include "test_songrow.moc"
