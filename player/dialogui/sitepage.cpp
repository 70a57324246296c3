#include "sitepage.h"

#include "siteconfig.h"

#include <QWebFrame>
#include <QWebPage>
#include <QWebSettings>
#include <QWebView>

const char* const kIgnoredLinkHostKey = "web/ignored_link_host";

namespace
{
const SiteHost kAllHosts[] = {
    SiteHost::Xml,        SiteHost::UpdateBackup, SiteHost::Affiliate, SiteHost::Member,  SiteHost::Song,
    SiteHost::Collection, SiteHost::Counter,      SiteHost::Image,     SiteHost::Comment, SiteHost::Feedback};
} // namespace

bool isSiteHostUrl(const QUrl& url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return false;
    if (!url.userInfo().isEmpty())
        return false;
    const int port = url.port(scheme == QLatin1String("https") ? 443 : 80);
    for (SiteHost kind : kAllHosts) {
        const QUrl base(siteHostBase(kind));
        if (base.host().compare(url.host(), Qt::CaseInsensitive) == 0 && base.port(80) == port)
            return true;
    }
    return false;
}

QUrl framePageUrl(QWebFrame* frame)
{
    if (!frame)
        return QUrl();
    const QUrl url = frame->url();
    if (!url.isEmpty() && url != QUrl(QStringLiteral("about:blank")))
        return url;
    return frame->baseUrl();
}

bool isTrustedSitePage(QWebFrame* frame)
{
    return isSiteHostUrl(framePageUrl(frame));
}

QString percentDecoded(const QString& text)
{
    return QUrl::fromPercentEncoding(text.toUtf8());
}

QString ignoredLinkHost()
{
    return siteConfigValue(QLatin1String(kIgnoredLinkHostKey), QStringLiteral("ad.telecom-operator.invalid"));
}

bool isIgnoredLink(const QUrl& url)
{
    const QString host = ignoredLinkHost();
    return !host.isEmpty() && url.toString().contains(host);
}

void setupSiteWebView(QWebView* view, bool plugins, bool delegateLinks)
{
    view->setContextMenuPolicy(Qt::NoContextMenu);
    view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    if (delegateLinks)
        view->page()->setLinkDelegationPolicy(QWebPage::DelegateAllLinks);
    QWebSettings* settings = view->settings();
    if (plugins)
        settings->setAttribute(QWebSettings::PluginsEnabled, true);
    settings->setAttribute(QWebSettings::JavascriptEnabled, true);
    settings->setAttribute(QWebSettings::DeveloperExtrasEnabled, true);
    settings->setAttribute(QWebSettings::JavascriptCanOpenWindows, true);
}
