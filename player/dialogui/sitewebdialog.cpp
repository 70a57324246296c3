/*
 * Assembles the common frame of the site's page dialogs: title row, web view and an empty bottom
 * row. Links clicked in the page arrive at openLinkSlot, which lets routeSiteLink choose between
 * the view, the system and nothing. Painting lays the skin band over the shadowed panel of the
 * base class.
 */
#include "sitewebdialog.h"

#include "pushbutton.h"
#include "sitepage.h"
#include "sitewebpage.h"
#include "skinnedframe.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QWebView>

SiteWebDialog::SiteWebDialog(const QString& title, QWidget* parent) : DropShadowDialog(parent), m_title(title)
{
    resize(700, 500);
    // Must run before the main layout is put together, because it sets m_titleLayout, which is
    // added there.
    initTitleBar();

    m_contentLayout = new QVBoxLayout;
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    m_bottomLayout = new QHBoxLayout;
    m_bottomLayout->setContentsMargins(0, 10, 0, 0);

    m_webView = new QWebView;
    m_webView->setContextMenuPolicy(Qt::NoContextMenu);
    m_webView->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_page = installSiteWebPage(m_webView, SiteWebPage::Reach::SitePages, false, true);
    connect(m_page, &QWebPage::linkClicked, this, &SiteWebDialog::openLinkSlot);
    m_contentLayout->addWidget(m_webView, 1, Qt::AlignCenter);

    auto* layout = new QVBoxLayout;
    layout->addSpacing(5);
    layout->addLayout(m_titleLayout);
    layout->addLayout(m_contentLayout);
    layout->addLayout(m_bottomLayout);
    layout->addStretch();
    layout->setContentsMargins(6, 0, 6, 6);
    setLayout(layout);
}

SiteWebDialog::~SiteWebDialog() = default;

// Meant for one call, made by the constructor: another would build a second row and overwrite
// these pointers.
void SiteWebDialog::initTitleBar()
{
    const SkinnedTitleRow row = buildSkinnedTitleRow(this, m_title, 25, QMargins(10, 0, 5, 0), true);
    m_titleLayout = row.layout;
    m_titleLabel = row.title;
    m_logoLabel = row.logo;
    m_closeButton = row.close;
}

void SiteWebDialog::openLinkSlot(QUrl url)
{
    switch (routeSiteLink(url)) {
    case SiteLinkRoute::InPlace:
        m_webView->load(url);
        break;
    case SiteLinkRoute::Browser:
        openWithSystem(url);
        break;
    case SiteLinkRoute::Dropped:
        break;
    }
}

void SiteWebDialog::paintEvent(QPaintEvent* event)
{
    // The base class paints first; in the other order its panel would cover the band.
    DropShadowDialog::paintEvent(event);
    paintSkinBand(this);
}
