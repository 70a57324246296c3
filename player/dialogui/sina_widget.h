#pragma once

// The static sign-in form of the microblog partner service "新浪微博". The
// sign-in dialog keeps one, hidden; none of its controls is connected.

#include <QWidget>

class Sina_Widget : public QWidget
{
    Q_OBJECT
public:
    explicit Sina_Widget(QWidget* parent = nullptr);
    ~Sina_Widget() override;
};
