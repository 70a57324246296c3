#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class AddfolderDialog;
class FolderListView;
class FolderManager;
class FoldersModel;
class M_Download_Widget3;
class M_Music_Widget3;
class M_Radio_Widget3;
class PlayListSlider;
class QPushButton;
class QStackedWidget;

// The panel of the member's own music, the lower part of the left column: a
// narrow menu column (the caption, the local lists and the tabs for the cloud
// collection, the radio and the downloads) beside a stack of the music, radio
// and download pages. It keeps the program-wide current tab and owns the local
// lists' context menu.
class MainLeftMiddleWidget : public QWidget
{
    Q_OBJECT
public:
    explicit MainLeftMiddleWidget(QWidget* parent = nullptr);
    ~MainLeftMiddleWidget() override;

    // Mode 1: shows the music page and the normal look of the tabs, without
    // reloading the list (the music page calls it after songs were handed over).
    void showMusicPage(int mode);

    M_Music_Widget3* musicPage() const { return m_musicPage; }
    M_Radio_Widget3* radioPage() const { return m_radioPage; }
    M_Download_Widget3* downloadPage() const { return m_downloadPage; }
    QStackedWidget* pageStack() const { return m_stack; }
    FolderListView* listView() const { return m_listView; }
    PlayListSlider* slider() const { return m_slider; }
    QPushButton* collectButton() const { return m_collectButton; }
    QPushButton* radioButton() const { return m_radioButton; }
    QPushButton* downloadButton() const { return m_downloadButton; }
    AddfolderDialog* listDialog() const;

    // The id of the list the context menu acts on: the current entry of the
    // local lists model, empty when there is none.
    QString menuTargetId() const;
    // Whether a list id may be renamed or deleted ("1" the default list and
    // "-1" the recently played lists may not).
    static bool isProtectedList(const QString& id);
    // The file dialog that adds files (or a folder) to the selected play list.
    static void popupAddSongs(bool folder);
    // What "删除列表" does, from this panel's menu or the song list's title
    // bar: the local list `id` leaves the store and its entry leaves the
    // sidebar `folders`; the lists read from it lose their rows (when it
    // plays, nothing of it plays any more). False when the store refuses it.
    static bool deleteLocalList(const QString& id, FoldersModel* folders);
    // What "清空列表" does: every song leaves the local list `listId` (a
    // recently played period: the recent plays), and the lists read from it
    // lose their rows. False when the store refuses it.
    static bool clearLocalList(int listId);

signals:
    void signal_logIn(QString);

public slots:
    void bnt_GridItemList_Clicked();
    void bnt_Radio_Clicked();
    void act_createlist();
    void act_addFile();
    void act_addDir();
    void action_Rename_Clicked();
    void action_ClearList_Clicked();
    void action_DeleteList_Clicked();
    void bnt_Download_Clicked();

private slots:
    void bnt_Collect_Clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void chooseTab(QPushButton* chosen);
    void fillListMenu();
    void openListDialog(const QString& renameId, const QString& renameName);

    M_Music_Widget3* m_musicPage = nullptr;
    M_Radio_Widget3* m_radioPage = nullptr;
    M_Download_Widget3* m_downloadPage = nullptr;
    PlayListSlider* m_slider = nullptr;
    QStackedWidget* m_stack = nullptr;
    FolderManager* m_folderManager = nullptr;
    FolderListView* m_listView = nullptr;
    QPushButton* m_collectButton = nullptr;
    QPushButton* m_radioButton = nullptr;
    QPushButton* m_downloadButton = nullptr;
    QPointer<AddfolderDialog> m_listDialog;
};
