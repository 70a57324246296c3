#pragma once

#include <QMap>
#include <QString>

class PlayListItem;

// Expands a title template into the display title of a song row.
// Codes: %t name (key 0), %f file name of key 9, %F key 9, %l length,
// %if(cond,then,else) with the terms of cond joined by "&", \( and \) for
// literal parentheses. Any other "%" sequence stays as it is.
class TitleFormatter
{
public:
    explicit TitleFormatter(const QString& pattern);

    QString format(const PlayListItem* item) const;

private:
    QString parse(const QMap<int, QString>& metaData, qint64 length) const;
    QString processIfKeyWord(QString title) const;

    QString m_pattern;
};
