#include "finishedfile.h"

#include "downloadlog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <memory>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FinishedFile
{

namespace
{

// Free names tried before the move gives up.
const int kMaxNumbered = 1000;
const qint64 kCopyBlockBytes = 1024 * 1024;

int encodedSize(const QString& text)
{
    return QFile::encodeName(text).size();
}

// The name part and the extension (with its dot) of a file name; a name that
// starts with its only dot has no extension.
void splitName(const QString& name, QString* base, QString* extension)
{
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    *base = dot > 0 ? name.left(dot) : name;
    *extension = dot > 0 ? name.mid(dot) : QString();
}

// `base` shortened, whole characters at a time, until base + tail fits.
QString fitParts(QString base, const QString& tail, int maxBytes)
{
    while (!base.isEmpty() && encodedSize(base + tail) > maxBytes) {
        base.chop(1);
        if (!base.isEmpty() && base.at(base.size() - 1).isHighSurrogate())
            base.chop(1);
    }
    if (base.isEmpty())
        base = QStringLiteral("_");
    return base + tail;
}

bool sameBytes(const QString& a, const QString& b)
{
    QFile fa(a);
    QFile fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly) || fa.size() != fb.size())
        return false;
    for (;;) {
        const QByteArray x = fa.read(kCopyBlockBytes);
        const QByteArray y = fb.read(kCopyBlockBytes);
        if (x != y)
            return false;
        if (x.isEmpty())
            return fa.error() == QFileDevice::NoError && fb.error() == QFileDevice::NoError;
    }
}

// A whole copy of `from` in a hidden file of `folder`, on its disk; null when
// it could not be made (nothing of it is left then).
std::unique_ptr<QTemporaryFile> copyBeside(const QString& from, const QString& folder)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return nullptr;
    auto out = std::make_unique<QTemporaryFile>(folder + QStringLiteral("/.plumo-XXXXXX.part"));
    if (!out->open())
        return nullptr;
    for (;;) {
        const QByteArray block = in.read(kCopyBlockBytes);
        if (block.isEmpty())
            break;
        if (out->write(block) != block.size())
            return nullptr;
    }
    if (in.error() != QFileDevice::NoError || !out->flush() || ::fdatasync(out->handle()) != 0)
        return nullptr;
    out->setPermissions(in.permissions());
    out->close();
    return out;
}

} // namespace

std::function<int(const QString& from, const QString& to)> renameNoReplace = systemRenameNoReplace;

int systemRenameNoReplace(const QString& from, const QString& to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system that cannot refuse to replace: look first.
    struct stat st;
    if (::lstat(target.constData(), &st) == 0)
        return EEXIST;
    return std::rename(source.constData(), target.constData()) == 0 ? 0 : errno;
}

int maxNameBytes(const QString& folder)
{
    const long most = ::pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
    return most > 0 && most < 255 ? int(most) : 255;
}

QString fitName(const QString& name, int maxBytes)
{
    if (encodedSize(name) <= maxBytes)
        return name;
    QString base, extension;
    splitName(name, &base, &extension);
    if (encodedSize(extension) >= maxBytes / 2) {
        base = name; // no extension worth keeping at that price
        extension.clear();
    }
    return fitParts(base, extension, maxBytes);
}

QString numberedName(const QString& name, int n, int maxBytes)
{
    QString base, extension;
    splitName(name, &base, &extension);
    return fitParts(base, QStringLiteral(" (%1)").arg(n) + extension, maxBytes);
}

bool place(const QString& temporary, const QString& wanted, QString* placed)
{
    const QFileInfo wantedInfo(wanted);
    const QString folder = wantedInfo.absolutePath();
    const QString wantedName = wantedInfo.fileName();
    if (wantedName.isEmpty() || wantedName == QLatin1String(".") || wantedName == QLatin1String("..") ||
        !QDir().mkpath(folder) || !QFileInfo(temporary).isFile())
        return false;
    const int limit = maxNameBytes(folder);
    const QString name = fitName(wantedName, limit);

    QString source = temporary;
    std::unique_ptr<QTemporaryFile> copy;
    for (int n = 0; n < kMaxNumbered; ++n) {
        const QString candidate =
            QStringLiteral("%1/%2").arg(folder, n == 0 ? name : numberedName(name, n, limit));
        const QFileInfo there(candidate);
        if (there.exists() || there.isSymLink()) {
            if (there.isFile() && sameBytes(candidate, temporary)) {
                // The same song again: the file there is the download.
                QFile::remove(temporary);
                *placed = candidate;
                return true;
            }
            continue;
        }
        const int result = renameNoReplace(source, candidate);
        if (result == 0) {
            if (copy) {
                copy->setAutoRemove(false);
                QFile::remove(temporary);
            }
            *placed = candidate;
            return true;
        }
        if (result == EEXIST)
            continue; // taken meanwhile
        if (result == EXDEV && !copy) {
            // Another disk: a whole copy beside the final name first.
            copy = copyBeside(temporary, folder);
            if (!copy) {
                qCWarning(lcDownload) << "cannot copy the download into" << folder;
                return false;
            }
            source = copy->fileName();
            --n; // the same name again, now on this disk
            continue;
        }
        qCWarning(lcDownload) << "cannot move the download to" << candidate << ":" << strerror(result);
        return false;
    }
    return false;
}

} // namespace FinishedFile
