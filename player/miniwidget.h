#pragma once

#include "dropshadowdialog.h"
#include "plumo.h"

#include <QPoint>
#include <QPointer>
#include <QString>

class DownloadDialog;
struct CloudAnswer;
class MainWidget;
class MediaPlayer;
class PlayListItem;
class PushButton;
class QLabel;
class QMenu;
class QSlider;
class SigninDialog;
class SoundCore;
class TextScroller;

// The mini mode: a 450 x 29 bar at the top centre of the screen, on top of the
// other windows, while the main window is hidden. It shows the scrolling title
// and the elapsed time and offers previous, play or pause, next, a volume
// slider, cloud collect and download of the current song, a menu, a button back
// to the normal window and a close button. Its transparency is a setting of its
// own ("opacity_mini").
class MiniWidget : public DropShadowDialog
{
    Q_OBJECT
public:
    explicit MiniWidget(QWidget* parent = nullptr);
    ~MiniWidget() override;

    // The skin picture covers the whole window.
    QRegion paintedShape() const override;

    void showMenu(int x, int y);
    // Builds the bar's menu (owned by the bar) without running it.
    QMenu* buildMenu();
    void setOpacity(int percent);
    int opacity() const { return m_opacity; }

    // The background picture of a stored skin name and whether it is drawn
    // scaled (colour skins) or unscaled from its top-left corner (pictures).
    static QString backgroundFor(const QString& skinName, bool* scaled);

    QLabel* timeLabel() const { return m_timeLabel; }
    TextScroller* titleScroller() const { return m_scroller; }
    QWidget* volumeBox() const { return m_volumeBox; }
    QSlider* volumeSlider() const { return m_volumeSlider; }
    PushButton* playButton() const { return m_playButton; }
    PushButton* collectButton() const { return m_collectButton; }
    PushButton* downloadButton() const { return m_downloadButton; }
    QString playPicture() const { return m_playPicture; }
    qreal paintedOpacity() const { return m_paintedOpacity; }

signals:
    void closeMini();

public slots:
    void showWidget();
    void closeWin();
    void expend();
    void speak_button_Clicked();
    void bntLogo_Clicked();
    void setState(Plumo::State state);
    void act_Return();
    void act_Exit();
    void act_MinWindow();
    void mini_Collect_Click();
    void mini_Download_Click();
    void slot_AddCollect(QString s);
    void handleAddCollectMusic();
    void vol_ValueChanged();
    void setOpacityMode_80();
    void setOpacityMode_70();
    void setOpacityMode_60();
    void setOpacityMode_50();
    void setOpacityMode_40();
    void setOpacityMode_30();
    void setOpacityMode_20();
    void setOpacityMode_0();
    void setTime(qint64 t);
    void handleGetCollectFolderData();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    MainWidget* mainWindow() const;
    void signInPrompt();
    // The song that plays (MediaPlayer::currentSong), or null.
    const PlayListItem* currentSong() const;
    // True, after telling the user, when the current song is not the site's.
    bool refusesCurrentSong() const;
    void cloudFoldersAnswered(QObject* requester);
    void cloudAnswered(const CloudAnswer& answer);

    QLabel* m_timeLabel = nullptr;
    QLabel* m_titlePlate = nullptr;
    TextScroller* m_scroller = nullptr;
    SoundCore* m_core = nullptr;
    MediaPlayer* m_player = nullptr;
    QWidget* m_volumeBox = nullptr;
    QSlider* m_volumeSlider = nullptr;
    PushButton* m_playButton = nullptr;
    PushButton* m_collectButton = nullptr;
    PushButton* m_downloadButton = nullptr;
    QPoint m_pressPoint;
    bool m_leftHeld = false;
    QPointer<SigninDialog> m_signinDialog;
    QPointer<DownloadDialog> m_downloadDialog;
    int m_collectFolderId = 0;
    int m_collectMusicId = 0;
    int m_opacity = 0;
    QString m_playPicture;
    qreal m_paintedOpacity = 1.0;
};
