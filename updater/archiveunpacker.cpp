/*
 * Unpacks a zip in two phases. unpack() first weighs what the archive declares, then inflates each
 * accepted entry into a private folder inside the target root; install() renames the staged files
 * into place and keeps each file it replaces. m_staged carries the work from the first phase to
 * the second, while m_moved and m_madeFolders record what undo() has to take back. The private
 * folder holds both the staged and the replaced files, so undo() can work only while the
 * ArchiveInstall object lives.
 */
#include "archiveunpacker.h"

#include "updaterlog.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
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
    // Separators are unified first, so that "..\x" is split into parts and its ".." is seen below.
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (n.startsWith(QLatin1Char('/')))
        return false;
    if (n.size() >= 2 && n.at(1) == QLatin1Char(':'))
        return false;
    const QStringList parts = n.split(QLatin1Char('/'));
    for (const QString& part : parts) {
        // Only a whole part counts: "a/../b" is refused, "a..b" is an ordinary name.
        if (part == QLatin1String(".."))
            return false;
        // A colon is refused in every part, not just after a drive letter: on NTFS "docs/a:b"
        // would name a stream of the file "a".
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

// Both paths must be canonical, as this only compares text. The added slash keeps "/opt/app2" from
// counting as inside "/opt/app".
bool isInside(const QString& canonicalRoot, const QString& canonicalPath)
{
    return canonicalPath == canonicalRoot || canonicalPath.startsWith(canonicalRoot + QLatin1Char('/'));
}

// Unix mode bits of an entry made on a Unix system; 0 when it carries none.
QFile::Permissions entryPermissions(const QuaZipFileInfo64& info)
{
    // The high byte of this field names the system that made the entry; only for Unix do the upper
    // 16 bits of the external attributes hold a mode.
    if ((info.versionCreated >> 8) != 3)
        return {};
    const quint32 mode = info.externalAttr >> 16;
    if (mode == 0)
        return {};
    return info.getPermissions();
}

// Damaged puts the blame on the archive, WriteFailed on the target disk. unpack() logs them
// differently, but either one fails the update.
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
        // The end came early if fewer bytes arrived than declared: 900 of 1000 is as damaged as
        // 1100.
        if (got == 0)
            return copied == declared ? CopyResult::Copied : CopyResult::Damaged;
        copied += got;
        // Tested before the write. With 300000 declared, the first full piece of 262144 is
        // written; a second full one would make 524288 and is dropped.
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
    // For "a/b/c" with only "a" present, "a" is resolved and the walk ends at "b": nothing can
    // exist below a missing folder, so no link can lurk there. An empty path stands for the root
    // and passes.
    QString path = root;
    const QStringList parts = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        if (part == QLatin1String("."))
            continue;
        path += QLatin1Char('/') + part;
        const QFileInfo info(path);
        // This test has to come before the next one: exists() follows links, so a dangling link
        // would otherwise pass for a folder not made yet.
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
        // Compared with the room left below the maximum instead of adding first, so huge declared
        // sizes cannot wrap the sum round to a small or negative total.
        if (info.uncompressedSize > quint64(std::numeric_limits<qint64>::max() - *total))
            return false;
        *total += qint64(info.uncompressedSize);
    }
    // The loop ends on the last entry and on a read error alike; only the error code tells them
    // apart.
    return zip.getZipError() == UNZ_OK;
}

// Used as a mask as well as a value: one execute bit out of the four is enough to make a file
// count as executable.
constexpr QFile::Permissions kExecutable =
    QFile::ExeOwner | QFile::ExeUser | QFile::ExeGroup | QFile::ExeOther;

// The mode of an installed file: only its owner writes it.
QFile::Permissions installedPermissions(bool executable)
{
    // The entry's own mode decides nothing but the execute bits: 0700 and 0777 both end as 0755,
    // 0666 ends as 0644.
    QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser |
                                     QFile::WriteUser | QFile::ReadGroup | QFile::ReadOther;
    if (executable)
        permissions |= kExecutable;
    return permissions;
}

// The private folders of updates are named so; one left behind by an updater
// that was stopped half-way is removed by the next.
const QString kPrivatePrefix = QStringLiteral(".plumo-unpack-");

void removeLeftPrivateFolders(const QString& root)
{
    // The prefix starts with a dot, so on Unix these folders are listed only with QDir::Hidden.
    const QFileInfoList left = QDir(root).entryInfoList({kPrivatePrefix + QLatin1Char('*')},
                                                        QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& folder : left) {
        // A link to a folder is listed too; it is left alone so that nothing is deleted at the
        // place it points to. Each real folder with the prefix is taken as abandoned, so two
        // updates must not work on one root at a time.
        if (!folder.isSymLink())
            QDir(folder.absoluteFilePath()).removeRecursively();
    }
}

bool renamePath(const QString& from, const QString& to)
{
    // On POSIX systems rename() replaces an existing target in one step and moves a link itself,
    // not what it points to. QFile::rename() would refuse an existing target, which undo() relies
    // on replacing.
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

} // namespace

// The ArchiveInstall ends with this call and takes the replaced files with it, so the caller
// cannot undo afterwards. One who needs that uses the class directly.
UnpackResult unpackArchive(const QString& archivePath, const QString& targetRoot, const UnpackLimits& limits)
{
    ArchiveInstall install(archivePath, targetRoot, limits);
    UnpackResult result = install.unpack();
    if (result.whole && !install.install()) {
        // install() has already put everything back when it returns false, so nothing counts as
        // written.
        result.whole = false;
        result.written = 0;
    }
    return result;
}

// The root is made absolute once, so a later change of the working directory does not move the
// target. Links in it stay unresolved; the canonical form is worked out where it is needed.
ArchiveInstall::ArchiveInstall(const QString& archivePath, const QString& targetRoot,
                               const UnpackLimits& limits)
    : m_archivePath(archivePath), m_root(QDir(targetRoot).absolutePath()), m_limits(limits)
{
}

ArchiveInstall::~ArchiveInstall() = default;

// A bad entry sets `failed` and the loop goes on, so the counts and the log cover the rest of the
// archive too. Only a staging folder that cannot be made ends the loop early.
UnpackResult ArchiveInstall::unpack()
{
    UnpackResult result;
    m_staged.clear();
    m_unpacked = false;
    QuaZip zip(m_archivePath);
    bool stopped = false;
    bool failed = false;
    const QString& root = m_root;
    // Empty when the root does not exist; then the archive is not even opened and the result stays
    // at no entries, not whole.
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    if (!canonicalRoot.isEmpty() && zip.open(QuaZip::mdUnzip)) {
        // The whole archive is weighed before anything is written.
        qint64 declared = 0;
        int count = 0;
        const QStorageInfo volume(canonicalRoot);
        // With 100 MiB free and the default margin of 64 MiB, 36 MiB remain. The value turns
        // negative when less than the margin is free, which refuses even an archive that declares
        // nothing. An unknown volume sets no bound.
        const qint64 room = volume.isValid() ? volume.bytesAvailable() - m_limits.freeSpaceMargin
                                             : std::numeric_limits<qint64>::max();
        // An unreadable central directory leaves by the same way as an archive over a bound, so
        // tooLarge is set for both.
        if (!declaredContents(zip, &declared, &count) || count > m_limits.maxEntries ||
            declared > m_limits.maxUnpackedBytes || declared > room) {
            qCWarning(lcUpdater) << "archive refused:" << count << "entries declaring" << declared << "bytes";
            result.entries = count;
            result.tooLarge = true;
            zip.close();
            return result;
        }
        // The private folder is made inside the installation, so every move
        // into place is a rename on one file system.
        removeLeftPrivateFolders(root);
        // Made after the clean-up, which matches the same prefix and would delete it.
        m_private.reset(
            new QTemporaryDir(root + QLatin1Char('/') + kPrivatePrefix + QStringLiteral("XXXXXX")));
        if (!m_private->isValid()) {
            qCWarning(lcUpdater) << "cannot make a folder to unpack into in" << root;
            m_private.reset();
            zip.close();
            return result;
        }
        const QString privateRoot = m_private->path();
        const QString privateName = QFileInfo(privateRoot).fileName();
        // Keeps a repeated name to one row in m_staged. The later entry overwrites the staged
        // file, but a second row would make install() look for a file it has already moved away.
        QSet<QString> stagedNames;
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
                // A skipped entry is counted but is no failure: the archive can still come out
                // whole without it.
                ++result.skipped;
                continue;
            }
            QString relative = name;
            relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
            // Read before cleanPath(), which drops the trailing slash that marks a folder.
            // cleanPath() turns "./bin//app" into "bin/app", so different spellings of a path
            // share one name.
            const bool isFolder = relative.endsWith(QLatin1Char('/'));
            relative = QDir::cleanPath(relative);
            // Such an entry would land in the private folder itself, among the staged and replaced
            // files.
            if (relative.section(QLatin1Char('/'), 0, 0) == privateName) {
                qCWarning(lcUpdater) << "archive entry skipped:" << name;
                ++result.skipped;
                continue;
            }
            // Where it will land is checked in the installation itself.
            const QString target = root + QLatin1Char('/') + relative;
            // "bin/lib/a.so" gives "bin/lib"; a file directly in the root gives an empty string,
            // which stands for the root.
            const QString relativeFolder = isFolder ? relative : relative.section(QLatin1Char('/'), 0, -2);
            if (!folderStaysInside(canonicalRoot, root, relativeFolder)) {
                qCWarning(lcUpdater) << "archive entry leads outside the installation:" << name;
                ++result.skipped;
                continue;
            }
            const QString staged = privateRoot + QLatin1Char('/') + relative;
            const QString stagedFolder = isFolder ? staged : QFileInfo(staged).absolutePath();
            // A zip need not list its folders, so the parents of a file are made here whether or
            // not they had entries.
            if (!QDir().mkpath(stagedFolder)) {
                qCWarning(lcUpdater) << "cannot create the folder" << relativeFolder;
                stopped = true;
                break;
            }
            if (isFolder) {
                if (!stagedNames.contains(relative)) {
                    stagedNames.insert(relative);
                    m_staged.append(Staged{relative, true});
                }
                ++result.written;
                continue;
            }
            std::printf("Processing..... %s\n", name.toLocal8Bit().constData());
            // Standard output is usually buffered in blocks when it goes to a pipe; without the
            // flush the lines would reach a reader late and in bulk.
            std::fflush(stdout);

            const QFileInfo existing(target);
            // A file cannot take the place of a folder, be it one in the installation or one
            // staged by an earlier entry, such as "data/" followed by "data". This fails the whole
            // update.
            if (existing.isDir() || QFileInfo(staged).isDir()) {
                failed = true;
                continue;
            }
            QFile::Permissions permissions = entryPermissions(info);
            bool executable = bool(permissions & kExecutable);
            // Without a recorded mode the file in place decides. A link is left out because
            // permissions() would report on the file it points to.
            if (!permissions)
                executable =
                    existing.exists() && !existing.isSymLink() && (existing.permissions() & kExecutable);

            QuaZipFile entry(&zip);
            if (!entry.open(QIODevice::ReadOnly)) {
                failed = true;
                continue;
            }
            QFile out(staged);
            if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                qCWarning(lcUpdater) << "cannot write" << staged << out.errorString();
                failed = true;
                continue;
            }
            // Copied a piece at a time: an entry is never held whole in memory.
            const CopyResult copied = copyEntry(entry, out, qint64(info.uncompressedSize));
            // Closed before the error is read, because the checksum of a fully read entry is
            // compared on closing.
            entry.close();
            if (copied == CopyResult::Damaged || entry.getZipError() != UNZ_OK) {
                qCWarning(lcUpdater) << "archive entry damaged:" << name;
                failed = true;
                continue;
            }
            // Closing flushes the buffer, so a full disk may show only now; the error is therefore
            // read after it.
            out.close();
            if (copied == CopyResult::WriteFailed || out.error() != QFileDevice::NoError ||
                !out.setPermissions(installedPermissions(executable))) {
                qCWarning(lcUpdater) << "cannot write" << staged << out.errorString();
                failed = true;
                continue;
            }
            if (!stagedNames.contains(relative)) {
                stagedNames.insert(relative);
                m_staged.append(Staged{relative, false});
            }
            ++result.written;
        }
        zip.close();
    }
    // Skipped entries do not count against the result, but an archive without entries is never
    // whole.
    result.whole = result.entries > 0 && !stopped && !failed && zip.getZipError() == UNZ_OK;
    m_unpacked = result.whole;
    // Resetting the pointer deletes the folder with all that was staged.
    if (!m_unpacked)
        m_private.reset();
    qCDebug(lcUpdater) << "after unzip" << (result.written > 0 && !stopped);
    return result;
}

bool ArchiveInstall::install()
{
    if (!m_unpacked || !m_private)
        return false;
    // Cleared on entry, since the moves use up the staged files: each install() needs an unpack()
    // of its own.
    m_unpacked = false;
    const QString canonicalRoot = QFileInfo(m_root).canonicalFilePath();
    const QString privateRoot = m_private->path();
    // Lies in the private folder and so on the same file system, which lets files be put aside and
    // back by renaming.
    const QString replacedRoot = privateRoot + QStringLiteral("/.replaced");
    if (canonicalRoot.isEmpty() || !QDir().mkdir(replacedRoot)) {
        qCWarning(lcUpdater) << "cannot make a folder for the replaced files in" << privateRoot;
        return false;
    }
    // Makes the missing folders of `relative` one by one, so undo() can take
    // back exactly those.
    const auto makeFolders = [&](const QString& relative) {
        // unpack() checked this already, but the installation may have changed in between.
        if (!folderStaysInside(canonicalRoot, m_root, relative))
            return false;
        QString path = m_root;
        const QStringList parts = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        for (const QString& part : parts) {
            path += QLatin1Char('/') + part;
            const QFileInfo info(path);
            if (info.isDir())
                continue;
            // A file or a dangling link in the way is a failure, not something to replace.
            if (info.exists() || info.isSymLink() || !QDir().mkdir(path))
                return false;
            // Parents are recorded before their children, and folders made before a failure stay
            // on the list for undo().
            m_madeFolders.append(path);
        }
        const QString canonical = QFileInfo(path).canonicalFilePath();
        return !canonical.isEmpty() && isInside(canonicalRoot, canonical);
    };
    int replacedCount = 0;
    for (const Staged& staged : qAsConst(m_staged)) {
        const QString relativeFolder = staged.folder ? staged.relative
                                                     : (staged.relative.contains(QLatin1Char('/'))
                                                            ? staged.relative.section(QLatin1Char('/'), 0, -2)
                                                            : QString());
        if (!makeFolders(relativeFolder)) {
            qCWarning(lcUpdater) << "cannot create the folder" << relativeFolder;
            undo();
            return false;
        }
        if (staged.folder)
            continue;
        const QString target = m_root + QLatin1Char('/') + staged.relative;
        const QFileInfo existing(target);
        Moved moved{target, QString()};
        // exists() is false for a dangling link, so links are asked about separately.
        if (existing.exists() || existing.isSymLink()) {
            // The file in place is kept until the update is recorded; a link
            // is kept as a link, never followed.
            moved.replaced = replacedRoot + QLatin1Char('/') + QString::number(replacedCount++);
            // Without the folder test a whole folder would be moved aside for one file. Replaced
            // files are numbered because equal names from different folders would collide in the
            // one folder.
            if (existing.isDir() || !renamePath(target, moved.replaced)) {
                qCWarning(lcUpdater) << "cannot replace" << target;
                undo();
                return false;
            }
        }
        if (!renamePath(privateRoot + QLatin1Char('/') + staged.relative, target)) {
            qCWarning(lcUpdater) << "cannot move the new file to" << target;
            // This file is not in m_moved yet, so undo() would not know of it and it has to be put
            // back here.
            if (!moved.replaced.isEmpty())
                renamePath(moved.replaced, target);
            undo();
            return false;
        }
        // Recorded only once the new file is in place, so undo() deals with finished moves alone.
        m_moved.append(moved);
    }
    return true;
}

void ArchiveInstall::undo()
{
    for (int i = m_moved.size() - 1; i >= 0; --i) {
        const Moved& moved = m_moved.at(i);
        // An empty `replaced` means the file was new and is deleted; otherwise the old file is
        // renamed over the new one.
        if (moved.replaced.isEmpty())
            QFile::remove(moved.target);
        else if (!renamePath(moved.replaced, moved.target))
            qCWarning(lcUpdater) << "cannot put back" << moved.target;
    }
    m_moved.clear();
    // Backwards, so "a/b" goes before "a". rmdir() removes only empty folders, so one that has
    // gained other contents stays.
    for (int i = m_madeFolders.size() - 1; i >= 0; --i)
        QDir().rmdir(m_madeFolders.at(i));
    m_madeFolders.clear();
}
