#pragma once

// The resume file of an unfinished download: the temporary file's path followed
// by "_mata", holding for every byte range, in order, ";" and the range text
// "index,start,end,position" (decimal, no blanks, no line break). `start` and
// `end` are the range's first and last offsets, `position` the offset of the
// next byte to fetch; a finished range has its position one past its last byte.
//
// Ranges of a file of `total` bytes (rangeLayout): [0, total/2 - 1] and
// [total/2, total]; a total below 2 has one range [0, total]. The last range is
// written with the length as its end (one past the last byte), which the server
// answers up to the last byte, so its finished position equals its end.

#include <QList>
#include <QString>
#include <QtGlobal>

struct RangeEntry {
    qint64 index = 0;
    qint64 start = 0;
    qint64 end = 0;
    qint64 position = 0;

    bool operator==(const RangeEntry& o) const
    {
        return index == o.index && start == o.start && end == o.end && position == o.position;
    }
};

// Largest resume file that is read; anything longer is not ours.
constexpr qint64 kMaxResumeFileBytes = 4096;

// "<path>_mata".
QString resumeFilePath(const QString& temporaryPath);
// "index,start,end,position".
QString rangeText(const RangeEntry& entry);
// ";<range 0>;<range 1>...".
QString resumeText(const QList<RangeEntry>& entries);

// Reads a resume text: empty parts and parts without exactly four fields are
// skipped, the valid entries are numbered from 0 in file order. `ok` turns false
// when a field of an entry is not a decimal number or is negative.
QList<RangeEntry> parseResumeText(const QString& text, bool* ok = nullptr);

// Reads the file (first word only). False when it is missing, unreadable,
// longer than kMaxResumeFileBytes, or holds a malformed entry; an empty file
// reads as true with no entries.
bool readResumeFile(const QString& path, QList<RangeEntry>* entries);
// The progress the download list shows for an unfinished download (store),
// from the same first word and parser as readResumeFile: the total is the end
// of the last range, the received count resumeBytesDone; a field that is not a
// number (or is negative) counts as 0, and a word without a range of four
// fields gives 0 and 0. False when the file is missing, unreadable, longer
// than kMaxResumeFileBytes or its word is empty, or when the sum does not fit
// 64 bits.
bool readResumeProgress(const QString& path, qint64* total, qint64* received);
// Replaces the file's content with resumeText(entries), through a temporary
// file renamed into place, so a crash leaves either the old or the new text.
// The file is readable and writable by its owner only (0600).
bool writeResumeFile(const QString& path, const QList<RangeEntry>& entries);

// The ranges of a fresh download of `total` bytes, each at its start.
QList<RangeEntry> rangeLayout(qint64 total);
// The last offset a range can receive: min(end, total - 1).
qint64 lastByteOf(const RangeEntry& entry, qint64 total);
// The position of a finished range: one past its last byte.
qint64 finishedPosition(const RangeEntry& entry, qint64 total);
// A range that needs no more bytes.
bool isRangeDone(const RangeEntry& entry, qint64 total);
// Whether `entries` can resume a download of `total` bytes: the same ranges as
// rangeLayout(total), each with its position at or after its start (a position
// beyond the finished one fetches that range again).
bool resumeMatchesLayout(const QList<RangeEntry>& entries, qint64 total);
// Bytes done as the queue shows them: the sum of position - start (the largest
// 64-bit number when the sum does not fit).
qint64 resumeBytesDone(const QList<RangeEntry>& entries);
