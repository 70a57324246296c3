// The song row, its title formatter and the play-list options.

#include "entity_music.h"
#include "fileinfo.h"
#include "playlistitem.h"
#include "plumo.h"
#include "plumouisettings.h"
#include "titleformatter.h"

#include <QFile>
#include <QSet>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <iterator>
#include <memory>

// Checks the song row from four sides: the titles a template makes of it, the options that steer
// those titles, its conversion from and to an Entity_Music record, and its behaviour as a map from
// int keys to texts. The slots whose names end in _data fill tables, and Qt Test runs the slot of
// the matching name once for each table row. sampleRecord() feeds both conversion tests, so a
// field lost on the way in also shows on the way back. The option tests share one settings file on
// disk, so their order matters: optionDefaults() deletes it and optionSetters() starts from what
// that slot leaves.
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
    void recordToRow_data();
    void recordToRow();
    void rowToRecord_data();
    void rowToRecord();
    void songFields();
    void rowIsAMap_data();
    void rowIsAMap();
    void rowFromUtf8Texts();
};

namespace
{

// A record with every field filled, each with a text of its own.
Entity_Music sampleRecord()
{
    // No two texts are alike, so a field copied to the wrong key shows up as a wrong text instead
    // of passing by chance.
    Entity_Music m;
    m.id = 7;
    m.musicid = 4242;
    m.name = QStringLiteral("name");
    m.upload_url = QStringLiteral("/path/song.mp3");
    m.local_url = QStringLiteral("/local/song.mp3");
    m.local_folder = QStringLiteral("/local");
    m.playtime = QStringLiteral("03:21");
    m.filesize = QStringLiteral("3.2M");
    m.uploadhy = QStringLiteral("uploader");
    m.downdjbi = QStringLiteral("5");
    m.TuiJian = QStringLiteral("tj");
    m.HYhomeID = QStringLiteral("home");
    m.ding = QStringLiteral("11");
    m.cai = QStringLiteral("12");
    // Filled on purpose: the conversion tests expect this text to be dropped, which an empty field
    // could not show.
    m.Album = QStringLiteral("album");
    m.musictype = 1;
    m.status = QStringLiteral("waiting");
    // The row has no key for this field, so rowToRecord() expects 0 back, not 3.
    m.threadcount = 3;
    m.filelength = 123456;
    m.musickey = QStringLiteral("20260101000000001");
    m.format = QStringLiteral("mp3");
    return m;
}

} // namespace

// An empty name or path in this table means that titleFormats() leaves the key unset on the row.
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
    // Below one hour the length has two fields, minutes and seconds, each padded to two digits.
    QTest::newRow("59 seconds") << "%l"
                                << ""
                                << "" << qint64(59) << "00:59";
    // 754 s = 12 * 60 + 34.
    QTest::newRow("12 minutes 34") << "%l"
                                   << ""
                                   << "" << qint64(754) << "12:34";
    // The hour field appears once the length reaches 3600 s; 59 s and 754 s are written without
    // it.
    QTest::newRow("one hour") << "%l"
                              << ""
                              << "" << qint64(3600) << "01:00:00";
    // A length of 0 counts as unknown and gives no text at all, not "00:00".
    QTest::newRow("no length") << "%l"
                               << ""
                               << "" << qint64(0) << "";
    // A condition holds when its text is not empty once the codes in it are replaced.
    QTest::newRow("condition holds") << "%if(%t,yes,no)"
                                     << "Song"
                                     << "" << qint64(0) << "yes";
    QTest::newRow("condition fails") << "%if(%t,yes,no)"
                                     << ""
                                     << "" << qint64(0) << "no";
    // With "&" both terms have to be non-empty; the next row leaves the path out and gets the
    // other branch.
    QTest::newRow("two terms, both present") << "%if(%t&%F,both,not)"
                                             << "S"
                                             << "/a" << qint64(0) << "both";
    QTest::newRow("two terms, path missing") << "%if(%t&%F,both,not)"
                                             << "S"
                                             << "" << qint64(0) << "not";
    // The outer condition holds because of the name "S", the inner one fails for want of a path,
    // so the result is B and not C.
    QTest::newRow("nested conditionals") << "%if(%t,%if(%F,A,B),C)"
                                         << "S"
                                         << "" << qint64(0) << "B";
    // Nothing replaces %p here, so it stays as the plain text "%p". That text is not empty, so
    // together with the name the condition holds and " - " is put in, with its spaces kept.
    QTest::newRow("default template with a name") << "%p%if(%p&%t, - ,)%t"
                                                  << "Song"
                                                  << "" << qint64(0) << "%p - Song";
    // Without a name the condition fails and its empty third argument is used, which leaves just
    // the unreplaced "%p".
    QTest::newRow("default template without a name") << "%p%if(%p&%t, - ,)%t"
                                                     << ""
                                                     << "" << qint64(0) << "%p";
    // The template itself is \(%t\): a backslash takes the special meaning from a parenthesis and
    // is dropped from the result.
    QTest::newRow("escaped parentheses") << "\\(%t\\)"
                                         << "Song"
                                         << "" << qint64(0) << "(Song)";
    // The name is put in before %l is looked for, so "x%l" with 5 s becomes "x00:05". Replacing
    // the codes in another order would change this result.
    QTest::newRow("a code inside the name is expanded") << "%t"
                                                        << "x%l"
                                                        << "" << qint64(5) << "x00:05";
    // A conditional needs three arguments. With two the formatter logs a warning and returns the
    // text with %t already replaced and its inner marks, "%," and "%)", still in it.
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
    // The key is left out rather than set to an empty text, so the formatter meets a row that
    // really lacks it.
    if (!name.isEmpty())
        item.insert(PlayListItem::Name, name);
    if (!path.isEmpty())
        item.insert(PlayListItem::TagPath, path);
    item.setLength(length);
    // Of the expected texts just the unresolved conditional starts with "%if(". The announcement
    // has to come before format() runs, and Qt Test fails the case if the warning then does not
    // arrive.
    if (expected.startsWith(QLatin1String("%if(")))
        QTest::ignoreMessage(QtWarningMsg, "TitleFormatter: invalid title format");
    QCOMPARE(TitleFormatter(pattern).format(&item), expected);
}

void TestSongRow::formatTitle_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("convert");
    QTest::addColumn<QString>("expected");

    // "a_b%20c" has one underscore and one "%20"; each becomes a space, giving "a b c".
    QTest::newRow("both conversions on") << "%t" << true << "a b c";
    QTest::newRow("both conversions off") << "%t" << false << "a_b%20c";
    // The empty template also makes formatTitle() drop the name. The text then comes from the
    // path: "my_song.mp3" becomes "my song.mp3", so the conversions apply to the fallback too.
    QTest::newRow("empty title falls back to the file name") << "" << true << "my song.mp3";
}

void TestSongRow::formatTitle()
{
    QFETCH(QString, pattern);
    QFETCH(bool, convert);
    QFETCH(QString, expected);

    // The row is handed no options: it finds them through PlumoUiSettings::instance(), which is
    // this object while it lives. Its values go to the settings file and outlast this slot.
    PlumoUiSettings settings;
    settings.setTitleFormat(pattern);
    settings.setConvertUnderscore(convert);
    settings.setConvertTwenty(convert);
    PlayListItem item;
    QMap<int, QString> meta;
    meta.insert(PlayListItem::Name, QStringLiteral("a_b%20c"));
    meta.insert(PlayListItem::TagPath, QStringLiteral("/music/my_song.mp3"));
    // Both row and map go without the name, so title() is compared with an empty text in this
    // case.
    if (pattern.isEmpty())
        meta.remove(PlayListItem::Name);
    item.setMetaData(meta);
    QCOMPARE(item.text(), expected);
    // title() gives the stored name untouched; template and conversions show in text() alone.
    QCOMPARE(item.title(), meta.value(PlayListItem::Name));
}

void TestSongRow::rowOwnsItsFileInfo()
{
    // Not deleted in this slot: the row built from it takes it over.
    auto* info = new FileInfo(QStringLiteral("/music/x.mp3"));
    info->setLength(200);
    info->setMetaData(FileInfo::TITLE, QStringLiteral("tagged"));
    auto original = std::make_unique<PlayListItem>(info);
    // The constructor copies the file's path, title tag and length into the row, so they can be
    // read without going through the file info.
    QCOMPARE(original->value(PlayListItem::TagPath), QStringLiteral("/music/x.mp3"));
    QCOMPARE(original->title(), QStringLiteral("tagged"));
    QCOMPARE(original->length(), qint64(200));
    // The title is known, yet the display text of this row is still empty.
    QCOMPARE(original->text(), QString());

    PlayListItem copy(*original);
    // A different pointer shows that the copy made a file info of its own. Sharing one would leave
    // two rows freeing the same object.
    QVERIFY(copy.fileInfo() && copy.fileInfo() != original->fileInfo());
    // The original goes first, so the next line reads the copy's file info after the other one has
    // been freed.
    original.reset();
    QCOMPARE(copy.fileInfo()->path(), QStringLiteral("/music/x.mp3"));

    // A row made from nothing has a null file info, and callers of fileInfo() have to expect that.
    PlayListItem empty;
    QVERIFY(empty.isEmpty());
    QVERIFY(!empty.fileInfo());
    QCOMPARE(empty.flag(), 0);
    QCOMPARE(empty.value(PlayListItem::Name), QString());
    QVERIFY(!empty.contains(PlayListItem::Name));
}

void TestSongRow::optionDefaults()
{
    // The cases of formatTitle() have written to this file; without the removal their values would
    // be read instead of the defaults.
    QFile::remove(Plumo::configFile());
    {
        // The inner block ends the settings object's life before the file is opened again below.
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
    // No setter was called, yet the file holds 11 keys: the defaults themselves are written out. A
    // new option changes this number.
    QCOMPARE(ini.allKeys().size(), 11);
    QCOMPARE(ini.value(QStringLiteral("PlayList/title_format")).toString(),
             QStringLiteral("%p%if(%p&%t, - ,)%t"));
}

void TestSongRow::optionSetters()
{
    PlumoUiSettings settings;
    // The spies count signals from here on, so the checks below compare running totals, not the
    // effect of one call.
    QSignalSpy changed(&settings, &PlumoUiSettings::playListSettingsChanged);
    QSignalSpy titles(&settings, &PlumoUiSettings::titleFormatChanged);
    // Outer blanks are trimmed and ";;" separates the filters, so two remain. The check after next
    // also shows that this setter does not emit playListSettingsChanged.
    settings.setExcludeFilters(QStringLiteral("  *.cue;;*.txt  "));
    QCOMPARE(settings.excludeFilters(), (QStringList{QStringLiteral("*.cue"), QStringLiteral("*.txt")}));
    // Setting the value already held emits nothing. This needs autosave to be on still, as
    // optionDefaults() leaves it.
    settings.setAutoSavePlayList(true);
    QCOMPARE(changed.count(), 0);
    settings.setAutoSavePlayList(false);
    QCOMPARE(changed.count(), 1);
    settings.setTitleFormat(settings.titleFormat());
    QCOMPARE(titles.count(), 0);
    settings.setTitleFormat(QStringLiteral("%t"));
    QCOMPARE(titles.count(), 1);
    // Puts the values into the file before a separate QSettings object reads them there.
    settings.sync();
    QSettings ini(Plumo::configFile(), QSettings::IniFormat);
    QCOMPARE(ini.value(QStringLiteral("PlayList/autosave")).toBool(), false);
    // The filters are stored as a list of two texts, not as the joined text that was passed in.
    QCOMPARE(ini.value(QStringLiteral("General/exclude_filters")).toStringList().size(), 2);
}

void TestSongRow::recordToRow_data()
{
    // The number at the start of each row's label is the value of the key, from 0 to 24.
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("value"); // "<none>": the key is not set
    QTest::addColumn<QString>("fromWebPage");
    QTest::newRow("0 name") << int(PlayListItem::Name) << "name"
                            << "name";
    QTest::newRow("1 TuiJian") << int(PlayListItem::TuiJian) << "tj"
                               << "tj";
    QTest::newRow("2 running number") << int(PlayListItem::RowNumber) << "7"
                                      << "7";
    QTest::newRow("3 musicid") << int(PlayListItem::MusicId) << "4242"
                               << "4242";
    QTest::newRow("4 playtime") << int(PlayListItem::PlayTime) << "03:21"
                                << "03:21";
    QTest::newRow("5 filesize") << int(PlayListItem::FileSize) << "3.2M"
                                << "3.2M";
    QTest::newRow("6 uploadhy") << int(PlayListItem::UploadHy) << "uploader"
                                << "uploader";
    QTest::newRow("7 downdjbi") << int(PlayListItem::DownDjbi) << "5"
                                << "5";
    QTest::newRow("8 upload_url") << int(PlayListItem::UploadUrl) << "/path/song.mp3"
                                  << "/path/song.mp3";
    // fromMusic() sets the tag path just when its second argument is true, and then to the same
    // text as upload_url.
    QTest::newRow("9 tag path: only from a web page") << int(PlayListItem::TagPath) << "<none>"
                                                      << "/path/song.mp3";
    QTest::newRow("10 status") << int(PlayListItem::Status) << "waiting"
                               << "waiting";
    QTest::newRow("11 local_url") << int(PlayListItem::LocalUrl) << "/local/song.mp3"
                                  << "/local/song.mp3";
    QTest::newRow("12 local_folder") << int(PlayListItem::LocalFolder) << "/local"
                                     << "/local";
    QTest::newRow("13 format") << int(PlayListItem::Format) << "mp3"
                               << "mp3";
    // The record holds "album", but the row gets the key with an empty text: present, not missing.
    QTest::newRow("14 Album: left empty") << int(PlayListItem::Album) << ""
                                          << "";
    QTest::newRow("15 musickey") << int(PlayListItem::MusicKey) << "20260101000000001"
                                 << "20260101000000001";
    QTest::newRow("16 ding") << int(PlayListItem::Ding) << "11"
                             << "11";
    QTest::newRow("17 cai") << int(PlayListItem::Cai) << "12"
                            << "12";
    QTest::newRow("18 musictype") << int(PlayListItem::MusicType) << "1"
                                  << "1";
    QTest::newRow("19 HYhomeID") << int(PlayListItem::HYhomeID) << "home"
                                 << "home";
    QTest::newRow("20 sortkey: left empty") << int(PlayListItem::SortKey) << ""
                                            << "";
    QTest::newRow("21 filelength") << int(PlayListItem::FileLength) << "123456"
                                   << "123456";
    // Keys 22 to 24 describe a running download, which a record knows nothing about, so they are
    // absent rather than empty.
    QTest::newRow("22 download total: not set") << int(PlayListItem::TotalBytes) << "<none>"
                                                << "<none>";
    QTest::newRow("23 download received: not set") << int(PlayListItem::ReceivedBytes) << "<none>"
                                                   << "<none>";
    QTest::newRow("24 download speed: not set") << int(PlayListItem::Speed) << "<none>"
                                                << "<none>";
}

// Record to row: every key, for the readers and the web-page hand-over.
void TestSongRow::recordToRow()
{
    QFETCH(int, key);
    QFETCH(QString, value);
    QFETCH(QString, fromWebPage);
    const Entity_Music record = sampleRecord();
    // fromMusic() returns a new row that belongs to the caller, hence the smart pointers.
    const std::unique_ptr<PlayListItem> row(PlayListItem::fromMusic(record));
    const std::unique_ptr<PlayListItem> webRow(PlayListItem::fromMusic(record, true));
    // Presence is checked apart from the text, because value() gives an empty text both for a
    // missing key and for one set to "".
    QCOMPARE(row->contains(key), value != QLatin1String("<none>"));
    QCOMPARE(webRow->contains(key), fromWebPage != QLatin1String("<none>"));
    if (row->contains(key))
        QCOMPARE(row->value(key), value);
    if (webRow->contains(key))
        QCOMPARE(webRow->value(key), fromWebPage);
}

void TestSongRow::rowToRecord_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::newRow("name from 0") << "name"
                                 << "name";
    QTest::newRow("TuiJian from 1") << "TuiJian"
                                    << "tj";
    QTest::newRow("id from 2") << "id"
                               << "7";
    QTest::newRow("musicid from 3") << "musicid"
                                    << "4242";
    QTest::newRow("playtime from 4") << "playtime"
                                     << "03:21";
    QTest::newRow("filesize from 5") << "filesize"
                                     << "3.2M";
    QTest::newRow("uploadhy from 6") << "uploadhy"
                                     << "uploader";
    QTest::newRow("downdjbi from 7") << "downdjbi"
                                     << "5";
    QTest::newRow("upload_url from 8") << "upload_url"
                                       << "/path/song.mp3";
    QTest::newRow("status from 10") << "status"
                                    << "waiting";
    QTest::newRow("local_url from 11") << "local_url"
                                       << "/local/song.mp3";
    QTest::newRow("local_folder from 12") << "local_folder"
                                          << "/local";
    QTest::newRow("format from 13") << "format"
                                    << "mp3";
    // rowToRecord() puts "an album" into the row first, so the empty result shows that toMusic()
    // passes the key over.
    QTest::newRow("Album: not carried") << "Album"
                                        << "";
    QTest::newRow("musickey from 15") << "musickey"
                                      << "20260101000000001";
    QTest::newRow("ding from 16") << "ding"
                                  << "11";
    QTest::newRow("cai from 17") << "cai"
                                 << "12";
    QTest::newRow("musictype from 18") << "musictype"
                                       << "1";
    QTest::newRow("HYhomeID from 19") << "HYhomeID"
                                      << "home";
    QTest::newRow("filelength from 21") << "filelength"
                                        << "123456";
    QTest::newRow("threadcount: not carried") << "threadcount"
                                              << "0";
}

// Row to record: every field, from a row whose keys all hold texts of their own.
void TestSongRow::rowToRecord()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    const std::unique_ptr<PlayListItem> row(PlayListItem::fromMusic(sampleRecord()));
    // fromMusic() leaves these two keys empty. Filling them makes sure that toMusic() has
    // something to ignore.
    row->insert(PlayListItem::Album, QStringLiteral("an album"));
    row->insert(PlayListItem::SortKey, QStringLiteral("a sort key"));
    const Entity_Music m = row->toMusic();
    // Numbers are turned into text so that one table column can hold the expectation for each
    // field.
    const QMap<QString, QString> fields{
        {"name", m.name},
        {"TuiJian", m.TuiJian},
        {"id", QString::number(m.id)},
        {"musicid", QString::number(m.musicid)},
        {"playtime", m.playtime},
        {"filesize", m.filesize},
        {"uploadhy", m.uploadhy},
        {"downdjbi", m.downdjbi},
        {"upload_url", m.upload_url},
        {"status", m.status},
        {"local_url", m.local_url},
        {"local_folder", m.local_folder},
        {"format", m.format},
        {"Album", m.Album},
        {"musickey", m.musickey},
        {"ding", m.ding},
        {"cai", m.cai},
        {"musictype", QString::number(m.musictype)},
        {"HYhomeID", m.HYhomeID},
        {"filelength", QString::number(m.filelength)},
        {"threadcount", QString::number(m.threadcount)},
    };
    // An unknown field name would read as an empty text and could pass for the expected empty
    // Album.
    QVERIFY(fields.contains(field));
    QCOMPARE(fields.value(field), value);
}

// The store's song columns: each names the field it carries and holds its key
// once; keys 2 and 9 have no column.
void TestSongRow::songFields()
{
    QSet<int> keys;
    for (const PlayListItem::SongField& f : PlayListItem::songFields()) {
        QVERIFY(!keys.contains(f.key));
        keys.insert(f.key);
    }
    // Keys 0 to 21 are 22 numbers; without RowNumber (2) and TagPath (9) 20 remain.
    QCOMPARE(keys.size(), 20);
    QVERIFY(!keys.contains(PlayListItem::RowNumber));
    QVERIFY(!keys.contains(PlayListItem::TagPath));
    // Closes the gap the count leaves open: a key from 0 to 21 without a column must be one of
    // those two.
    for (int key = PlayListItem::Name; key <= PlayListItem::FileLength; ++key)
        QVERIFY(keys.contains(key) || key == PlayListItem::RowNumber || key == PlayListItem::TagPath);
    // The order of the fields counts as well: musicid comes first. Both sides are wrapped because
    // comparing bare char pointers would compare addresses.
    QCOMPARE(QLatin1String(PlayListItem::songFields().front().column), QLatin1String("musicid"));
}

// Makes a main() with a core application, so no display is needed. The slots defined further down
// run too, since the class declares them.
QTEST_GUILESS_MAIN(TestSongRow)
// The row's keys and texts behave as the QMap they stand for, whatever the
// order of the writes.
void TestSongRow::rowIsAMap_data()
{
    // Keys and texts are paired by position and written in that order.
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("ascending") << QList<int>{0, 1, 2, 8, 21} << QStringList{"a", "", "c", "/d.mp3", "5"};
    QTest::newRow("descending") << QList<int>{34, 21, 9, 0} << QStringList{"t", "12", "/x", "名字"};
    // Key 4 ends as "04:00" and the row has two entries, not three.
    QTest::newRow("a key written twice") << QList<int>{4, 0, 4} << QStringList{"03:00", "n", "04:00"};
    // A null text and an empty one must stay distinguishable after storing.
    QTest::newRow("null and empty") << QList<int>{7, 1} << QStringList{QString(), QStringLiteral("")};
    // 70000 units are more than a 16-bit length could count.
    QTest::newRow("long text") << QList<int>{0, 3} << QStringList{QString(70000, QLatin1Char('x')), "9"};
    // Negative, very large and neighbouring keys around 127 must sort as in the map: -5, 0, 127,
    // 128, 100000.
    QTest::newRow("keys beyond a song's")
        << QList<int>{0, 128, -5, 127, 100000} << QStringList{"n", "a", "b", QString(), "c"};
    QTest::newRow("the same text on neighbouring keys")
        << QList<int>{8, 9, 10, 11, 12} << QStringList{"/s.mp3", "/s.mp3", "/s.mp3", "", ""};
    // 2^24 - 2 units plus the 4 of "name" come to 2 more than 2^24, so it is the sum of both texts
    // that passes the limit, not either one.
    QTest::newRow("texts of more than 2^24 units")
        << QList<int>{15, 0} << QStringList{QString((1 << 24) - 2, QLatin1Char('k')), "name"};
}

void TestSongRow::rowIsAMap()
{
    QFETCH(QList<int>, keys);
    QFETCH(QStringList, texts);
    PlayListItem row;
    QMap<int, QString> map;
    for (int i = 0; i < keys.size(); ++i) {
        // Row and map get the same writes, so the map is the model for each check below.
        row.insert(keys.at(i), texts.at(i));
        map.insert(keys.at(i), texts.at(i));
    }
    QCOMPARE(row.metaData(), map);
    QCOMPARE(row.keys(), map.keys());
    QCOMPARE(row.size(), map.size());
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        QVERIFY(row.contains(it.key()));
        QCOMPARE(row.value(it.key()), it.value());
        // QCOMPARE takes a null and an empty QString as equal, so nullness needs a check of its
        // own.
        QCOMPARE(row.value(it.key()).isNull(), it.value().isNull());
        QCOMPARE(row.textView(it.key()).toString(), it.value());
    }
    // No data row uses key 99, so it is missing in each case and the given default must come back.
    QVERIFY(!row.contains(99));
    QCOMPARE(row.value(99, QStringLiteral("none")), QStringLiteral("none"));

    // A copy is a row of its own.
    PlayListItem copy(row);
    QVERIFY(copy == row);
    // Writing to the copy must leave the original's text alone, even if both shared storage until
    // now.
    copy.insert(keys.first(), QStringLiteral("changed"));
    QCOMPARE(row.value(keys.first()), map.value(keys.first()));
    QVERIFY(copy != row);

    // Removing every key leaves an empty row.
    for (const int key : map.keys()) {
        // The loop walks a separate list of the keys, so the map can shrink along with the row.
        QCOMPARE(row.remove(key), 1);
        map.remove(key);
        QCOMPARE(row.metaData(), map);
    }
    QCOMPARE(row.remove(keys.first()), 0);
    QVERIFY(row.isEmpty());
}

// The store's readers fill a row from UTF-8 texts in one step.
void TestSongRow::rowFromUtf8Texts()
{
    // 17 bytes for 11 UTF-16 units, so mixing up the two lengths would show. The entries below
    // point into this array, which has to live until the row is filled.
    const QByteArray name = QStringLiteral("歌 — ünïcode").toUtf8();
    // Each entry is a key, its bytes and the number of bytes. A null pointer stands for a null
    // text, while "" with length 0 is an empty one.
    const PlayListItem::Utf8Text texts[] = {
        {PlayListItem::UploadUrl, "/a.mp3", 6},
        {PlayListItem::Name, name.constData(), name.size()},
        {PlayListItem::Ding, "", 0},
        {PlayListItem::Cai, nullptr, 0},
        {PlayListItem::UploadUrl, "/b.mp3", 6}, // the later text of a key counts
        {PlayListItem::TagPath, "/b.mp3", 6},
        {PlayListItem::Status, name.constData(), name.size()},
        {PlayListItem::LocalUrl, name.constData(), name.size()},
        {PlayListItem::LocalFolder, name.constData(), name.size()},
    };
    PlayListItem row;
    // Shows that setUtf8Texts() throws away what the row held before instead of merging into it.
    row.insert(PlayListItem::Album, QStringLiteral("replaced whole"));
    row.setUtf8Texts(texts, int(std::size(texts)));
    // Nine entries with UploadUrl given twice make eight keys, in ascending order although the
    // entries are not.
    QCOMPARE(row.keys(), (QList<int>{PlayListItem::Name, PlayListItem::UploadUrl, PlayListItem::TagPath,
                                     PlayListItem::Status, PlayListItem::LocalUrl, PlayListItem::LocalFolder,
                                     PlayListItem::Ding, PlayListItem::Cai}));
    QCOMPARE(row.value(PlayListItem::Name), QStringLiteral("歌 — ünïcode"));
    QCOMPARE(row.url(), QStringLiteral("/b.mp3"));
    QCOMPARE(row.value(PlayListItem::TagPath), QStringLiteral("/b.mp3"));
    for (const int key : {PlayListItem::Status, PlayListItem::LocalUrl, PlayListItem::LocalFolder})
        QCOMPARE(row.textView(key).toString(), QStringLiteral("歌 — ünïcode"));
    // The same row made key by key is equal to it.
    PlayListItem same;
    // Inserting the keys singly must give an equal row, so how a row was filled does not affect
    // comparison.
    const QMap<int, QString> map = row.metaData();
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        same.insert(it.key(), it.value());
    QVERIFY(same == row);
    QVERIFY(!row.value(PlayListItem::Ding).isNull());
    QVERIFY(row.value(PlayListItem::Cai).isNull());
    QVERIFY(!row.contains(PlayListItem::Album));
}

#include "test_songrow.moc"
