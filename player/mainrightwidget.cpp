/*
 * Builds the right column as three panes in a vertical splitter and wires them together. Most
 * signals of the upper two panes are joined to signals of this widget, so the main window can
 * connect to this one object. The browser signals end here instead, in slots that act on the
 * middle pane's web view or ask that pane for its home page. The remaining slots open pages
 * through the middle pane's object or its static functions and keep no state of their own.
 */
#include "mainrightwidget.h"

#include "mainrightbottomwidget.h"
#include "mainrightmiddlewidget.h"
#include "mainrighttopwidget.h"
#include "mainwidget.h"

#include <QHBoxLayout>
#include <QSplitter>
#include <QWebPage>
#include <QWebView>

MainRightWidget::MainRightWidget(QWidget* parent) : QWidget(parent)
{
    // The layout and splitter first, so that panes made in the splitter are
    // not styled twice; the user bar and the bottom bar are made in the
    // column, which they connect to.
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    m_splitter = new QSplitter(this);
    layout->addWidget(m_splitter);
    m_splitter->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_splitter->setOrientation(Qt::Vertical);

    // While the bar is being constructed, middleWidget() and bottomWidget() still return null, so
    // its constructor must not rely on them.
    m_top = new MainRightTopWidget(this);
    connect(m_top, &MainRightTopWidget::minWidget, this, &MainRightWidget::minWidget);
    connect(m_top, &MainRightTopWidget::changeSkin, this, &MainRightWidget::changeSkin);
    connect(m_top, &MainRightTopWidget::changeColorSkin, this, &MainRightWidget::changeColorSkin);
    connect(m_top, &MainRightTopWidget::changeSkinOpacity, this, &MainRightWidget::changeSkinOpacity);
    // The four browser slots dereference m_middle, which is set further down, so these signals
    // must not arrive before that.
    connect(m_top, &MainRightTopWidget::browserLeft, this, &MainRightWidget::left_button_WebBrowser_Click);
    connect(m_top, &MainRightTopWidget::browserRight, this, &MainRightWidget::right_button_WebBrowser_Click);
    connect(m_top, &MainRightTopWidget::browserRefresh, this,
            &MainRightWidget::refresh_button_WebBrowser_Click);
    connect(m_top, &MainRightTopWidget::browserHome, this, &MainRightWidget::home_button_WebBrowser_Click);

    m_middle = new MainRightMiddleWidget(m_splitter);
    // This one goes through the addMusic slot rather than signal to signal; the text leaves
    // unchanged as transferAddMusic.
    connect(m_middle, &MainRightMiddleWidget::transferAddMusic, this, &MainRightWidget::addMusic);
    connect(m_middle, &MainRightMiddleWidget::transferAddRadio, this, &MainRightWidget::transferAddRadio);
    connect(m_middle, &MainRightMiddleWidget::transferAddMusicWithFolder, this,
            &MainRightWidget::transferAddMusicWithFolder);
    connect(m_middle, &MainRightMiddleWidget::transferAppenMusic, this, &MainRightWidget::transferAppenMusic);
    connect(m_middle, &MainRightMiddleWidget::transferAppenMusicWidhFolder, this,
            &MainRightWidget::transferAppenMusicWidhFolder);
    connect(m_middle, &MainRightMiddleWidget::transferCollectMusic, this,
            &MainRightWidget::transferCollectMusic);
    connect(m_middle, &MainRightMiddleWidget::transferCollectZuoZhe, this,
            &MainRightWidget::transferCollectZuoZhe);
    connect(m_middle, &MainRightMiddleWidget::transferCollectRadio, this,
            &MainRightWidget::transferCollectRadio);

    m_bottom = new MainRightBottomWidget(this);

    m_splitter->setContentsMargins(0, 0, 0, 0);
    // m_middle entered the splitter when it was made as its child. Adding it again moves it to the
    // end, which gives the order top, middle, bottom that the stretch indexes below count on.
    m_splitter->addWidget(m_top);
    m_splitter->addWidget(m_middle);
    m_splitter->addWidget(m_bottom);
    // With factors 0, 1, 0 extra height goes to the middle pane: a column 100 pixels taller gives
    // it those 100.
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setStretchFactor(2, 0);
    // Runs after the panes are added, since count() covers only those present: three panes give
    // handles 0 to 2. Disabled handles cannot be dragged.
    for (int i = 0; i < m_splitter->count(); ++i)
        m_splitter->handle(i)->setEnabled(false);
}

// The splitter and panes are Qt children of the column and go with it.
MainRightWidget::~MainRightWidget() = default;

void MainRightWidget::addMusic(QString musicList)
{
    emit transferAddMusic(musicList);
}

void MainRightWidget::left_button_WebBrowser_Click()
{
    // Without a web view the click does nothing. The false is the checked state, which matters
    // only for checkable actions.
    if (QWebView* view = m_middle->webView())
        view->page()->triggerAction(QWebPage::Back, false);
}

void MainRightWidget::right_button_WebBrowser_Click()
{
    if (QWebView* view = m_middle->webView())
        view->page()->triggerAction(QWebPage::Forward, false);
}

void MainRightWidget::refresh_button_WebBrowser_Click()
{
    if (QWebView* view = m_middle->webView())
        view->page()->triggerAction(QWebPage::Reload, false);
}

void MainRightWidget::home_button_WebBrowser_Click()
{
    m_middle->openHomePage();
}

void MainRightWidget::slot_ChongJi()
{
    m_middle->openPayPage();
}

void MainRightWidget::slot_BuyJinBi()
{
    m_middle->openPayCoinPage();
}

void MainRightWidget::slot_UserCenter()
{
    m_middle->openUserHomePage();
}

void MainRightWidget::slot_ExtendVip()
{
    m_middle->openExtendVipPage();
}

// This slot and those below call static functions, so they do not touch m_middle.
void MainRightWidget::slot_Special1()
{
    MainRightMiddleWidget::openSpecialPage1();
}

void MainRightWidget::slot_Special2()
{
    MainRightMiddleWidget::openSpecialPage2();
}

void MainRightWidget::slot_Special3()
{
    MainRightMiddleWidget::openSpecialPage3();
}

void MainRightWidget::slot_Special4()
{
    MainRightMiddleWidget::openSpecialPage4();
}

void MainRightWidget::slot_Special5()
{
    MainRightMiddleWidget::openSpecialPage5();
}

void MainRightWidget::slot_HelpCenter()
{
    MainRightMiddleWidget::openHelpCentrePage();
}

void MainRightWidget::slot_Comment_Button()
{
    MainRightMiddleWidget::openFeedbackPage();
}

void MainRightWidget::slot_Newguide_Button()
{
    MainRightMiddleWidget::openNewGuidePage();
}

void MainRightWidget::slot_Iphone_Button()
{
    MainRightMiddleWidget::openIphonePage();
}

// Having no parameters, such a slot also fits a button's clicked(bool): Qt drops the surplus
// argument.
void MainRightWidget::slot_Android_Button()
{
    MainRightMiddleWidget::openAndroidPage();
}
