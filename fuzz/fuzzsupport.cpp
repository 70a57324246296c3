/*
 * Supplies the fuzz targets with a copy of the input, a throwaway Qt environment and helpers to
 * write and split data. fuzzApplication makes the temporary folder, points the environment at it
 * and then builds the application, once per process. The folder's path is shared state: fuzzFolder
 * returns an empty string until that setup has run.
 */
#include "fuzzsupport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QList>

#include <cstdlib>

namespace
{

QString folder;
// Never destroyed: libFuzzer may end the process after any input.
QCoreApplication* application = nullptr;

void dropMessages(QtMsgType, const QMessageLogContext&, const QString&)
{
    // A fatal message aborts after this returns.
}

void removeFolder()
{
    // QDir takes an empty path as the current directory, which would be deleted instead.
    if (!folder.isEmpty())
        QDir(folder).removeRecursively();
}

} // namespace

QByteArray fuzzInput(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), int(size));
}

void fuzzApplication(bool gui)
{
    if (application)
        return;
    // mkdtemp overwrites the six X in place, so pattern holds the real path afterwards.
    QByteArray pattern = QDir::tempPath().toLocal8Bit() + "/plumo-fuzz.XXXXXX";
    if (!mkdtemp(pattern.data()))
        abort();
    folder = QString::fromLocal8Bit(pattern);
    for (const char* sub : {"home", "public", "config", "runtime"})
        QDir(folder).mkpath(QLatin1String(sub));
    QFile::setPermissions(folder + QStringLiteral("/runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const auto set = [](const char* name, const QString& value) { qputenv(name, value.toLocal8Bit()); };
    set("HOME", folder + QStringLiteral("/home"));
    set("PUBLIC", folder + QStringLiteral("/public"));
    set("PLUMO_CONFIG_DIR", folder + QStringLiteral("/config"));
    set("XDG_CONFIG_HOME", folder + QStringLiteral("/config"));
    set("XDG_RUNTIME_DIR", folder + QStringLiteral("/runtime"));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("PLUMO_NULL_AUDIO", "1");
    qInstallMessageHandler(dropMessages);

    // Qt keeps references to argc and argv, which must therefore outlive this call.
    static int argc = 1;
    static char name[] = "plumo-fuzz";
    static char* argv[] = {name, nullptr};
    // The first call fixes the kind; a later one returns early whatever gui says.
    if (gui)
        application = new QApplication(argc, argv);
    else
        application = new QCoreApplication(argc, argv);
    atexit(removeFolder);
}

QString fuzzFolder()
{
    return folder;
}

bool fuzzWriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(bytes) == bytes.size();
}

QList<QByteArray> fuzzSplit(const QByteArray& input, const QByteArray& separator, int parts)
{
    QList<QByteArray> result;
    int from = 0;
    // With 3 parts and the separator "@@", "a@@b@@c@@d" gives "a", "b" and "c@@d", while "a" gives
    // "a" and two empty pieces.
    while (result.size() < parts - 1) {
        const int at = input.indexOf(separator, from);
        if (at < 0)
            break;
        result << input.mid(from, at - from);
        from = at + separator.size();
    }
    result << input.mid(from);
    while (result.size() < parts)
        result << QByteArray();
    return result;
}
