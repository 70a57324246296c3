/*
 * Turns downloaded update descriptions into usable values, without any state. A body is
 * percent-decoded and read as UTF-8, then elements are cut out by plain text search rather than by
 * an XML parser. Missing or malformed input gives an empty string or 0, not an error.
 */
#include "updatedescription.h"

namespace UpdateDescription
{

QString versionDocumentPath()
{
    return QStringLiteral("update/update-new.xml");
}

QString levelDocumentPath(int level)
{
    return QStringLiteral("update/update_%1.xml").arg(level);
}

static int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

QByteArray percentDecode(const QByteArray& body)
{
    QByteArray out;
    out.reserve(body.size());
    for (int i = 0; i < body.size(); ++i) {
        const char c = body.at(i);
        // An escape needs two more characters: "%4" at the end, like "%zz", is copied unchanged.
        if (c == '%' && i + 2 < body.size()) {
            const int hi = hexValue(body.at(i + 1));
            const int lo = hexValue(body.at(i + 2));
            if (hi >= 0 && lo >= 0) {
                // "%E7" gives 14 * 16 + 7 = 231.
                out.append(char(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        out.append(c);
    }
    return out;
}

QString decodeBody(const QByteArray& body)
{
    // Escapes are joined into bytes first, because one UTF-8 character may span several of them.
    return QString::fromUtf8(percentDecode(body));
}

// Takes the first exact match, so a tag with attributes is not found. The text comes back as it
// stands, with entities unresolved.
QString elementValue(const QString& document, const QString& element)
{
    const QString open = QLatin1Char('<') + element + QLatin1Char('>');
    const QString close = QStringLiteral("</") + element + QLatin1Char('>');
    const int start = document.indexOf(open);
    if (start < 0)
        return QString();
    const int from = start + open.size();
    const int end = document.indexOf(close, from);
    if (end < 0)
        return QString();
    return document.mid(from, end - from);
}

int readVersionNumber(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    // Text that is no number counts as version 0.
    return ok ? value : 0;
}

QStringList splitStatements(const QString& statements)
{
    QStringList out;
    const QStringList parts = statements.split(QLatin1Char(';'), Qt::KeepEmptyParts);
    for (const QString& part : parts) {
        // Blank pieces, as after a final ";", are dropped; the others keep their spaces.
        if (!part.trimmed().isEmpty())
            out << part;
    }
    return out;
}

QString megabyteText(qint64 bytes)
{
    // Integer division cuts off instead of rounding: 1572864 bytes give 150, shown as "1.5".
    const qint64 hundredths = bytes * 100 / 1048576;
    return QString::number(double(hundredths) / 100.0, 'g', 6);
}

LevelDocument readLevelDocument(const QString& document)
{
    LevelDocument doc;
    doc.statements = elementValue(document, QStringLiteral("DatabaseURL"));
    doc.archiveUrl = elementValue(document, QStringLiteral("ProgramURL"));
    doc.detail = elementValue(document, QStringLiteral("UpdateDetail"));
    doc.archiveSha256 = elementValue(document, QStringLiteral("ProgramSHA256"));
    return doc;
}

} // namespace UpdateDescription
