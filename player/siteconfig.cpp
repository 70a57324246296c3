/*
 * Keeps one address for each host kind and a map of other values, in one shared state behind a
 * mutex. loadSiteConfig() resets both, then lays the file and the environment over them, so the
 * last source applied wins. Configured host texts pass through parseSiteHostText(), and a
 * malformed one leaves the earlier address in place. siteHostBase() turns a stored address into
 * the start of a URL, and a generation counter lets readers notice a change.
 */
#include "siteconfig.h"

#include "configfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <atomic>
#include <vector>

Q_LOGGING_CATEGORY(lcSiteConfig, "plumo.site.config")

namespace
{

constexpr int kHostKinds = 10;

struct HostKindInfo {
    const char* iniKey; // key in the group "hosts"
    const char* envVar;
    quint16 defaultPort;
};

// Same order and number as SiteHost, because indexOf() turns the enum straight into a row number:
// Feedback is 9, the row with port 8888.
const HostKindInfo hostKinds[kHostKinds] = {
    {"xml", "PLUMO_HOST_XML", 80},
    {"update_backup", "PLUMO_HOST_UPDATE_BACKUP", 80},
    {"affiliate", "PLUMO_HOST_AFFILIATE", 80},
    {"member", "PLUMO_HOST_MEMBER", 80},
    {"song", "PLUMO_HOST_SONG", 80},
    {"collection", "PLUMO_HOST_COLLECTION", 80},
    {"counter", "PLUMO_HOST_COUNTER", 80},
    {"image", "PLUMO_HOST_IMAGE", 80},
    {"comment", "PLUMO_HOST_COMMENT", 80},
    {"feedback", "PLUMO_HOST_FEEDBACK", 8888},
};

const char* const kDefaultHost = "127.0.0.1";

// Called after every change of the hosts (the endpoint texts of globals.h).
std::vector<void (*)()>& siteConfigListeners()
{
    // A local static exists from the first call on, so a listener can be registered during static
    // initialisation of another source file.
    static std::vector<void (*)()> listeners;
    return listeners;
}

void notifySiteConfigListeners()
{
    for (void (*listener)() : siteConfigListeners())
        listener();
}

constexpr quint16 kHttpsPort = 443;

struct SiteConfigState {
    QMutex mutex;
    // Counts the changes; read without the lock.
    std::atomic<quint64> generation{0};
    HostAddress hosts[kHostKinds];
    QMap<QString, QString> values;

    SiteConfigState() { resetHosts(); }
    void resetHosts()
    {
        for (int i = 0; i < kHostKinds; ++i)
            hosts[i] = HostAddress{QString::fromLatin1(kDefaultHost), hostKinds[i].defaultPort};
    }
};

SiteConfigState& state()
{
    static SiteConfigState s;
    return s;
}

int indexOf(SiteHost kind)
{
    return static_cast<int>(kind);
}

bool isHostNameChar(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') ||
           c == QLatin1Char('_') || c == QLatin1Char('-');
}

bool isAddressChar(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
           (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('F')) || c == QLatin1Char(':') || c == QLatin1Char('.');
}

// Empty text fails, though all_of alone would accept it; this is what turns down "[]", a bare
// ":80" and "host:".
bool allOf(const QStringRef& text, bool (*test)(QChar))
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), test);
}

} // namespace

// "host", "host:port" or "[v6]:port", each optionally after "http://" or
// "https://". Host names are restricted to what a host name or address may
// hold, so configuration cannot add a path or a user. Without a port, an
// "https://" host is on 443 and any other on the default port given.
bool parseSiteHostText(const QString& text, HostAddress* out, quint16 defaultPort)
{
    const QString trimmed = text.trimmed();
    // rest, host and portText point into trimmed, so it must outlive them; the host is copied with
    // toString() before the return.
    QStringRef rest(&trimmed);
    bool https = false;
    if (rest.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)) {
        https = true;
        rest = rest.mid(8);
    } else if (rest.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)) {
        rest = rest.mid(7);
    }
    QStringRef host;
    QStringRef portText;
    bool hasPort = false;
    if (rest.startsWith(QLatin1Char('['))) {
        const int close = rest.indexOf(QLatin1Char(']'));
        // For "[::1]:8080" close is 4: the text inside is "::1", host keeps its brackets as
        // "[::1]" and rest becomes ":8080".
        if (close < 0 || !allOf(rest.mid(1, close - 1), isAddressChar))
            return false;
        host = rest.left(close + 1);
        rest = rest.mid(close + 1);
        if (!rest.isEmpty() && !rest.startsWith(QLatin1Char(':')))
            return false;
        hasPort = !rest.isEmpty();
        portText = rest.mid(1);
    } else {
        // The first colon ends the host, so an IPv6 address without brackets fails: "fe80::1"
        // leaves ":1" as its port.
        const int colon = rest.indexOf(QLatin1Char(':'));
        host = colon < 0 ? rest : rest.left(colon);
        if (!allOf(host, isHostNameChar))
            return false;
        hasPort = colon >= 0;
        portText = hasPort ? rest.mid(colon + 1) : QStringRef();
    }
    quint16 port = https ? kHttpsPort : defaultPort;
    if (hasPort) {
        // Five digits at most keep toUInt() from overflowing; "99999" gets past here and is
        // refused by the range check below. isDigit() alone would also accept digits of other
        // scripts.
        if (portText.size() > 5 || !allOf(portText, [](QChar c) { return c.isDigit() && c.unicode() < 128; }))
            return false;
        const uint value = portText.toUInt();
        if (value == 0 || value > 65535)
            return false;
        port = static_cast<quint16>(value);
    }
    // Written only after the last check, so *out is unchanged on failure.
    out->https = https;
    out->host = host.toString();
    out->port = port;
    return true;
}

namespace
{

QString baseOfAddress(const HostAddress& address)
{
    QString base = (address.https ? QStringLiteral("https://") : QStringLiteral("http://")) + address.host;
    // The default here is the scheme's, not the host kind's: http on 80 shows no port, https on 80
    // gives ":80" and http on 8888 gives ":8888".
    if (address.port != (address.https ? kHttpsPort : 80))
        base += QLatin1Char(':') + QString::number(address.port);
    return base;
}

} // namespace

QString siteHostBaseOf(const QString& text)
{
    HostAddress address;
    return parseSiteHostText(text, &address, 80) ? baseOfAddress(address) : QString();
}

namespace
{

// The caller holds the mutex, as this writes the shared hosts without locking. Empty text means
// not configured and changes nothing.
void applyHostText(int index, const QString& text, const char* source)
{
    if (text.isEmpty())
        return;
    HostAddress address;
    if (parseSiteHostText(text, &address, hostKinds[index].defaultPort))
        state().hosts[index] = address;
    else
        qCWarning(lcSiteConfig) << "ignoring a malformed host in" << source << "for"
                                << hostKinds[index].iniKey;
}

void applyAllHostText(const QString& text, const char* source)
{
    if (text.isEmpty())
        return;
    for (int i = 0; i < kHostKinds; ++i)
        applyHostText(i, text, source);
}

// A plain INI reader: "[group]" lines, "key = value" lines, comment lines
// starting with "#" or ";". Values are taken literally (patterns and tables hold
// commas and backslashes); double quotes around a value are dropped.
QMap<QString, QString> readConfigFile(const QString& path)
{
    QMap<QString, QString> values;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qCWarning(lcSiteConfig) << "cannot read the site configuration" << path;
        return values;
    }
    QString group;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            group = line.mid(1, line.size() - 2).trimmed();
            continue;
        }
        // The first "=" splits the line, so a value may hold more of them. Lines without one, or
        // with nothing before it, are skipped.
        const int equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        QString value = line.mid(equals + 1).trimmed();
        // The length check keeps a value that is a single quote mark, which both starts and ends
        // with one.
        if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
            value = value.mid(1, value.size() - 2);
        // xml under [hosts] is stored as "hosts/xml"; keys before the first group or under
        // [General] keep their bare name. A repeated key replaces the earlier value.
        values.insert(group.isEmpty() || group == QLatin1String("General") ? key
                                                                           : group + QLatin1Char('/') + key,
                      value);
    }
    return values;
}

} // namespace

QString siteConfigFilePath()
{
    // A path from the environment is used even if no such file exists; loadSiteConfig() then goes
    // on without a file and does not try the one in the folder.
    const QString path = qEnvironmentVariable("PLUMO_SITE_CONFIG");
    if (!path.isEmpty())
        return path;
    return siteConfigFolder() + QStringLiteral("/plumo-site.ini");
}

QString siteConfigFolder()
{
    return plumoConfigFolder();
}

void addSiteConfigListener(void (*listener)())
{
    if (listener)
        siteConfigListeners().push_back(listener);
}

void loadSiteConfig()
{
    SiteConfigState& s = state();
    {
        QMutexLocker locker(&s.mutex);
        // Starting from the defaults drops what setSiteHost() and setSiteConfigValue() changed
        // since the last load.
        s.resetHosts();
        s.values.clear();

        const QString path = siteConfigFilePath();
        if (QFileInfo::exists(path)) {
            s.values = readConfigFile(path);
            applyAllHostText(s.values.value(QStringLiteral("hosts/all")), "the configuration file");
            for (int i = 0; i < kHostKinds; ++i)
                applyHostText(i,
                              s.values.value(QStringLiteral("hosts/") + QLatin1String(hostKinds[i].iniKey)),
                              "the configuration file");
        }

        // PLUMO_SITE_HOST replaces even a kind's own host from the file; only that kind's own
        // variable, applied next, overrides it.
        applyAllHostText(qEnvironmentVariable("PLUMO_SITE_HOST"), "PLUMO_SITE_HOST");
        for (int i = 0; i < kHostKinds; ++i)
            applyHostText(i, qEnvironmentVariable(hostKinds[i].envVar), hostKinds[i].envVar);

        const QString key = qEnvironmentVariable("PLUMO_SITE_KEY");
        if (!key.isEmpty())
            s.values.insert(QLatin1String(SiteConfigKey::CipherKey), key);
        ++s.generation;
    }
    // The lock must be released by now: a listener that calls siteHostBase() takes the same
    // non-recursive mutex and would deadlock.
    notifySiteConfigListeners();
}

void setSiteHost(SiteHost kind, const QString& host, quint16 port)
{
    const int index = indexOf(kind);
    {
        QMutexLocker locker(&state().mutex);
        // The host is stored as given, without parsing, and https stays false, so the address is
        // an http one.
        state().hosts[index] = HostAddress{host, port == 0 ? hostKinds[index].defaultPort : port};
        ++state().generation;
    }
    notifySiteConfigListeners();
}

void pointAllSiteHostsAt(const QString& host, quint16 port)
{
    {
        QMutexLocker locker(&state().mutex);
        for (int i = 0; i < kHostKinds; ++i)
            state().hosts[i] = HostAddress{host, port == 0 ? hostKinds[i].defaultPort : port};
        ++state().generation;
    }
    notifySiteConfigListeners();
}

QString siteConfigValue(const QString& key, const QString& defaultValue)
{
    QMutexLocker locker(&state().mutex);
    return state().values.value(key, defaultValue);
}

void setSiteConfigValue(const QString& key, const QString& value)
{
    QMutexLocker locker(&state().mutex);
    state().values.insert(key, value);
    // Listeners serve host changes and are not called here; a changed value shows in the
    // generation alone.
    ++state().generation;
}

quint64 siteConfigGeneration()
{
    return state().generation.load();
}

quint16 defaultSiteHostPort(SiteHost kind)
{
    return hostKinds[indexOf(kind)].defaultPort;
}

QString siteHostBase(SiteHost kind)
{
    // The text is built under the lock so that host, port and scheme belong to the same change.
    QMutexLocker locker(&state().mutex);
    return baseOfAddress(state().hosts[indexOf(kind)]);
}
