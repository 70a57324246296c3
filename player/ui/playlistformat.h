#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QtPlugin>

class PlayListItem;

// What a play-list format claims: its short name, file-name patterns
// (wildcards) and content types.
struct PlayListFormatProperties {
    QString shortName;
    QStringList filters;
    QStringList contentTypes;
};

// A play-list file format, provided by a plug-in of the "PlayListFormats" folder.
class PlayListFormat
{
public:
    virtual ~PlayListFormat() {}
    virtual PlayListFormatProperties properties() const = 0;
    // The entries (paths or addresses) of a play-list file's whole text.
    virtual QStringList decode(const QString& contents) = 0;
    // The text of a play-list file holding the rows in order.
    virtual QString encode(const QList<PlayListItem*>& items) = 0;
};

Q_DECLARE_INTERFACE(PlayListFormat, "PlayListFormat/1.0")
