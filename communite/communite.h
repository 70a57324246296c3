#pragma once

// The relay object of the communication library. Code that runs inside the
// player's process without linking the player (a general plug-in, say) finds
// the one relay through instance() and uses it to ask the main window to
// toggle its visibility (Event_ClickClose) or to exit (Event_ClickExitApp);
// clickHideIcon() announces that the player is exiting. Everything travels as
// ordinary signals within the process.
//
// The main window creates the relay with itself as parent, so it lives exactly
// as long as the window. A second relay while one exists ends the program.

#include "communite_export.h"

#include <QObject>

class MediaPlayer; // named only: the library never calls it

class COMMUNITE_EXPORT Communite : public QObject
{
    Q_OBJECT
public:
    Communite(QObject* parent, MediaPlayer* player);
    ~Communite() override;

    // The relay, or null before the main window made it and after it is gone.
    static Communite* instance();

    // Asks the main window to show or hide its current view.
    void Event_ClickClose();

    static Communite* m_instance;
    static MediaPlayer* m_player; // the player handed to the constructor; kept after destruction

signals:
    void clickClose();
    void clickExitApp();
    void clickHideIcon();

public slots:
    void Event_ClickExitApp();
    void Event_ClickHideIcon();
};
