// Reading the JSON texts of the site's pages: UTF-8 text, per-key percent
// decoding, the song record of a download, the member of a sign-in or update,
// and the folder id of a song-list text.
#include "entity_music.h"
#include "pagejson.h"

#include <QtTest>

#include <memory>

class TestPageJson : public QObject
{
    Q_OBJECT
private slots:
    void parsesAsUtf8_data();
    void parsesAsUtf8();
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
    QTest::newRow("one object") << QStringLiteral("{\"b\":\"x\"}") << 1 << QStringLiteral("x");
    QTest::newRow("two objects") << QStringLiteral("{\"b\":\"x\"},{\"b\":\"y\"}") << 2 << QStringLiteral("x");
    QTest::newRow("letters beyond Latin-1")
        << QStringLiteral("{\"b\":\"夜店\"}") << 1 << QStringLiteral("夜店");
    QTest::newRow("Latin-1 letters") << QStringLiteral("{\"b\":\"café\"}") << 1 << QStringLiteral("café");
    QTest::newRow("empty") << QString() << 0 << QString();
    QTest::newRow("broken") << QStringLiteral("{\"b\":") << -1 << QString();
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

void TestPageJson::songRecordFromObject()
{
    QJsonArray array;
    QVERIFY(parsePageJson(
        QStringLiteral("{\"a\":\"1001\",\"b\":\"%E5%A4%9C%E8%89%B2%20Mix\",\"c\":\"%2Fm%2F1001.mp3\","
                       "\"d\":\"05%3A10\",\"e\":\"4.7\",\"f\":\"DJ%E5%B0%8F\",\"g\":\"%33\","
                       "\"h\":\"11\",\"i\":\"%35\",\"j\":1}"),
        &array));
    std::unique_ptr<Entity_Music> music(pageSongRecord(array.first().toObject()));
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
    QCOMPARE(music->downdjbi, QString());
    QCOMPARE(music->Album, QString());
    QCOMPARE(music->musictype, 0);
}

void TestPageJson::musicIdThatIsNotANumberIsZero_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("id");
    QTest::newRow("number") << QStringLiteral("\"42\"") << 42;
    QTest::newRow("number value") << QStringLiteral("42") << 42;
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
    std::unique_ptr<Entity_Music> music(pageSongRecord(array.first().toObject()));
    QCOMPARE(music->musicid, id);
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
    QVERIFY(!first.hasName);
    QVERIFY(first.hasPassword);
    QCOMPARE(first.password, QStringLiteral("p%20w"));
    QCOMPARE(first.vip, QStringLiteral("1"));
    QCOMPARE(first.vipDate, QStringLiteral("2027-01-01"));
    QCOMPARE(first.djbi, QStringLiteral("3"));
    QCOMPARE(first.jinbi, QStringLiteral("4"));
    QCOMPARE(first.homeImg, QStringLiteral("%2Fpic"));
    QCOMPARE(first.homeId, QStringLiteral("9"));
    QVERIFY(!pageUpdateMember(array.at(1).toObject()).hasPassword);
}

void TestPageJson::songListFolderId_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("id");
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
