#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// Unpacks a program archive (zip) over the installation folder. An entry whose
// name is empty, absolute, starts with a drive letter or has a ".." part ("\"
// counts as a separator) is skipped, and so is a symbolic link; a target folder
// that resolves outside the root is skipped too.
//
// Every entry is first unpacked into a private folder of the update's own made
// inside the installation folder (mode 0700, a fresh random name, so the same
// file system), and the files are moved into the installation only when every
// entry unpacked: a damaged entry, or one that cannot be written, leaves the
// installation as it was. Each file is renamed over its target, so no
// half-written program file is ever seen; a link standing in a file's place is
// replaced, not written through. A file gets mode 0755 when its entry is marked
// executable (or carries no mode and replaces an executable file) and 0644
// otherwise: no entry makes a file others may write.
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

// Unpacks and installs in one call; `whole` only when every file is in place.
UnpackResult unpackArchive(const QString& archivePath, const QString& targetRoot,
                           const UnpackLimits& limits = UnpackLimits());

// The same in steps, for a caller that records the update after the files are
// in place and must put the installation back when it cannot record it.
class ArchiveInstall
{
public:
    ArchiveInstall(const QString& archivePath, const QString& targetRoot,
                   const UnpackLimits& limits = UnpackLimits());
    // Removes the private folder, with the files the installation replaced.
    ~ArchiveInstall();
    ArchiveInstall(const ArchiveInstall&) = delete;
    ArchiveInstall& operator=(const ArchiveInstall&) = delete;

    // Unpacks every entry into the private folder; the installation is not
    // touched.
    UnpackResult unpack();
    // Moves the unpacked files into the installation when unpack() was whole;
    // when one cannot be moved, everything moved is put back and false returned.
    bool install();
    // Puts back the files install() replaced and removes the files and folders
    // it added.
    void undo();

private:
    struct Staged {
        QString relative; // below the root, "/"-separated
        bool folder = false;
    };
    struct Moved {
        QString target;
        QString replaced; // where the file it replaced is kept; empty: it was new
    };
    QString m_archivePath;
    QString m_root;
    UnpackLimits m_limits;
    std::unique_ptr<QTemporaryDir> m_private;
    QList<Staged> m_staged;
    bool m_unpacked = false;
    QList<Moved> m_moved;
    QStringList m_madeFolders;
};

// Whether an entry name may be unpacked (no empty, absolute, drive or ".." name).
bool isSafeEntryName(const QString& name);
