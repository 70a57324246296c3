/*
 * Builds the widgets and rows that the sign-in and registration dialogs have in common, and
 * switches them between their states. The build functions return objects without a parent, so the
 * caller must put them into a layout or give them an owner. The partner web view starts hidden and
 * empty; loadPartnerPage() later enlarges it with its dialog and opens the page.
 */
#include "partnerstrip.h"

#include "globals.h"
#include "qprogressindicator.h"
#include "sitewebpage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QWebFrame>
#include <QWebView>
#include <QWidget>

QWidget* buildPartnerStrip(QPushButton** qqButton, int width)
{
    auto* strip = new QWidget;
    strip->setFixedSize(width, 42);
    strip->setStyleSheet(QStringLiteral("background-color:#c4d5e5"));
    auto* button = new QPushButton;
    button->setFixedSize(120, 27);
    button->setStyleSheet(
        QStringLiteral("background-image:url(:/dialogui/qqlogin);background-repeat:none; border:none;"));
    button->setCursor(Qt::PointingHandCursor);
    auto* layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0); // the button stands 7 pixels inside the 42-pixel band
    layout->addStretch();
    layout->addWidget(new QLabel(QStringLiteral("使用合作网站登录：")), 0, Qt::AlignHCenter);
    layout->addSpacing(5);
    layout->addWidget(button, 0, Qt::AlignHCenter);
    layout->addStretch();
    strip->setLayout(layout);
    *qqButton = button;
    return strip;
}

QHBoxLayout* buildPartnerBar(QPushButton** qqButton, const QMargins& margins, int room)
{
    // The margins are taken off first: a room of 400 with 6 on either side gives a strip 388 wide.
    QWidget* strip = buildPartnerStrip(qqButton, room - margins.left() - margins.right());
    auto* bar = new QHBoxLayout;
    bar->addWidget(strip, 0, Qt::AlignTop);
    bar->setContentsMargins(margins);
    return bar;
}

QWebView* buildPartnerWebView(SiteWebPage** page)
{
    auto* view = new QWebView;
    view->hide();
    view->setFixedSize(390, 290);
    view->setContextMenuPolicy(Qt::NoContextMenu);
    view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    *page = installSiteWebPage(view, SiteWebPage::Reach::WebPages, true, false);
    // Scroll bar policies belong to the page's frame, so they are set after the new page is
    // installed; set earlier, they would stay with the page it replaces.
    QWebFrame* mainFrame = (*page)->mainFrame();
    mainFrame->setScrollBarPolicy(Qt::Vertical, Qt::ScrollBarAlwaysOff);
    mainFrame->setScrollBarPolicy(Qt::Horizontal, Qt::ScrollBarAlwaysOff);
    return view;
}

void loadPartnerPage(QWidget* dialog, QWebView* view)
{
    dialog->resize(600, 537);
    view->setFixedSize(580, 490);
    // A view that carries another kind of page is resized but loads nothing.
    if (auto* page = qobject_cast<SiteWebPage*>(view->page()))
        page->open(QUrl(urlLoginQQ));
}

QHBoxLayout* buildSubmitRow(QWidget* button, QProgressIndicator* spinner)
{
    // A hidden widget takes no room in a layout, so the button stands centred alone until the
    // spinner appears.
    spinner->hide();
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(button, 0, Qt::AlignHCenter);
    row->addWidget(spinner, 0, Qt::AlignHCenter);
    row->addStretch();
    return row;
}

void showSubmitWaiting(QWidget* button, QProgressIndicator* spinner, bool waiting)
{
    // Without a spinner nothing changes, not even the button's enabled state.
    if (!spinner)
        return;
    button->setEnabled(!waiting);
    spinner->setVisible(waiting);
    if (waiting)
        spinner->startAnimation();
    else
        spinner->stopAnimation();
}
