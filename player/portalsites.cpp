/*
 * Decides where a followed link goes and builds the addresses of the portal's pages. The link
 * checks share one immutable PortalHosts set, which portalHosts() rebuilds under a mutex when the
 * configuration's generation number has changed. routePortalLink() asks isPortalSiteAddress()
 * first and then consults the operator's hosts and the scheme. The page openers do not use that
 * set: they ask for the host bases anew on each call.
 */
#include "portalsites.h"

#include "siteaddress.h"
#include "siteconfig.h"

#include <QMutex>
#include <QMutexLocker>

#include <atomic>
#include <memory>
#include <vector>

namespace
{

enum class ExtraHost { Help, Mobile, MemberPicture };

struct ExtraHostInfo {
    const char* configKey;
    const char* envVar;
    SiteHost neighbour; // taken when the kind is not configured
};

// The last kind leaves the switch and is served by the return below it, so a kind added without a
// case of its own would get the member picture's settings.
ExtraHostInfo extraHostInfo(ExtraHost kind)
{
    switch (kind) {
    case ExtraHost::Help:
        return {SiteConfigKey::HelpHost, "PLUMO_HOST_HELP", SiteHost::Xml};
    case ExtraHost::Mobile:
        return {SiteConfigKey::MobileHost, "PLUMO_HOST_MOBILE", SiteHost::Xml};
    case ExtraHost::MemberPicture:
        break;
    }
    return {SiteConfigKey::MemberPictureHost, "PLUMO_HOST_MEMBER_PICTURE", SiteHost::Image};
}

// Tries the environment, then the configuration, then the neighbour. A step runs only while the
// base is still empty, so a text for which siteHostBaseOf() gives nothing counts as not set.
QString extraHostBase(ExtraHost kind)
{
    const ExtraHostInfo info = extraHostInfo(kind);
    QString base = siteHostBaseOf(qEnvironmentVariable(info.envVar));
    if (base.isEmpty())
        base = siteHostBaseOf(siteConfigValue(QLatin1String(info.configKey)));
    if (base.isEmpty())
        base = siteHostBase(info.neighbour);
    return base;
}

// The base and the path are simply joined, so the path must bring its leading slash.
QUrl pageOn(const QString& base, const char* path)
{
    return QUrl(base + QLatin1String(path));
}

// The port a web address has when it names none; -1 for a scheme that is no web page.
int webDefaultPort(const QString& scheme)
{
    if (scheme == QLatin1String("http"))
        return 80;
    if (scheme == QLatin1String("https"))
        return 443;
    return -1;
}

} // namespace

namespace
{

// A site host as the check compares it.
struct SiteOrigin {
    QString scheme; // lower case
    QString host;   // lower case
    int port;       // the configured port, or the scheme's default
};

// What the checks derive from the configuration, built once per change of it.
struct PortalHosts {
    // The siteConfigGeneration() value this set was built for; another value makes the set stale.
    quint64 generation = 0;
    QList<QUrl> origins;
    // The entries of `origins` in the same order, prepared for plain comparison.
    std::vector<SiteOrigin> siteHosts;
    QStringList operatorHosts;
};

std::shared_ptr<const PortalHosts> buildPortalHosts(quint64 generation)
{
    auto hosts = std::make_shared<PortalHosts>();
    hosts->generation = generation;
    hosts->origins = {QUrl(siteHostBase(SiteHost::Image)),          QUrl(siteHostBase(SiteHost::Xml)),
                      QUrl(siteHostBase(SiteHost::Member)),         QUrl(siteHostBase(SiteHost::Affiliate)),
                      QUrl(siteHostBase(SiteHost::Collection)),     QUrl(siteHostBase(SiteHost::Song)),
                      QUrl(siteHostBase(SiteHost::Counter)),        QUrl(siteHostBase(SiteHost::Comment)),
                      QUrl(extraHostBase(ExtraHost::MemberPicture))};
    for (const QUrl& origin : qAsConst(hosts->origins)) {
        const QString scheme = origin.scheme().toLower();
        hosts->siteHosts.push_back({scheme, origin.host().toLower(), origin.port(webDefaultPort(scheme))});
    }

    QString texts = siteConfigValue(QLatin1String(SiteConfigKey::OperatorHosts));
    // Without the portal's list, the web notice's single operator text.
    if (texts.trimmed().isEmpty())
        texts = siteConfigValue(QLatin1String(SiteConfigKey::OperatorHost),
                                QLatin1String(SiteConfigKey::DefaultOperatorHost));
    for (const QString& text : texts.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString host = text.trimmed().toLower();
        if (!host.isEmpty())
            hosts->operatorHosts << host;
    }
    return hosts;
}

// Atomic because portalSiteHostReads() reads it without taking the mutex of portalHosts().
std::atomic<int> g_hostReads{0};

// The hosts of the configuration as it is now.
std::shared_ptr<const PortalHosts> portalHosts()
{
    static QMutex mutex;
    static std::shared_ptr<const PortalHosts> current;
    // Read before the build: if the configuration changes while the set is being built, the set
    // keeps the older number and a later call builds it again.
    const quint64 generation = siteConfigGeneration();
    QMutexLocker locker(&mutex);
    if (!current || current->generation != generation) {
        current = buildPortalHosts(generation);
        ++g_hostReads;
    }
    // The caller gets its own reference, so a set in use outlives its replacement by another
    // thread.
    return current;
}

} // namespace

int portalSiteHostReads()
{
    return g_hostReads.load();
}

QList<QUrl> portalSiteOrigins()
{
    return portalHosts()->origins;
}

QStringList portalOperatorHosts()
{
    return portalHosts()->operatorHosts;
}

bool isPortalSiteAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    const int defaultPort = webDefaultPort(scheme);
    if (defaultPort < 0 || !url.userInfo().isEmpty())
        return false;
    const QString host = url.host().toLower();
    if (host.isEmpty())
        return false;
    const int port = url.port(defaultPort);
    const std::shared_ptr<const PortalHosts> hosts = portalHosts();
    for (const SiteOrigin& origin : hosts->siteHosts) {
        if (origin.port == port && origin.scheme == scheme && origin.host == host)
            return true;
    }
    return false;
}

PortalLinkRoute routePortalLink(const QUrl& url)
{
    // Comes first, so a site host that is also listed as an operator's host stays in the view.
    if (isPortalSiteAddress(url))
        return PortalLinkRoute::InView;
    const QString host = url.host().toLower();
    if (!host.isEmpty() && portalOperatorHosts().contains(host))
        return PortalLinkRoute::Dropped;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
        scheme == QLatin1String("mailto"))
        return PortalLinkRoute::Browser;
    return PortalLinkRoute::Dropped;
}

QUrl portalPageUrl(PortalPage page)
{
    const QString xml = siteHostBase(SiteHost::Xml);
    const QString member = siteHostBase(SiteHost::Member);
    const QString help = extraHostBase(ExtraHost::Help);
    const QString mobile = extraHostBase(ExtraHost::Mobile);
    // Without a default case the compiler can warn about a page that has no case; a value outside
    // the enumeration ends in the empty address below.
    switch (page) {
    case PortalPage::Home:
        return pageOn(xml, "/txt/index.htm");
    case PortalPage::Logout:
        return pageOn(member, "/HY_exitLogon.asp");
    case PortalPage::RadioIndex:
        return pageOn(xml, "/txt/dianTai/index.htm");
    case PortalPage::PayCoin:
        return pageOn(member, "/payJB.asp");
    case PortalPage::Pay:
    case PortalPage::ExtendVip:
        return pageOn(member, "/pay.asp");
    case PortalPage::UserHome:
    case PortalPage::UserIcon:
        return pageOn(member, "/userHome.asp");
    case PortalPage::DownDJ:
        return pageOn(member, "/downDJ.asp");
    case PortalPage::UserInfo:
        return pageOn(member, "/AQset.asp");
    case PortalPage::ForgotPassword:
        return pageOn(member, "/password.asp");
    case PortalPage::MemberIndex:
        return pageOn(member, "/index.asp");
    case PortalPage::Special1:
        return pageOn(help, "/help2014/1.htm");
    case PortalPage::Special2:
        return pageOn(help, "/help2014/2.htm");
    case PortalPage::Special3:
        return pageOn(help, "/help2014/3.htm");
    case PortalPage::Special4:
        return pageOn(help, "/help2014/4.htm");
    case PortalPage::Special5:
        return pageOn(help, "/help2014/6.htm");
    case PortalPage::HelpCentre:
        return pageOn(help, "/help2014/");
    case PortalPage::NewGuide:
        return pageOn(help, "/help2014");
    case PortalPage::Feedback:
        return pageOn(siteHostBase(SiteHost::Feedback), "/yijian.asp");
    case PortalPage::Iphone:
        return pageOn(mobile, "/iPhone.htm");
    case PortalPage::Android:
        return pageOn(mobile, "/android.htm");
    case PortalPage::DownloadHelp:
        return pageOn(help, "/help2014/8.htm");
    }
    return QUrl();
}

QUrl portalAuthorPageUrl(const QString& homeId, const QString& uploader)
{
    // Strict parsing makes an address with characters that are not allowed invalid, where the
    // default tolerant mode would try to repair it.
    return QUrl(SiteAddress::authorPage(homeId, uploader), QUrl::StrictMode);
}

QUrl portalRadioPageUrl(const QString& id)
{
    // The id becomes part of the path, so a "/", "?" or ".." in it could lead to another page.
    // "12" gives "/txt/dianTai/12.htm".
    if (!isDigitsOnly(id))
        return QUrl();
    return QUrl(siteHostBase(SiteHost::Xml) + QStringLiteral("/txt/dianTai/%1.htm").arg(id));
}

QUrl portalRadioAuthorPageUrl(const QString& id)
{
    if (!isDigitsOnly(id))
        return QUrl();
    return QUrl(siteHostBase(SiteHost::Xml) + QStringLiteral("/txt/zhouZhe/%1.htm").arg(id));
}

bool isDigitsOnly(const QString& text)
{
    // The loop alone would accept an empty text.
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        // Compared with '0' and '9' directly because QChar::isDigit() also accepts digits of other
        // scripts. Signs and blanks fail too, so "-1" and " 5" are refused.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}
