/*
 * Turns a template into a title in three passes over one string: the template's punctuation is
 * marked, the song's values are put in, then the conditions are resolved. Marking comes first so
 * that commas, ampersands and parentheses inside a song's name are not taken for template syntax.
 */
#include "titleformatter.h"

#include "playlistitem.h"

#include <QDebug>
#include <QStringList>

TitleFormatter::TitleFormatter(const QString& pattern) : m_pattern(pattern) {}

QString TitleFormatter::format(const PlayListItem* item) const
{
    if (!item)
        return QString();
    return parse(item->metaData(), item->length());
}

QString TitleFormatter::parse(const QMap<int, QString>& metaData, qint64 length) const
{
    QString title = m_pattern;
    // Escaped parentheses are set aside before the plain ")" is marked, and come back at the end
    // of the method. With the name "A, B", the template "%if(%t,%t,none)" becomes "%if(A, B%,A,
    // B%,none%)", which still splits into three arguments.
    title.replace(QLatin1String("\\("), QLatin1String("%28"));
    title.replace(QLatin1String("\\)"), QLatin1String("%29"));
    title.replace(QLatin1String(")"), QLatin1String("%)"));
    title.replace(QLatin1String("&"), QLatin1String("%&"));
    title.replace(QLatin1String(","), QLatin1String("%,"));

    const QString path = metaData.value(PlayListItem::TagPath);
    title.replace(QLatin1String("%t"), metaData.value(PlayListItem::Name));
    title.replace(QLatin1String("%f"), path.section(QLatin1Char('/'), -1));
    title.replace(QLatin1String("%F"), path);
    QString lengthText;
    // A length of zero or less leaves the text empty, which a condition on %l counts as false.
    // 3725 seconds give 01:02:05, and 225 give 03:45.
    if (length > 0) {
        auto two = [](qint64 v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
        if (length >= 3600)
            lengthText = QStringLiteral("%1:%2:%3")
                             .arg(two(length / 3600), two((length % 3600) / 60), two(length % 60));
        else
            lengthText = QStringLiteral("%1:%2").arg(two(length / 60), two(length % 60));
    }
    title.replace(QLatin1String("%l"), lengthText);

    if (title.contains(QLatin1String("%if")))
        title = processIfKeyWord(title);
    title.replace(QLatin1String("%28"), QLatin1String("("));
    title.replace(QLatin1String("%29"), QLatin1String(")"));
    return title;
}

QString TitleFormatter::processIfKeyWord(QString title) const
{
    // Innermost first: the last "%if(" and the first "%)" after it.
    for (;;) {
        // The last "%if(" has no other one after it, so the first "%)" that follows closes it. An
        // outer condition is read on a later pass, when its inner ones are already plain text.
        const int start = title.lastIndexOf(QLatin1String("%if("));
        const int end = start < 0 ? -1 : title.indexOf(QLatin1String("%)"), start);
        if (start < 0 || end < 0) {
            qWarning("TitleFormatter: invalid title format");
            return title;
        }
        const int argsStart = start + 4;
        const QStringList args =
            title.mid(argsStart, end - argsStart).split(QLatin1String("%,"), Qt::KeepEmptyParts);
        if (args.size() < 3) {
            qWarning("TitleFormatter: invalid title format");
            return title;
        }
        bool holds = true;
        // Empty parts are kept because an empty term is what makes the condition false: "%t&%l"
        // fails for a song without a length, and a wholly empty condition fails too.
        const QStringList terms = args.at(0).split(QLatin1String("%&"), Qt::KeepEmptyParts);
        for (const QString& term : terms) {
            if (term.isEmpty())
                holds = false;
        }
        // The + 2 takes the closing "%)" along. Each pass puts a part of the expression in place
        // of the whole, so the text shrinks and the loop ends.
        title.replace(start, end + 2 - start, holds ? args.at(1) : args.at(2));
        if (!title.contains(QLatin1String("%if")))
            return title;
    }
}
