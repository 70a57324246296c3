#include "sitewebpage.h"

#include "siteconfig.h"
#include "sitepage.h"
#include "webmedia.h"

#include <QDesktopServices>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QStringList>
#include <QUrlQuery>
#include <QWebElement>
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

// Whether a key press on the focused element is one on a link: the element is
// itself a link (an "a" or "area" with an address) that takes no typing. A
// text box, a text area, an editable part or a button inside a link is not
// that link: what is typed there follows nothing.
bool isFocusedLink(const QWebElement& element)
{
    if (element.isNull() || !element.hasAttribute(QStringLiteral("href")))
        return false;
    const QString tag = element.tagName();
    if (tag.compare(QLatin1String("a"), Qt::CaseInsensitive) != 0 &&
        tag.compare(QLatin1String("area"), Qt::CaseInsensitive) != 0)
        return false;
    QWebElement self = element;
    return !self.evaluateJavaScript(QStringLiteral("this.isContentEditable")).toBool();
}

// The fields of a mail address the mail client is given: whom it goes to, its
// subject and its text. Anything else (an attachment above all) is left out.
bool isMailFieldForSystem(const QString& name)
{
    static const QStringList fields = {QStringLiteral("to"), QStringLiteral("cc"), QStringLiteral("bcc"),
                                       QStringLiteral("subject"), QStringLiteral("body")};
    return fields.contains(name);
}

// Whether a field's text, however often it is decoded, holds a field of its
// own that attaches something ("x&attach=/etc/passwd", "x;Attachment=...").
bool holdsAttachmentField(const QString& text)
{
    static const QRegularExpression field(QStringLiteral("[?&;]\\s*attach\\w*\\s*="),
                                          QRegularExpression::CaseInsensitiveOption);
    QString decoded = text;
    for (int round = 0; round < 4; ++round) {
        if (decoded.contains(field))
            return true;
        const QString next = QUrl::fromPercentEncoding(decoded.toUtf8());
        if (next == decoded)
            return false;
        decoded = next;
    }
    return true; // escaped over and over: not a text anyone writes
}

// A mail address rebuilt from its recipients and the fields the mail client
// may be given, each written out anew; empty when the recipients themselves
// hide fields.
QUrl mailForSystem(const QUrl& url)
{
    if (!url.host().isEmpty() || !url.userInfo().isEmpty())
        return QUrl();
    const QString recipients = url.path(QUrl::FullyDecoded);
    if (recipients.contains(QLatin1Char('?')) || holdsAttachmentField(QLatin1Char('&') + recipients))
        return QUrl();
    QUrl mail;
    mail.setScheme(QStringLiteral("mailto"));
    mail.setPath(recipients, QUrl::DecodedMode);
    QStringList kept;
    const auto items = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
    for (const auto& item : items) {
        const QString name = item.first.trimmed().toLower();
        if (!isMailFieldForSystem(name) || holdsAttachmentField(item.second)) {
            qCDebug(lcWeb) << "field of a mail address left out:" << name.left(32);
            continue;
        }
        kept << name + QLatin1Char('=') + QString::fromLatin1(QUrl::toPercentEncoding(item.second));
    }
    if (!kept.isEmpty())
        mail.setQuery(kept.join(QLatin1Char('&')), QUrl::StrictMode);
    return mail.isValid() ? mail : QUrl();
}

} // namespace

SiteWebPage::SiteWebPage(Reach reach, QObject* parent) : QWebPage(parent), m_reach(reach)
{
    // Whether the main frame shows a site page is decided again for each
    // document and address it shows (and each change of the configuration).
    const auto forget = [this] { m_siteVerdictValid = false; };
    connect(mainFrame(), &QWebFrame::urlChanged, this, forget);
    connect(mainFrame(), &QWebFrame::javaScriptWindowObjectCleared, this, forget);
    connect(mainFrame(), &QWebFrame::loadFinished, this, forget);
    settings()->setAttribute(QWebSettings::MediaEnabled, false);
    startWebMedia();
}

SiteWebPage::~SiteWebPage()
{
    m_serving = false;
    // The base page still tears down its frames after this, and a frame then
    // reports its load as finished: nothing of this page may hear it.
    disconnect(mainFrame(), nullptr, this, nullptr);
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
    const quint64 generation = siteConfigGeneration();
    if (!m_siteVerdictValid || m_siteVerdictGeneration != generation) {
        m_siteVerdict = isOnSitePage();
        m_siteVerdictGeneration = generation;
        m_siteVerdictValid = true;
    }
    if (m_siteVerdict)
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

QWebElement SiteWebPage::focusedElement() const
{
    QWebFrame* frame = currentFrame();
    return frame ? frame->findFirstElement(QStringLiteral(":focus")) : QWebElement();
}

bool SiteWebPage::movesFocus(QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    return (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
           !(key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier));
}

QUrl SiteWebPage::linkFollowedBy(QEvent* event)
{
    // The link under a click (its release), or the focused link on Enter (the
    // link itself, not a box or button inside one) when the user focused it:
    // the one link the page may follow while it handles the event. Space
    // follows no link; a page that follows one then does it by itself.
    if (event->type() == QEvent::MouseButtonRelease) {
        const QPoint pos = static_cast<QMouseEvent*>(event)->pos();
        return mainFrame()->hitTestContent(pos).linkUrl();
    }
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return QUrl();
        QWebFrame* frame = currentFrame();
        if (!frame)
            return QUrl();
        const QWebElement focused = frame->findFirstElement(QStringLiteral(":focus"));
        if (!isFocusedLink(focused))
            return QUrl();
        if (focused != m_userFocus) {
            qCDebug(lcWeb) << "Enter on a link the page focused by itself: no click";
            return QUrl();
        }
        return frame->baseUrl().resolved(QUrl(focused.attribute(QStringLiteral("href")).trimmed()));
    }
    return QUrl();
}

bool SiteWebPage::event(QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        // The link pressed on is one the user chose; a press anywhere else
        // chooses none, whatever the page then focuses.
        const QPoint pos = static_cast<QMouseEvent*>(event)->pos();
        m_userFocus = mainFrame()->hitTestContent(pos).linkElement();
        return QWebPage::event(event);
    }
    const bool input = event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::KeyPress;
    if (!input)
        return QWebPage::event(event);
    if (m_inputDepth++ == 0)
        m_clickedLink = linkFollowedBy(event);
    const bool handled = QWebPage::event(event);
    if (--m_inputDepth == 0)
        m_clickedLink.clear();
    if (movesFocus(event))
        m_userFocus = focusedElement();
    return handled;
}

bool SiteWebPage::eventFilter(QObject* watched, QEvent* event)
{
    // The view gives Tab to the page's focus chain directly, not through
    // event(): let the view move the focus, then keep where it went.
    if (watched != view() || !movesFocus(event))
        return QWebPage::eventFilter(watched, event);
    watched->event(event);
    m_userFocus = focusedElement();
    return true; // handled above; an event the view left unaccepted still goes to its parent
}

bool SiteWebPage::takeUserClick(NavigationType type, const QUrl& url)
{
    if (type != NavigationTypeLinkClicked || m_inputDepth == 0 || m_clickedLink.isEmpty() ||
        url.adjusted(QUrl::RemoveFragment) != m_clickedLink.adjusted(QUrl::RemoveFragment))
        return false;
    m_clickedLink.clear(); // one link per click
    return true;
}

bool SiteWebPage::acceptNavigationRequest(QWebFrame* frame, const QNetworkRequest& request,
                                          NavigationType type)
{
    const QUrl url = request.url();
    if (takeUserClick(type, url)) {
        // The user followed a link: a view that delegates links routes it
        // (which decides where it opens); otherwise the main frame still goes
        // only where it may.
        if (linkDelegationPolicy() == DelegateAllLinks)
            return QWebPage::acceptNavigationRequest(frame, request, type);
    } else if (type == NavigationTypeLinkClicked) {
        // A link the page followed by itself (a script's click(), a second
        // link of one click) is one more navigation of the page's own.
        type = NavigationTypeOther;
    }
    if (frame == mainFrame() && !mayShow(url)) {
        qCDebug(lcWeb) << "navigation of the main frame refused:" << url.scheme() << url.host() << int(type);
        emit navigationRefused(url);
        return false;
    }
    if (type == NavigationTypeOther)
        return true; // not to the routing: the frame loads it
    return QWebPage::acceptNavigationRequest(frame, request, type);
}

QUrl addressForSystem(const QUrl& url)
{
    if (!url.isValid())
        return QUrl();
    if (isWebScheme(url))
        return url.host().isEmpty() ? QUrl() : url;
    if (url.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) == 0)
        return mailForSystem(url);
    return QUrl();
}

bool openWithSystem(const QUrl& url)
{
    const QUrl address = addressForSystem(url);
    if (address.isEmpty()) {
        qCDebug(lcWeb) << "not handed to the system:" << url.scheme();
        return false;
    }
    return QDesktopServices::openUrl(address);
}

SiteWebPage* installSiteWebPage(QWebView* view, SiteWebPage::Reach reach, bool plugins, bool delegateLinks)
{
    auto* page = new SiteWebPage(reach, view);
    view->setPage(page);
    view->installEventFilter(page);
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
