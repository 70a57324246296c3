// A play-list format for the tests: one entry per line, "#" starts a comment.

#include "playlistformat.h"
#include "playlistitem.h"

#include <QObject>

// Converts between play list items and plain text with one entry per line. What encode() writes,
// decode() can read back, since the heading line it puts first counts as a comment.
class TestListFormat : public QObject, public PlayListFormat
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "PlayListFormat/1.0")
    Q_INTERFACES(PlayListFormat)
public:
    PlayListFormatProperties properties() const override
    {
        PlayListFormatProperties properties;
        properties.shortName = QStringLiteral("tpl");
        properties.filters << QStringLiteral("*.tpl");
        properties.contentTypes << QStringLiteral("audio/x-plumo-test-list");
        return properties;
    }

    QStringList decode(const QString& contents) override
    {
        QStringList entries;
        const QStringList lines = contents.split(QLatin1Char('\n'));
        for (QString line : lines) {
            // Trimming comes before the tests, so Windows line ends vanish and an indented "  #
            // note" is still skipped.
            line = line.trimmed();
            if (!line.isEmpty() && !line.startsWith(QLatin1Char('#')))
                entries << line;
        }
        return entries;
    }

    QString encode(const QList<PlayListItem*>& items) override
    {
        // With no items the text is this heading alone, which decodes to an empty list.
        QString text = QStringLiteral("# test list\n");
        for (const PlayListItem* item : items)
            text += item->value(8) + QLatin1Char('\n');
        return text;
    }
};

#include "testformat.moc"
