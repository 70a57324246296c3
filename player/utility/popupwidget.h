#pragma once

// The toast: a small frameless window with bold white text on a blue rounded
// panel, placed in the middle of the primary screen, that hides itself 2000 ms
// after it was shown. The program keeps one, the global `popupNotifier`.
//
//     popupNotifier->showToast(QString::fromUtf8("已添加到列表"));

#include <QFrame>
#include <QPoint>
#include <QRect>
#include <QSize>

class QLabel;
class QTimer;

class PopupWidget : public QFrame
{
    Q_OBJECT
public:
    // Where placeOnDesktop() puts the window: 0 top left, 1 top centre,
    // 2 top right, 3 right middle, 4 bottom right, 5 bottom centre,
    // 6 bottom left, 7 left middle, 8 centre (5 pixels below the exact centre).
    enum { CentrePosition = 8 };
    static const int kHideDelayMs = 2000;

    explicit PopupWidget(QWidget* parent = nullptr);
    ~PopupWidget() override;

    // Shows the text (rich text and line breaks allowed) for 2000 ms; a toast
    // shown while another is up replaces it and gets its own full time.
    void showToast(const QString& text);
    // Shows "Volume: N%" the same way.
    void showVolume(int volume);
    void placeOnDesktop();

    // The top-left corner for a window of `size` with position `code` inside
    // the available area `area`.
    static QPoint placement(int code, const QRect& area, const QSize& size);

    QString text() const;
    int positionCode() const { return m_positionCode; }
    bool isHideTimerActive() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer* m_hideTimer;
    QLabel* m_textLabel;
    QLabel* m_iconLabel;
    int m_positionCode = CentrePosition;
};
