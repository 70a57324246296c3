#include "archiveunpacker.h"

#include "updaterlog.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>

#include <cstdio>
#include <limits>

bool isSafeEntryName(const QString& name)
{
    if (name.isEmpty())
        return false;
    QString n = name;
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (n.startsWith(QLatin1Char('/')))
        return false;
    if (n.size() >= 2 && n.at(1) == QLatin1Char(':'))
        return false;
    const QStringList parts = n.split(QLatin1Char('/'));
    for (const QString& part : parts) {
        if (part == QLatin1String(".."))
            return false;
        if (part.contains(QLatin1Char(':')))
            return false;
    }
    // A name made only of separators and "." names nothing.
    for (const QString& part : parts) {
        if (!part.isEmpty() && part != QLatin1String("."))
            return true;
    }
    return false;
}

namespace
{

bool isInside(const QString& canonicalRoot, const QString& canonicalPath)
{
    return canonicalPath == canonicalRoot || canonicalPath.startsWith(canonicalRoot + QLatin1Char('/'));
}

// Unix mode bits of an entry made on a Unix system; 0 when it carries none.
QFile::Permissions entryPermissions(const QuaZipFileInfo64& info)
{
    if ((info.versionCreated >> 8) != 3)
        return {};
    const quint32 mode = info.externalAttr >> 16;
    if (mode == 0)
        return {};
    return info.getPermissions();
}

enum class CopyResult { Copied, Damaged, WriteFailed };

// Copies at most `declared` bytes: an entry that inflates to more than its
// header said is damaged (and no more of it is written).
CopyResult copyEntry(QIODevice& entry, QIODevice& out, qint64 declared)
{
    constexpr qint64 kPiece = 256 * 1024;
    QByteArray piece(int(kPiece), Qt::Uninitialized);
    qint64 copied = 0;
    for (;;) {
        const qint64 got = entry.read(piece.data(), kPiece);
        if (got < 0)
            return CopyResult::Damaged;
        if (got == 0)
            return copied == declared ? CopyResult::Copied : CopyResult::Damaged;
        copied += got;
        if (copied > declared)
            return CopyResult::Damaged;
        if (out.write(piece.constData(), got) != got)
            return CopyResult::WriteFailed;
    }
}

// Whether the folder `relative` below `root` stays inside the installation
// when it is made: every part of it that exists already (a folder or a link)
// must resolve inside; the parts that do not exist yet are made below the last
// one that does. A link that leads nowhere is refused.
bool folderStaysInside(const QString& canonicalRoot, const QString& root, const QString& relative)
{
    QString path = root;
    const QStringList parts = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        if (part == QLatin1String("."))
            continue;
        path += QLatin1Char('/') + part;
        const QFileInfo info(path);
        if (info.isSymLink() && !info.exists())
            return false;
        if (!info.exists())
            return true;
        const QString canonical = info.canonicalFilePath();
        if (canonical.isEmpty() || !isInside(canonicalRoot, canonical))
            return false;
    }
    return true;
}

// The sum of the uncompressed sizes the entries declare, and their number;
// false when the central directory cannot be read.
bool declaredContents(QuaZip& zip, qint64* total, int* count)
{
    *total = 0;
    *count = 0;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFileInfo64 info;
        if (!zip.getCurrentFileInfo(&info))
            return false;
        ++*count;
        if (info.uncompressedSize > quint64(std::numeric_limits<qint64>::max() - *total))
            return false;
        *total += qint64(info.uncompressedSize);
    }
    return zip.getZipError() == UNZ_OK;
}

constexpr QFile::Permissions kExecutable =
    QFile::ExeOwner | QFile::ExeUser | QFile::ExeGroup | QFile::ExeOther;

} // namespace

UnpackResult unpackArchive(const QString& archivePath, const QString& targetRoot, const UnpackLimits& limits)
{
    UnpackResult result;
    QuaZip zip(archivePath);
    bool stopped = false;
    bool failed = false;
    const QString root = QDir(targetRoot).absolutePath();
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    if (!canonicalRoot.isEmpty() && zip.open(QuaZip::mdUnzip)) {
        // The whole archive is weighed before anything is written.
        qint64 declared = 0;
        int count = 0;
        const QStorageInfo volume(canonicalRoot);
        const qint64 room = volume.isValid() ? volume.bytesAvailable() - limits.freeSpaceMargin
                                             : std::numeric_limits<qint64>::max();
        if (!declaredContents(zip, &declared, &count) || count > limits.maxEntries ||
            declared > limits.maxUnpackedBytes || declared > room) {
            qCWarning(lcUpdater) << "archive refused:" << count << "entries declaring" << declared << "bytes";
            result.entries = count;
            result.tooLarge = true;
            zip.close();
            return result;
        }
        for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
            ++result.entries;
            QuaZipFileInfo64 info;
            if (!zip.getCurrentFileInfo(&info)) {
                failed = true;
                continue;
            }
            const QString name = info.name;
            if (!isSafeEntryName(name) || info.isSymbolicLink()) {
                qCWarning(lcUpdater) << "archive entry skipped:" << name;
                ++result.skipped;
                continue;
            }
            QString relative = name;
            relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
            const bool isFolder = relative.endsWith(QLatin1Char('/'));
            const QString target = QDir::cleanPath(root + QLatin1Char('/') + relative);
            const QString folder = isFolder ? target : QFileInfo(target).absolutePath();
            const QString relativeFolder = isFolder ? relative : relative.section(QLatin1Char('/'), 0, -2);
            if (!folderStaysInside(canonicalRoot, root, relativeFolder)) {
                qCWarning(lcUpdater) << "archive entry leads outside the installation:" << name;
                ++result.skipped;
                continue;
            }
            if (!QDir().mkpath(folder)) {
                qCWarning(lcUpdater) << "cannot create the folder" << folder;
                stopped = true;
                break;
            }
            const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
            if (canonicalFolder.isEmpty() || !isInside(canonicalRoot, canonicalFolder)) {
                qCWarning(lcUpdater) << "archive entry leads outside the installation:" << name;
                ++result.skipped;
                continue;
            }
            if (isFolder) {
                ++result.written;
                continue;
            }
            std::printf("Processing..... %s\n", name.toLocal8Bit().constData());
            std::fflush(stdout);

            QFile::Permissions permissions = entryPermissions(info);
            const QFileInfo existing(target);
            if (existing.isDir()) {
                failed = true;
                continue;
            }
            if (!permissions) {
                permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser |
                              QFile::ReadGroup | QFile::ReadOther;
                if (existing.exists() && !existing.isSymLink() && (existing.permissions() & kExecutable))
                    permissions |= existing.permissions() & kExecutable;
            }
            permissions |= QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;

            // A link in its place is replaced, never written through (it may
            // lead out of the installation).
            if (existing.isSymLink() && !QFile::remove(target)) {
                qCWarning(lcUpdater) << "cannot replace the link" << target;
                failed = true;
                continue;
            }
            QuaZipFile entry(&zip);
            if (!entry.open(QIODevice::ReadOnly)) {
                failed = true;
                continue;
            }
            QSaveFile out(target);
            out.setDirectWriteFallback(false);
            if (!out.open(QIODevice::WriteOnly)) {
                qCWarning(lcUpdater) << "cannot write" << target << out.errorString();
                failed = true;
                continue;
            }
            // Copied a piece at a time: an entry is never held whole in memory.
            const CopyResult copied = copyEntry(entry, out, qint64(info.uncompressedSize));
            entry.close();
            if (copied == CopyResult::Damaged || entry.getZipError() != UNZ_OK) {
                qCWarning(lcUpdater) << "archive entry damaged:" << name;
                out.cancelWriting();
                failed = true;
                continue;
            }
            if (copied == CopyResult::WriteFailed || !out.setPermissions(permissions) || !out.commit()) {
                qCWarning(lcUpdater) << "cannot write" << target << out.errorString();
                out.cancelWriting();
                failed = true;
                continue;
            }
            ++result.written;
        }
        zip.close();
    }
    result.whole = result.entries > 0 && !stopped && !failed && zip.getZipError() == UNZ_OK;
    qCDebug(lcUpdater) << "after unzip" << (result.written > 0 && !stopped);
    return result;
}
