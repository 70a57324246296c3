/*
 * Enciphers byte strings and texts with a 64-bit key, and deciphers them again. Encryption
 * compresses the data, puts an integrity value in front of it, adds a leading random byte and runs
 * a chained XOR over the whole; decryption undoes these steps in reverse order. The flags byte
 * records the choices made, so the reader needs the same key but not the same mode settings. The
 * text overloads only convert UTF-8 and Base64 around the two byte versions. A key must be set
 * before either direction works, and failures come back as an empty result.
 */
#include "sitecipher.h"

#include "siteconfig.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QLoggingCategory>
#include <QtEndian>

#include <random>

Q_LOGGING_CATEGORY(lcCipher, "plumo.cipher")

namespace
{

// The largest plain text a cipher text may declare: the values enciphered
// (passwords, addresses, identifiers) are far shorter.
constexpr quint32 kMaxPlainBytes = 1024 * 1024;

// The calling thread's generator of the random byte; every cipher re-seeds it.
std::minstd_rand& threadGenerator()
{
    thread_local std::minstd_rand generator;
    return generator;
}

void seedThreadGenerator()
{
    // The seed is the low 16 bits of the millisecond clock plus one, so it lies between 1 and
    // 65536.
    threadGenerator().seed(
        static_cast<std::minstd_rand::result_type>((QDateTime::currentMSecsSinceEpoch() & 0xFFFF) + 1));
}

char randomByte()
{
    return static_cast<char>(threadGenerator()() & 0xFF);
}

// High byte first. Both directions build the bytes here, so the order only has to agree with
// itself, but changing it would make stored texts fail their check.
QByteArray checksumBytes(const QByteArray& data)
{
    const quint16 sum = qChecksum(data.constData(), static_cast<uint>(data.size()));
    QByteArray bytes;
    bytes.append(static_cast<char>((sum >> 8) & 0xFF));
    bytes.append(static_cast<char>(sum & 0xFF));
    return bytes;
}

// Accepts 1 to 16 hexadecimal digits, with or without "0x" and surrounding blanks: "0x1F" gives
// 31. On failure *key is left untouched, which is why callers preset it to 0.
bool parseKey(const QString& text, quint64* key)
{
    QString hex = text.trimmed();
    if (hex.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        hex = hex.mid(2);
    if (hex.isEmpty() || hex.size() > 16)
        return false;
    bool ok = false;
    const quint64 value = hex.toULongLong(&ok, 16);
    if (ok)
        *key = value;
    return ok;
}

} // namespace

SiteCipher::SiteCipher()
{
    seedThreadGenerator();
}

SiteCipher::SiteCipher(quint64 key) : SiteCipher()
{
    setKey(key);
}

SiteCipher SiteCipher::withSystemKey()
{
    quint64 key = 0;
    if (parseKey(siteConfigValue(QLatin1String(SiteConfigKey::CipherKey)), &key))
        return SiteCipher(key);
    return SiteCipher();
}

bool SiteCipher::hasSystemKey()
{
    quint64 key = 0;
    return parseKey(siteConfigValue(QLatin1String(SiteConfigKey::CipherKey)), &key);
}

quint64 SiteCipher::systemKey()
{
    quint64 key = 0;
    parseKey(siteConfigValue(QLatin1String(SiteConfigKey::CipherKey)), &key);
    return key;
}

void SiteCipher::setSystemKey(quint64 key)
{
    // Padded to 16 digits, a form parseKey() reads back: 0xAB is stored as "00000000000000AB".
    setSiteConfigValue(QLatin1String(SiteConfigKey::CipherKey),
                       QStringLiteral("%1").arg(key, 16, 16, QLatin1Char('0')).toUpper());
}

void SiteCipher::setKey(quint64 newKey)
{
    key = newKey;
    splitKey();
}

// Lowest byte first: the key 0x0102 gives 02, 01 and then six zero bytes. Stored texts depend on
// this order.
void SiteCipher::splitKey()
{
    keyBytes.resize(8);
    for (int i = 0; i < 8; ++i)
        keyBytes[i] = static_cast<char>((key >> (8 * i)) & 0xFF);
}

QByteArray SiteCipher::encrypt(const QByteArray& plain)
{
    // keyBytes tells whether a key was set, because it stays empty until setKey() fills it.
    if (keyBytes.isEmpty()) {
        qCWarning(lcCipher, "No key set.");
        lastError = ErrorNoKeySet;
        return QByteArray();
    }

    QByteArray data = plain;
    char flags = 0;
    if (compressionMode == CompressAlways) {
        data = qCompress(data, 9);
        flags |= 0x01;
    } else if (compressionMode == CompressIfSmaller) {
        // qCompress() puts a four-byte length in front of its output, so short values often grow
        // and are then kept as they are.
        const QByteArray compressed = qCompress(data, 9);
        if (compressed.size() < data.size()) {
            data = compressed;
            flags |= 0x01;
        }
    }

    // The integrity value covers the data as stored, after any compression, so decrypt() can check
    // it before inflating.
    QByteArray integrity;
    if (integrityMode == IntegrityChecksum) {
        flags |= 0x02;
        integrity = checksumBytes(data);
    } else if (integrityMode == IntegrityHash) {
        flags |= 0x04;
        integrity = QCryptographicHash::hash(data, QCryptographicHash::Sha1);
    }

    QByteArray payload;
    payload.reserve(1 + integrity.size() + data.size());
    // Through the chain this byte affects each payload byte after it, so the same text gives
    // different output when the random byte differs.
    payload.append(randomByte());
    payload.append(integrity);
    payload.append(data);

    char prev = 0;
    for (int i = 0; i < payload.size(); ++i) {
        // Each byte is mixed with a key byte and the previous output byte. With key bytes 02, 01
        // the payload 41, 10 (hex) becomes 43, then 10 ^ 01 ^ 43 = 52.
        payload[i] = static_cast<char>(payload.at(i) ^ keyBytes.at(i % 8) ^ prev);
        prev = payload.at(i);
    }

    QByteArray result;
    result.reserve(2 + payload.size());
    result.append(char(3));
    result.append(flags);
    result.append(payload);
    lastError = ErrorNone;
    return result;
}

// Returns raw bytes, which belong with decrypt(const QByteArray&); the QString overload of
// decrypt() expects Base64.
QByteArray SiteCipher::encrypt(const QString& plainText)
{
    return encrypt(plainText.toUtf8());
}

QString SiteCipher::encryptToText(const QString& plainText)
{
    // Even an empty text enciphers to at least three bytes, so an empty result here means that no
    // key was set.
    return QString::fromLatin1(encrypt(plainText.toUtf8()).toBase64());
}

QString SiteCipher::encryptToText(const QByteArray& plain)
{
    return QString::fromLatin1(encrypt(plain).toBase64());
}

QByteArray SiteCipher::decrypt(const QByteArray& cypher)
{
    if (keyBytes.isEmpty()) {
        qCWarning(lcCipher, "No key set.");
        lastError = ErrorNoKeySet;
        return QByteArray();
    }
    // The shortest cipher text is version, flags and random byte.
    if (cypher.size() < 3)
        return QByteArray();
    if (cypher.at(0) != 3) {
        lastError = ErrorUnknownVersion;
        qCWarning(lcCipher, "Invalid version or not a cyphertext.");
        return QByteArray();
    }

    const char flags = cypher.at(1);
    QByteArray data = cypher.mid(2);
    char prev = 0;
    for (int i = 0; i < data.size(); ++i) {
        // The chain runs over cipher bytes, so the input byte is saved before it is overwritten.
        // Hex 43, 52 with key bytes 02, 01 gives 41, then 52 ^ 43 ^ 01 = 10.
        const char in = data.at(i);
        data[i] = static_cast<char>(in ^ prev ^ keyBytes.at(i % 8));
        prev = in;
    }
    data.remove(0, 1); // the random byte

    if (flags & 0x02) {
        if (data.size() < 2) {
            lastError = ErrorIntegrityFailed;
            return QByteArray();
        }
        const QByteArray stored = data.left(2);
        // The stored value must come off first, since the checksum was taken over the data alone.
        data.remove(0, 2);
        if (stored != checksumBytes(data)) {
            lastError = ErrorIntegrityFailed;
            return QByteArray();
        }
    } else if (flags & 0x04) {
        if (data.size() < 20) {
            lastError = ErrorIntegrityFailed;
            return QByteArray();
        }
        const QByteArray stored = data.left(20);
        data.remove(0, 20);
        if (stored != QCryptographicHash::hash(data, QCryptographicHash::Sha1)) {
            lastError = ErrorIntegrityFailed;
            return QByteArray();
        }
    }

    if (flags & 0x01) {
        // qUncompress allocates the size the data declares before it inflates
        // anything: a text that declares more than any value of ours could be
        // would cost gigabytes for nothing.
        if (data.size() < 4 || qFromBigEndian<quint32>(data.constData()) > kMaxPlainBytes) {
            lastError = ErrorIntegrityFailed;
            return QByteArray();
        }
        data = qUncompress(data);
    }

    lastError = ErrorNone;
    return data;
}

QByteArray SiteCipher::decrypt(const QString& cypherText)
{
    return decrypt(QByteArray::fromBase64(cypherText.toLatin1()));
}

QString SiteCipher::decryptText(const QString& cypherText)
{
    return QString::fromUtf8(decrypt(QByteArray::fromBase64(cypherText.toLatin1())));
}

QString SiteCipher::decryptText(const QByteArray& cypher)
{
    return QString::fromUtf8(decrypt(cypher));
}
