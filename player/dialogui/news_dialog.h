#pragma once

// The site's mini news window: a frameless top-level window with its own title
// row and the news page, whose script may ask for the member's name, VIP state
// and the computer's id through the bridge "api".

#include <QDialog>
#include <QPoint>
#include <QString>
#include <QUrl>

class DuridApi;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;
class QWebFrame;
class QWebView;
class PushButton;

class News_Dialog : public QDialog
{
    Q_OBJECT
public:
    explicit News_Dialog(QWidget* parent = nullptr);
    ~News_Dialog() override;

    QWebView* webView() const { return m_webView; }
    QPoint dragOffset() const { return m_dragOffset; }
    bool isDragging() const { return m_leftHeld; }

    // What a link click does: load inside the window (the news pages), open in
    // the system's browser (other web addresses) or nothing.
    enum LinkAction { IgnoreLink, LoadInPlace, OpenInBrowser };
    static LinkAction linkAction(const QUrl& url);

public slots:
    void openLinkSlot(QUrl url);
    QString slot_loadUser(QString);
    QString slot_loadUserVip(QString);
    QString slot_loadUserPCID(QString);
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
    DuridApi* m_api = nullptr;
    QWebFrame* m_mainFrame = nullptr;
    QHBoxLayout* m_titleLayout = nullptr;
    QVBoxLayout* m_contentLayout = nullptr;
    QLabel* m_greetingLabel = nullptr;
    QLabel* m_logoLabel = nullptr;
    PushButton* m_closeButton = nullptr;
    PushButton* m_minButton = nullptr;
    QWebView* m_webView = nullptr;
};
