/*
 * Builds the header strip and turns its clicks and menu entries into calls on the main window or
 * into dialogs. The main window is looked up among the ancestors at each use, so a header outside
 * one still works but skips those actions. Dialogs are held in guarded pointers that turn null
 * when the dialog is destroyed, and opening one first closes its predecessor. The skin chooser
 * stays open beside the window and its choices are passed on as the header's own signals, while
 * the other dialogs block until they are closed.
 */
#include "mainleftheaderwidget.h"
#include "desktopcentre.h"

#include "aboutus_dialog.h"
#include "ancestor.h"
#include "changeskin_dialog.h"
#include "entity_setting.h"
#include "eq_dialog.h"
#include "globals.h"
#include "mainleftmiddlewidget.h"
#include "mainrighttopwidget.h"
#include "mainrightwidget.h"
#include "mainwidget.h"
#include "news_dialog.h"
#include "pushbutton.h"
#include "settingdialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>

namespace
{

// Closes the dialog still held in the slot, then runs a new one modally. The slot is a reference
// to the caller's member, so it is filled before exec() and a second call made while the first
// dialog is up can find and close it. The call returns only when the new dialog has finished. The
// parent owns the dialog, and the slot merely watches it.
template <typename Dialog> void runCentred(QPointer<Dialog>& slot, QWidget* parent)
{
    if (slot)
        slot->close();
    slot = new Dialog(parent);
    centreOnDesktop(slot, parent);
    slot->exec();
}

} // namespace

MainLeftHeaderWidget::MainLeftHeaderWidget(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);

    m_title = new QLabel(tr("logo_title\u0092") + QStringLiteral(" %0%1").arg(versionText, QString()));
    m_title->setStyleSheet(QStringLiteral("color:#dfdfdf;font-size:12px;font-weight:bold;"));

    m_logo = new QPushButton;
    m_logo->setStyleSheet(QStringLiteral("border:none;background-image:url(:/sysButton/logo_header);"));
    m_logo->setFixedSize(16, 16);

    // The buttons start without a parent; setLayout() below makes the header their parent and so
    // their owner.
    m_shrinkBack = new PushButton;
    m_menuButton = new PushButton;
    m_minimise = new PushButton;
    m_close = new PushButton;
    m_shrinkBack->setPicName(QStringLiteral(":/sysButton/shink2_button"));
    m_menuButton->setPicName(QStringLiteral(":/sysButton/menu_button"));
    m_minimise->setPicName(QStringLiteral(":/sysButton/minimun_button"));
    m_close->setPicName(QStringLiteral(":/sysButton/close_button"));
    m_shrinkBack->setToolTip(QStringLiteral("还原"));
    m_menuButton->setToolTip(QStringLiteral("主菜单"));
    m_minimise->setToolTip(QStringLiteral("最小化"));
    m_close->setToolTip(QStringLiteral("关闭"));
    // An explicit hide lasts when the header itself is shown, so the buttons stay away until
    // setButtonsVisible(true).
    setButtonsVisible(false);
    connect(m_shrinkBack, &QPushButton::clicked, this, &MainLeftHeaderWidget::shink);
    connect(m_menuButton, &QPushButton::clicked, this, QOverload<>::of(&MainLeftHeaderWidget::setting));
    connect(m_close, &QPushButton::clicked, this, &MainLeftHeaderWidget::closeWin);
    connect(m_minimise, &QPushButton::clicked, this, &MainLeftHeaderWidget::minWidget);

    auto* layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addSpacing(5);
    layout->addWidget(m_logo, 0, Qt::AlignLeft);
    layout->addSpacing(5);
    layout->addWidget(m_title, 0, Qt::AlignLeft);
    layout->addStretch();
    layout->addWidget(m_shrinkBack, 0, Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(m_menuButton, 0, Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(m_minimise, 0, Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(m_close, 0, Qt::AlignLeft | Qt::AlignTop);
    setLayout(layout);
    resize(352, 30);
    setFixedHeight(30);
}

MainLeftHeaderWidget::~MainLeftHeaderWidget() = default;

ChangeSkin_Dialog* MainLeftHeaderWidget::skinChooser() const
{
    return m_skinChooser.data();
}

// The four buttons change together. Showing them before the layout has given them a parent would
// open each as a window of its own.
void MainLeftHeaderWidget::setButtonsVisible(bool visible)
{
    m_shrinkBack->setVisible(visible);
    m_menuButton->setVisible(visible);
    m_minimise->setVisible(visible);
    m_close->setVisible(visible);
}

// The buttons belong to the shrunk view, so they go before the window expands again.
void MainLeftHeaderWidget::shink()
{
    setButtonsVisible(false);
    if (MainWidget* window = ancestorOf<MainWidget>(this))
        window->clickExpend();
}

void MainLeftHeaderWidget::minWidget()
{
    if (MainWidget* window = ancestorOf<MainWidget>(this))
        window->showMinimized();
}

void MainLeftHeaderWidget::closeWin()
{
    if (MainWidget* window = ancestorOf<MainWidget>(this))
        window->commomClose();
}

void MainLeftHeaderWidget::act_action_Mini()
{
    setButtonsVisible(false);
    if (MainWidget* window = ancestorOf<MainWidget>(this))
        window->clickMini();
}

void MainLeftHeaderWidget::act_action_Setting()
{
    runCentred(m_settingDialog, this);
}

void MainLeftHeaderWidget::act_action_EQ()
{
    runCentred(m_eqDialog, this);
}

void MainLeftHeaderWidget::slot_AboutUs()
{
    runCentred(m_aboutDialog, this);
}

void MainLeftHeaderWidget::act_action_DailyRecommend()
{
    runCentred(m_newsDialog, this);
}

// Unlike the dialogs run through runCentred(), the chooser is shown without blocking, so its
// signals must be connected before it appears. They are joined to the header's signals directly,
// with no slot in between.
void MainLeftHeaderWidget::act_action_Skin()
{
    if (m_skinChooser)
        m_skinChooser->close();
    m_skinChooser = new ChangeSkin_Dialog(this);
    connect(m_skinChooser, &ChangeSkin_Dialog::skinClicked, this, &MainLeftHeaderWidget::changeSkin);
    connect(m_skinChooser, &ChangeSkin_Dialog::skinColorClicked, this,
            &MainLeftHeaderWidget::changeColorSkin);
    connect(m_skinChooser, &ChangeSkin_Dialog::skinOpacity, this, &MainLeftHeaderWidget::changeSkinOpacity);
    // Under the header strip (the chooser is a window of its own).
    m_skinChooser->move(mapToGlobal(QPoint(0, height())));
    // The flag is up only during show(), so that a selection change raised by showing the chooser
    // can be told from a choice by the user. It must be cleared again before the user can pick a
    // skin.
    m_skinChooser->ignoreSelection = true;
    m_skinChooser->show();
    m_skinChooser->ignoreSelection = false;
    m_skinChooser->setFocus(Qt::OtherFocusReason);
}

void MainLeftHeaderWidget::act_addFile()
{
    MainLeftMiddleWidget::popupAddSongs(false);
}

void MainLeftHeaderWidget::act_addDir()
{
    MainLeftMiddleWidget::popupAddSongs(true);
}

// Reads the settings at each call, so the day count and the checked play mode are those of the
// moment; currentSetting must be set by then. The menu deletes itself once closed, so a caller
// must not keep the pointer after running it. A menu that is never shown lives until the header
// goes.
QMenu* MainLeftHeaderWidget::buildMenu()
{
    MainWidget* window = ancestorOf<MainWidget>(this);
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(QStringLiteral("已使用Plumo%0天").arg(currentSetting->days));
    menu->addSeparator();
    connect(menu->addAction(QStringLiteral("显示今日推荐")), &QAction::triggered, this,
            &MainLeftHeaderWidget::act_action_DailyRecommend);
    menu->addSeparator();
    QMenu* add = menu->addMenu(QStringLiteral("添加歌曲"));
    connect(add->addAction(QStringLiteral("添加文件")), &QAction::triggered, this,
            &MainLeftHeaderWidget::act_addFile);
    connect(add->addAction(QStringLiteral("添加目录")), &QAction::triggered, this,
            &MainLeftHeaderWidget::act_addDir);
    QMenu* modes = menu->addMenu(QStringLiteral("播放模式"));
    // Each row ties a menu text to the stored play mode and the window slot that selects it. With
    // playmode 2, for instance, only the second entry is checked.
    const struct {
        const char* text;
        int mode;
        void (MainWidget::*slot)();
    } entries[] = {{"顺序播放", 1, &MainWidget::setPlayMode_Sequence},
                   {"随机播放", 2, &MainWidget::setPlayMode_Random},
                   {"单曲循环", 3, &MainWidget::setPlayMode_Single}};
    for (const auto& entry : entries) {
        QAction* action = modes->addAction(QString::fromUtf8(entry.text));
        action->setCheckable(true);
        action->setChecked(currentSetting->playmode == entry.mode);
        // Without a main window the entry is still listed with its check mark, but choosing it
        // changes no setting.
        if (window)
            connect(action, &QAction::triggered, window, entry.slot);
    }
    connect(menu->addAction(QStringLiteral("均衡器")), &QAction::triggered, this,
            &MainLeftHeaderWidget::act_action_EQ);
    connect(menu->addAction(QStringLiteral("皮肤")), &QAction::triggered, this,
            &MainLeftHeaderWidget::act_action_Skin);
    connect(menu->addAction(QStringLiteral("迷你模式")), &QAction::triggered, this,
            &MainLeftHeaderWidget::act_action_Mini);
    menu->addSeparator();
    connect(menu->addAction(QStringLiteral("关于")), &QAction::triggered, this,
            &MainLeftHeaderWidget::slot_AboutUs);
    connect(menu->addAction(QStringLiteral("设置")), &QAction::triggered, this,
            &MainLeftHeaderWidget::act_action_Setting);
    menu->addSeparator();
    connect(menu->addAction(QStringLiteral("退出")), &QAction::triggered, this,
            &MainLeftHeaderWidget::closeWin);
    return menu;
}

// The menu opens relative to the widget whose signal led here. A direct call has no sender, and a
// sender that is not a widget fails the cast; both fall back to the menu button.
void MainLeftHeaderWidget::setting()
{
    QWidget* from = qobject_cast<QWidget*>(sender());
    if (!from)
        from = m_menuButton;
    QMenu* menu = buildMenu();
    // The offset is taken from the widget's top left corner: a button at screen position (300, 10)
    // puts the menu at (180, 35). exec() blocks until the menu closes.
    menu->exec(from->mapToGlobal(QPoint(-120, 25)));
}

void MainLeftHeaderWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        // Subtracting the header's 352 pixels gives the position as seen from a right column that
        // starts where the header ends. A click at x = 100 is passed as -252, left of that
        // column's edge.
        if (MainWidget* window = ancestorOf<MainWidget>(this))
            window->rightWidget()->topWidget()->setting(event->pos().x() - 352, event->pos().y());
    }
    // The base handler ignores the press, so it travels on to the parent widget, right clicks
    // included.
    QWidget::mousePressEvent(event);
}
