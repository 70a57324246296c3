#pragma once

// Rules shared by the dialogs that show the site's pages in a web view (sign-in,
// registration, comment, share, news): which pages may learn who the member is
// or sign a member in, how the texts handed to pages are decoded, and which
// links are ignored.

#include <QString>
#include <QUrl>

class QWebFrame;
class QWebView;

// True when `url` is an http(s) address on one of the site hosts (the portal's
// rule, portalsites.h), without user information.
bool isSiteHostUrl(const QUrl& url);

// The address of the document shown in `frame`: its URL, or for a page given
// as text its base address. Empty for a null frame.
QUrl framePageUrl(QWebFrame* frame);

// True when the page in `frame` is on a site host: only such pages get the
// member's identity through "api" or may sign a member in.
bool isTrustedSitePage(QWebFrame* frame);

// `text` with its percent escapes decoded as UTF-8; text without escapes comes
// back unchanged.
QString percentDecoded(const QString& text);

// True when a link to `url` is to be ignored: its text contains one of the
// outside operator's hosts of the configuration ("operator/hosts", see
// portalsites.h).
bool isIgnoredLink(const QUrl& url);

// The web settings and policies of the dialogs' views: no context menu,
// expanding both ways, JavaScript and its right to open windows, developer
// extras, plug-ins when asked; with `delegateLinks` every link click goes to the
// page's linkClicked(QUrl) signal.
void setupSiteWebView(QWebView* view, bool plugins, bool delegateLinks);
