#pragma once

#include "pixmapwidget.h"

#include <QPointer>
#include <QString>

class AddfolderDialog;
class PlayListModel;
class PushButton;
class QLabel;
class QMenu;

// The strip over the music page's song list: the title line and one button
// whose menu holds the commands of the list on show (a local list, a recently
// played range or the cloud collection). Connections to the page go to the
// bar's parent.
class PlayListTitleBar : public PixmapWidget
{
    Q_OBJECT
public:
    explicit PlayListTitleBar(QWidget* parent = nullptr);
    ~PlayListTitleBar() override;

    QLabel* titleLabel = nullptr;
    int folderID = -1;
    QString folderName;
    QPointer<AddfolderDialog> nameDialog;

    // The menu the button opens now (the caller owns it); null on the radio and
    // download tabs.
    QMenu* menuForState();
    QMenu* buildMenu_Recent();
    QMenu* buildMenu_Live();
    QMenu* buildMenu_Collect();
    PushButton* menuButton() const { return m_menuButton; }

    // Opens the file dialog for files (or one folder) to add to the list on
    // show; `lastFolder` must outlive a dialog that answers later.
    static void addSongsToShownList(bool folder, QString* lastFolder);
    // The title line: "共 <count> 首歌曲 - <name>".
    static QString titleText(int count, const QString& name);
    // Names the list on show `name` and counts the songs of the shown list.
    void showTitle(const QString& name);
    // Writes the title again for the list on show: its count, and for a local
    // list the name its entry has now (the name last shown otherwise).
    void refreshTitle();

signals:
    // What the bar asks of its page (the page connects them): the cloud
    // collection's commands, a folder to show, a sort, and the names the name
    // dialog gave for a local list or a cloud folder.
    void collectDeleteRequested();
    void collectClearRequested();
    void collectShareRequested();
    void collectFolderRequested(int folderId);
    void sortRequested(int type);
    void localListNamed(QString folderID, QString folderName, QString actionType);
    void collectFolderNamed(QString folderID, QString folderName, QString actionType);

public slots:
    void showCurrent();
    void setModel(PlayListModel* selected, PlayListModel* previous = nullptr);
    void act_createlist();
    void act_addFile();
    void act_addDir();
    void action_Rename_Clicked();
    void action_ClearList_Clicked();
    void action_DeleteList_Clicked();
    void act_RecentTodayList();
    void act_RecentYesterdayList();
    void act_RecentThisWeekList();
    void act_RecentThisMonthList();
    void act_RecentLongTimeList();
    void act_RecentDownloadList();
    void act_RecentClearList();
    void act_Collect_Create();
    void act_Collect_Rename();
    void act_CollectMapSlot(int);

private slots:
    void updateSkin();
    void shade();
    void createMenu();
    void createMenu_Recent();
    void createMenu_Live();
    void createMenu_Collect();
    void setCollectFolderName(int folderID);

protected:
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void runMenu(QMenu* menu);
    // Opens a new name dialog (the previous one is closed and deleted); a
    // rename when oldName is not empty; the answer goes to the page's slot.
    void openNameDialog(const QString& id, const QString& oldName,
                        void (PlayListTitleBar::*named)(QString, QString, QString));
    void showRecentRange(int listId, const QString& rangeName);

    PushButton* m_menuButton = nullptr;
    QString m_lastFolder;
    QString m_titleName;
};
