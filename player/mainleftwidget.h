#pragma once

#include "sitecall.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class MainLeftHeaderWidget;
class MainLeftMiddleWidget;
class MainLeftTopWidget;
class MainWidget;
class MediaPlayer;
class PlayListManager;
class QSplitter;
class SoundCore;

// The left column of the main window, 352 pixels wide: the header strip, the
// player panel and the music panel. It is also the transport controller: play,
// replay, pause, stop, next and previous go through here, the three play modes
// are set and remembered here, and each new play starts a trim of the song
// cache folder.
class MainLeftWidget : public QWidget
{
    Q_OBJECT
public:
    explicit MainLeftWidget(QWidget* parent);
    ~MainLeftWidget() override;

    MainLeftHeaderWidget* headerWidget() const { return m_header; }
    MainLeftTopWidget* topWidget() const { return m_top; }
    MainLeftMiddleWidget* middleWidget() const { return m_middle; }
    QSplitter* splitter() const { return m_splitter; }

    // Starts the cache trim on the thread pool (checkCacheFolder).
    void startCacheCheck();
    bool isCacheCheckRunning() const { return m_cacheCheck.busy(); }

    // The cache trim itself: when the files under `folder` (subfolders
    // included) take more than the limit, the oldest files directly in
    // `folder` that the player core or the downloads wrote there are deleted
    // until more than 2% of the total is freed. Other files (a user may point
    // the cache at a folder of their own) and subfolders are never touched.
    // Returns the number of files deleted.
    static int checkCacheFolder(const QString& folder, bool autoCache, int autoCacheSize);
    // The limit in bytes: 5,144,576,000 with the automatic setting, otherwise
    // the user's size in units of 1,024,000 bytes.
    static qint64 cacheLimit(bool autoCache, int autoCacheSize);
    // Whether a file directly in the cache folder is one of the cache's own
    // (a song the core cached while playing, an unfinished download or its
    // resume file).
    static bool isCacheFile(const QString& fileName);

signals:
    void signal_logIn(QString);
    void changeSkin(QString);
    void changeColorSkin(QString);
    void changeSkinOpacity(int);

public slots:
    void play();
    void replay();
    void pause();
    void stop();
    void next();
    void previous();
    void setPlayMode_Sequence();
    void setPlayMode_Random();
    void setPlayMode_Single();
    void setPlayMode(int mode);
    void handleCheckFolder();

private:
    // Writes the play mode to the mirror and the settings row.
    void storePlayMode(int mode);

    MainLeftHeaderWidget* m_header = nullptr;
    MainLeftTopWidget* m_top = nullptr;
    MainLeftMiddleWidget* m_middle = nullptr;
    SoundCore* m_core = nullptr;
    MediaPlayer* m_player = nullptr;
    PlayListManager* m_playLists = nullptr;
    PoolCall m_cacheCheck;
    // The start's play of the last exit's row once its page joins; "播放"
    // pressed before that plays it instead.
    QMetaObject::Connection m_startWhenRead;
    QSplitter* m_splitter = nullptr;
};
