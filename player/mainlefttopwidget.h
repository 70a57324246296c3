#pragma once

#include "plumo.h"

#include <QString>
#include <QWidget>

class QHostInfo;

// Stand-in for the player panel until the real one lands: the same constructor,
// signals and slots, a plain 352 x 252 area and no behaviour.
class MainLeftTopWidget : public QWidget
{
    Q_OBJECT
public:
    explicit MainLeftTopWidget(QWidget* parent);

    void updatePlayModeToolTip();

signals:
    void changePlayMode(int mode);
    void sliderMoved(qint64);
    void sliderPressed();
    void sliderReleased();

public slots:
    void setTime(qint64) {}
    void setState(Plumo::State) {}
    void setDuration(qint64) {}
    void processMetaData() {}
    void processState(Plumo::State) {}
    void setProgress(int) {}
    void buffering(int) {}
    void slot_getFileSize(int) {}
    void slot_downloadedFileSize(int, int) {}
    void slot_downloadFinished() {}
    void slot_playMusic(QString) {}
    void showPosition() {}
    void updatePosition() {}
    void slot_SliderPressed() {}
    void slot_SliderReleased() {}
    void prgbarVolumn_ValueChanged() {}
    void bntNoVolumn_Click() {}
    void bntPlaySequence_Click() {}
    void bntLowMusic_Click() {}
    void bntHighMusic_Click() {}
    void bntEQ_Click() {}
    void bntDing_Click() {}
    void bntCai_Click() {}
    void handleUpdateData() {}
    void bntCollect_Click() {}
    void handleGetCollectFolderData() {}
    void slot_AddCollect(QString) {}
    void handleAddCollectMusic() {}
    void handleAddRenQiMusic() {}
    void bntComment_Click() {}
    void bntShare_Click() {}
    void bntDownload_Click() {}
    void Logined(QString) {}
    void slot_problems() {}
    void lookedUp(const QHostInfo&) {}
    void slot_quit() {}
    void downloadOlderEdition() {}
};
