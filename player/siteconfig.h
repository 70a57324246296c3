#pragma once

// Site configuration: the host (and port) of each kind of site host, the cipher
// key and other site-specific data. Nothing of it is built into the program.
//
// Sources, later ones winning:
//   1. defaults: every host kind at 127.0.0.1 on its default port (80; the
//      feedback host 8888), no cipher key;
//   2. the INI file named by PLUMO_SITE_CONFIG, else "plumo-site.ini" in the
//      configuration folder (siteConfigFolder(), the player core's
//      Plumo::configDir()):
//        [hosts]  all=host[:port]  xml=..  update_backup=..  affiliate=..  member=..
//                 song=..  collection=..  counter=..  image=..  comment=..  feedback=..
//        [site]   key=<16 hex digits>        (the SiteCipher key)
//        a host is "host[:port]" (http) or "https://host[:port]" (https, port
//        443 unless given); "http://host[:port]" is the same as "host[:port]";
//        any other group/key is read with siteConfigValue("group/key");
//        values are taken literally (no escapes, commas kept); double quotes
//        around a value are dropped; lines starting with "#" or ";" are comments
//   3. the environment: PLUMO_SITE_HOST=host[:port] (every kind), then
//      PLUMO_HOST_XML, PLUMO_HOST_UPDATE_BACKUP, PLUMO_HOST_AFFILIATE,
//      PLUMO_HOST_MEMBER, PLUMO_HOST_SONG, PLUMO_HOST_COLLECTION,
//      PLUMO_HOST_COUNTER, PLUMO_HOST_IMAGE, PLUMO_HOST_COMMENT,
//      PLUMO_HOST_FEEDBACK (each [https://]host[:port]); PLUMO_SITE_KEY=<hex>.
//
// Every change calls the listeners (globals.cpp rebuilds the endpoint texts of
// globals.h through one). Call these on the GUI thread before workers run;
// siteConfigValue() may be read from any thread.

#include <QString>
#include <QtGlobal>

enum class SiteHost {
    Xml,
    UpdateBackup,
    Affiliate,
    Member,
    Song,
    Collection,
    Counter,
    Image,
    Comment,
    Feedback
};

// The keys of the configuration file that are read with siteConfigValue()
// (beside the host kinds of [hosts] above): what each holds, and what a
// missing key gives.
namespace SiteConfigKey
{
// The SiteCipher key, 16 hex digits ("0x" allowed); none: nothing enciphered.
constexpr const char* CipherKey = "site/key";
// [https://]host[:port] of the portal's help pages, of its mobile pages (both:
// the XML host) and of the member pictures (the image host).
constexpr const char* HelpHost = "hosts/help";
constexpr const char* MobileHost = "hosts/mobile";
constexpr const char* MemberPictureHost = "hosts/member_picture";
// The texts that mark an outside operator's portal, ","-separated; without
// them the web notice's one text OperatorHost, by default DefaultOperatorHost.
constexpr const char* OperatorHosts = "operator/hosts";
constexpr const char* OperatorHost = "operator/host";
constexpr const char* DefaultOperatorHost = "operator-portal.invalid";
// The public host looked up when a song cannot be played ("www.example.com"),
// and the older edition's page (the XML host's "/oldversion.htm").
constexpr const char* ProbeHost = "network/probe_host";
constexpr const char* OlderEditionUrl = "network/older_edition_url";
// The members whose manual version check reads the test document,
// ","-separated (none), and the update public key (none: updates unchecked).
constexpr const char* UpdateTestAccounts = "update/test_accounts";
constexpr const char* UpdatePublicKey = "update/public_key";
// The about dialog's texts (their defaults are the dialog's).
constexpr const char* AboutNotice = "about/notice";
constexpr const char* AboutQq1 = "about/qq1";
constexpr const char* AboutTel = "about/tel";
constexpr const char* AboutQq2 = "about/qq2";
constexpr const char* AboutEmail = "about/email";
} // namespace SiteConfigKey

// Reads the configuration file and the environment, then rebuilds the endpoints.
void loadSiteConfig();
// Sets one host kind (port 0: the kind's default port) and rebuilds the endpoints.
void setSiteHost(SiteHost kind, const QString& host, quint16 port = 0);
// Points every host kind at one server (tests).
void pointAllSiteHostsAt(const QString& host, quint16 port);
// Other configuration data, e.g. siteConfigValue("site/key").
QString siteConfigValue(const QString& key, const QString& defaultValue = QString());
void setSiteConfigValue(const QString& key, const QString& value);

// "http://host[:port]" or "https://host[:port]" of a host kind (the port only
// when it is not the scheme's default), without a trailing "/".
QString siteHostBase(SiteHost kind);

// A host as configured.
struct HostAddress {
    QString host;
    quint16 port = 0;
    bool https = false;
};
// Reads a host text of the configuration, "[http://|https://]host[:port]"
// with host a name, an IPv4 address or "[v6]"; false when the text is no such
// host. Without a port, an https host is on 443 and any other on defaultPort.
bool parseSiteHostText(const QString& text, HostAddress* out, quint16 defaultPort);
// The base of a host text ("http://host[:port]" or "https://host[:port]",
// the port only when it is not the scheme's default); empty when the text is
// no host.
QString siteHostBaseOf(const QString& text);
// The default port of a host kind (80, the feedback host 8888).
quint16 defaultSiteHostPort(SiteHost kind);
// Path of the configuration file that loadSiteConfig() reads.
QString siteConfigFilePath();
// The configuration folder, plumoConfigFolder() (configfolder.h), the folder
// of Plumo::configDir() too; not made here.
QString siteConfigFolder();
// A number that changes with every change of the configuration (a load, a
// host, a value): what is derived from the configuration is built again when
// it differs from the number the derived data was built at. Any thread.
quint64 siteConfigGeneration();
// Registers a function called after every change of the configuration (once
// each; at static initialisation or on the GUI thread).
void addSiteConfigListener(void (*listener)());
