#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class Aboutus_Dialog;
class ChangeSkin_Dialog;
class EQ_Dialog;
class News_Dialog;
class PushButton;
class QLabel;
class QMenu;
class QPushButton;
class SettingDialog;

// The 352 x 30 strip at the top of the left column: the logo and title and,
// while the window is shrunk, the four window buttons (back to the expanded
// view, menu, minimise, close). The menu button opens the player's main menu;
// a right click opens the user bar's larger menu.
class MainLeftHeaderWidget : public QWidget
{
    Q_OBJECT
public:
    explicit MainLeftHeaderWidget(QWidget* parent = nullptr);
    ~MainLeftHeaderWidget() override;

    void setButtonsVisible(bool visible);

    // The main menu, built anew for each call (owned by the header); the
    // menu button runs it.
    QMenu* buildMenu();

    QLabel* titleLabel() const { return m_title; }
    PushButton* shrinkBackButton() const { return m_shrinkBack; }
    PushButton* menuButton() const { return m_menuButton; }
    PushButton* minimiseButton() const { return m_minimise; }
    PushButton* closeButton() const { return m_close; }
    ChangeSkin_Dialog* skinChooser() const;

signals:
    void changeSkin(QString);
    void changeColorSkin(QString);
    void changeSkinOpacity(int);

public slots:
    void shink();
    void setting();
    void closeWin();
    void minWidget();
    void act_action_Setting();
    void slot_AboutUs();
    void act_action_Mini();
    void act_action_Skin();
    void act_action_EQ();
    void act_addFile();
    void act_addDir();
    void act_action_DailyRecommend();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QPushButton* m_logo;
    QLabel* m_title;
    PushButton* m_shrinkBack;
    PushButton* m_menuButton;
    PushButton* m_minimise;
    PushButton* m_close;
    QPointer<ChangeSkin_Dialog> m_skinChooser;
    QPointer<EQ_Dialog> m_eqDialog;
    QPointer<SettingDialog> m_settingDialog;
    QPointer<Aboutus_Dialog> m_aboutDialog;
    QPointer<News_Dialog> m_newsDialog;
};
