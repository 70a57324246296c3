/*
 * Builds the popup menu over the song list, carries out its commands and writes the title line. A
 * click on the button runs createMenu(), where menuForState() picks a menu from the globals
 * currentLeftTab and currentLocalListId, and runMenu() shows it modally and deletes it. Commands
 * on local lists work through the managers and MainLeftMiddleWidget, while sorting, the collection
 * commands and the answers of the name dialog leave as signals. folderID and folderName hold the
 * collection folder in use; they decide which entries are enabled and what a rename refers to.
 */
#include "playlisttitlebar.h"

#include "addfolderdialog.h"
#include "ancestor.h"
#include "desktopcentre.h"
#include "entity_folder.h"
#include "filedialog.h"
#include "folderitem.h"
#include "foldermanager.h"
#include "foldersmodel.h"
#include "globals.h"
#include "localdatabase.h"
#include "mainleftmiddlewidget.h"
#include "metadatamanager.h"
#include "msgbox.h"
#include "playlistmanager.h"
#include "playlistmodel.h"
#include "popupwidget.h"
#include "pushbutton.h"

#include <QActionGroup>
#include <QApplication>
#include <QFutureWatcher>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QtConcurrent>

namespace
{
// The notifier is a global that may be unset; the message is then dropped without a trace, so
// nothing may depend on the user having seen it.
void toast(const QString& text)
{
    if (popupNotifier)
        popupNotifier->showToast(text);
}
} // namespace

PlayListTitleBar::PlayListTitleBar(QWidget* parent) : PixmapWidget(parent)
{
    titleLabel = new QLabel(this);
    titleLabel->setObjectName(QStringLiteral("lblFolderTitle"));
    titleLabel->setStyleSheet(QStringLiteral("color:#888888;"));
    // This text stands until the first refreshTitle() replaces it with the real count and name.
    titleLabel->setText(QStringLiteral("共123首歌曲"));
    // The fixed width is the limit refreshTitle() shortens the text to. From x = 10 the label ends
    // at 210, clear of the button at 245.
    titleLabel->setFixedWidth(200);
    titleLabel->move(10, 6);

    m_menuButton = new PushButton(this);
    m_menuButton->setPicName(QStringLiteral(":/sysButton/header_menu"));
    m_menuButton->move(245, 5);
    connect(m_menuButton, &QPushButton::clicked, this, &PlayListTitleBar::createMenu);
}

PlayListTitleBar::~PlayListTitleBar() = default;

void PlayListTitleBar::showCurrent() {}

void PlayListTitleBar::setModel(PlayListModel*, PlayListModel*) {}

void PlayListTitleBar::updateSkin() {}

void PlayListTitleBar::shade() {}

void PlayListTitleBar::act_RecentDownloadList() {}

void PlayListTitleBar::act_CollectMapSlot(int) {}

// The empty mouse handlers have an effect. QWidget's own versions ignore the event so that it
// travels on to the parent, whereas an empty override leaves it accepted and it ends at the bar.
void PlayListTitleBar::mousePressEvent(QMouseEvent*) {}

void PlayListTitleBar::mouseReleaseEvent(QMouseEvent*) {}

void PlayListTitleBar::mouseDoubleClickEvent(QMouseEvent*) {}

void PlayListTitleBar::mouseMoveEvent(QMouseEvent*) {}

void PlayListTitleBar::resizeEvent(QResizeEvent*) {}

void PlayListTitleBar::paintEvent(QPaintEvent*)
{
    // The base class's painting is not called, so these two fills are all the bar itself draws.
    // Both colours are partly transparent and let what lies behind show through.
    QPainter painter(this);
    painter.setPen(Qt::NoPen);
    // The dark fill starts at x = 1 to leave the first pixel column to the lighter line drawn
    // next. It reaches one pixel past the right edge, where the widget clips it.
    painter.fillRect(QRect(1, 0, width(), height()), QColor(0, 0, 0, 130));
    painter.fillRect(QRect(0, 0, 1, height()), QColor(255, 255, 255, 25));
}

// Tab 0 has two menus, told apart by the list id: -1 to -6 are the recent plays, so -3 (yesterday)
// gives the recent menu, while an id such as 1 gives the menu of an ordinary list. Tab 1 is the
// collection. The result is a new menu on each call, and for other tabs null, which runMenu()
// accepts.
QMenu* PlayListTitleBar::menuForState()
{
    if (currentLeftTab == 0) {
        if (currentLocalListId <= -1 && currentLocalListId >= -6)
            return buildMenu_Recent();
        return buildMenu_Live();
    }
    if (currentLeftTab == 1)
        return buildMenu_Collect();
    return nullptr;
}

// Takes over the menu and deletes it after use. Without the delete each click would leave one more
// menu behind as a child of the bar, since the builders make a new one every time.
void PlayListTitleBar::runMenu(QMenu* menu)
{
    if (!menu)
        return;
    // exec() blocks until the menu closes, and the slot of the chosen action, with any dialog it
    // opens, runs before it returns. The point is in the button's own coordinates, 25 pixels below
    // its top edge.
    menu->exec(m_menuButton->mapToGlobal(QPoint(0, 25)));
    delete menu;
    update();
}

void PlayListTitleBar::createMenu()
{
    runMenu(menuForState());
}

void PlayListTitleBar::createMenu_Recent()
{
    runMenu(buildMenu_Recent());
}

void PlayListTitleBar::createMenu_Live()
{
    runMenu(buildMenu_Live());
}

void PlayListTitleBar::createMenu_Collect()
{
    runMenu(buildMenu_Collect());
}

// The enabled entries follow folderID: -1 is the initial value, with no folder chosen, and -2 is
// what setCollectFolderName() puts in for the default folder. Rename and delete are off for both,
// while clearing is off just for -1, so the default folder can be emptied but neither renamed nor
// removed.
QMenu* PlayListTitleBar::buildMenu_Collect()
{
    auto* menu = new QMenu(this);
    connect(menu->addAction(QStringLiteral("新建歌单")), &QAction::triggered, this,
            &PlayListTitleBar::act_Collect_Create);
    QAction* rename = menu->addAction(QStringLiteral("重命名歌单"));
    rename->setEnabled(folderID != -1 && folderID != -2);
    connect(rename, &QAction::triggered, this, &PlayListTitleBar::act_Collect_Rename);
    QAction* remove = menu->addAction(QStringLiteral("删除歌单"));
    remove->setEnabled(folderID != -1 && folderID != -2);
    QAction* clear = menu->addAction(QStringLiteral("清空歌单"));
    clear->setEnabled(folderID != -1);
    menu->addSeparator();
    QAction* newest = menu->addAction(QStringLiteral("最新收藏"));
    menu->addSeparator();
    connect(remove, &QAction::triggered, this, &PlayListTitleBar::collectDeleteRequested);
    connect(clear, &QAction::triggered, this, &PlayListTitleBar::collectClearRequested);
    connect(newest, &QAction::triggered, this, &PlayListTitleBar::collectShareRequested);
    // The folder list is a global pointer that may be null; the menu then holds the fixed commands
    // alone.
    if (cloudFolderList) {
        for (const Entity_Folder* folder : qAsConst(*cloudFolderList)) {
            // The id is copied out for the lambda, so the action does not need the folder object
            // when it is triggered.
            const int id = folder->id;
            // The page starts loading the folder before the bar records its name.
            connect(menu->addAction(folder->folder_name), &QAction::triggered, this, [this, id] {
                emit collectFolderRequested(id);
                setCollectFolderName(id);
            });
        }
    }
    return menu;
}

// The five ranges lead to showRecentRange() with the ids -2 to -6. The menu is a child of the bar,
// but the caller is expected to delete it after use, as runMenu() does.
QMenu* PlayListTitleBar::buildMenu_Recent()
{
    auto* menu = new QMenu(this);
    connect(menu->addAction(QStringLiteral("今天播放")), &QAction::triggered, this,
            &PlayListTitleBar::act_RecentTodayList);
    connect(menu->addAction(QStringLiteral("昨天播放")), &QAction::triggered, this,
            &PlayListTitleBar::act_RecentYesterdayList);
    connect(menu->addAction(QStringLiteral("本周播放")), &QAction::triggered, this,
            &PlayListTitleBar::act_RecentThisWeekList);
    connect(menu->addAction(QStringLiteral("本月播放")), &QAction::triggered, this,
            &PlayListTitleBar::act_RecentThisMonthList);
    connect(menu->addAction(QStringLiteral("更长时间播放")), &QAction::triggered, this,
            &PlayListTitleBar::act_RecentLongTimeList);
    menu->addSeparator();
    connect(menu->addAction(QStringLiteral("清空最近播放")), &QAction::triggered, this,
            &PlayListTitleBar::act_RecentClearList);
    return menu;
}

QMenu* PlayListTitleBar::buildMenu_Live()
{
    auto* menu = new QMenu(this);
    connect(menu->addAction(QStringLiteral("新建列表")), &QAction::triggered, this,
            &PlayListTitleBar::act_createlist);
    menu->addSeparator();
    QMenu* add = menu->addMenu(QStringLiteral("添加歌曲"));
    connect(add->addAction(QStringLiteral("添加文件")), &QAction::triggered, this,
            &PlayListTitleBar::act_addFile);
    connect(add->addAction(QStringLiteral("添加目录")), &QAction::triggered, this,
            &PlayListTitleBar::act_addDir);
    QMenu* sort = menu->addMenu(QStringLiteral("排序"));
    // The group is a child of the submenu and so goes away with the menu; nothing else has to free
    // it.
    auto* group = new QActionGroup(sort);
    group->setExclusive(true);
    const QStringList names = {QStringLiteral("按歌曲名称排序"), QStringLiteral("按歌曲时间排序"),
                               QStringLiteral("按歌曲大小排序")};
    for (int i = 0; i < names.size(); ++i) {
        QAction* action = sort->addAction(names.at(i));
        group->addAction(action);
        // Sort types count from 1 in the order of the names: 1 is the song name, 2 the time and 3
        // the size. Reordering the names therefore changes what a listener of sortRequested()
        // gets. The value is captured by copy because the loop variable is gone when the action
        // fires.
        const int type = i + 1;
        action->setData(type);
        connect(action, &QAction::triggered, this, [this, type] { emit sortRequested(type); });
    }
    menu->addSeparator();
    connect(menu->addAction(QStringLiteral("重命名列表")), &QAction::triggered, this,
            &PlayListTitleBar::action_Rename_Clicked);
    connect(menu->addAction(QStringLiteral("清空列表")), &QAction::triggered, this,
            &PlayListTitleBar::action_ClearList_Clicked);
    connect(menu->addAction(QStringLiteral("删除列表")), &QAction::triggered, this,
            &PlayListTitleBar::action_DeleteList_Clicked);
    return menu;
}

// The destination list is settled at the call, not when the dialog answers, so songs still go to
// the list that was on show even if another is selected meanwhile. A folder dialog opens at once;
// a file dialog waits for its filter text, so in that case the function returns before the dialog
// is there.
void PlayListTitleBar::addSongsToShownList(bool folder, QString* lastFolder)
{
    PlayListManager* lists = PlayListManager::instance();
    PlayListModel* shown = lists ? lists->selectedPlayList() : nullptr;
    // The last folder is not remembered between calls.
    lastFolder->clear();
    auto add = [shown](const QStringList& paths) { shown->add(paths); };
    if (folder) {
        FileDialog::popup(QApplication::activeWindow(), 3, lastFolder, shown, add, tr("Choose a directory"),
                          QString());
        return;
    }
    // The core's format tables are made at their first use (FFmpeg's tables,
    // a module load): they are asked for on the pool, and the dialog opens
    // when the answer is there.
    const QString everything = tr("All Supported Bitstreams");
    // The function is static and has no bar to lean on, so the watcher belongs to the application
    // object and frees itself in the finished handler.
    auto* watcher = new QFutureWatcher<QString>(QCoreApplication::instance());
    QPointer<PlayListModel> target(shown);
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher, target, lastFolder] {
        // Queued first so that the early return below frees the watcher too. Deletion waits for
        // the event loop, which is why watcher->result() can still be read further down.
        watcher->deleteLater();
        // The guarded pointer is null when the list was destroyed while the pool worked, or when
        // no list was shown at all. No dialog opens then.
        if (!target)
            return;
        FileDialog::popup(
            QApplication::activeWindow(), 4, lastFolder, target,
            [target](const QStringList& paths) { target->add(paths); },
            tr("Select one or more files to open"), watcher->result());
    });
    // The future is set after the finished signal is connected; the other way round, a run that
    // ends quickly could go unnoticed. The translated text was fetched beforehand and is captured
    // by copy, so the worker makes no tr() call.
    watcher->setFuture(QtConcurrent::run([everything] {
        MetaDataManager* metaData = MetaDataManager::instance();
        QStringList filters;
        // The first filter joins all name patterns: with "*.mp3" and "*.flac" it reads "All
        // Supported Bitstreams (*.mp3 *.flac)". The separate filters follow, parted by ";;", the
        // separator Qt file dialogs use.
        filters << everything + QStringLiteral(" (") + metaData->nameFilters().join(QLatin1Char(' ')) +
                       QLatin1Char(')');
        filters << metaData->filters();
        return filters.join(QStringLiteral(";;"));
    }));
}

void PlayListTitleBar::act_addFile()
{
    // The member outlives a dialog that answers later.
    addSongsToShownList(false, &m_lastFolder);
}

void PlayListTitleBar::act_addDir()
{
    addSongsToShownList(true, &m_lastFolder);
}

// `named` is one of the bar's two naming signals, so the dialog's answer is passed straight on as
// a signal and the bar stores nothing. The call blocks in exec() until the dialog closes.
void PlayListTitleBar::openNameDialog(const QString& id, const QString& oldName,
                                      void (PlayListTitleBar::*named)(QString, QString, QString))
{
    if (nameDialog) {
        // The old dialog's connections are cut before close(), so that closing it cannot send a
        // late answer to the page.
        nameDialog->disconnect();
        nameDialog->close();
        // The deletion is deferred because the old dialog may still be inside its own exec()
        // further up the call stack.
        nameDialog->deleteLater();
        nameDialog = nullptr;
    }
    nameDialog = new AddfolderDialog(this);
    if (!oldName.isEmpty())
        nameDialog->setRenameTarget(id, oldName);
    // Connected before exec(), which returns only once the dialog is closed and its answer has
    // already been given.
    connect(nameDialog, &AddfolderDialog::bntOKclicked, this, named);
    centreOnDesktop(nameDialog);
    nameDialog->exec();
}

void PlayListTitleBar::act_createlist()
{
    openNameDialog(QString(), QString(), &PlayListTitleBar::localListNamed);
}

void PlayListTitleBar::action_Rename_Clicked()
{
    FolderManager* manager = FolderManager::instance();
    // The entry comes from the sidebar's model, not from currentLocalListId. Without a manager, a
    // model or a current entry the command does nothing.
    FolderItem* entry =
        manager && manager->selectedPlayList() ? manager->selectedPlayList()->currentItem() : nullptr;
    if (!entry)
        return;
    // Entry ids are strings. As the message says, "1" is the default list and "-1" the recent
    // plays, and both keep their names.
    if (entry->id() == QLatin1String("1") || entry->id() == QLatin1String("-1")) {
        toast(QStringLiteral("默认列表和最近播放列表不能修改名称."));
        return;
    }
    openNameDialog(entry->id(), entry->name(), &PlayListTitleBar::localListNamed);
}

void PlayListTitleBar::act_Collect_Create()
{
    openNameDialog(QString(), QString(), &PlayListTitleBar::collectFolderNamed);
}

// Relies on setCollectFolderName() having filled folderID and folderName: openNameDialog() treats
// an empty old name as a creation. The menu keeps this entry disabled for -1 and -2.
void PlayListTitleBar::act_Collect_Rename()
{
    openNameDialog(QString::number(folderID), folderName, &PlayListTitleBar::collectFolderNamed);
}

// Works on the global id of the list on show, whereas rename and delete take the current entry of
// a sidebar model.
void PlayListTitleBar::action_ClearList_Clicked()
{
    if (!askQuestion(QStringLiteral("你真的要清空该歌曲列表?")))
        return;
    if (!MainLeftMiddleWidget::clearLocalList(currentLocalListId))
        toast(QStringLiteral("清空列表失败."));
}

void PlayListTitleBar::action_DeleteList_Clicked()
{
    FolderManager* manager = FolderManager::instance();
    FoldersModel* folders = manager ? manager->currentPlayList() : nullptr;
    FolderItem* entry = folders ? folders->currentItem() : nullptr;
    if (!entry)
        return;
    // The id is copied before the modal question, so the deletion uses the list that was asked
    // about and does not touch the entry again.
    const QString id = entry->id();
    if (id == QLatin1String("1") || id == QLatin1String("-1")) {
        toast(QStringLiteral("默认列表和最近播放列表不能删除."));
        return;
    }
    if (!askQuestion(QStringLiteral("你真的要删除该歌曲列表?")))
        return;
    // The list asked about is deleted, and only its entry leaves the sidebar,
    // whatever else is selected there.
    if (!MainLeftMiddleWidget::deleteLocalList(id, folders)) {
        // A failed deletion stops here, before the page is switched to another list.
        toast(QStringLiteral("删除列表失败."));
        return;
    }
    // The page shows the list the sidebar marks now, with its name and rows;
    // when the list deleted played, that list plays from now on.
    if (MainLeftMiddleWidget* panel = ancestorOf<MainLeftMiddleWidget>(this))
        panel->bnt_GridItemList_Clicked();
    else
        PlayListManager::instance()->readPlayLists();
}

// The reload comes before showTitle() because the title counts the rows the shown model has at
// that moment. The range's name has to be passed in, since no sidebar entry carries one for these
// ids.
void PlayListTitleBar::showRecentRange(int listId, const QString& rangeName)
{
    currentLocalListId = listId;
    PlayListManager::instance()->readPlayLists();
    showTitle(rangeName);
}

// titleText(12, "Rock") gives "共 12 首歌曲 - Rock". arg() fills the lowest marker first, so the count
// takes %0 and the name %1. The name goes in last, so a "%1" inside a list name is not mistaken
// for a marker.
QString PlayListTitleBar::titleText(int count, const QString& name)
{
    return QStringLiteral("共 %0 首歌曲 - %1").arg(count).arg(name);
}

// The name given here is a fallback for local lists: refreshTitle() replaces it when an entry with
// the current id exists.
void PlayListTitleBar::showTitle(const QString& name)
{
    m_titleName = name;
    refreshTitle();
}

void PlayListTitleBar::refreshTitle()
{
    // A local list is named by its entry (the recent-play ranges have none).
    FolderManager* folders = FolderManager::instance();
    if (currentLeftTab == 0 && folders && folders->selectedPlayList()) {
        // Entry ids are strings while the global is a number, so 5 has to become "5" to match.
        // With no match m_titleName keeps the name last shown.
        const QString id = QString::number(currentLocalListId);
        for (const FolderItem* entry : folders->selectedPlayList()->items()) {
            if (entry->id() == id)
                m_titleName = entry->name();
        }
    }
    PlayListManager* lists = PlayListManager::instance();
    PlayListModel* shown = lists ? lists->selectedPlayList() : nullptr;
    // A long list name ends in an ellipsis instead of being cut at the
    // label's edge.
    titleLabel->ensurePolished();
    // Without a shown list the count is 0. The label has been polished just before, so the font
    // measured below is the one its style gives.
    const QString text = titleText(shown ? shown->count() : 0, m_titleName);
    titleLabel->setText(
        titleLabel->fontMetrics().elidedText(text, Qt::ElideRight, titleLabel->contentsRect().width()));
}

// The range ids -2 to -6 used by these slots must stay within the span menuForState() checks;
// outside it the button would open the menu of an ordinary list while a range is on show.
void PlayListTitleBar::act_RecentTodayList()
{
    showRecentRange(-2, QStringLiteral("今天播放"));
}

void PlayListTitleBar::act_RecentYesterdayList()
{
    showRecentRange(-3, QStringLiteral("昨天播放"));
}

void PlayListTitleBar::act_RecentThisWeekList()
{
    showRecentRange(-4, QStringLiteral("本周播放"));
}

void PlayListTitleBar::act_RecentThisMonthList()
{
    showRecentRange(-5, QStringLiteral("本月播放"));
}

void PlayListTitleBar::act_RecentLongTimeList()
{
    showRecentRange(-6, QStringLiteral("更长时间播放"));
}

void PlayListTitleBar::act_RecentClearList()
{
    if (!askQuestion(QStringLiteral("你真的要清空该歌曲列表?")))
        return;
    // The recent plays of every period go, whichever is shown.
    if (!MainLeftMiddleWidget::clearLocalList(-1))
        toast(QStringLiteral("清空列表失败."));
}

// Records the folder now on show for the menu's enabled states and for renaming.
void PlayListTitleBar::setCollectFolderName(int id)
{
    folderID = id;
    if (cloudFolderList) {
        for (const Entity_Folder* folder : qAsConst(*cloudFolderList)) {
            if (folder->id == folderID)
                folderName = folder->folder_name;
        }
    }
    // The default folder is recognised by its name and its real id is replaced: a folder with id
    // 57 and this name leaves folderID at -2, not 57. The menu has already sent the real id with
    // collectFolderRequested() by then.
    if (folderName == QStringLiteral("默认歌单"))
        folderID = -2;
}
