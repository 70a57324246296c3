#pragma once

#include "paintedlistview.h"
#include "playlistmodel.h"

#include <QColor>
#include <QStringList>

class Popup_MusicDetail_Widget;
class QMenu;

// The painted song list of the music page (and of the finished downloads): the
// visible rows of one PlayListModel, 26 pixels apiece, with selection, hover,
// row buttons, drag reordering, the song detail card and a context menu. It
// scrolls through positionChanged(int,int)/scroll(int) with a PlayListSlider.
class ListWidget : public PaintedListView
{
    Q_OBJECT
public:
    explicit ListWidget(QWidget* parent = nullptr);
    ~ListWidget() override;

    // Set by the owning page while it replaces the model under the view.
    bool paintSuspended = false;
    // The cloud folder on show (-1 the newest songs); enables the folder
    // entries of the cloud menu.
    int cloudFolderId = 0;

    // The buttons of a hovered row, by x.
    enum RowButton { NoButton = -1, FirstButton = 0, SecondButton = 1, ThirdButton = 2 };
    static RowButton buttonAt(int x);

    PlayListModel* model() const { return static_cast<PlayListModel*>(listModel()); }
    // The prepared (numbered, elided) titles of the visible rows.
    QStringList shownTitles() const { return m_titles; }
    QMenu* contextMenu() const { return m_menu; }
    // Builds the context menu for the current tab and selection (deleting the
    // one before); null when the list is empty or nothing is selected.
    QMenu* buildContextMenu();
    Popup_MusicDetail_Widget* detailCard() const { return m_popup; }

signals:
    void selectionChanged(int musicID);
    void signal_ListCountChange();
    void signal_Collect_Clicked(int row, int x, int y);
    void signal_Move_Clicked(int row, int x, int y);
    void signal_PC_Clicked(int row);
    void signal_Download_Clicked(int row);
    void signal_Folder_Clicked(int row);
    void signal_Delete_Clicked(int row);
    void signal_DeleteCollect_Clicked(int row);
    void signal_ClickAuthor(QString homeID, QString uploadName);

    // Context menu entries.
    void signal_Act_OpenFolder();
    void signal_Act_CreateLocalList();
    void signal_Act_AddLocalCollect(QString folderId);
    void signal_Act_DeleteLocalList();
    void signal_Act_DeleteMusicFile();
    void signal_Act_RedownloadMusic();
    void signal_Act_ClearLocalList();
    void signal_Act_CreateInternetList();
    void signal_Act_AddInternetCollect(QString folderId);
    void signal_Act_DeleteInternetList();
    void signal_Act_DownloadInternetList();
    void signal_Act_RenameInternetList();
    // The cloud menu's "删除歌单", "清空歌单" and "我的歌单" entries.
    void signal_Act_DeleteCollectFolder();
    void signal_Act_ClearCollectFolder();
    void signal_Act_ShowCollectFolder(int folderId);

public slots:
    void setModel(PlayListModel* selected, PlayListModel* previous = nullptr);

protected:
    bool event(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    void prepareRows() override;
    void applyColors() override;
    void pressButtons(int row, const QPoint& pos, bool selectingPress) override;
    void showButtonUnder(int row, const QPoint& pos) override;

    bool isPagingRow(int row) const;
    bool isOnlineRow(int row) const;
    // Emits the signal of the row button under x; true when there was one.
    bool pressRowButton(int row, int x, int y);
    QString markerText(int row) const;
    void addLocalListsMenu(QMenu* menu);
    void buildDownloadsMenu(QMenu* menu);
    void buildCloudMenu(QMenu* menu);
    void buildLocalMenu(QMenu* menu);

    QMenu* m_menu = nullptr;
    QStringList m_titles;
    QStringList m_times;
    QStringList m_types;
    QColor m_normal;
    QColor m_current;
    QColor m_normalBg;
    QColor m_selectedBg;
    bool m_showProtocol = false;
    int m_numberWidth = 0;
    Popup_MusicDetail_Widget* m_popup = nullptr;
};
