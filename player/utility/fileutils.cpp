/*
 * Wraps Qt's file classes in static helpers that report failure through return values. Most public
 * methods first turn their path into an absolute one with absolutePath(), which anchors relative
 * paths at the executable's folder, not the working directory. Whole-file writes and copies go
 * through QSaveFile, so the target changes only when the commit succeeds. Removing and counting
 * walk folders recursively and treat a link as a single entry.
 */
#include "fileutils.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>

namespace
{

// The listing that removeTree and countFiles walk: files and folders, hidden and
// system entries left out, "." and ".." skipped.
QFileInfoList listing(const QString& dirPath)
{
    return QDir(dirPath).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot);
}

// Text mode turns CR LF line ends into LF. A file that cannot be opened gives a null string, with
// no other sign of the failure.
QString readAllText(QFile& file)
{
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    QTextStream stream(&file);
    stream.setCodec("UTF-8");
    return stream.readAll();
}

// Writes the bytes to a temporary file beside `path` and renames it into place.
bool replaceFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // A short write is cancelled, which leaves the existing file at the path as it was.
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

void removeEntry(const QFileInfo& info)
{
    // A link is removed as a link; what it points to is never touched.
    if (info.isSymLink() || !info.isDir()) {
        QFile::remove(info.absoluteFilePath());
        return;
    }
    for (const QFileInfo& entry : listing(info.absoluteFilePath()))
        removeEntry(entry);
    // The entries go first because rmdir() removes only an empty folder.
    info.dir().rmdir(info.fileName());
}

// Counts files and links but not the folders themselves: a folder with two files and a sub-folder
// holding one file gives 3.
int countEntry(const QFileInfo& info)
{
    // exists() follows a link, so a link to a missing target needs the isSymLink() test to count
    // as 1. A missing path gives 0.
    if (info.isSymLink() || !info.isDir())
        return info.exists() || info.isSymLink() ? 1 : 0;
    int count = 0;
    for (const QFileInfo& entry : listing(info.absoluteFilePath()))
        count += countEntry(entry);
    return count;
}

} // namespace

QString FileUtils::appDirPath()
{
    // On Linux this entry links to the running executable. The first canonical path resolves it to
    // the real file, the second gives that file's folder.
    const QFileInfo executable(QStringLiteral("/proc/self/exe"));
    return QFileInfo(executable.canonicalFilePath()).canonicalPath();
}

QString FileUtils::absolutePath(const QString& path)
{
    if (isAbsolute(path)) {
        // "/a/b/" becomes "/a/b"; the size test keeps the root "/" from becoming empty.
        if (path.size() > 1 && (path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\'))))
            return path.left(path.size() - 1);
        return path;
    }
    return appDirPath() + QLatin1Char('/') + path;
}

bool FileUtils::exists(const QString& fileName)
{
    return pathExists(fileName);
}

bool FileUtils::pathExists(const QString& path)
{
    return QFileInfo::exists(absolutePath(path));
}

bool FileUtils::isAbsolute(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isAbsolute();
}

QString FileUtils::readText(const QString& path)
{
    QFile file(absolutePath(path));
    if (!file.exists())
        return QString();
    return readAllText(file);
}

QString FileUtils::readTextAt(const QString& path)
{
    QFile file(path);
    return readAllText(file);
}

bool FileUtils::writeText(const QString& path, const QString& text)
{
    return replaceFile(absolutePath(path), text.toUtf8());
}

QByteArray FileUtils::readBytes(const QString& path)
{
    QFile file(absolutePath(path));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    QByteArray bytes = file.readAll();
    // Callers can tell the two cases apart with isNull(): null means the file could not be opened.
    if (bytes.isNull())
        bytes = QByteArray(""); // an empty file is read, not missing
    return bytes;
}

bool FileUtils::writeBytes(const QByteArray* data, const QString& path, bool overwrite)
{
    if (!data || path.isEmpty())
        return false;
    // For "covers/a.png" the folder "covers" is made first. A bare name or a file directly under
    // the root has no folder to make.
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash > 0)
        makePath(path.left(slash));
    const QString target = absolutePath(path);
    // With overwrite off, an existing target is left alone and the call answers false.
    if (!overwrite && QFileInfo::exists(target))
        return false;
    return replaceFile(target, *data);
}

bool FileUtils::makeDir(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QString target = absolutePath(path);
    if (QFileInfo::exists(target))
        return true;
    // mkdir() makes one level only, so the parent folder must exist; makePath() also makes the
    // missing parents.
    return QDir().mkdir(target);
}

bool FileUtils::makePath(const QString& path)
{
    const QString target = absolutePath(path);
    if (QFileInfo::exists(target))
        return true;
    return QDir().mkpath(target);
}

QStringList FileUtils::fileNames(const QString& dirPath)
{
    return QDir(dirPath).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
}

bool FileUtils::copyFile(const QString& source, const QString& target)
{
    const QString from = absolutePath(source);
    const QString to = absolutePath(target);
    const QFileInfo fromInfo(from);
    if (!fromInfo.exists())
        return false;
    const QFileInfo toInfo(to);
    // Canonical paths resolve links, so copying a file onto itself or onto a link to it succeeds
    // without writing.
    if (toInfo.exists() && fromInfo.canonicalFilePath() == toInfo.canonicalFilePath())
        return true; // the same file
    if (!toInfo.exists())
        makePath(toInfo.absolutePath());

    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QSaveFile out(to);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    // Copying in 64 KB blocks keeps memory use independent of the file's size.
    char buffer[64 * 1024];
    for (;;) {
        const qint64 n = in.read(buffer, sizeof buffer);
        if (n < 0) {
            out.cancelWriting();
            return false;
        }
        if (n == 0)
            break;
        if (out.write(buffer, n) != n) {
            out.cancelWriting();
            return false;
        }
    }
    // Until this point the old target is still in place; a read or write error above leaves it
    // unchanged.
    return out.commit();
}

bool FileUtils::renameFile(const QString& oldPath, const QString& newPath)
{
    const QString from = absolutePath(oldPath);
    if (!QFileInfo::exists(from))
        return false;
    // QFile::rename() does not overwrite, so an existing target makes this false.
    return QFile::rename(from, absolutePath(newPath));
}

bool FileUtils::removeFile(const QString& path)
{
    // A file that is already gone counts as removed.
    if (!exists(path))
        return true;
    return QFile::remove(absolutePath(path));
}

void FileUtils::removeTree(const QString& path)
{
    const QFileInfo info(absolutePath(path));
    // A link to a missing target does not "exist" but is still an entry to remove, hence the
    // second test.
    if (!info.exists() && !info.isSymLink())
        return;
    removeEntry(info);
}

int FileUtils::countFiles(const QString& path)
{
    return countEntry(QFileInfo(path));
}

bool FileUtils::createFile(const QString& path, int size, bool makeFolder)
{
    if (path.isEmpty())
        return false;
    const QString target = absolutePath(path);
    const QFileInfo info(target);
    if (info.isDir())
        return false;
    if (makeFolder && !info.dir().exists())
        makePath(info.absolutePath());
    QFile file(target);
    // ReadWrite creates a missing file and does not empty an existing one. A size below 1 then
    // leaves the length alone, while a larger one cuts or extends the file to it.
    if (!file.open(QIODevice::ReadWrite))
        return false;
    if (size >= 1 && !file.resize(size)) {
        file.close();
        file.remove();
        return false;
    }
    file.close();
    return true;
}

qint64 FileUtils::fileSize(const QString& path)
{
    const QFileInfo info(absolutePath(path));
    // A missing file and an empty one both give 0.
    return info.exists() ? info.size() : 0;
}

quint64 FileUtils::dirSize(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isDir())
        return 0;
    quint64 total = 0;
    // Hidden files count here, unlike in countFiles(), and links are skipped, so a linked file's
    // size is not added.
    const QFileInfoList files = QDir(path).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo& file : files)
        total += static_cast<quint64>(file.size());
    return total;
}
