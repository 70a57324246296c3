#pragma once

// Rules shared by the web views that show the site's pages (portal, sign-in,
// registration, comment, share, news, notice): which pages are the site's own
// and where the dialogs' links go. The texts handed to pages are decoded with
// percentDecoded (utilities.h).

#include <QString>
#include <QUrl>

class QWebFrame;

// True when `url` is an http(s) address on one of the site hosts (scheme, host
// and port: the portal's rule, portalsites.h), without user information.
bool isSiteHostUrl(const QUrl& url);

// The address of the document shown in `frame`: its URL, or for a page given
// as text its base address. Empty for a null frame.
QUrl framePageUrl(QWebFrame* frame);

// True when the page in `frame` is on a site host: only such pages have their
// requests through "api" honoured.
bool isTrustedSitePage(QWebFrame* frame);

// True when a link to `url` is to be ignored: its text contains one of the
// outside operator's hosts of the configuration ("operator/hosts", see
// portalsites.h).
bool isIgnoredLink(const QUrl& url);

// Where a link followed in a dialog's page goes.
enum class SiteLinkRoute {
    InPlace, // the dialog's view loads it
    Browser, // the system's browser opens it
    Dropped, // nothing happens
};
// The dialogs' rule: an ignored link is dropped; an http(s) page of a site
// host loads in place when `inPlace` allows it; any other http(s) page opens
// in the browser; every other scheme (file, data, mailto, ...) is dropped.
SiteLinkRoute routeSiteLink(const QUrl& url, bool inPlace = true);
