#pragma once

// The batch download dialog: several songs in "320k" at once, from the selected
// rows of the music page ("part") or from a site page's song JSON. Openers make
// sure a member is signed in, close their previous batch dialog, create a new one
// with themselves as parent, connect the four signals like DownloadDialog's, call
// setMusicList() and show() it (not modal).

#include "downloaddialogbase.h"

class Entity_Music;
class QCheckBox;
class QLabel;
class QListWidget;

class DownloadBatchDialog : public DownloadDialogBase
{
    Q_OBJECT
public:
    explicit DownloadBatchDialog(QWidget* parent = nullptr);
    ~DownloadBatchDialog() override;

    // "part": the selected rows of PlayListManager's selected list; "all": nothing;
    // any other text: the elements of a site page's song JSON array, without the
    // enclosing brackets.
    void setMusicList(const QString& source);

    // For tests and the render tool.
    const QList<Entity_Music*>& songs() const { return m_songs; }
    QString idText() const { return m_idText; }
    QString selectedIdText() const { return m_selectedIdText; }
    QListWidget* songList() const { return m_songList; }
    QCheckBox* selectAllBox() const { return m_selectAll; }
    QList<QCheckBox*> rowBoxes() const;
    QLabel* countLabel() const { return m_countLabel; }
    QLabel* costLabel() const { return m_costLabel; }
    QLabel* balanceLabel() const { return m_balanceLabel; }

    // The song records of a page's JSON (the text between the brackets), read
    // by the page JSON reader (readPageDownloadSongs).
    static bool parseSongJson(const QString& source, QList<Entity_Music*>* songs);

public slots:
    void bntDownload_Click() override;
    void chkAll_stateChanged(int state);
    void chkSelect_stateChanged(int state);
    void handleDownloaded() override;

private:
    void updateTotals();
    void addSongRow(const Entity_DownloadInfo* info);
    void clearSongs();

    QList<Entity_Music*> m_songs;
    QString m_idText;
    QString m_selectedIdText;
    QCheckBox* m_selectAll = nullptr;
    QListWidget* m_songList = nullptr;
    QLabel* m_countLabel = nullptr;
    QLabel* m_costLabel = nullptr;
    QLabel* m_balanceLabel = nullptr;
};
