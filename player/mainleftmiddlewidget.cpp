/*
 * Switches one stack of pages between the local lists, the cloud collection, the radio and the
 * downloads, and carries out the local lists' menu commands. A tab click, a selection in the list
 * view and showMusicPage(1) each set the page, the tab looks and the global currentLeftTab, which
 * have to agree. Commands take their target from the current entry of the folder manager's
 * selectedPlayList() model. Clearing and deleting first stop files still loading, then change the
 * store, then empty the lists on show, so a refusal by the store leaves rows and sidebar entry in
 * place.
 */
#include "mainleftmiddlewidget.h"
#include "desktopcentre.h"

#include "addfolderdialog.h"
#include "folderitem.h"
#include "folderlistview.h"
#include "foldermanager.h"
#include "foldersmodel.h"
#include "globals.h"
#include "localdatabase.h"
#include "m_download_widget3.h"
#include "m_music_widget3.h"
#include "m_radio_widget3.h"
#include "msgbox.h"
#include "playlistmanager.h"
#include "playlistmodel.h"
#include "playlistslider.h"
#include "playlisttitlebar.h"
#include "popupwidget.h"

#include <QActionGroup>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSignalMapper>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace
{

// The two style sheets of one tab. setStyleSheet() replaces the whole sheet, so both texts repeat
// the picture rules; the gold text colour is in the chosen one alone, and going back to normal
// drops it.
struct TabLook {
    const char* chosen;
    const char* normal;
};

const TabLook kCollectLook{
    "background-image:url(:/main/m_collect_selected); background-repeat:no-repeat;color:#ffb400;",
    "background-image:url(:/main/m_collect); background-repeat:no-repeat;"};
const TabLook kRadioLook{
    "background-image:url(:/main/m_radio_selected); background-repeat:no-repeat;color:#ffb400;",
    "background-image:url(:/main/m_radio); background-repeat:no-repeat;"};
const TabLook kDownloadLook{
    "background-image:url(:/main/m_download_selected); background-repeat:no-repeat;color:#ffb400;",
    "background-image:url(:/main/m_download); background-repeat:no-repeat;"};

// The button gets no parent here: adding it to the menu column hands it to the panel, which then
// deletes it. The width of 83 matches the list view above the tabs.
QPushButton* makeTab(const QString& text, const QString& objectName)
{
    auto* button = new QPushButton;
    button->setText(text);
    button->setObjectName(objectName);
    button->setFixedWidth(83);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

MainLeftMiddleWidget::MainLeftMiddleWidget(QWidget* parent) : QWidget(parent)
{
    // The pages are made first because later steps need them: the stack takes them in,
    // refreshTitle() runs on the music page, and the sort menu connects to it.
    m_musicPage = new M_Music_Widget3(PlayListManager::instance(), this);
    m_radioPage = new M_Radio_Widget3(this);
    m_downloadPage = new M_Download_Widget3(this);

    m_stack = new QStackedWidget(this);
    // The order of these calls fixes the page numbers the tab slots use: 0 music, 1 radio, 2
    // downloads. The collection has no page of its own and shows on page 0.
    m_stack->addWidget(m_musicPage);
    m_stack->addWidget(m_radioPage);
    m_stack->addWidget(m_downloadPage);

    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(0);

    m_folderManager = new FolderManager(this);
    // The page was made before the local lists were read: its title names the
    // list on show by its entry now.
    m_musicPage->titleBarWidget()->refreshTitle();
    m_listView = new FolderListView;
    m_listView->setModel(m_folderManager->selectedPlayList());
    // The slot goes through chooseTab(), which reads the three tab buttons created further down,
    // so the selection must not change before they exist.
    connect(m_listView, &FolderListView::selectionChanged, this,
            &MainLeftMiddleWidget::bnt_GridItemList_Clicked);

    // Slider and view drive each other: moving the slider scrolls the list, and scrolling the list
    // moves the slider. The slider stays out of the layout; resizeEvent() places it over the
    // view's right edge.
    m_slider = new PlayListSlider(this);
    connect(m_slider, &PlayListSlider::sliderMoved, m_listView, &FolderListView::scroll);
    connect(m_listView, &FolderListView::positionChanged, m_slider, &PlayListSlider::setPos);
    m_listView->setFixedWidth(83);
    m_slider->setFixedWidth(10);

    m_collectButton = makeTab(QStringLiteral("我的收藏"), QStringLiteral("leftMenuCollectButton"));
    m_radioButton = makeTab(QStringLiteral("我的电台"), QStringLiteral("leftMenuRadioButton"));
    m_downloadButton = makeTab(QStringLiteral("我的下载"), QStringLiteral("leftMenuDownloadButton"));
    connect(m_collectButton, &QPushButton::clicked, this, &MainLeftMiddleWidget::bnt_Collect_Clicked);
    connect(m_radioButton, &QPushButton::clicked, this, &MainLeftMiddleWidget::bnt_Radio_Clicked);
    connect(m_downloadButton, &QPushButton::clicked, this, &MainLeftMiddleWidget::bnt_Download_Clicked);

    auto* caption = new QLabel(QStringLiteral("  我的音乐"));
    caption->setFixedSize(80, 24);
    caption->setStyleSheet(QStringLiteral("color:#aaaaaa;margin-top:5px;"));

    auto* menuColumn = new QVBoxLayout;
    menuColumn->setContentsMargins(0, 0, 0, 0);
    menuColumn->setSpacing(0);
    menuColumn->addWidget(caption);
    menuColumn->addWidget(m_listView);
    menuColumn->addWidget(m_collectButton);
    menuColumn->addWidget(m_radioButton);
    menuColumn->addWidget(m_downloadButton);

    layout->addLayout(menuColumn, 1);
    layout->addWidget(m_stack, 1);
    layout->setContentsMargins(0, 0, 0, 0);

    fillListMenu();
    update();
}

MainLeftMiddleWidget::~MainLeftMiddleWidget() = default;

AddfolderDialog* MainLeftMiddleWidget::listDialog() const
{
    return m_listDialog.data();
}

void MainLeftMiddleWidget::fillListMenu()
{
    QMenu* menu = m_listView->menu();
    if (!menu)
        return; // a view without a menu of its own offers no list commands
    menu->addAction(QStringLiteral("新建列表"), this, &MainLeftMiddleWidget::act_createlist);
    menu->addSeparator();
    QMenu* add = menu->addMenu(QStringLiteral("添加歌曲"));
    add->addAction(QStringLiteral("添加文件"), this, &MainLeftMiddleWidget::act_addFile);
    add->addAction(QStringLiteral("添加目录"), this, &MainLeftMiddleWidget::act_addDir);
    QMenu* sort = menu->addMenu(QStringLiteral("排序"));
    auto* group = new QActionGroup(sort);
    group->setExclusive(true);
    // The mapper turns the triggered action into a sort number, its index plus one: the third name
    // has index 2 and reaches slot_Sort as 3.
    auto* mapper = new QSignalMapper(this);
    const QStringList names{QStringLiteral("按歌曲名称排序"), QStringLiteral("按歌曲时间排序"),
                            QStringLiteral("按歌曲大小排序")};
    for (int i = 0; i < names.size(); ++i) {
        QAction* action = sort->addAction(names.at(i));
        action->setData(i + 1);
        group->addAction(action);
        connect(action, &QAction::triggered, mapper, QOverload<>::of(&QSignalMapper::map));
        mapper->setMapping(action, i + 1);
    }
    connect(mapper, &QSignalMapper::mappedInt, m_musicPage, &M_Music_Widget3::slot_Sort);
    menu->addSeparator();
    menu->addAction(QStringLiteral("重命名列表"), this, &MainLeftMiddleWidget::action_Rename_Clicked);
    menu->addAction(QStringLiteral("清空列表"), this, &MainLeftMiddleWidget::action_ClearList_Clicked);
    menu->addAction(QStringLiteral("删除列表"), this, &MainLeftMiddleWidget::action_DeleteList_Clicked);
}

// ---- painting and layout ---------------------------------------------------

void MainLeftMiddleWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(Qt::NoPen);
    // Black at alpha 102 of 255, which is 40 % opaque, darkens the background and leaves it
    // visible.
    painter.fillRect(QRect(0, 0, width(), height()), QColor(0, 0, 0, 102));
}

void MainLeftMiddleWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The height is cut to whole steps of 26 pixels: a view 200 high gives 200 / 26 = 7 steps and
    // a slider of 182. It starts at y 24, below the caption, and is raised because it overlaps the
    // list view, which could otherwise cover it.
    m_slider->resize(10, (m_listView->height() / 26) * 26);
    m_slider->move(74, 24);
    m_slider->raise();
}

// ---- tabs ------------------------------------------------------------------

void MainLeftMiddleWidget::chooseTab(QPushButton* chosen)
{
    const struct {
        QPushButton* button;
        const TabLook* look;
    } tabs[] = {
        {m_collectButton, &kCollectLook}, {m_radioButton, &kRadioLook}, {m_downloadButton, &kDownloadLook}};
    // With nullptr no tab matches here, and the second loop puts the tabs back to their normal
    // look; the local lists use this.
    for (const auto& tab : tabs) {
        if (tab.button == chosen) {
            chosen->setStyleSheet(QString::fromUtf8(tab.look->chosen));
            chosen->setProperty("selected", QStringLiteral("yes"));
        }
    }
    // The "selected" property stays "yes" once a tab has been chosen, so this resets the look of
    // the other tabs chosen at some time and skips those still in their first look.
    for (const auto& tab : tabs) {
        if (tab.button != chosen && tab.button->property("selected").toString() == QLatin1String("yes"))
            tab.button->setStyleSheet(QString::fromUtf8(tab.look->normal));
    }
}

void MainLeftMiddleWidget::bnt_Collect_Clicked()
{
    // Clearing comes before the switch: if the view reports it as a changed selection,
    // bnt_GridItemList_Clicked() sets page 0 and tab 0, and the lines below then put the
    // collection's values in place.
    m_folderManager->clearSelectionAndCurrent();
    m_stack->setCurrentIndex(0);
    chooseTab(m_collectButton);
    // currentLeftTab counts places, not pages: 0 the local lists, 1 the collection, 2 the radio, 3
    // the downloads. The first two share page 0 of the stack.
    currentLeftTab = 1;
    m_musicPage->showCollectView();
}

void MainLeftMiddleWidget::bnt_Radio_Clicked()
{
    m_folderManager->clearSelectionAndCurrent();
    m_stack->setCurrentIndex(1);
    chooseTab(m_radioButton);
    currentLeftTab = 2;
}

void MainLeftMiddleWidget::bnt_Download_Clicked()
{
    m_folderManager->clearSelectionAndCurrent();
    m_stack->setCurrentIndex(2);
    chooseTab(m_downloadButton);
    currentLeftTab = 3;
    m_downloadPage->refreshLists();
}

void MainLeftMiddleWidget::bnt_GridItemList_Clicked()
{
    m_stack->setCurrentIndex(0);
    chooseTab(nullptr);
    currentLeftTab = 0;
    // Without a current entry the music page is still called, with an empty name.
    FolderItem* item = m_folderManager->selectedPlayList()->currentItem();
    m_musicPage->showLocalList(item ? item->name() : QString());
}

void MainLeftMiddleWidget::showMusicPage(int mode)
{
    if (mode != 1)
        return;
    m_stack->setCurrentIndex(0);
    chooseTab(nullptr);
    currentLeftTab = 0;
}

// ---- list commands ---------------------------------------------------------

QString MainLeftMiddleWidget::menuTargetId() const
{
    FolderItem* item = m_folderManager->selectedPlayList()->currentItem();
    return item ? item->id() : QString();
}

bool MainLeftMiddleWidget::isProtectedList(const QString& id)
{
    return id == QLatin1String("1") || id == QLatin1String("-1");
}

void MainLeftMiddleWidget::openListDialog(const QString& renameId, const QString& renameName)
{
    // A dialog left from an earlier command is cut off from its receivers before it closes, so
    // closing it cannot create or rename a list.
    if (m_listDialog) {
        disconnect(m_listDialog, nullptr, nullptr, nullptr);
        m_listDialog->close();
        m_listDialog = nullptr;
    }
    m_listDialog = new AddfolderDialog(this);
    // An empty id means a new list. Both uses report to the same slot, act_Local_Create; the
    // rename target is the one difference set up here.
    if (!renameId.isEmpty())
        m_listDialog->setRenameTarget(renameId, renameName);
    connect(m_listDialog, &AddfolderDialog::bntOKclicked, m_musicPage, &M_Music_Widget3::act_Local_Create);
    centreOnDesktop(m_listDialog);
    // exec() returns after the dialog is closed, so the connection and the position have to be set
    // before it.
    m_listDialog->exec();
}

void MainLeftMiddleWidget::act_createlist()
{
    openListDialog(QString(), QString());
}

void MainLeftMiddleWidget::action_Rename_Clicked()
{
    FolderItem* item = m_folderManager->selectedPlayList()->currentItem();
    if (!item)
        return;
    if (isProtectedList(item->id())) {
        popupNotifier->showToast(QStringLiteral("默认列表和最近播放列表不能修改名称."));
        return;
    }
    openListDialog(item->id(), item->name());
}

void MainLeftMiddleWidget::action_ClearList_Clicked()
{
    FolderItem* item = m_folderManager->selectedPlayList()->currentItem();
    if (!item)
        return;
    // Read before the question is asked. Unlike renaming and deleting, clearing has no test for
    // protected ids: the default and the recently played lists may be emptied.
    const int listId = item->id().toInt();
    messageBox->setInfo(QStringLiteral("问题"), QStringLiteral("你真的要清空该歌曲列表?"),
                        QPixmap(QStringLiteral(":/sysButton/attention")), false);
    if (messageBox->exec() != QDialog::Accepted)
        return;
    // The list asked about, even if another list became current while the
    // question was open.
    if (!clearLocalList(listId))
        popupNotifier->showToast(QStringLiteral("清空列表失败."));
}

bool MainLeftMiddleWidget::clearLocalList(int listId)
{
    // Ids -1 to -6 are the recently played periods, and clearing one clears the recent plays as a
    // whole: -3 goes to clearRecentPlays(), 5 to clearFolder(database, 5).
    const bool recent = listId <= -1 && listId >= -6;
    PlayListManager* lists = PlayListManager::instance();
    // Files still being added to the list are not stored in it afterwards.
    if (lists && !recent)
        lists->stopLoadingInto(listId);
    // The store decides: on failure the lists in memory keep their rows, in step with what is
    // still stored.
    if (!(recent ? clearRecentPlays(database) : clearFolder(database, listId)))
        return false;
    if (lists)
        lists->emptyStoredList(listId);
    return true;
}

bool MainLeftMiddleWidget::deleteLocalList(const QString& id, FoldersModel* folders)
{
    PlayListManager* lists = PlayListManager::instance();
    // Files still being added to the list are not stored under its id
    // afterwards.
    if (lists)
        lists->stopLoadingInto(id.toInt());
    // Rows and entry stay until the store has let go of the list, so after a refusal the list can
    // still be chosen.
    if (!deleteFolder(database, id.toInt()))
        return false;
    if (lists)
        lists->emptyStoredList(id.toInt());
    // The sidebar model is optional; without one the store and the lists are still updated.
    if (folders)
        folders->removeEntry(id);
    return true;
}

void MainLeftMiddleWidget::action_DeleteList_Clicked()
{
    FolderItem* item = m_folderManager->selectedPlayList()->currentItem();
    if (!item)
        return;
    // A copy of the id, since the message box runs its own event loop and the item may be gone or
    // no longer current when it returns.
    const QString id = item->id();
    if (isProtectedList(id)) {
        popupNotifier->showToast(QStringLiteral("默认列表和最近播放列表不能删除."));
        return;
    }
    messageBox->setInfo(QStringLiteral("问题"), QStringLiteral("你真的要删除该歌曲列表?"),
                        QPixmap(QStringLiteral(":/sysButton/attention")), false);
    if (messageBox->exec() != QDialog::Accepted)
        return;
    // The list asked about is deleted, even if the current entry moved while
    // the question was open, and only its entry leaves the sidebar, whatever
    // else is selected there.
    if (!deleteLocalList(id, m_folderManager->currentPlayList())) {
        popupNotifier->showToast(QStringLiteral("删除列表失败."));
        return;
    }
    // The page shows the list the sidebar marks now, with its name and rows;
    // when the list deleted played, that list plays from now on.
    bnt_GridItemList_Clicked();
}

namespace
{

// The dialogs start with no folder, and the folder chosen is not remembered.
QString* freshStartFolder()
{
    // Static, so the pointer handed to addSongsToShownList() stays valid after this returns; both
    // add commands share the one string.
    static QString folder;
    return &folder;
}

} // namespace

void MainLeftMiddleWidget::popupAddSongs(bool folder)
{
    PlayListTitleBar::addSongsToShownList(folder, freshStartFolder());
}

void MainLeftMiddleWidget::act_addFile()
{
    popupAddSongs(false);
}

void MainLeftMiddleWidget::act_addDir()
{
    popupAddSongs(true);
}
