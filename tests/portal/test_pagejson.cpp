// Reading the JSON texts of the site's pages: UTF-8 text, per-key percent
// decoding, the song record of a download, the member of a sign-in or update,
// and the folder id of a song-list text; one table of values read alike by
// every caller (portal, music page, batch download, cloud collect, radio page).
#include "downloadbatch_dialog.h"
#include "entity_music.h"
#include "m_music_widget3.h"
#include "pagejson.h"
#include "playlistitem.h"

#include <QtTest>

#include <memory>

// Passes JSON text in the form the pages send to the readers and checks the records that come out.
// A row supplies a single value or a whole text, and the test function puts it into an object,
// parses it and builds a record from the first element. The widest test sends one value through
// the portal, music page, batch dialog, radio and member readers in turn, so a reader that treats
// it differently fails on that row. No state is kept between tests: the class has no fields and no
// set-up step.
class TestPageJson : public QObject
{
    Q_OBJECT
private slots:
    void parsesAsUtf8_data();
    void parsesAsUtf8();
    void everyCallerReadsAValueAlike_data();
    void everyCallerReadsAValueAlike();
    void songRecordFromObject();
    void musicIdThatIsNotANumberIsZero_data();
    void musicIdThatIsNotANumberIsZero();
    void signInMember_data();
    void signInMember();
    void updateMemberTakesThePasswordUnchanged();
    void songListFolderId_data();
    void songListFolderId();
};

void TestPageJson::parsesAsUtf8_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("firstName");
    // A text is a list of objects without the enclosing brackets, so two objects separated by a
    // comma are a valid text with a count of 2.
    QTest::newRow("one object") << QStringLiteral("{\"b\":\"x\"}") << 1 << QStringLiteral("x");
    QTest::newRow("two objects") << QStringLiteral("{\"b\":\"x\"},{\"b\":\"y\"}") << 2 << QStringLiteral("x");
    QTest::newRow("letters beyond Latin-1")
        << QStringLiteral("{\"b\":\"夜店\"}") << 1 << QStringLiteral("夜店");
    QTest::newRow("Latin-1 letters") << QStringLiteral("{\"b\":\"café\"}") << 1 << QStringLiteral("café");
    // An empty text is valid and gives no objects; -1 in the rows below means that parsing must
    // fail.
    QTest::newRow("empty") << QString() << 0 << QString();
    QTest::newRow("broken") << QStringLiteral("{\"b\":") << -1 << QString();
    // The bracket inside the text must not end the list early and leave the first object as the
    // result: the text fails as a whole.
    QTest::newRow("closing the array early") << QStringLiteral("{\"b\":\"x\"}],[{") << -1 << QString();
}

void TestPageJson::parsesAsUtf8()
{
    QFETCH(QString, text);
    QFETCH(int, count);
    QFETCH(QString, firstName);
    QJsonArray array;
    const bool ok = parsePageJson(text, &array);
    QCOMPARE(ok, count >= 0);
    if (!ok)
        return;
    QCOMPARE(array.size(), count);
    if (count > 0)
        QCOMPARE(pageJsonText(array.first().toObject(), "b"), firstName);
}

void TestPageJson::everyCallerReadsAValueAlike_data()
{
    QTest::addColumn<QString>("value");   // the JSON value a page sends
    QTest::addColumn<QString>("text");    // read as text (TuiJian, ding, cai, VIP flag)
    QTest::addColumn<QString>("decoded"); // read percent-decoded (name, uploader, password)
    QTest::addColumn<int>("number");      // read as a music id (0 when it is none)
    QTest::newRow("whole number") << "42"
                                  << "42"
                                  << "42" << 42;
    QTest::newRow("digits as text") << "\"42\""
                                    << "42"
                                    << "42" << 42;
    QTest::newRow("negative number") << "-3"
                                     << "-3"
                                     << "-3" << -3;
    // A fraction is no music id; it reads as 0 and is not cut to 1.
    QTest::newRow("number with a fraction") << "1.5"
                                            << "1.5"
                                            << "1.5" << 0;
    // Exponent form is a matter of spelling: the value is whole, so it reads as 1000 both as text
    // and as id.
    QTest::newRow("whole number in exponent form") << "1e3"
                                                   << "1000"
                                                   << "1000" << 1000;
    // A double cannot hold this number and would turn it into 12345678901234568, so the text has
    // to come from an integer reading. As an id it exceeds the int range of 2147483647 and gives
    // 0.
    QTest::newRow("17 digits, every one kept") << "12345678901234567"
                                               << "12345678901234567"
                                               << "12345678901234567" << 0;
    // 2 to the power of 64 no longer fits a 64-bit integer, so the text is the shortest one that
    // reads back to the same double.
    QTest::newRow("beyond 64 bits") << "18446744073709551616"
                                    << "1.8446744073709552e+19"
                                    << "1.8446744073709552e+19" << 0;
    QTest::newRow("true") << "true"
                          << "true"
                          << "true" << 0;
    QTest::newRow("false") << "false"
                           << "false"
                           << "false" << 0;
    // null and arrays have no text form here, while true and false above read as words.
    QTest::newRow("null") << "null"
                          << ""
                          << "" << 0;
    QTest::newRow("an array") << "[1]"
                              << ""
                              << "" << 0;
    QTest::newRow("raw letters beyond Latin-1")
        << QStringLiteral("\"夜曲\"") << QStringLiteral("夜曲") << QStringLiteral("夜曲") << 0;
    QTest::newRow("raw Latin-1 letter")
        << QStringLiteral("\"café\"") << QStringLiteral("café") << QStringLiteral("café") << 0;
    QTest::newRow("escaped letter") << "\"\\u591c\"" << QStringLiteral("夜") << QStringLiteral("夜") << 0;
    // The plain text keeps the escapes; the decoded one turns %E5%A4%9C into 夜 and %20 into a
    // blank.
    QTest::newRow("percent-encoded UTF-8") << "\"%E5%A4%9C%20x\""
                                           << "%E5%A4%9C%20x" << QStringLiteral("夜 x") << 0;
    QTest::newRow("raw and percent-encoded")
        << QStringLiteral("\"曲 %E5%B0%8F\"") << QStringLiteral("曲 %E5%B0%8F") << QStringLiteral("曲 小")
        << 0;
}

void TestPageJson::everyCallerReadsAValueAlike()
{
    QFETCH(QString, value);
    QFETCH(QString, text);
    QFETCH(QString, decoded);
    QFETCH(int, number);
    // arg replaces the lowest-numbered marker, here %1 in its four places, so the %2 of %2Fs.mp3
    // stays a percent escape for the slash.
    const QString song =
        QStringLiteral("{\"a\":%1,\"b\":%1,\"c\":\"%2Fs.mp3\",\"g\":%1,\"i\":%1}").arg(value);

    // The portal's single download and the reader itself.
    QList<QJsonObject> objects;
    QVERIFY(readPageObjects(song, &objects));
    const Entity_Music record = pageSong(objects.first());
    QCOMPARE(record.musicid, number);
    QCOMPARE(record.name, decoded);
    QCOMPARE(record.TuiJian, text);
    QCOMPARE(record.ding, text);

    // The music page's hand-over and the cloud collect.
    QList<QJsonObject> elements;
    QVERIFY(M_Music_Widget3::readSongJson(song, &elements));
    const Entity_Music handed = M_Music_Widget3::songFromJson(elements.first());
    QCOMPARE(handed.musicid, number);
    QCOMPARE(handed.name, decoded);
    QCOMPARE(handed.TuiJian, text);
    QCOMPARE(handed.ding, text);
    // The item returned is the caller's to delete.
    std::unique_ptr<PlayListItem> row(M_Music_Widget3::itemFromHandOver(handed));
    QCOMPARE(row->value(PlayListItem::Name), decoded);
    QCOMPARE(row->value(PlayListItem::MusicId), QString::number(number));
    QCOMPARE(row->value(PlayListItem::Ding), text);

    // The batch download dialog: only a song with a music id above 0 is offered.
    QList<Entity_Music*> batch;
    QVERIFY(DownloadBatchDialog::parseSongJson(song, &batch));
    // A song without a usable id is left out, yet the text still counts as read: for -3 or 1.5 the
    // call returns true and the list is empty.
    QCOMPARE(batch.size(), number > 0 ? 1 : 0);
    if (!batch.isEmpty()) {
        QCOMPARE(batch.first()->musicid, number);
        QCOMPARE(batch.first()->name, decoded);
        QCOMPARE(batch.first()->TuiJian, text);
        QCOMPARE(batch.first()->ding, text);
    }
    // parseSongJson hands its records over to the caller.
    qDeleteAll(batch);

    // The radio page's stations.
    QJsonArray array;
    QVERIFY(parsePageJson(QStringLiteral("{\"a\":%1,\"b\":%1,\"d\":%1}").arg(value), &array));
    const PageStation station = pageStationRecord(array.first().toObject());
    // A station id below 0 is replaced by 0, whereas the collect count keeps -3 as it is.
    QCOMPARE(station.id, number > 0 ? number : 0);
    QCOMPARE(station.name, decoded);
    QCOMPARE(station.collectCount, number);

    // The portal's sign-in and update forms of the member JSON.
    QVERIFY(parsePageJson(QStringLiteral("{\"a0\":%1,\"a\":%1,\"b\":%1}").arg(value), &array));
    const PageMember signIn = pageSignInMember(array.first().toObject());
    QCOMPARE(signIn.name, decoded);
    QCOMPARE(signIn.password, decoded);
    QCOMPARE(signIn.vip, text);
    const PageMember update = pageUpdateMember(array.first().toObject());
    // The update form leaves the password as sent, while the sign-in form decodes it: for
    // %E5%A4%9C%20x the first gives the same text and the second 夜 x.
    QCOMPARE(update.password, text);
    QCOMPARE(update.vip, text);
}

void TestPageJson::songRecordFromObject()
{
    QJsonArray array;
    QVERIFY(parsePageJson(
        QStringLiteral("{\"a\":\"1001\",\"b\":\"%E5%A4%9C%E8%89%B2%20Mix\",\"c\":\"%2Fm%2F1001.mp3\","
                       "\"d\":\"05%3A10\",\"e\":\"4.7\",\"f\":\"DJ%E5%B0%8F\",\"g\":\"%33\","
                       "\"h\":\"11\",\"i\":\"%35\",\"j\":1}"),
        &array));
    std::unique_ptr<Entity_Music> music(new Entity_Music(pageSong(array.first().toObject())));
    QCOMPARE(music->musicid, 1001);
    QCOMPARE(music->name, QStringLiteral("夜色 Mix"));
    QCOMPARE(music->upload_url, QStringLiteral("/m/1001.mp3"));
    QCOMPARE(music->playtime, QStringLiteral("05:10"));
    QCOMPARE(music->filesize, QStringLiteral("4.7"));
    QCOMPARE(music->uploadhy, QStringLiteral("DJ小"));
    QCOMPARE(music->TuiJian, QStringLiteral("%33")); // unchanged
    QCOMPARE(music->HYhomeID, QStringLiteral("11"));
    QCOMPARE(music->ding, QStringLiteral("%35"));
    QCOMPARE(music->cai, QStringLiteral("1")); // a number reads as its text
    // Fields that no key of the object supplies stay empty.
    QCOMPARE(music->downdjbi, QString());
    QCOMPARE(music->Album, QString());
    // Holds the id once more, as text.
    QCOMPARE(music->musickey, QStringLiteral("1001"));
    QCOMPARE(music->musictype, 0);
}

void TestPageJson::musicIdThatIsNotANumberIsZero_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("id");
    QTest::newRow("number") << QStringLiteral("\"42\"") << 42;
    QTest::newRow("number value") << QStringLiteral("42") << 42;
    // The whole text has to be a number; the leading 4 is not taken on its own.
    QTest::newRow("letters") << QStringLiteral("\"4x\"") << 0;
    QTest::newRow("empty") << QStringLiteral("\"\"") << 0;
    QTest::newRow("object") << QStringLiteral("{}") << 0;
}

void TestPageJson::musicIdThatIsNotANumberIsZero()
{
    QFETCH(QString, value);
    QFETCH(int, id);
    QJsonArray array;
    QVERIFY(parsePageJson(QStringLiteral("{\"a\":%1}").arg(value), &array));
    QCOMPARE(pageSong(array.first().toObject()).musicid, id);
}

void TestPageJson::signInMember_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("hasName");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::newRow("percent-encoded") << QStringLiteral("{\"a0\":\"dj%E5%B0%8F\",\"a\":\"p%25w\"}") << true
                                     << QStringLiteral("dj小") << QStringLiteral("p%w");
    QTest::newRow("raw letters") << QStringLiteral("{\"a0\":\"会员\",\"a\":\"密\"}") << true
                                 << QStringLiteral("会员") << QStringLiteral("密");
    // hasName is false for a missing name and for an empty one alike, and the password is read in
    // both cases.
    QTest::newRow("without name") << QStringLiteral("{\"a\":\"pw\"}") << false << QString()
                                  << QStringLiteral("pw");
    QTest::newRow("empty name") << QStringLiteral("{\"a0\":\"\",\"a\":\"pw\"}") << false << QString()
                                << QStringLiteral("pw");
}

void TestPageJson::signInMember()
{
    QFETCH(QString, text);
    QFETCH(bool, hasName);
    QFETCH(QString, name);
    QFETCH(QString, password);
    QJsonArray array;
    QVERIFY(parsePageJson(text, &array));
    const PageMember member = pageSignInMember(array.first().toObject());
    QCOMPARE(member.hasName, hasName);
    QCOMPARE(member.name, name);
    QCOMPARE(member.password, password);
}

void TestPageJson::updateMemberTakesThePasswordUnchanged()
{
    QJsonArray array;
    QVERIFY(parsePageJson(
        QStringLiteral("{\"a0\":\"x\",\"a\":\"p%20w\",\"b\":\"1\",\"c\":\"2027-01-01\",\"d\":\"3\","
                       "\"e\":\"4\",\"f\":\"%2Fpic\",\"g\":\"9\"},{\"b\":\"0\"}"),
        &array));
    const PageMember first = pageUpdateMember(array.at(0).toObject());
    // The object does carry a0, but the update form takes no name from it.
    QVERIFY(!first.hasName);
    QVERIFY(first.hasPassword);
    QCOMPARE(first.password, QStringLiteral("p%20w"));
    QCOMPARE(first.vip, QStringLiteral("1"));
    QCOMPARE(first.vipDate, QStringLiteral("2027-01-01"));
    QCOMPARE(first.djbi, QStringLiteral("3"));
    QCOMPARE(first.jinbi, QStringLiteral("4"));
    QCOMPARE(first.homeImg, QStringLiteral("%2Fpic"));
    QCOMPARE(first.homeId, QStringLiteral("9"));
    // Without the key a the flag is false, which lets a caller tell a missing password from one to
    // be stored.
    QVERIFY(!pageUpdateMember(array.at(1).toObject()).hasPassword);
}

void TestPageJson::songListFolderId_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("id");
    // The expected ids follow from removing the exact pieces {"a": " and "} wherever they occur,
    // not from reading JSON. The blank after the colon belongs to the first piece: without it
    // {"a":"31"} loses just its end and comes out as {"a":"31. With two objects both pairs go, and
    // 3 and 1 join to 31.
    QTest::newRow("the page's form") << QStringLiteral("{\"a\": \"31\"}") << QStringLiteral("31");
    QTest::newRow("without the blank") << QStringLiteral("{\"a\":\"31\"}") << QStringLiteral("{\"a\":\"31");
    QTest::newRow("upper-case key") << QStringLiteral("{\"A\": \"31\"}") << QStringLiteral("{\"A\": \"31");
    QTest::newRow("two of them") << QStringLiteral("{\"a\": \"3\"}{\"a\": \"1\"}") << QStringLiteral("31");
    QTest::newRow("plain id") << QStringLiteral("31") << QStringLiteral("31");
}

void TestPageJson::songListFolderId()
{
    QFETCH(QString, text);
    QFETCH(QString, id);
    QCOMPARE(pageSongListFolderId(text), id);
}

QTEST_MAIN(TestPageJson)
#include "test_pagejson.moc"
