#pragma once

#include <QString>
#include <QWidget>

class PlayListManager;

// Stand-in for the music library page until the real one lands: the same
// constructor, members and slots the window uses, and no behaviour.
class M_Music_Widget3 : public QWidget
{
    Q_OBJECT
public:
    M_Music_Widget3(PlayListManager* manager, QWidget* parent);

    PlayListManager* playListManager;
    int cloudFolderId = -1; // cloud folder shown; -1 the newest collected songs

    void showCollectView() {}
    void showLocalList(QString) {}

public slots:
    void addMustToPlay(QString, bool) {}
    void appendMustToList(QString, bool) {}
    void addCollectMusic(QString) {}
    void handleLogined() {}
    void handleLogout() {}
    void act_Local_Create(QString, QString, QString) {}
    void slot_Sort(int) {}
    void Logined(QString) {}
    void register_button_Click() {}
};
