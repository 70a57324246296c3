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
struct UnpackResult {
    int entries = 0;    // entries found in the archive
    int written = 0;    // files written and folders created
    int skipped = 0;    // entries refused as unsafe
    bool whole = false; // the archive had entries and every safe one was written
};

UnpackResult unpackArchive(const QString& archivePath, const QString& targetRoot);

// Whether an entry name may be unpacked (no empty, absolute, drive or ".." name).
bool isSafeEntryName(const QString& name);
