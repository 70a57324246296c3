#pragma once

// The song's share page of the site in a skinned dialog.

#include <QString>

#include "sitewebdialog.h"

class Share_Dialog : public SiteWebDialog
{
    Q_OBJECT
public:
    Share_Dialog(int musicId, QString songName, QWidget* parent = nullptr);
    ~Share_Dialog() override;

    // "<urlShare>?id=<musicId>&DJname=<songName percent-encoded as UTF-8>".
    static QString shareUrl(int musicId, const QString& songName);
    int musicId() const { return m_musicId; }
    QString songName() const { return m_songName; }

private:
    int m_musicId = 0;
    QString m_songName;
};
