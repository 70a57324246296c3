#include "resumefile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

#include <limits>

namespace
{

// The sum of position - start over the ranges; false when it does not fit 64
// bits (ranges read from a file are not negative, but their sum may not fit).
bool sumBytesDone(const QList<RangeEntry>& entries, qint64* done)
{
    *done = 0;
    for (const RangeEntry& e : entries) {
        if (__builtin_add_overflow(*done, e.position - e.start, done))
            return false;
    }
    return true;
}

// The file's first word (up to the first blank or line break), the text both
// readers parse. False when the file is missing, unreadable or longer than
// kMaxResumeFileBytes.
bool readResumeWord(const QString& path, QString* word)
{
    word->clear();
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile() || info.size() > kMaxResumeFileBytes)
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.read(kMaxResumeFileBytes + 1);
    file.close();
    if (bytes.size() > kMaxResumeFileBytes)
        return false;
    *word = QString::fromLatin1(bytes).simplified().section(QLatin1Char(' '), 0, 0);
    return true;
}

} // namespace

QString resumeFilePath(const QString& temporaryPath)
{
    return QStringLiteral("%0_mata").arg(temporaryPath);
}

QString rangeText(const RangeEntry& e)
{
    return QStringLiteral("%0,%1,%2,%3").arg(e.index).arg(e.start).arg(e.end).arg(e.position);
}

QString resumeText(const QList<RangeEntry>& entries)
{
    QString text;
    for (const RangeEntry& e : entries)
        text = QStringLiteral("%0;%1").arg(text, rangeText(e));
    return text;
}

QList<RangeEntry> parseResumeText(const QString& text, bool* ok)
{
    if (ok)
        *ok = true;
    QList<RangeEntry> entries;
    const QStringList parts = text.split(QLatin1Char(';'), Qt::KeepEmptyParts);
    for (const QString& part : parts) {
        if (part.isEmpty())
            continue;
        const QStringList fields = part.split(QLatin1Char(','), Qt::KeepEmptyParts);
        if (fields.size() != 4)
            continue;
        qint64 values[4] = {0, 0, 0, 0};
        for (int i = 0; i < 4; ++i) {
            bool number = false;
            values[i] = fields.at(i).toLongLong(&number, 10);
            if (!number || values[i] < 0) {
                values[i] = 0;
                if (ok)
                    *ok = false;
            }
        }
        RangeEntry e;
        e.index = entries.size();
        e.start = values[1];
        e.end = values[2];
        e.position = values[3];
        entries.append(e);
    }
    return entries;
}

bool readResumeFile(const QString& path, QList<RangeEntry>* entries)
{
    entries->clear();
    QString word;
    if (!readResumeWord(path, &word))
        return false;
    bool ok = true;
    *entries = parseResumeText(word, &ok);
    if (!ok)
        entries->clear();
    return ok;
}

bool writeResumeFile(const QString& path, const QList<RangeEntry>& entries)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Only the user reads what is being downloaded and from where it got.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        file.cancelWriting();
        return false;
    }
    const QByteArray text = resumeText(entries).toLatin1();
    if (file.write(text) != text.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QList<RangeEntry> rangeLayout(qint64 total)
{
    QList<RangeEntry> ranges;
    if (total <= 0)
        return ranges;
    const qint64 count = total < 2 ? 1 : 2;
    for (qint64 i = 0; i < count; ++i) {
        RangeEntry e;
        e.index = i;
        e.start = total * i / count;
        // Every range but the last ends right before the next one starts; the
        // last one is written with the length as its end.
        e.end = i + 1 < count ? total * (i + 1) / count - 1 : total;
        e.position = e.start;
        ranges.append(e);
    }
    return ranges;
}

qint64 lastByteOf(const RangeEntry& entry, qint64 total)
{
    return qMin(entry.end, total - 1);
}

qint64 finishedPosition(const RangeEntry& entry, qint64 total)
{
    return lastByteOf(entry, total) + 1;
}

bool isRangeDone(const RangeEntry& entry, qint64 total)
{
    return entry.position == finishedPosition(entry, total);
}

bool resumeMatchesLayout(const QList<RangeEntry>& entries, qint64 total)
{
    const QList<RangeEntry> layout = rangeLayout(total);
    if (layout.isEmpty() || entries.size() != layout.size())
        return false;
    for (int i = 0; i < layout.size(); ++i) {
        const RangeEntry& e = entries.at(i);
        if (e.start != layout.at(i).start || e.end != layout.at(i).end || e.position < e.start)
            return false;
    }
    return true;
}

qint64 resumeBytesDone(const QList<RangeEntry>& entries)
{
    qint64 done = 0;
    return sumBytesDone(entries, &done) ? done : std::numeric_limits<qint64>::max();
}

bool readResumeProgress(const QString& path, qint64* total, qint64* received)
{
    // The downloaders' word and parser; where a resumed download refuses a
    // malformed field, the list counts it as 0 and shows what it can.
    QString word;
    if (!readResumeWord(path, &word) || word.isEmpty())
        return false;
    const QList<RangeEntry> entries = parseResumeText(word);
    qint64 done = 0;
    if (!sumBytesDone(entries, &done))
        return false;
    *total = entries.isEmpty() ? 0 : entries.last().end;
    *received = done;
    return true;
}
