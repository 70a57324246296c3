#pragma once

// The picture button of the player. It draws only a picture chosen by its
// state from a family sharing one base name N: N (normal), N + "_hover",
// N + "_pressed" and N + "_selected", and reports a click itself.
//
//     auto* close = new PushButton(this);
//     close->setPicName(":/sysButton/close"); // the button takes the picture's size
//     connect(close, &QPushButton::clicked, this, &QWidget::close);

#include <QPushButton>
#include <QString>

class PushButton : public QPushButton
{
    Q_OBJECT
public:
    enum State { Normal = 0, Hover = 1, Pressed = 2, Selected = 4 };

    explicit PushButton(QWidget* parent = nullptr);
    ~PushButton() override;

    // Sets the picture family and fixes the button's size to the size of N.
    void setPicName(const QString& name);
    QString picName() const { return m_picName; }
    // A selected button shows N + "_selected" whatever the mouse does.
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    int state() const { return m_state; }
    // The resource name drawn for a state.
    QString pictureForState(int state) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int m_state = Normal;
    QString m_picName;
    bool m_selected = false;
    bool m_leftPressed = false;
};
