#include "sitewebpage.h"

#include "sitepage.h"
#include "webmedia.h"

#include <QNetworkRequest>
#include <QWebFrame>
#include <QWebSettings>
#include <QWebView>

Q_LOGGING_CATEGORY(lcWeb, "plumo.web")

namespace
{

bool isWebScheme(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

} // namespace

SiteWebPage::SiteWebPage(Reach reach, QObject* parent) : QWebPage(parent), m_reach(reach)
{
    settings()->setAttribute(QWebSettings::MediaEnabled, false);
    startWebMedia();
}

SiteWebPage::~SiteWebPage()
{
    m_serving = false;
}

bool SiteWebPage::isOnSitePage() const
{
    return isTrustedSitePage(mainFrame());
}

void SiteWebPage::open(const QUrl& url)
{
    if (url.isEmpty() || !url.isValid())
        return;
    afterWebMediaStart(this, [this, url] { mainFrame()->load(url); });
}

void SiteWebPage::stopServing()
{
    m_serving = false;
}

void SiteWebPage::addService(std::function<void(DuridApi*)> service)
{
    if (!m_publishing) {
        m_publishing = true;
        connect(mainFrame(), &QWebFrame::javaScriptWindowObjectCleared, this, &SiteWebPage::publishBridge);
    }
    if (m_api)
        service(m_api);
    m_services.push_back(std::move(service));
}

void SiteWebPage::publishBridge()
{
    if (!m_publishing)
        return;
    if (!m_api) {
        // Made for the pages and owned by this page, with no children a page
        // could reach through it.
        m_api = new DuridApi(this);
        for (const auto& service : m_services)
            service(m_api);
    }
    mainFrame()->addToJavaScriptWindowObject(QStringLiteral("api"), m_api);
}

bool SiteWebPage::admits(const QByteArray& request) const
{
    if (!m_serving)
        return false;
    if (isOnSitePage())
        return true;
    qCDebug(lcWeb) << "api." + request << "from a page outside the site ignored";
    return false;
}

bool SiteWebPage::mayShow(const QUrl& url) const
{
    if (m_reach == Reach::WebPages)
        return isWebScheme(url) && url.userInfo().isEmpty();
    return isSiteHostUrl(url);
}

bool SiteWebPage::acceptNavigationRequest(QWebFrame* frame, const QNetworkRequest& request,
                                          NavigationType type)
{
    // A followed link of a view that delegates links goes to its routing,
    // which decides where it opens; frames inside the page go where they will.
    const bool delegates = linkDelegationPolicy() == DelegateAllLinks;
    const bool routed = type == NavigationTypeLinkClicked && delegates;
    const QUrl url = request.url();
    if (frame == mainFrame() && !routed && !mayShow(url)) {
        qCDebug(lcWeb) << "navigation of the main frame refused:" << url.scheme() << url.host() << int(type);
        emit navigationRefused(url);
        // A page sent by a script or a redirect goes where a link to it would
        // (the browser, or nowhere); a form's answer, back, forward and reload
        // go nowhere.
        if (type == NavigationTypeOther && delegates)
            QMetaObject::invokeMethod(
                this, [this, url] { emit linkClicked(url); }, Qt::QueuedConnection);
        return false;
    }
    return QWebPage::acceptNavigationRequest(frame, request, type);
}

SiteWebPage* installSiteWebPage(QWebView* view, SiteWebPage::Reach reach, bool plugins, bool delegateLinks)
{
    auto* page = new SiteWebPage(reach, view);
    view->setPage(page);
    if (delegateLinks)
        page->setLinkDelegationPolicy(QWebPage::DelegateAllLinks);
    QWebSettings* settings = page->settings();
    if (plugins)
        settings->setAttribute(QWebSettings::PluginsEnabled, true);
    settings->setAttribute(QWebSettings::JavascriptEnabled, true);
    settings->setAttribute(QWebSettings::DeveloperExtrasEnabled, true);
    settings->setAttribute(QWebSettings::JavascriptCanOpenWindows, true);
    return page;
}
