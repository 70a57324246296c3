#include "sitewebdialog.h"

#include "pushbutton.h"
#include "sitepage.h"
#include "skinnedframe.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QWebView>

SiteWebDialog::SiteWebDialog(const QString& title, QWidget* parent) : DropShadowDialog(parent), m_title(title)
{
    resize(700, 500);
    initTitleBar();

    m_contentLayout = new QVBoxLayout;
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    m_bottomLayout = new QHBoxLayout;
    m_bottomLayout->setContentsMargins(0, 10, 0, 0);

    m_webView = new QWebView;
    setupSiteWebView(m_webView, false, true);
    connect(m_webView, &QWebView::linkClicked, this, &SiteWebDialog::openLinkSlot);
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
    if (isIgnoredLink(url))
        return;
    m_webView->load(url);
}

void SiteWebDialog::paintEvent(QPaintEvent* event)
{
    DropShadowDialog::paintEvent(event);
    paintSkinBand(this);
}
