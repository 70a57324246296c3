/*
 * Checks how host settings turn into the endpoint addresses kept in global strings such as
 * urlLogin. Several tests write an INI file, set PLUMO_ environment variables, call
 * loadSiteConfig() and compare the globals; others set a host directly or only parse a host text.
 * The file, the environment and the globals outlive a single test: init() clears the site
 * variables and the file before each row, but the globals keep what the last test left in them.
 * defaultsBeforeLoading() therefore has to run ahead of the tests that change a host, which the
 * declaration order of the slots provides.
 */
#include "configfolder.h"
#include "globals.h"
#include "plumo.h"
#include "siteconfig.h"

#include <QFile>
#include <QtTest>

class TestSiteConfig : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void defaultsBeforeLoading();
    void endpointsFollowHosts_data();
    void endpointsFollowHosts();
    void configFileAndEnvironment();
    void malformedHostIgnored();
    void hostTexts_data();
    void hostTexts();
    void httpsHosts_data();
    void httpsHosts();
    void httpsForEveryHostKind();
    void otherValues();
    void configFolderIsTheCoresFolder_data();
    void configFolderIsTheCoresFolder();
};

// Qt Test calls this before every test function and every data row, so a row starts without a site
// file and without these four variables. PLUMO_CONFIG_DIR is left alone, as it decides the folder
// in which the file is looked for.
void TestSiteConfig::init()
{
    qunsetenv("PLUMO_SITE_HOST");
    qunsetenv("PLUMO_HOST_MEMBER");
    qunsetenv("PLUMO_SITE_KEY");
    qunsetenv("PLUMO_SITE_CONFIG");
    // Comes after PLUMO_SITE_CONFIG is unset, so that the path asked for is the one in the
    // configuration folder and not a file named by an earlier test.
    QFile::remove(siteConfigFilePath());
}

void TestSiteConfig::defaultsBeforeLoading()
{
    // Globals as they stand before main() runs.
    QCOMPARE(macAddress, QStringLiteral("NoMAC"));
    // The trailing space belongs to the value.
    QCOMPARE(versionText, QStringLiteral("3.3.0 "));
    QCOMPARE(defaultPcId, QStringLiteral("default"));
    QCOMPARE(currentLeftTab, 0);
    QCOMPARE(currentLocalListId, 1);
    QVERIFY(database == nullptr && currentSetting == nullptr && currentUser == nullptr);
    QVERIFY(dataRootDir.isEmpty() && music320kDir.isEmpty());
    // The built-in host is 127.0.0.1. Port 80 is left out of an address, while the feedback
    // endpoint has a default port of its own, 8888, which is written out.
    QCOMPARE(urlLogin, QStringLiteral("http://127.0.0.1/HY_logon.asp"));
    QCOMPARE(urlFeedback, QStringLiteral("http://127.0.0.1:8888/yiJian.asp"));
}

void TestSiteConfig::endpointsFollowHosts_data()
{
    // The host kind travels as an int, so the enum needs no metatype declaration for QFETCH; the
    // test casts it back.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("endpointName");
    QTest::addColumn<QString>("expected");
    // Port 0 stands for the default port of the kind: nothing is written for xml.test, but the
    // next row gets :8888 for the feedback host.
    QTest::newRow("xml host default port") << int(SiteHost::Xml) << "xml.test" << 0 << "urlServerList"
                                           << "http://xml.test/webServer320-64Path-2015.xml";
    QTest::newRow("feedback keeps 8888") << int(SiteHost::Feedback) << "fb.test" << 0 << "urlFeedback"
                                         << "http://fb.test:8888/yiJian.asp";
    QTest::newRow("image with port") << int(SiteHost::Image) << "img.test" << 8081 << "urlPic120"
                                     << "http://img.test:8081/Pic120/";
    QTest::newRow("backup update host") << int(SiteHost::UpdateBackup) << "bk.test" << 0 << "urlUpdateBackup"
                                        << "http://bk.test/update/update-new.xml";
    QTest::newRow("counter host") << int(SiteHost::Counter) << "c.test" << 0 << "urlUpdateListen"
                                  << "http://c.test/music_updateTing.asp";
}

void TestSiteConfig::endpointsFollowHosts()
{
    QFETCH(int, kind);
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(QString, endpointName);
    QFETCH(QString, expected);
    // Changes the globals at once; no loadSiteConfig() is needed afterwards.
    setSiteHost(SiteHost(kind), host, quint16(port));
    // Maps the names used in the rows to the global strings themselves. A name absent from this
    // map gives a null pointer, which is dereferenced below, so a row for another endpoint needs
    // an entry here too.
    const QMap<QString, QString*> endpoints = {{"urlServerList", &urlServerList},
                                               {"urlFeedback", &urlFeedback},
                                               {"urlPic120", &urlPic120},
                                               {"urlUpdateBackup", &urlUpdateBackup},
                                               {"urlUpdateListen", &urlUpdateListen}};
    QCOMPARE(*endpoints.value(endpointName), expected);
}

void TestSiteConfig::configFileAndEnvironment()
{
    QFile file(siteConfigFilePath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    // "all" sets every host kind and "member" then overrides it for one: the login address goes to
    // member.test:81 and the play list stays on site.test. As "all" names no port here, feedback
    // keeps its 8888.
    file.write("[hosts]\nall=site.test\nmember=member.test:81\n[site]\nkey=0123456789ABCDEF\n");
    file.close();

    loadSiteConfig();
    QCOMPARE(urlDefaultPlayList, QStringLiteral("http://site.test/xml/morenPlayList.xml"));
    QCOMPARE(urlLogin, QStringLiteral("http://member.test:81/HY_logon.asp"));
    QCOMPARE(urlFeedback, QStringLiteral("http://site.test:8888/yiJian.asp"));
    QCOMPARE(siteConfigValue(QLatin1String(SiteConfigKey::CipherKey)), QStringLiteral("0123456789ABCDEF"));

    // The file is still in place, so this second load shows that the environment wins over it, for
    // all hosts, for a single kind and for the key. The port given here, 5000, also replaces the
    // 8888 of the feedback host.
    qputenv("PLUMO_SITE_HOST", "127.0.0.1:5000");
    qputenv("PLUMO_HOST_MEMBER", "127.0.0.2");
    qputenv("PLUMO_SITE_KEY", "42");
    loadSiteConfig();
    QCOMPARE(urlFeedback, QStringLiteral("http://127.0.0.1:5000/yiJian.asp"));
    QCOMPARE(urlRealDownload, QStringLiteral("http://127.0.0.2/download.asp"));
    QCOMPARE(siteConfigValue(QLatin1String(SiteConfigKey::CipherKey)), QStringLiteral("42"));

    // Takes effect without another load, and its port replaces the 8888 default as well.
    pointAllSiteHostsAt(QStringLiteral("127.0.0.1"), 4321);
    QCOMPARE(urlComment, QStringLiteral("http://127.0.0.1:4321/index.asp"));
    QCOMPARE(urlLoginQQ, QStringLiteral("http://127.0.0.1:4321/HY_logon_qq.asp"));
}

void TestSiteConfig::malformedHostIgnored()
{
    // A host text may hold no path or query, so the whole text is dropped and the member host
    // stays at its default. The previous test left the addresses on port 4321; the expected
    // address without a port thus also shows that loading starts again from the defaults.
    qputenv("PLUMO_HOST_MEMBER", "evil.test/path?x=");
    loadSiteConfig();
    QCOMPARE(urlLogin, QStringLiteral("http://127.0.0.1/HY_logon.asp"));
}

void TestSiteConfig::hostTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("base"); // empty: no host
    // Blanks around the text are trimmed; a blank inside it, as in a later row, makes it invalid.
    QTest::newRow("name") << " site.test "
                          << "http://site.test";
    QTest::newRow("name and port") << "site.test:8080"
                                   << "http://site.test:8080";
    QTest::newRow("port 80 left out") << "site.test:80"
                                      << "http://site.test";
    QTest::newRow("address with dashes") << "a-b_c.9.test"
                                         << "http://a-b_c.9.test";
    QTest::newRow("https") << "https://site.test"
                           << "https://site.test";
    // The scheme is matched without regard to case and written in lower case.
    QTest::newRow("https, scheme in capitals, port") << "HTTPS://site.test:8443"
                                                     << "https://site.test:8443";
    QTest::newRow("http:// is a plain host") << "Http://site.test:81"
                                             << "http://site.test:81";
    QTest::newRow("IPv6 with a port") << "[::1]:8080"
                                      << "http://[::1]:8080";
    QTest::newRow("IPv6 alone") << "https://[fe80::1]"
                                << "https://[fe80::1]";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("scheme only") << "https://"
                                 << "";
    QTest::newRow("empty port") << "site.test:"
                                << "";
    QTest::newRow("port 0") << "site.test:0"
                            << "";
    QTest::newRow("port beyond 65535") << "site.test:65536"
                                       << "";
    // Read as a number this would be 8080, a valid port, but more than five digits are refused
    // whatever their value.
    QTest::newRow("six digits") << "site.test:008080"
                                << "";
    // Number parsers such as QString::toInt() can take a leading sign, so the port has to be
    // checked digit by digit.
    QTest::newRow("port with a sign") << "site.test:+80"
                                      << "";
    // These are full-width digits, which QChar::isDigit() accepts; a port must be written in ASCII
    // digits.
    QTest::newRow("port in other digits") << QStringLiteral("site.test:８０") << "";
    QTest::newRow("path") << "site.test/x"
                          << "";
    QTest::newRow("user") << "u@site.test"
                          << "";
    QTest::newRow("two ports") << "site.test:80:81"
                               << "";
    QTest::newRow("another scheme") << "ftp://site.test"
                                    << "";
    QTest::newRow("empty brackets") << "[]:80"
                                    << "";
    QTest::newRow("brackets not closed") << "[::1:80"
                                         << "";
    // Brackets are only for an IPv6 address, whose own colons could otherwise not be told from the
    // one before the port.
    QTest::newRow("name in brackets") << "[site.test]"
                                      << "";
    QTest::newRow("text after brackets") << "[::1]x"
                                         << "";
    QTest::newRow("space inside") << "site .test"
                                  << "";
    QTest::newRow("non-ASCII name") << QStringLiteral("站点.test") << "";
}

// One reader of host texts for every host of the configuration.
void TestSiteConfig::hostTexts()
{
    QFETCH(QString, text);
    QFETCH(QString, base);
    QCOMPARE(siteHostBaseOf(text), base);
    HostAddress address;
    // The parser's result must agree with the base text: false exactly where the base is empty.
    // 8888 is passed as the default port for a plain host.
    QCOMPARE(parseSiteHostText(text, &address, 8888), !base.isEmpty());
    if (!base.isEmpty() && !text.contains(QRegularExpression(QStringLiteral("\\d$"))))
        QCOMPARE(address.port, quint16(address.https ? 443 : 8888));
}

void TestSiteConfig::httpsHosts_data()
{
    QTest::addColumn<QByteArray>("hosts"); // the [hosts] lines of the configuration file
    // Value for PLUMO_SITE_HOST; when empty, the variable stays unset.
    QTest::addColumn<QByteArray>("siteHostVariable");
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("feedback");
    // The 8888 default of the feedback host holds for http only. Under https it moves to 443,
    // which is left out of the address like 80 is for http.
    QTest::newRow("https host: every kind on 443")
        << QByteArray("all=https://site.test") << QByteArray() << "https://site.test/HY_logon.asp"
        << "https://site.test/yiJian.asp";
    QTest::newRow("https host with a port")
        << QByteArray("all=https://site.test:8443") << QByteArray() << "https://site.test:8443/HY_logon.asp"
        << "https://site.test:8443/yiJian.asp";
    // 80 is not the default port of https, so it must stay in the address. Only the member host is
    // set here, which leaves feedback on its default host.
    QTest::newRow("https on 80 keeps its port")
        << QByteArray("member=https://m.test:80") << QByteArray() << "https://m.test:80/HY_logon.asp"
        << "http://127.0.0.1:8888/yiJian.asp";
    QTest::newRow("scheme in capitals")
        << QByteArray("member=HTTPS://m.test") << QByteArray() << "https://m.test/HY_logon.asp"
        << "http://127.0.0.1:8888/yiJian.asp";
    QTest::newRow("http:// is a plain host")
        << QByteArray("all=http://site.test") << QByteArray() << "http://site.test/HY_logon.asp"
        << "http://site.test:8888/yiJian.asp";
    QTest::newRow("plain host stays http")
        << QByteArray("all=site.test:8080") << QByteArray() << "http://site.test:8080/HY_logon.asp"
        << "http://site.test:8080/yiJian.asp";
    QTest::newRow("https IPv6 address")
        << QByteArray("member=https://[::1]:8443") << QByteArray() << "https://[::1]:8443/HY_logon.asp"
        << "http://127.0.0.1:8888/yiJian.asp";
    // The https host from the environment replaces the plain one that the file gives for all
    // kinds.
    QTest::newRow("environment: https for every kind")
        << QByteArray("all=site.test") << QByteArray("https://env.test") << "https://env.test/HY_logon.asp"
        << "https://env.test/yiJian.asp";
    QTest::newRow("another scheme is ignored")
        << QByteArray("member=ftp://m.test") << QByteArray() << "http://127.0.0.1/HY_logon.asp"
        << "http://127.0.0.1:8888/yiJian.asp";
    QTest::newRow("an https address with a path is ignored")
        << QByteArray("member=https://m.test/x") << QByteArray() << "http://127.0.0.1/HY_logon.asp"
        << "http://127.0.0.1:8888/yiJian.asp";
    QTest::newRow("an https address with a user is ignored")
        << QByteArray("member=https://u@m.test") << QByteArray() << "http://127.0.0.1/HY_logon.asp"
        << "http://127.0.0.1:8888/yiJian.asp";
}

// "https://host[:port]" is accepted for a host kind and its addresses use
// https; a plain host stays http.
void TestSiteConfig::httpsHosts()
{
    QFETCH(QByteArray, hosts);
    QFETCH(QByteArray, siteHostVariable);
    QFETCH(QString, login);
    QFETCH(QString, feedback);
    QFile file(siteConfigFilePath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[hosts]\n" + hosts + "\n");
    file.close();
    if (!siteHostVariable.isEmpty())
        qputenv("PLUMO_SITE_HOST", siteHostVariable);
    loadSiteConfig();
    QCOMPARE(urlLogin, login);
    QCOMPARE(urlFeedback, feedback);
    // The base ends without a slash, so a path is joined to it with its own.
    QCOMPARE(siteHostBase(SiteHost::Member) + QStringLiteral("/HY_logon.asp"), login);
}

void TestSiteConfig::httpsForEveryHostKind()
{
    QFile file(siteConfigFilePath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Every kind gets a different one-letter host, so an address built from the wrong kind is
    // noticed.
    file.write("[hosts]\nxml=https://x.test\nupdate_backup=https://b.test\naffiliate=https://a.test\n"
               "member=https://m.test\nsong=https://s.test\ncollection=https://c.test\n"
               "counter=https://n.test\nimage=https://i.test\ncomment=https://t.test\n"
               "feedback=https://f.test\n");
    file.close();
    loadSiteConfig();
    // The two lists are paired by index and follow the order of the keys in the file above:
    // urlServerList belongs to "x", urlUpdateBackup to "b", and so on. Keep them aligned when
    // adding an entry.
    const QStringList addresses = {urlServerList,  urlUpdateBackup, urlUpdatePcId, urlLogin,   urlShare,
                                   urlLoadFolders, urlCollectRadio, urlPic120,     urlComment, urlFeedback};
    const QStringList hosts = {"x", "b", "a", "m", "s", "c", "n", "i", "t", "f"};
    for (int i = 0; i < addresses.size(); ++i)
        QVERIFY2(addresses.at(i).startsWith(QStringLiteral("https://%1.test/").arg(hosts.at(i))),
                 qPrintable(addresses.at(i)));
    // Walks the enum by number, so it relies on Xml being the first kind and Feedback the last,
    // with no gaps between them.
    for (int kind = int(SiteHost::Xml); kind <= int(SiteHost::Feedback); ++kind)
        QVERIFY(siteHostBase(SiteHost(kind)).startsWith(QLatin1String("https://")));
}

void TestSiteConfig::otherValues()
{
    const QString path = QDir::current().filePath(QStringLiteral("other.ini"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Values are taken literally: the comma and the backslash in the pattern survive, where
    // QSettings would split or unescape them. Blanks around "=" are dropped, and quotes keep the
    // leading blank of replace_1.
    file.write("# site data\n[descrambler]\ntable=abc\npattern_1 = ([a-z]{1,3})9\\d\nreplace_1=\" \\1-\"\n");
    file.close();
    // Makes the next load read this file in place of the one in the configuration folder.
    qputenv("PLUMO_SITE_CONFIG", path.toUtf8());
    loadSiteConfig();
    QCOMPARE(siteConfigValue(QStringLiteral("descrambler/table")), QStringLiteral("abc"));
    QCOMPARE(siteConfigValue(QStringLiteral("descrambler/pattern_1")), QStringLiteral("([a-z]{1,3})9\\d"));
    QCOMPARE(siteConfigValue(QStringLiteral("descrambler/replace_1")), QStringLiteral(" \\1-"));
    QCOMPARE(siteConfigValue(QStringLiteral("descrambler/missing"), QStringLiteral("d")),
             QStringLiteral("d"));
    // A value set by code is seen by the next read, without a load.
    setSiteConfigValue(QStringLiteral("descrambler/table"), QStringLiteral("xyz"));
    QCOMPARE(siteConfigValue(QStringLiteral("descrambler/table")), QStringLiteral("xyz"));
}

void TestSiteConfig::configFolderIsTheCoresFolder_data()
{
    QTest::addColumn<bool>("configDirSet");
    QTest::newRow("PLUMO_CONFIG_DIR set") << true;
    QTest::newRow("the user's configuration folder") << false;
}

// The site configuration (which the updater reads without the player core) is
// looked for in the player core's configuration folder.
void TestSiteConfig::configFolderIsTheCoresFolder()
{
    QFETCH(bool, configDirSet);
    const QByteArray saved = qgetenv("PLUMO_CONFIG_DIR");
    // The other row runs with the value the process was started with, so that row depends on the
    // variable being set from outside.
    if (!configDirSet)
        qunsetenv("PLUMO_CONFIG_DIR");
    QCOMPARE(siteConfigFolder(), Plumo::configDir());
    QCOMPARE(plumoConfigFolder(), Plumo::configDir());
    qunsetenv("PLUMO_SITE_CONFIG");
    QCOMPARE(siteConfigFilePath(), Plumo::configDir() + QStringLiteral("/plumo-site.ini"));
    qputenv("PLUMO_CONFIG_DIR", saved);
}

// Guiless gives a QCoreApplication, so the test runs without a display. The moc include that
// follows is needed because the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(TestSiteConfig)
#include "test_siteconfig.moc"
