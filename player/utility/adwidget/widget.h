#pragma once

// The slide-in notice: a small frameless window in the bottom-right corner of
// the primary screen showing the site's notice page ("/miniweb/pop.htm" on the
// host of the news page). It rises from the bottom edge, stays three minutes,
// fades out and closes; a link clicked in it opens in the system's browser.
// The download page makes one at start-up and shows it at most once per run.

#include <QPoint>
#include <QRect>
#include <QString>
#include <QUrl>
#include <QWidget>

class PushButton;
class QTimer;
class QWebView;

class Widget : public QWidget
{
    Q_OBJECT
public:
    explicit Widget(QWidget* parent = nullptr);
    ~Widget() override;

    // Places the notice below its resting place and starts the rise.
    void showPopup();

    // The address of the notice page.
    static QUrl noticePageUrl();

    QWebView* webView() const { return m_view; }
    PushButton* closeButton() const { return m_closeButton; }
    QPoint targetPosition() const { return m_target; }

public slots:
    void setMsg(QString title, QString content, QString url);
    void openLinkSlot(const QUrl& url);
    void myMove();
    void myStay();
    void myClose();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPoint m_target;
    QRect m_desktop;
    QTimer* m_riseTimer;
    QTimer* m_stayTimer;
    QTimer* m_fadeTimer;
    QWebView* m_view;
    PushButton* m_closeButton;
};
