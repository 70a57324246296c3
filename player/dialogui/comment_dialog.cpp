#include "comment_dialog.h"

#include "duridapi.h"
#include "entity_setting.h"
#include "entity_user.h"
#include "globals.h"
#include "pushbutton.h"
#include "sitepage.h"
#include "skinnedframe.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QWebFrame>
#include <QWebPage>
#include <QWebView>

Comment_Dialog::Comment_Dialog(int musicId, QWidget* parent) : DropShadowDialog(parent), m_musicId(musicId)
{
    resize(700, 500);
    initTitleBar();

    m_contentLayout = new QVBoxLayout;
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    m_bottomLayout = new QHBoxLayout;
    m_bottomLayout->setContentsMargins(0, 10, 0, 0);

    m_webView = new QWebView;
    setupSiteWebView(m_webView, false, true);
    connect(m_webView, &QWebView::linkClicked, this, &Comment_Dialog::openLinkSlot);

    m_api = new DuridApi(this);
    m_mainFrame = m_webView->page()->mainFrame();
    connect(m_mainFrame, &QWebFrame::javaScriptWindowObjectCleared, this,
            &Comment_Dialog::attachWindowObject);
    connect(m_api, &DuridApi::signal_loadUser, this, &Comment_Dialog::slot_loadUser);
    connect(m_api, &DuridApi::signal_loadUserHomeID, this, &Comment_Dialog::slot_loadUserHomeID);
    connect(m_api, &DuridApi::addMusic, this, &Comment_Dialog::slot_addMusicToList);
    m_webView->load(QUrl(QStringLiteral("%0?id=%1").arg(urlComment).arg(musicId)));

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

Comment_Dialog::~Comment_Dialog() = default;

void Comment_Dialog::initTitleBar()
{
    const SkinnedTitleRow row =
        buildSkinnedTitleRow(this, QStringLiteral("评论"), 25, QMargins(10, 0, 5, 0), true);
    m_titleLayout = row.layout;
    m_titleLabel = row.title;
    m_logoLabel = row.logo;
    m_closeButton = row.close;
}

QString Comment_Dialog::slot_loadUser(QString)
{
    // Only the site's own pages learn who the member is.
    if (!currentSetting || !isTrustedSitePage(m_mainFrame))
        return QString();
    return percentDecoded(currentSetting->currentuser_name);
}

QString Comment_Dialog::slot_loadUserHomeID(QString)
{
    if (!currentSetting || !currentUser || currentSetting->currentuser_name.isEmpty() ||
        !isTrustedSitePage(m_mainFrame))
        return QString();
    return percentDecoded(currentUser->homeID);
}

void Comment_Dialog::slot_addMusicToList(QString json)
{
    if (!isTrustedSitePage(m_mainFrame))
        return;
    emit transferAddMusic(json);
}

void Comment_Dialog::openLinkSlot(QUrl url)
{
    if (isIgnoredLink(url))
        return;
    m_webView->load(url);
}

void Comment_Dialog::attachWindowObject()
{
    m_mainFrame->addToJavaScriptWindowObject(QStringLiteral("api"), m_api);
}

void Comment_Dialog::paintEvent(QPaintEvent* event)
{
    DropShadowDialog::paintEvent(event);
    paintSkinBand(this);
}
