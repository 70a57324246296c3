#pragma once

// The song's comment page of the site in a skinned dialog. The page reaches the
// player through the bridge "api": it asks for the member's name and home id and
// hands over songs for the current list.

#include <QString>

#include "sitewebdialog.h"

class Comment_Dialog : public SiteWebDialog
{
    Q_OBJECT
public:
    Comment_Dialog(int musicId, QWidget* parent = nullptr);
    ~Comment_Dialog() override;

    int musicId() const { return m_musicId; }

signals:
    // A song JSON text the page handed over, unchanged.
    void transferAddMusic(QString json);

public slots:
    QString slot_loadUser(QString);
    QString slot_loadUserHomeID(QString);
    void slot_addMusicToList(QString json);
    // Publishes "api" to the page on show (the page does it at every document).
    void attachWindowObject();

private:
    int m_musicId = 0;
};
