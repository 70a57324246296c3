#include "singleinstance.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QLoggingCategory>
#include <QThread>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcInstance, "plumo.instance")

namespace
{

// A message travels as a 32-bit big-endian length and UTF-8 bytes; the
// receiver answers one acknowledgement byte.
constexpr char kAck = 0x06;
constexpr quint32 kMaxMessageBytes = 1 << 20;

// Whether `path` is a folder (not a link to one) of this user that no one
// else may enter: owner and mode 0700 checked.
bool privateFolder(const QString& path)
{
    struct stat st = {};
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 07777) == 0700;
}

// A folder of this user's own made with mode 0700 under `parent` (itself
// made when missing), or checked when it exists; empty when neither works.
QString makePrivateFolder(const QString& parent, const QString& name)
{
    if (parent.isEmpty() || !QDir().mkpath(parent))
        return QString();
    const QString path = parent + QLatin1Char('/') + name;
    ::mkdir(QFile::encodeName(path).constData(), 0700);
    return privateFolder(path) ? path : QString();
}

} // namespace

QString SingleInstance::instanceFolder()
{
    // The session's runtime folder, as the session made it; never a folder
    // that other users share (such as /tmp), where anyone could plant the lock
    // and keep the program from starting.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (privateFolder(runtime))
        return runtime;
    // Without one (su, ssh, cron): a folder of the user's own cache.
    QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    if (cache.isEmpty() || !QDir::isAbsolutePath(cache))
        cache = QDir::homePath() + QStringLiteral("/.cache");
    return makePrivateFolder(cache, QStringLiteral("plumo-instance"));
}

namespace
{

// Identifier as a file-name-safe text, per user.
QString instanceKey(const QString& id)
{
    const QByteArray hash = QCryptographicHash::hash(id.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return QStringLiteral("plumo-%1-%2").arg(QString::fromLatin1(hash)).arg(::getuid());
}

} // namespace

SingleInstance::SingleInstance(const QString& id, QObject* parent) : QObject(parent), appId(id)
{
    const QString folder = instanceFolder();
    if (folder.isEmpty()) {
        qCWarning(lcInstance) << "no private folder for the instance lock; starting alone";
        return;
    }
    const QString base = folder + QLatin1Char('/') + instanceKey(id);
    socketName = base + QStringLiteral(".sock");
    lock = std::make_unique<QLockFile>(base + QStringLiteral(".lock"));
    // A holder that died leaves a lock that is found stale at once (its process
    // is gone), so only a live instance counts.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        running = lock->error() == QLockFile::LockFailedError;
        if (!running)
            qCWarning(lcInstance) << "cannot take the instance lock; starting alone";
        return;
    }

    server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(socketName); // left by an instance that was killed
    if (!server->listen(socketName))
        qCWarning(lcInstance) << "cannot listen for messages:" << server->errorString();
    connect(server, &QLocalServer::newConnection, this, &SingleInstance::receiveConnection);
}

SingleInstance::~SingleInstance()
{
    if (server)
        server->close();
    if (lock && lock->isLocked())
        lock->unlock();
}

bool SingleInstance::isRunning() const
{
    return running;
}

bool SingleInstance::sendMessage(const QString& message, int timeout)
{
    if (!running)
        return false;
    QElapsedTimer clock;
    clock.start();
    auto remaining = [&]() { return qMax<qint64>(0, timeout - clock.elapsed()); };

    QLocalSocket socket;
    // The running instance may still be starting its server: retry until the time is up.
    for (;;) {
        socket.connectToServer(socketName);
        if (socket.waitForConnected(static_cast<int>(qMin<qint64>(remaining(), 500))))
            break;
        if (remaining() == 0)
            return false;
        QThread::msleep(50);
    }

    const QByteArray bytes = message.toUtf8();
    QByteArray packet;
    QDataStream out(&packet, QIODevice::WriteOnly);
    out << static_cast<quint32>(bytes.size());
    packet.append(bytes);
    socket.write(packet);
    while (socket.bytesToWrite() > 0) {
        if (remaining() == 0 || !socket.waitForBytesWritten(static_cast<int>(remaining())))
            return false;
    }
    while (socket.bytesAvailable() < 1) {
        if (remaining() == 0 || !socket.waitForReadyRead(static_cast<int>(remaining())))
            return false;
    }
    char ack = 0;
    const bool delivered = socket.getChar(&ack) && ack == kAck;
    socket.disconnectFromServer();
    return delivered;
}

void SingleInstance::receiveConnection()
{
    while (QLocalSocket* socket = server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // A sender that stays silent is dropped after a while.
        QTimer::singleShot(5000, socket, [socket]() { socket->abort(); });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket]() {
            if (socket->property("done").toBool())
                return;
            if (socket->bytesAvailable() < 4)
                return;
            QByteArray head = socket->peek(4);
            QDataStream in(head);
            quint32 length = 0;
            in >> length;
            if (length > kMaxMessageBytes) {
                socket->abort();
                return;
            }
            if (socket->bytesAvailable() < 4 + static_cast<qint64>(length))
                return;
            socket->read(4);
            const QString message = QString::fromUtf8(socket->read(length));
            socket->setProperty("done", true);
            socket->putChar(kAck);
            socket->flush();
            emit messageReceived(message);
        });
    }
}
