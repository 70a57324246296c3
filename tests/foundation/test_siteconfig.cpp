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
    void otherValues();
    void configFolderIsTheCoresFolder_data();
    void configFolderIsTheCoresFolder();
};

void TestSiteConfig::init()
{
    qunsetenv("PLUMO_SITE_HOST");
    qunsetenv("PLUMO_HOST_MEMBER");
    qunsetenv("PLUMO_SITE_KEY");
    qunsetenv("PLUMO_SITE_CONFIG");
    QFile::remove(siteConfigFilePath());
}

void TestSiteConfig::defaultsBeforeLoading()
{
    // Globals as they stand before main() runs.
    QCOMPARE(macAddress, QStringLiteral("NoMAC"));
    QCOMPARE(versionText, QStringLiteral("3.3.0 "));
    QCOMPARE(defaultPcId, QStringLiteral("default"));
    QCOMPARE(currentLeftTab, 0);
    QCOMPARE(currentLocalListId, 1);
    QVERIFY(database == nullptr && currentSetting == nullptr && currentUser == nullptr);
    QVERIFY(dataRootDir.isEmpty() && music320kDir.isEmpty());
    QCOMPARE(urlLogin, QStringLiteral("http://127.0.0.1/HY_logon.asp"));
    QCOMPARE(urlFeedback, QStringLiteral("http://127.0.0.1:8888/yiJian.asp"));
}

void TestSiteConfig::endpointsFollowHosts_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("endpointName");
    QTest::addColumn<QString>("expected");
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
    setSiteHost(SiteHost(kind), host, quint16(port));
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
    file.write("[hosts]\nall=site.test\nmember=member.test:81\n[site]\nkey=0123456789ABCDEF\n");
    file.close();

    loadSiteConfig();
    QCOMPARE(urlDefaultPlayList, QStringLiteral("http://site.test/xml/morenPlayList.xml"));
    QCOMPARE(urlLogin, QStringLiteral("http://member.test:81/HY_logon.asp"));
    QCOMPARE(urlFeedback, QStringLiteral("http://site.test:8888/yiJian.asp"));
    QCOMPARE(siteConfigValue(QLatin1String(kSiteKeyConfigKey)), QStringLiteral("0123456789ABCDEF"));

    qputenv("PLUMO_SITE_HOST", "127.0.0.1:5000");
    qputenv("PLUMO_HOST_MEMBER", "127.0.0.2");
    qputenv("PLUMO_SITE_KEY", "42");
    loadSiteConfig();
    QCOMPARE(urlFeedback, QStringLiteral("http://127.0.0.1:5000/yiJian.asp"));
    QCOMPARE(urlRealDownload, QStringLiteral("http://127.0.0.2/download.asp"));
    QCOMPARE(siteConfigValue(QLatin1String(kSiteKeyConfigKey)), QStringLiteral("42"));

    pointAllSiteHostsAt(QStringLiteral("127.0.0.1"), 4321);
    QCOMPARE(urlComment, QStringLiteral("http://127.0.0.1:4321/index.asp"));
    QCOMPARE(urlLoginQQ, QStringLiteral("http://127.0.0.1:4321/HY_logon_qq.asp"));
}

void TestSiteConfig::malformedHostIgnored()
{
    qputenv("PLUMO_HOST_MEMBER", "evil.test/path?x=");
    loadSiteConfig();
    QCOMPARE(urlLogin, QStringLiteral("http://127.0.0.1/HY_logon.asp"));
}

void TestSiteConfig::otherValues()
{
    const QString path = QDir::current().filePath(QStringLiteral("other.ini"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("# site data\n[descrambler]\ntable=abc\npattern_1 = ([a-z]{1,3})9\\d\nreplace_1=\" \\1-\"\n");
    file.close();
    qputenv("PLUMO_SITE_CONFIG", path.toUtf8());
    loadSiteConfig();
    QCOMPARE(siteConfigValue(QStringLiteral("descrambler/table")), QStringLiteral("abc"));
    QCOMPARE(siteConfigValue(QStringLiteral("descrambler/pattern_1")), QStringLiteral("([a-z]{1,3})9\\d"));
    QCOMPARE(siteConfigValue(QStringLiteral("descrambler/replace_1")), QStringLiteral(" \\1-"));
    QCOMPARE(siteConfigValue(QStringLiteral("descrambler/missing"), QStringLiteral("d")),
             QStringLiteral("d"));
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
    if (!configDirSet)
        qunsetenv("PLUMO_CONFIG_DIR");
    QCOMPARE(siteConfigFolder(), Plumo::configDir());
    qunsetenv("PLUMO_SITE_CONFIG");
    QCOMPARE(siteConfigFilePath(), Plumo::configDir() + QStringLiteral("/plumo-site.ini"));
    qputenv("PLUMO_CONFIG_DIR", saved);
}

QTEST_GUILESS_MAIN(TestSiteConfig)
#include "test_siteconfig.moc"
