#include "entity_setting.h"
#include "entity_user.h"
#include "feedback.h"
#include "globals.h"
#include "sitecipher.h"
#include "siteconfig.h"
#include "siterequest.h"
#include "standinsite.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QtTest>

class TestFeedback : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void postFeedbackQuery_data();
    void postFeedbackQuery();
    void postFeedbackFailures_data();
    void postFeedbackFailures();
    void sendAffiliatesQuery_data();
    void sendAffiliatesQuery();
    void sendAffiliatesSendsNothing_data();
    void sendAffiliatesSendsNothing();

private:
    void writeAffiliates(const QByteArray& content);
    StandInSite site;
    Entity_Setting setting;
    Entity_User user;
};

void TestFeedback::initTestCase()
{
    QVERIFY(site.isListening());
    pointAllSiteHostsAt(site.host(), site.port());
    SiteCipher::setSystemKey(0x0123456789ABCDEFULL);
    currentSetting = &setting;
    currentUser = &user;
}

void TestFeedback::init()
{
    site.clearRoutes();
    site.clearRequests();
    site.setReply("/yiJian.asp", "ok", 200, "text/plain");
    // Appears as the last figure of the expected queries: "PC3.3.0%208" is "PC3.3.0", a space and
    // 8.
    setting.version = 8;
    // Assigned in place, so currentUser still points at a valid object.
    user = Entity_User();
    macAddress = QStringLiteral("00:1A:2B:3C:4D:5E");
    // Undoes the row that moves the feedback host to a closed port.
    pointAllSiteHostsAt(site.host(), site.port());
    setSiteReplyTimeoutMs(kSiteReplyTimeoutMs);
    // A file left by an earlier row would give the "missing file" row something to send.
    QFile::remove(QStringLiteral("affiliates.dat"));
}

// The file is closed when the function returns, so the content is on disk before sendAffiliates
// reads it.
void TestFeedback::writeAffiliates(const QByteArray& content)
{
    QFile file(QDir::current().filePath(QStringLiteral("affiliates.dat")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

void TestFeedback::postFeedbackQuery_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QByteArray>("query");
    // Without an account the Hyname part stays in the query with an empty value.
    QTest::newRow("nobody signed in") << QString() << QStringLiteral("db lost")
                                      << QByteArray("Hyname=&YJcontent=db%20lost&Version=PC3.3.0%208");
    // Three characters of three UTF-8 bytes each give nine escapes; the first character is E6 95
    // B0.
    QTest::newRow("chinese content as UTF-8")
        << QStringLiteral("dj") << QStringLiteral("数据库")
        << QByteArray("Hyname=dj&YJcontent=%E6%95%B0%E6%8D%AE%E5%BA%93&Version=PC3.3.0%208");
    // Unescaped, "&" would begin a second Version part, "+" could be read as a space and "#" would
    // cut off the rest as a fragment.
    QTest::newRow("query characters cannot add parts")
        << QStringLiteral("a&Version=x") << QStringLiteral("1+1=2 #top")
        << QByteArray("Hyname=a%26Version%3Dx&YJcontent=1%2B1%3D2%20%23top&Version=PC3.3.0%208");
}

void TestFeedback::postFeedbackQuery()
{
    QFETCH(QString, account);
    QFETCH(QString, content);
    QFETCH(QByteArray, query);
    user.HYname = account;
    QCOMPARE(postFeedback(content), QStringLiteral("OK"));
    const QList<StandInSite::Request> requests = site.requests("/yiJian.asp");
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().method, QByteArray("POST"));
    // Compared before any decoding, which would hide differences in the escaping.
    QCOMPARE(requests.first().rawQuery, query);
    // Although the method is POST, the values travel in the query alone.
    QVERIFY(requests.first().body.isEmpty());
    QCOMPARE(requests.first().header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
}

void TestFeedback::postFeedbackFailures_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("status 500") << "500";
    QTest::newRow("nobody listens") << "closed";
    QTest::newRow("never answers") << "silent";
}

void TestFeedback::postFeedbackFailures()
{
    QFETCH(QString, mode);
    if (mode == QLatin1String("500")) {
        site.setReply("/yiJian.asp", "error", 500, "text/plain");
    } else if (mode == QLatin1String("closed")) {
        // The system picks a free port for the probe; once the probe is closed, connecting to that
        // number is refused.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const quint16 port = probe.serverPort();
        probe.close();
        setSiteHost(SiteHost::Feedback, QStringLiteral("127.0.0.1"), port);
    } else {
        StandInSite::Route route;
        route.fault = StandInSite::Fault::NeverAnswer;
        site.setRoute("*", "/yiJian.asp", route);
        // Keeps the silent row short; init restores the normal timeout.
        setSiteReplyTimeoutMs(300);
    }
    // Every kind of failure gives this one text, spelled exactly so.
    QCOMPARE(postFeedback(QStringLiteral("x")), QStringLiteral("FALE"));
}

void TestFeedback::sendAffiliatesQuery_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("affiliate");
    // Dropping "PlumoSetup" and ".exe" leaves ABC123. The single line break at the end does not
    // count as an empty last line.
    QTest::newRow("installer name") << QByteArray("PlumoSetupABC123.exe\n") << QStringLiteral("ABC123");
    QTest::newRow("only the last line")
        << QByteArray("PlumoSetupOLD.exe\nPlumoSetupNEW.exe") << QStringLiteral("NEW");
    QTest::newRow("line without either text is sent whole")
        << QByteArray("partner-7") << QStringLiteral("partner-7");
}

void TestFeedback::sendAffiliatesQuery()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, affiliate);
    writeAffiliates(file);
    QCOMPARE(sendAffiliates(), QStringLiteral("OK"));
    const QList<StandInSite::Request> requests = site.requests("/yiJian.asp");
    QCOMPARE(requests.size(), 1);
    const QByteArray query = requests.first().rawQuery;
    QVERIFY2(query.startsWith("pcid="), query.constData());
    // Base64 has no "&", so the first match is the real border. Its padding can hold "=", which is
    // why "=" alone would not do for splitting.
    const int split = query.indexOf("&userid=");
    QVERIFY(split > 0);
    // The Base64 texts travel as they are ("+", "/", "=" unescaped).
    const QString pcid = QString::fromLatin1(query.mid(5, split - 5));
    const QString userid = QString::fromLatin1(query.mid(split + 8));
    QVERIFY(!pcid.contains(QLatin1Char('%')) && !userid.contains(QLatin1Char('%')));
    // Must be the key set in initTestCase, or the texts would not decrypt to the values sent.
    SiteCipher cipher(0x0123456789ABCDEFULL);
    QCOMPARE(cipher.decryptText(pcid), macAddress);
    QCOMPARE(cipher.decryptText(userid), affiliate);
}

void TestFeedback::sendAffiliatesSendsNothing_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QByteArray>("file");
    // The empty mode means that no file is written at all; the second column is not used.
    QTest::newRow("missing file") << "" << QByteArray();
    QTest::newRow("nothing left of the line") << "file" << QByteArray("PlumoSetup.exe");
    // Two line breaks leave an empty last line, and the name before it is not used instead.
    QTest::newRow("ends with an empty line") << "file" << QByteArray("PlumoSetupA.exe\n\n");
    QTest::newRow("empty MAC address") << "nomac" << QByteArray("PlumoSetupA.exe");
    QTest::newRow("no key configured") << "nokey" << QByteArray("PlumoSetupA.exe");
}

void TestFeedback::sendAffiliatesSendsNothing()
{
    QFETCH(QString, mode);
    QFETCH(QByteArray, file);
    if (!mode.isEmpty())
        writeAffiliates(file);
    if (mode == QLatin1String("nomac"))
        macAddress.clear();
    if (mode == QLatin1String("nokey"))
        setSiteConfigValue(QLatin1String(SiteConfigKey::CipherKey), QString());
    QCOMPARE(sendAffiliates(), QStringLiteral("FALE"));
    // Counts requests to any path, so nothing may go out elsewhere either.
    QCOMPARE(site.requestCount(), 0);
    // init does not set the key, so the "nokey" row has to be followed by this.
    SiteCipher::setSystemKey(0x0123456789ABCDEFULL);
}

QTEST_GUILESS_MAIN(TestFeedback)
#include "test_feedback.moc"
