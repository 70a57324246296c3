#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class PlayListModel;

// Stand-in for the painted song list until the real one lands: the same
// constructor, signals and slots; it paints the titles of its model and no
// more.
class ListWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ListWidget(QWidget* parent = nullptr);
    ~ListWidget() override;

    // Set by the owning page while it replaces the model under the view.
    bool paintSuspended = false;
    int cloudFolderId = 0;

    PlayListModel* model() const { return m_model; }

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

public slots:
    void setModel(PlayListModel* selected, PlayListModel* previous = nullptr);
    void updateList();
    void scroll(int first);
    void recenterCurrent() {}
    void updateSkin() {}
    void autoscroll() {}

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QPointer<PlayListModel> m_model;
    int m_first = 0;
};
