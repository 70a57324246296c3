/*
 * Shows the site's news page in a frameless window that draws its own frame, title row and
 * buttons, and moves itself when dragged. Link clicks pass through openLinkSlot(), where
 * linkAction() decides between the web view, the system's browser and nothing. Requests from the
 * page's script reach the three slot_load methods, which read the shared settings and member
 * record at the time of the call. The destructor ends that service before the widgets go.
 * changeEvent() rebuilds the window's flags after a restore.
 */
#include "news_dialog.h"

#include "duridapi.h"
#include "entity_setting.h"
#include "entity_user.h"
#include "globals.h"
#include "pushbutton.h"
#include "sitepage.h"
#include "sitewebpage.h"
#include "utilities.h"
#include "windowtranslucency.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QWebView>

namespace
{
// Kept in one place because the constructor sets these flags and changeEvent() must put back the
// same ones.
const Qt::WindowFlags kNewsFlags = Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint |
                                   Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint;
} // namespace

News_Dialog::News_Dialog(QWidget* parent) : QDialog(parent)
{
    resize(700, 450);
    setWindowFlags(kNewsFlags);
    setAttribute(Qt::WA_TranslucentBackground);
    keepWindowShape(this, [this] { return QRegion(1, 1, width() - 2, height() - 2); }); // the framed picture
    m_leftHeld = false;

    m_logoLabel = new QLabel;
    m_logoLabel->setPixmap(QPixmap(QStringLiteral(":/dialogui/mimi_logo")));
    m_logoLabel->setFixedSize(105, 24);
    m_logoLabel->setScaledContents(true);
    m_closeButton = new PushButton;
    m_closeButton->setPicName(QStringLiteral(":/mini/miniclose"));
    m_minButton = new PushButton;
    m_minButton->setPicName(QStringLiteral(":/mini/minimin"));
    m_greetingLabel = new QLabel;
    m_greetingLabel->setTextFormat(Qt::PlainText);
    m_greetingLabel->setFixedHeight(25);
    // The name is read once, while the window is built; without a member record the greeting has
    // an empty name.
    m_greetingLabel->setText(QStringLiteral("你好:%0").arg(currentUser ? currentUser->HYname : QString()));
    m_greetingLabel->setStyleSheet(QStringLiteral("color:grey;"));

    m_titleLayout = new QHBoxLayout;
    m_titleLayout->addWidget(m_logoLabel, 0, Qt::AlignLeft | Qt::AlignVCenter);
    m_titleLayout->addSpacing(30);
    m_titleLayout->addWidget(m_greetingLabel, 0, Qt::AlignLeft | Qt::AlignVCenter);
    m_titleLayout->addStretch();
    m_titleLayout->addWidget(m_minButton, 0, Qt::AlignRight | Qt::AlignTop);
    m_titleLayout->addSpacing(5);
    m_titleLayout->addWidget(m_closeButton, 0, Qt::AlignRight | Qt::AlignTop);
    m_titleLayout->addSpacing(5);
    m_titleLayout->setContentsMargins(10, 5, 5, 0);
    // Closing only hides the window, so the dialog and its page stay alive and can be shown again.
    connect(m_closeButton, &QPushButton::clicked, this, &QWidget::hide);
    connect(m_minButton, &QPushButton::clicked, this, &QWidget::showMinimized);

    m_contentLayout = new QVBoxLayout;
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    m_contentLayout->addSpacing(0);

    m_webView = new QWebView;
    m_webView->setContextMenuPolicy(Qt::NoContextMenu);
    m_webView->setStyleSheet(QStringLiteral("background-color:transparent;"));
    m_webView->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_page = installSiteWebPage(m_webView, SiteWebPage::Reach::SitePages, true, true);
    connect(m_page, &QWebPage::linkClicked, this, &News_Dialog::openLinkSlot);
    m_page->open(QUrl(urlNews));

    // Only the site's own pages are served (SiteWebPage).
    m_page->serve(&DuridApi::signal_loadUser, this, &News_Dialog::slot_loadUser);
    m_page->serve(&DuridApi::signal_loadUserVip, this, &News_Dialog::slot_loadUserVip);
    m_page->serve(&DuridApi::signal_loadUserPCID, this, &News_Dialog::slot_loadUserPCID);

    m_contentLayout->addWidget(m_webView, 1, Qt::AlignCenter);

    auto* layout = new QVBoxLayout;
    layout->addSpacing(5);
    layout->addLayout(m_titleLayout);
    layout->addLayout(m_contentLayout);
    layout->addStretch();
    layout->setContentsMargins(6, 0, 6, 6);
    setLayout(layout);
}

News_Dialog::~News_Dialog()
{
    // The web view is a child widget and is deleted by the base class after this body has run.
    // Serving must end first, while the handlers still belong to a complete News_Dialog.
    m_page->stopServing();
}

News_Dialog::LinkAction News_Dialog::linkAction(const QUrl& url)
{
    // The test for "miniweb" looks at the whole address, query included, and is only one input:
    // routeSiteLink() makes the choice. Whatever is neither InPlace nor Browser ends as
    // IgnoreLink.
    switch (routeSiteLink(url, url.toString().contains(QLatin1String("miniweb")))) {
    case SiteLinkRoute::InPlace:
        return LoadInPlace;
    case SiteLinkRoute::Browser:
        return OpenInBrowser;
    case SiteLinkRoute::Dropped:
        break;
    }
    return IgnoreLink;
}

void News_Dialog::openLinkSlot(QUrl url)
{
    switch (linkAction(url)) {
    case LoadInPlace:
        m_webView->load(url);
        break;
    case OpenInBrowser:
        openWithSystem(url);
        break;
    case IgnoreLink:
        break;
    }
}

QString News_Dialog::slot_loadUser(QString)
{
    if (!currentSetting)
        return QString();
    return percentDecoded(currentSetting->currentuser_name);
}

QString News_Dialog::slot_loadUserVip(QString)
{
    // An empty name in the settings counts as signed out. forgetSignedInMember() clears that name,
    // so from then on the page gets "0" here, the same answer as when a record is absent.
    if (!currentSetting || !currentUser || currentSetting->currentuser_name.isEmpty())
        return QStringLiteral("0");
    return percentDecoded(currentUser->HYVIP);
}

QString News_Dialog::slot_loadUserPCID(QString)
{
    if (!currentSetting)
        return QString();
    // Handed over as stored, unlike the name and the VIP value, which go through percentDecoded().
    return currentSetting->pid;
}

void News_Dialog::attachWindowObject()
{
    m_page->publishBridge();
}

void News_Dialog::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_leftHeld = true;
    // The offset is the pointer's place inside the window. With the window at (400, 250) and a
    // press at (500, 300) it is (100, 50); moving the pointer to (520, 310) then puts the window
    // at (420, 260).
    m_dragOffset = event->globalPos() - pos();
}

void News_Dialog::mouseReleaseEvent(QMouseEvent*)
{
    // The button is not checked, so releasing any button ends the drag.
    m_leftHeld = false;
}

void News_Dialog::mouseMoveEvent(QMouseEvent* event)
{
    if (m_leftHeld)
        move(event->globalPos() - m_dragOffset);
}

void News_Dialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The same inset rectangle as the window region set in the constructor, 698 x 448 at the
    // initial size; change both together.
    const QRect frame(1, 1, width() - 2, height() - 2);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawRect(frame);
    painter.drawPixmap(frame, QPixmap(QStringLiteral(":/dialogui/mimi_bg")));
}

void News_Dialog::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // Only a visible window that has just left or changed its state without being minimised goes
    // on. m_restoring stops the calls below, which change the window state themselves, from
    // entering this block again.
    if (event->type() != QEvent::WindowStateChange || (windowState() & Qt::WindowMinimized) || m_restoring ||
        !isVisible())
        return;
    // Restored from the task bar: frameless again, normal and active.
    m_restoring = true;
    // setWindowFlags() hides the window, hence the showNormal() that follows. It also means that a
    // maximised window comes back at normal size.
    setWindowFlags(Qt::Window);
    setWindowFlags(kNewsFlags);
    showNormal();
    activateWindow();
    m_restoring = false;
}
