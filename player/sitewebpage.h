#pragma once

// The page of every web view of the player (portal, sign-in, registration,
// comment, share, news, web notice). It holds what they share:
//
//  - Where a navigation goes. Only a link the user clicked (the link under a
//    click, or on Enter the focused link itself, an "a" or "area" that takes
//    no typing, that the user focused: with Tab, or by pressing on it; once)
//    goes to the view's own link routing when the view delegates links; that
//    routing alone may hand an address to the system's browser or mail client,
//    and only through openWithSystem(). Focus a page's script gave a link,
//    and Space, follow nothing. Anything else
//    that moves the main frame (a form, a script setting window.location or
//    clicking a link itself, a meta refresh, back, forward, reload, a
//    redirect) loads only an http(s) page of a site host, or for the partner
//    sign-in pages any http(s) page; any other such navigation is refused and
//    logged, and goes nowhere. Frames inside the page go where they will, but
//    a link they follow without the user's click reaches no routing either.
//  - The bridge "api". Pages see a DuridApi made by this page for them: the
//    page owns it, so nothing a page does to it (QtWebKit publishes every
//    public slot, deleteLater() included) reaches an object the player keeps.
//    A page that ended it finds a new one at its next document. Every request
//    of the bridge is honoured only while the main frame shows a page of a site
//    host; from any other page a request does nothing and answers "".
//  - Media switched off, and the first page loaded only once the media back end
//    has started off the GUI thread (webmedia.h).

#include "duridapi.h"

#include <QLoggingCategory>
#include <QMetaMethod>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWebElement>
#include <QWebPage>

#include <functional>
#include <vector>

Q_DECLARE_LOGGING_CATEGORY(lcWeb) // "plumo.web"

class QWebView;

class SiteWebPage : public QWebPage
{
    Q_OBJECT
public:
    // Where the main frame may go by itself.
    enum class Reach {
        SitePages, // http(s) pages of a site host only
        WebPages,  // any http(s) page (the partner's sign-in pages)
    };

    explicit SiteWebPage(Reach reach, QObject* parent = nullptr);
    ~SiteWebPage() override;

    Reach reach() const { return m_reach; }

    // True while the main frame shows a page of a site host.
    bool isOnSitePage() const;

    // Loads `url` into the main frame once the media back end has started.
    void open(const QUrl& url);

    // The bridge the current document sees; null before the first document
    // and after a page ended it, until the next document.
    DuridApi* api() const { return m_api; }

    // Serves a request of the bridge with `slot` of `owner` (a direct call:
    // the page waits for it, and takes its answer). Only while the main frame
    // shows a site page; otherwise the request does nothing and answers "".
    // The first service makes the page publish "api" to every document.
    template <typename Owner>
    void serve(void (DuridApi::*request)(QString), Owner* owner, void (Owner::*slot)(QString))
    {
        const QByteArray name = QMetaMethod::fromSignal(request).name();
        addService([this, request, owner, slot, name](DuridApi* api) {
            QObject::connect(api, request, owner, [this, owner, slot, name](QString text) {
                if (admits(name))
                    (owner->*slot)(text);
            });
        });
    }
    template <typename Owner>
    void serve(QString (DuridApi::*request)(QString), Owner* owner, QString (Owner::*slot)(QString))
    {
        const QByteArray name = QMetaMethod::fromSignal(request).name();
        addService([this, request, owner, slot, name](DuridApi* api) {
            QObject::connect(api, request, owner, [this, owner, slot, name](QString text) -> QString {
                return admits(name) ? (owner->*slot)(text) : QString();
            });
        });
    }
    // Serves nothing any more (the owner is going away; the page may still
    // run a script while it is torn down).
    void stopServing();

    // Adds "api" to the main frame's window object, a new bridge when the page
    // has none; the page does it itself whenever the window object is cleared.
    void publishBridge();

signals:
    // The main frame was kept from going to `url`.
    void navigationRefused(const QUrl& url);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool acceptNavigationRequest(QWebFrame* frame, const QNetworkRequest& request,
                                 NavigationType type) override;

private:
    void addService(std::function<void(DuridApi*)> service);
    bool admits(const QByteArray& request) const;
    bool mayShow(const QUrl& url) const;
    QUrl linkFollowedBy(QEvent* event);
    QWebElement focusedElement() const;
    static bool movesFocus(QEvent* event);
    bool takeUserClick(NavigationType type, const QUrl& url);

    Reach m_reach;
    QPointer<DuridApi> m_api;
    std::vector<std::function<void(DuridApi*)>> m_services;
    bool m_serving = true;
    bool m_publishing = false;
    // While a click or a key press is handled: how deep such events are
    // nested, and the link the user followed with it until it is followed.
    int m_inputDepth = 0;
    QUrl m_clickedLink;
    // The element the user last moved the focus to themselves (with Tab, or
    // the link they pressed on): Enter follows the focused link only if it
    // is this one.
    QWebElement m_userFocus;
    // isOnSitePage() for the bridge's requests, kept for the document shown
    // and the configuration's generation it was decided at.
    mutable bool m_siteVerdictValid = false;
    mutable bool m_siteVerdict = false;
    mutable quint64 m_siteVerdictGeneration = 0;
};

// The address as the system's browser or mail client may be given it: an
// http(s) page with a host, or a mail address with its recipients, subject and
// body only (an attachment, or any other field, however it is written, is left
// out); an empty address for anything else (a local file, a data page, any
// other scheme).
QUrl addressForSystem(const QUrl& url);
// Hands `url` to the system's opener as addressForSystem() gives it; false,
// with nothing handed over, when that is empty. Every address a web view sends
// out of the program goes through here.
bool openWithSystem(const QUrl& url);

// Gives `view` a new SiteWebPage with the settings of the player's web views:
// JavaScript and its right to open windows, the developer extras, plug-ins
// when asked, no media; with `delegateLinks` every link the user follows goes
// to the page's linkClicked(QUrl). The view owns the page, and the page watches
// the view's Tab keys (which the view hands to the page past its event()).
SiteWebPage* installSiteWebPage(QWebView* view, SiteWebPage::Reach reach, bool plugins, bool delegateLinks);
