// The resume file of an unfinished download, as the downloaders read it (the
// ranges, checked against the layout of a few sizes, the bytes done, each
// range's state) and as the download list reads its progress. The ranges read
// must come back unchanged through the text the downloaders write.

#include "fuzzsupport.h"
#include "resumefile.h"

#include <cstdlib>
#include <limits>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzApplication();
    const QString path = resumeFilePath(fuzzFolder() + QStringLiteral("/song.tmp"));
    if (!fuzzWriteFile(path, fuzzInput(data, size)))
        abort();

    qint64 total = 0;
    qint64 received = 0;
    readResumeProgress(path, &total, &received);

    QList<RangeEntry> entries;
    if (!readResumeFile(path, &entries))
        return 0;
    resumeBytesDone(entries);
    QList<qint64> totals = {0, 1, 2, 3, 1000, std::numeric_limits<qint64>::max()};
    if (!entries.isEmpty())
        totals << entries.last().end;
    for (qint64 t : qAsConst(totals)) {
        resumeMatchesLayout(entries, t);
        for (const RangeEntry& e : qAsConst(entries)) {
            isRangeDone(e, t);
            lastByteOf(e, t);
        }
    }
    if (parseResumeText(resumeText(entries)) != entries)
        abort(); // the ranges do not survive being written and read again
    return 0;
}
