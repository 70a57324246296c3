#include "share_dialog.h"

#include "globals.h"
#include "pushbutton.h"
#include "sitepage.h"
#include "skinnedframe.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QWebView>

Share_Dialog::Share_Dialog(int musicId, QString songName, QWidget* parent)
    : DropShadowDialog(parent), m_musicId(musicId), m_songName(songName)
{
    resize(700, 500);
    initTitleBar();

    m_contentLayout = new QVBoxLayout;
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    m_bottomLayout = new QHBoxLayout;
    m_bottomLayout->setContentsMargins(0, 10, 0, 0);

    m_webView = new QWebView;
    setupSiteWebView(m_webView, false, true);
    connect(m_webView, &QWebView::linkClicked, this, &Share_Dialog::openLinkSlot);
    m_webView->load(QUrl::fromEncoded(shareUrl(musicId, songName).toUtf8()));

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

Share_Dialog::~Share_Dialog() = default;

QString Share_Dialog::shareUrl(int musicId, const QString& songName)
{
    // The song name is one query value: every reserved character is escaped.
    return QStringLiteral("%0?id=%1&DJname=%2")
        .arg(urlShare)
        .arg(musicId)
        .arg(QString::fromLatin1(QUrl::toPercentEncoding(songName)));
}

void Share_Dialog::initTitleBar()
{
    const SkinnedTitleRow row =
        buildSkinnedTitleRow(this, QStringLiteral("分享"), 25, QMargins(10, 0, 5, 0), true);
    m_titleLayout = row.layout;
    m_titleLabel = row.title;
    m_logoLabel = row.logo;
    m_closeButton = row.close;
}

void Share_Dialog::openLinkSlot(QUrl url)
{
    if (isIgnoredLink(url))
        return;
    m_webView->load(url);
}

void Share_Dialog::paintEvent(QPaintEvent* event)
{
    DropShadowDialog::paintEvent(event);
    paintSkinBand(this);
}
