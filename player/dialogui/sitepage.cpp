/*
 * Decides which pages count as the site's own and where a followed link goes. The page check
 * reduces a frame to one address and applies the same host rule as the link routing, so the two
 * cannot disagree about a host.
 */
#include "sitepage.h"

#include "portalsites.h"

#include <QWebFrame>

bool isSiteHostUrl(const QUrl& url)
{
    // One rule for every web view of the player: the portal's.
    return url.isValid() && url.userInfo().isEmpty() && isPortalSiteAddress(url);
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
    // A null frame gives an empty URL, which is not valid, so the answer is false.
    return isSiteHostUrl(framePageUrl(frame));
}

bool isIgnoredLink(const QUrl& url)
{
    const QString text = url.toString();
    for (const QString& host : portalOperatorHosts()) {
        if (text.contains(host))
            return true;
    }
    return false;
}

SiteLinkRoute routeSiteLink(const QUrl& url, bool inPlace)
{
    // Tested first, so even a site page whose query merely mentions an operator host is dropped.
    if (isIgnoredLink(url))
        return SiteLinkRoute::Dropped;
    if (inPlace && isSiteHostUrl(url))
        return SiteLinkRoute::InPlace;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return SiteLinkRoute::Browser;
    return SiteLinkRoute::Dropped;
}
