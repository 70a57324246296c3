#pragma once

#include <QWidget>

class PushButton;
class QLabel;

// The strip under the web portal: a picture band with rounded corner pieces and
// four small picture buttons that open the feedback page, the beginner's guide
// and the phone apps' pages (through the right column, its parent).
class MainRightBottomWidget : public QWidget
{
    Q_OBJECT
public:
    explicit MainRightBottomWidget(QWidget* parent = nullptr);

    PushButton* commentButton() const { return m_comment; }
    PushButton* newGuideButton() const { return m_newGuide; }
    PushButton* iphoneButton() const { return m_iphone; }
    PushButton* androidButton() const { return m_android; }
    QLabel* leftCorner() const { return m_leftCorner; }
    QLabel* rightCorner() const { return m_rightCorner; }

private:
    QLabel* m_leftCorner;
    QLabel* m_rightCorner;
    PushButton* m_comment;
    PushButton* m_newGuide;
    PushButton* m_iphone;
    PushButton* m_android;
};
