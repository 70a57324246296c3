#pragma once

#include <QString>

// Unpacks a program archive (zip) over the installation folder. An entry whose
// name is empty, absolute, starts with a drive letter or has a ".." part ("\"
// counts as a separator) is skipped, and so is a symbolic link; a target folder
// that resolves outside the root is skipped too. Each file is written to a
// temporary name in its folder and renamed over the target, so no half-written
// program file is ever left; a link standing in a file's place is replaced, not
// written through; an entry marked executable stays executable, and
// an existing executable file keeps its bit when the entry carries no mode.
//
// Every folder an entry leads to is checked before any folder is made: each
// part of its path that exists already must resolve inside the root, so a link
// inside the installation cannot lead a new folder outside it. An archive
// whose entries declare more than the bound in all (or more than the free
// space of the target less a margin) is not unpacked at all; an entry that
// inflates beyond what it declared is damaged. Lengths are 64-bit throughout.
struct UnpackResult {
    int entries = 0;       // entries found in the archive
    int written = 0;       // files written and folders created
    int skipped = 0;       // entries refused as unsafe
    bool whole = false;    // the archive had entries and every safe one was written
    bool tooLarge = false; // refused whole: its declared contents are beyond the bounds
};

struct UnpackLimits {
    // The most the archive's entries may hold in all.
    qint64 maxUnpackedBytes = qint64(2) * 1024 * 1024 * 1024;
    // The most entries an archive may have.
    int maxEntries = 100000;
    // Free space left on the target's volume after unpacking.
    qint64 freeSpaceMargin = qint64(64) * 1024 * 1024;
};

UnpackResult unpackArchive(const QString& archivePath, const QString& targetRoot,
                           const UnpackLimits& limits = UnpackLimits());

// Whether an entry name may be unpacked (no empty, absolute, drive or ".." name).
bool isSafeEntryName(const QString& name);
