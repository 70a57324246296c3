#pragma once

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class MediaPlayer;
class PlayListModel;
class Popup_MusicDetail_Widget;
class QFontMetrics;
class QLabel;
class QMenu;
class QTimer;
class Skin;

// The painted song list of the music page (and of the finished downloads): the
// visible rows of one PlayListModel, 26 pixels apiece, with selection, hover,
// row buttons, drag reordering, the song detail card and a context menu. It
// scrolls through positionChanged(int,int)/scroll(int) with a PlayListSlider.
class ListWidget : public QWidget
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

    // "Skinned" keys of the configuration file.
    static const char* const kFontKey;         // "Skinned/pl_font", the application font
    static const char* const kShowProtocolKey; // "Skinned/pl_show_protocol", false
    static const char* const kShowNumbersKey;  // "Skinned/pl_show_numbers", true
    static const char* const kAlignNumbersKey; // "Skinned/pl_align_numbers", false

    // The buttons of a hovered row, by x.
    enum RowButton { NoButton = -1, FirstButton = 0, SecondButton = 1, ThirdButton = 2 };
    static RowButton buttonAt(int x);

    PlayListModel* model() const;
    int firstRow() const { return m_first; }
    int visibleRows() const { return m_rows; }
    // The model row at a height, or -1.
    int rowAt(int y) const;
    // The prepared (numbered, elided) titles of the visible rows.
    QStringList shownTitles() const { return m_titles; }
    QMenu* contextMenu() const { return m_menu; }
    // Builds the context menu for the current tab and selection (deleting the
    // one before); null when the list is empty or nothing is selected.
    QMenu* buildContextMenu();
    Popup_MusicDetail_Widget* detailCard() const { return m_popup; }
    bool isHoverFrameShown() const;

signals:
    void selectionChanged(int musicID);
    void positionChanged(int first, int last);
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
    void updateList();
    void scroll(int first);
    void recenterCurrent();
    void updateSkin();
    void autoscroll();

protected:
    bool event(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    void readSettings();
    void applyColors();
    bool isPagingRow(int row) const;
    bool isOnlineRow(int row) const;
    // Emits the signal of the row button under x; true when there was one.
    bool pressRowButton(int row, int x, int y);
    QString markerText(int row) const;
    void hideHoverFrame();
    void addLocalListsMenu(QMenu* menu);
    void buildDownloadsMenu(QMenu* menu);
    void buildCloudMenu(QMenu* menu);
    void buildLocalMenu(QMenu* menu);

    bool m_scrolling = false;
    int m_pressedRow = -1;
    QMenu* m_menu = nullptr;
    QPointer<PlayListModel> m_model;
    int m_rows = 0;
    int m_first = 0;
    QStringList m_titles;
    QStringList m_times;
    QStringList m_types;
    QFont m_font;
    QFontMetrics* m_metrics = nullptr;
    Skin* m_skin = nullptr;
    QColor m_normal;
    QColor m_current;
    QColor m_normalBg;
    QColor m_selectedBg;
    int m_anchorRow = -1;
    const int m_textHeight = 24;
    int m_hoveredRow = -1;
    QLabel* m_hoverFrame = nullptr;
    int m_dragDirection = 0;
    int m_prevDragY = 0;
    bool m_selectOnRelease = false;
    bool m_showProtocol = false;
    bool m_showNumbers = true;
    bool m_alignNumbers = false;
    int m_numberWidth = 0;
    MediaPlayer* m_player = nullptr;
    Popup_MusicDetail_Widget* m_popup = nullptr;
    QTimer* m_timer = nullptr;
};
