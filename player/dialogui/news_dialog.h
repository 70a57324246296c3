#pragma once

// The site's mini news window: a frameless top-level window with its own title
// row and the news page, whose script may ask for the member's name, VIP state
// and the computer's id through the bridge "api".

#include <QDialog>
#include <QPoint>
#include <QString>
#include <QUrl>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;
class QWebView;
class PushButton;
class SiteWebPage;

class News_Dialog : public QDialog
{
    Q_OBJECT
public:
    explicit News_Dialog(QWidget* parent = nullptr);
    ~News_Dialog() override;

    QWebView* webView() const { return m_webView; }
    SiteWebPage* sitePage() const { return m_page; }
    QPoint dragOffset() const { return m_dragOffset; }
    bool isDragging() const { return m_leftHeld; }

    // What a link click does: load inside the window (the news pages: a page of
    // a site host whose address holds "miniweb"), open in the system's browser
    // (other web addresses) or nothing (ignored hosts, other schemes).
    enum LinkAction { IgnoreLink, LoadInPlace, OpenInBrowser };
    static LinkAction linkAction(const QUrl& url);

public slots:
    void openLinkSlot(QUrl url);
    QString slot_loadUser(QString);
    QString slot_loadUserVip(QString);
    QString slot_loadUserPCID(QString);
    // Publishes "api" to the page on show (the page does it at every document).
    void attachWindowObject();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QPoint m_dragOffset;
    bool m_leftHeld = false;
    bool m_restoring = false;
    QHBoxLayout* m_titleLayout = nullptr;
    QVBoxLayout* m_contentLayout = nullptr;
    QLabel* m_greetingLabel = nullptr;
    QLabel* m_logoLabel = nullptr;
    PushButton* m_closeButton = nullptr;
    PushButton* m_minButton = nullptr;
    QWebView* m_webView = nullptr;
    SiteWebPage* m_page = nullptr;
};
