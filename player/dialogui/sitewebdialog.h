#pragma once

// The frame of the skinned dialogs that show one page of the site (comment,
// share): 700 x 500, the title row over the band of the current skin, and the
// page's web view. A link the page follows loads in place when it is a page of
// a site host, opens in the system's browser when it is another web page, and
// is dropped otherwise (an ignored host, a file, any other scheme).

#include <QString>
#include <QUrl>

#include "dropshadowdialog.h"

class QHBoxLayout;
class QLabel;
class QVBoxLayout;
class QWebView;
class PushButton;
class SiteWebPage;

class SiteWebDialog : public DropShadowDialog
{
    Q_OBJECT
public:
    ~SiteWebDialog() override;

    void initTitleBar();
    QWebView* webView() const { return m_webView; }
    SiteWebPage* sitePage() const { return m_page; }

public slots:
    void openLinkSlot(QUrl url);

protected:
    SiteWebDialog(const QString& title, QWidget* parent);
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_title;
    QHBoxLayout* m_titleLayout = nullptr;
    QVBoxLayout* m_contentLayout = nullptr;
    QHBoxLayout* m_bottomLayout = nullptr;
    QLabel* m_titleLabel = nullptr;
    QLabel* m_logoLabel = nullptr;
    PushButton* m_closeButton = nullptr;
    QWebView* m_webView = nullptr;
    SiteWebPage* m_page = nullptr;
};
