#include "sitepage.h"

#include "portalsites.h"

#include <QWebFrame>
#include <QWebPage>
#include <QWebSettings>
#include <QWebView>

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
    return isSiteHostUrl(framePageUrl(frame));
}

QString percentDecoded(const QString& text)
{
    return QUrl::fromPercentEncoding(text.toUtf8());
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
