// The keys of every configuration group, through the code that owns the group:
// each key is stored under its name and in the form users' files already hold,
// reads back what was written, and a file written before still reads.

#include "aboutus_dialog.h"
#include "actionmanager.h"
#include "filedialog.h"
#include "filedialogfactory.h"
#include "plumo.h"
#include "plumosettings.h"
#include "plumouisettings.h"
#include "portalsites.h"
#include "settingdialog.h"
#include "siteconfig.h"
#include "skinnedsettings.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QtTest>

#include <functional>

using Writer = std::function<void()>;
using Reader = std::function<QVariant()>;
Q_DECLARE_METATYPE(Writer)
Q_DECLARE_METATYPE(Reader)

namespace
{

QByteArray configText()
{
    QFile file(Plumo::configFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

FileDialogFactory* qtFileDialog()
{
    for (FileDialogFactory* factory : FileDialog::factories()) {
        if (factory->properties().shortName == QLatin1String("qt_dialog"))
            return factory;
    }
    return nullptr;
}

QVariant shortcutOf(int action)
{
    ActionManager actions;
    return actions.action(action)->shortcut().toString();
}

// The player's INI file as earlier versions of the player wrote it. Keys
// without a group lie in [General]; the group "General" itself is "[%General]".
const char* const kOldConfigFile = R"([General]
FileDialog=no_such_dialog

[%General]
folder_root_music_cache=/old/Plumo/cache
resume_on_startup=true
exclude_filters=*.cue, *.m3u
restrict_filters=*.mp3
use_default_pl=true
default_pl_name=Old list

[PlayList]
title_format=%t
convert_underscore=false
convert_twenty=false
load_metadata=false
autosave=false

[Playlist]
repeatable=true
shuffle=true

[Proxy]
use_proxy=true
authentication=true
url=http://user:secret@proxy.example:3128

[Skinned]
skin_path=/old/skins/blue
skin_cursors=true
mw_font="Sans Serif,11,-1,5,50,0,0,0,0,0"
autoscroll=true
disp_elapsed=false
vis_type=Off
vis_analyzer_type=0
vis_peaks_falloff=0.5
vis_analyzer_falloff=1.5
vis_show_peaks=false
vis_analyzer_mode=2
pl_font="Serif,12,-1,5,75,0,0,0,0,0"
pl_show_numbers=false
pl_align_numbers=true
pl_show_protocol=true
pl_separator=/
pl_show_create_button=true

[SkinnedShortcuts]
play=Ctrl+Shift+X

[URLDialog]
use_clipboard=true
)";

// The site configuration as a site operator writes it.
const char* const kOldSiteFile = R"([hosts]
help=help.example:8080
mobile=m.example
[operator]
host=operator.example
[network]
probe_host=probe.example
older_edition_url=http://old.example/older.htm
[update]
test_accounts= first , second
public_key=6AAE84O9
[about]
notice=Notice
qq1=111
tel=222
qq2=333
email=kf@site.example
)";

} // namespace

class TestSettingKeys : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void keyReadsBackWhatWasWritten_data();
    void keyReadsBackWhatWasWritten();
    void oldFilesStillRead_data();
    void oldFilesStillRead();
};

void TestSettingKeys::init()
{
    for (const char* name : {"PLUMO_SITE_CONFIG", "PLUMO_SITE_HOST", "PLUMO_HOST_XML", "PLUMO_HOST_IMAGE",
                             "PLUMO_HOST_HELP", "PLUMO_HOST_MOBILE"})
        qunsetenv(name);
    QFile::remove(Plumo::configFile());
    QFile::remove(siteConfigFilePath());
    loadSiteConfig();
}

void TestSettingKeys::cleanup()
{
    QFile::remove(siteConfigFilePath());
    loadSiteConfig();
}

void TestSettingKeys::keyReadsBackWhatWasWritten_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<Writer>("write");
    QTest::addColumn<Reader>("read");

    QTest::newRow("General/folder_root_music_cache")
        << "General/folder_root_music_cache" << QVariant("/data/Plumo/cache")
        << QByteArray("[%General]\nfolder_root_music_cache=/data/Plumo/cache")
        << Writer([] { Plumo::setCacheDir(QStringLiteral("/data/Plumo/cache")); })
        << Reader([] { return Plumo::cacheDir(); });
    QTest::newRow("Proxy/use_proxy") << "Proxy/use_proxy" << QVariant(true) << QByteArray("use_proxy=true")
                                     << Writer([] {
                                            PlumoSettings::instance()->setNetworkSettings(
                                                true, false,
                                                QUrl(QStringLiteral("http://proxy.example:3128")));
                                        })
                                     << Reader([] {
                                            PlumoSettings::instance()->reload();
                                            return PlumoSettings::instance()->isProxyEnabled();
                                        });
    QTest::newRow("Skinned/skin_path")
        << "Skinned/skin_path" << QVariant("/skins/blue") << QByteArray("[Skinned]\nskin_path=/skins/blue")
        << Writer([] { SkinnedSettings::setSkinPath(QStringLiteral("/skins/blue")); })
        << Reader([] { return SkinnedSettings::skinPath(); });
    QTest::newRow("Skinned/autoscroll")
        << "Skinned/autoscroll" << QVariant(true) << QByteArray("autoscroll=true")
        << Writer([] { SkinnedSettings::setAutoScroll(true); }) << Reader([] { return QVariant(true); });
    QTest::newRow("Skinned/disp_elapsed")
        << "Skinned/disp_elapsed" << QVariant(false) << QByteArray("disp_elapsed=false")
        << Writer([] { SkinnedSettings::setDisplayElapsed(false); })
        << Reader([] { return SkinnedSettings::displayElapsed(); });
    QTest::newRow("Skinned/vis_type") << "Skinned/vis_type" << QVariant("Off") << QByteArray("vis_type=Off")
                                      << Writer([] { SkinnedSettings::setVisType(QStringLiteral("Off")); })
                                      << Reader([] { return SkinnedSettings::visType(); });
    QTest::newRow("Skinned/vis_analyzer_type")
        << "Skinned/vis_analyzer_type" << QVariant(0) << QByteArray("vis_analyzer_type=0")
        << Writer([] { SkinnedSettings::setAnalyzerType(0); })
        << Reader([] { return SkinnedSettings::analyzerType(); });
    QTest::newRow("PlayList/convert_underscore")
        << "PlayList/convert_underscore" << QVariant(false) << QByteArray("[PlayList]\n") << Writer([] {
               PlumoUiSettings settings;
               settings.setConvertUnderscore(false);
           })
        << Reader([] { return PlumoUiSettings().convertUnderscore(); });
    QTest::newRow("PlayList/title_format")
        << "PlayList/title_format" << QVariant("%t - %p") << QByteArray() << Writer([] {
               PlumoUiSettings settings;
               settings.setTitleFormat(QStringLiteral("%t - %p"));
               settings.sync();
           })
        << Reader([] { return PlumoUiSettings().titleFormat(); });
    QTest::newRow("General/exclude_filters")
        << "General/exclude_filters" << QVariant(QStringList{"*.cue", "*.m3u"})
        << QByteArray("exclude_filters=*.cue, *.m3u") << Writer([] {
               PlumoUiSettings settings;
               settings.setExcludeFilters(QStringLiteral("*.cue;*.m3u"));
           })
        << Reader([] { return PlumoUiSettings().excludeFilters(); });
    QTest::newRow("URLDialog/use_clipboard") << "URLDialog/use_clipboard" << QVariant(true)
                                             << QByteArray("[URLDialog]\nuse_clipboard=true") << Writer([] {
                                                    PlumoUiSettings settings;
                                                    settings.setUseClipboard(true);
                                                })
                                             << Reader([] { return PlumoUiSettings().useClipboard(); });
    QTest::newRow("SkinnedShortcuts/play")
        << "SkinnedShortcuts/play" << QVariant("Ctrl+Alt+P") << QByteArray("[SkinnedShortcuts]\n")
        << Writer([] {
               ActionManager actions;
               actions.action(ActionManager::PLAY)->setShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+P")));
               actions.saveActions();
           })
        << Reader([] { return shortcutOf(ActionManager::PLAY); });
    QTest::newRow("FileDialog") << "FileDialog" << QVariant("qt_dialog")
                                << QByteArray("[General]\nFileDialog=qt_dialog")
                                << Writer([] { FileDialog::setEnabled(qtFileDialog()); }) << Reader([] {
                                       return QVariant(FileDialog::isEnabled(qtFileDialog()) ? "qt_dialog"
                                                                                             : "");
                                   });
}

void TestSettingKeys::keyReadsBackWhatWasWritten()
{
    QFETCH(QString, key);
    QFETCH(QVariant, stored);
    QFETCH(QByteArray, line);
    QFETCH(Writer, write);
    QFETCH(Reader, read);

    write();
    // Under its name in the file, in the form QSettings has always given it.
    QSettings file(Plumo::configFile(), QSettings::IniFormat);
    QVERIFY2(file.contains(key), qPrintable(QString::fromUtf8(configText())));
    QCOMPARE(file.value(key).toString(), stored.toString());
    if (!line.isEmpty())
        QVERIFY2(configText().contains(line), configText().constData());
    QCOMPARE(read(), stored);
}

// A row: which file, how the owner reads the key, what it gives with the key
// as earlier versions stored it, and what it gives when the key is missing.
namespace
{
void addRow(const char* name, const char* file, const Reader& read, const QVariant& inOldFile,
            const QVariant& whenMissing)
{
    QTest::newRow(name) << QString::fromLatin1(file) << read << inOldFile << whenMissing;
}

QVariant proxyValue(int which)
{
    PlumoSettings* proxy = PlumoSettings::instance();
    proxy->reload();
    if (which == 0)
        return proxy->isProxyEnabled();
    if (which == 1)
        return proxy->useProxyAuth();
    return proxy->proxy().toString();
}
} // namespace

void TestSettingKeys::oldFilesStillRead_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<Reader>("read");
    QTest::addColumn<QVariant>("inOldFile");
    QTest::addColumn<QVariant>("whenMissing");
    const char* ini = "plumo.ini";
    const QString appFont = QGuiApplication::font().toString();

    addRow(
        "General/folder_root_music_cache", ini, [] { return Plumo::cacheDir(); }, "/old/Plumo/cache",
        Plumo::configDir() + QStringLiteral("/cache"));
    addRow(
        "General/resume_on_startup", ini, [] { return PlumoUiSettings().resumeOnStartup(); }, true, false);
    addRow(
        "General/exclude_filters", ini, [] { return PlumoUiSettings().excludeFilters(); },
        QStringList{"*.cue", "*.m3u"}, QStringList{"*.cue"});
    addRow(
        "General/restrict_filters", ini, [] { return PlumoUiSettings().restrictFilters(); },
        QStringList{"*.mp3"}, QStringList());
    addRow(
        "General/use_default_pl", ini, [] { return PlumoUiSettings().useDefaultPlayList(); }, true, false);
    addRow(
        "General/default_pl_name", ini, [] { return PlumoUiSettings().defaultPlayListName(); }, "Old list",
        "Playlist");
    addRow(
        "PlayList/title_format", ini, [] { return PlumoUiSettings().titleFormat(); }, "%t",
        PlumoUiSettings::defaultTitleFormat());
    addRow(
        "PlayList/convert_underscore", ini, [] { return PlumoUiSettings().convertUnderscore(); }, false,
        true);
    addRow(
        "PlayList/convert_twenty", ini, [] { return PlumoUiSettings().convertTwenty(); }, false, true);
    addRow(
        "PlayList/load_metadata", ini, [] { return PlumoUiSettings().useMetadata(); }, false, true);
    addRow(
        "PlayList/autosave", ini, [] { return PlumoUiSettings().autoSavePlayList(); }, false, true);
    addRow(
        "Playlist/repeatable", ini, [] { return PlumoUiSettings::repeatableList(); }, true, false);
    addRow(
        "Playlist/shuffle", ini, [] { return PlumoUiSettings::shuffle(); }, true, false);
    addRow(
        "URLDialog/use_clipboard", ini, [] { return PlumoUiSettings().useClipboard(); }, true, false);
    addRow(
        "Proxy/use_proxy", ini, [] { return proxyValue(0); }, true, false);
    addRow(
        "Proxy/authentication", ini, [] { return proxyValue(1); }, true, false);
    addRow(
        "Proxy/url", ini, [] { return proxyValue(2); }, "http://user:secret@proxy.example:3128", "");
    addRow(
        "Skinned/skin_path", ini, [] { return SkinnedSettings::skinPath(); }, "/old/skins/blue", "");
    addRow(
        "Skinned/skin_cursors", ini, [] { return SkinnedSettings::skinCursors(); }, true, false);
    addRow(
        "Skinned/mw_font", ini, [] { return SkinnedSettings::mainFont(); }, "Sans Serif,11,-1,5,50,0,0,0,0,0",
        appFont);
    addRow(
        "Skinned/disp_elapsed", ini, [] { return SkinnedSettings::displayElapsed(); }, false, true);
    addRow(
        "Skinned/vis_type", ini, [] { return SkinnedSettings::visType(); }, "Off", "Analyzer");
    addRow(
        "Skinned/vis_analyzer_type", ini, [] { return SkinnedSettings::analyzerType(); }, 0, 1);
    addRow(
        "Skinned/vis_peaks_falloff", ini, [] { return SkinnedSettings::peaksFalloff(); }, 0.5, 0.2);
    addRow(
        "Skinned/vis_analyzer_falloff", ini, [] { return SkinnedSettings::analyzerFalloff(); }, 1.5, 2.2);
    addRow(
        "Skinned/vis_show_peaks", ini, [] { return SkinnedSettings::showPeaks(); }, false, true);
    addRow(
        "Skinned/vis_analyzer_mode", ini, [] { return SkinnedSettings::analyzerMode(); }, 2, 0);
    addRow(
        "Skinned/pl_font", ini, [] { return SkinnedSettings::listFont(); }, "Serif,12,-1,5,75,0,0,0,0,0",
        appFont);
    addRow(
        "Skinned/pl_show_numbers", ini, [] { return SkinnedSettings::showNumbers(); }, false, true);
    addRow(
        "Skinned/pl_align_numbers", ini, [] { return SkinnedSettings::alignNumbers(); }, true, false);
    addRow(
        "Skinned/pl_show_protocol", ini, [] { return SkinnedSettings::showProtocol(); }, true, false);
    addRow(
        "Skinned/pl_separator", ini, [] { return SkinnedSettings::separator(); }, "/", "|");
    addRow(
        "Skinned/pl_show_create_button", ini, [] { return SkinnedSettings::showCreateButton(); }, true,
        false);
    addRow(
        "SkinnedShortcuts/play", ini, [] { return shortcutOf(ActionManager::PLAY); }, "Ctrl+Shift+X", "X");
    addRow(
        "FileDialog", ini, [] { return FileDialog::isEnabled(qtFileDialog()); }, false, true);

    const char* site = "plumo-site.ini";
    addRow(
        "hosts/help: the download page's help", site,
        [] { return portalPageUrl(PortalPage::DownloadHelp).toString(); },
        "http://help.example:8080/help2014/8.htm", "http://127.0.0.1/help2014/8.htm");
    addRow(
        "hosts/help: the portal's help centre", site,
        [] { return portalPageUrl(PortalPage::HelpCentre).toString(); }, "http://help.example:8080/help2014/",
        "http://127.0.0.1/help2014/");
    addRow(
        "hosts/mobile", site, [] { return portalPageUrl(PortalPage::Iphone).toString(); },
        "http://m.example/iPhone.htm", "http://127.0.0.1/iPhone.htm");
    addRow(
        "operator/host without operator/hosts", site, [] { return portalOperatorHosts(); },
        QStringList{"operator.example"}, QStringList{"operator-portal.invalid"});
    addRow(
        "network/probe_host", site, [] { return siteConfigValue(QLatin1String(SiteConfigKey::ProbeHost)); },
        "probe.example", "");
    addRow(
        "network/older_edition_url", site,
        [] { return siteConfigValue(QLatin1String(SiteConfigKey::OlderEditionUrl)); },
        "http://old.example/older.htm", "");
    addRow(
        "update/test_accounts", site, [] { return SettingDialog::updateTestAccounts(); },
        QStringList{"first", "second"}, QStringList());
    addRow(
        "update/public_key", site,
        [] { return siteConfigValue(QLatin1String(SiteConfigKey::UpdatePublicKey)); }, "6AAE84O9", "");
    addRow(
        "about/notice", site, [] { return Aboutus_Dialog::noticeText(); }, "Notice",
        QString::fromUtf8("Copyright © 2015 Plumo. All Rights Reserved."));
    addRow(
        "about/qq1, tel, qq2, email", site, [] { return Aboutus_Dialog::contactTexts(); },
        QStringList{"111", "222", "333", "kf@site.example"},
        QStringList{"800000001", "400-000-0000", "800000002", "kf@plumo.example"});
}

void TestSettingKeys::oldFilesStillRead()
{
    QFETCH(QString, file);
    QFETCH(Reader, read);
    QFETCH(QVariant, inOldFile);
    QFETCH(QVariant, whenMissing);

    QCOMPARE(read(), whenMissing);
    if (file == QLatin1String("plumo.ini"))
        writeFile(Plumo::configFile(), kOldConfigFile);
    else
        writeFile(siteConfigFilePath(), kOldSiteFile);
    loadSiteConfig();
    QCOMPARE(read(), inOldFile);
}

QTEST_MAIN(TestSettingKeys)
#include "test_settingkeys.moc"
