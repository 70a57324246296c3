#pragma once

// The panel telling that a sign-in is under way: an eight-frame animation, a
// greeting with the member's name and a cancel button. The sign-in dialog keeps
// one, hidden.

#include <QString>
#include <QWidget>

class QLabel;
class QTimer;

class LoadingWidget : public QWidget
{
    Q_OBJECT
public:
    explicit LoadingWidget(QWidget* parent = nullptr);
    ~LoadingWidget() override;

    void setAccountName(QString name);
    // Starts (with the greeting) or stops the animation.
    void setLoading(bool on);

    int frame() const { return m_frame; }
    bool isAnimating() const;
    QString greeting() const;
    QString status() const;

public slots:
    void updatePixmap();

protected:
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void showFrame();

    QLabel* m_pictureLabel = nullptr;
    QLabel* m_greetingLabel = nullptr;
    QLabel* m_statusLabel = nullptr;
    QTimer* m_timer = nullptr;
    int m_frame = 1;
    QString m_accountName;
    bool m_loading = false;
};
