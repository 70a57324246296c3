#pragma once

// The small keyed cipher for stored passwords, media-server addresses and the
// identifiers sent to the site. Text form: Base64 of
//   version byte 3, flags byte (0x01 compressed, 0x02 checksum, 0x04 SHA-1),
//   then the chained-XOR payload: random byte, integrity bytes, data.
//
// A compressed payload that declares more than 1 MiB of plain text is refused
// (error 3) before anything is inflated.
//
// There is one key for the whole system; it comes from the site configuration
// ("site/key" of siteconfig.h, or PLUMO_SITE_KEY). Users build their own cipher:
//     SiteCipher cipher = SiteCipher::withSystemKey();
//     QString stored = cipher.encryptToText(password);
// Tests set the key with SiteCipher::setSystemKey(0x0123456789ABCDEFULL).

#include <QByteArray>
#include <QString>
#include <QVector>

class SiteCipher
{
public:
    enum CompressionMode { CompressIfSmaller = 0, CompressAlways = 1, CompressNever = 2 };
    enum IntegrityMode { IntegrityNone = 0, IntegrityChecksum = 1, IntegrityHash = 2 };
    enum Error { ErrorNone = 0, ErrorNoKeySet = 1, ErrorUnknownVersion = 2, ErrorIntegrityFailed = 3 };

    SiteCipher();
    explicit SiteCipher(quint64 key);

    // A cipher with the configured system key, or without a key (refusing both
    // directions with error 1) when none is configured.
    static SiteCipher withSystemKey();
    static bool hasSystemKey();
    static quint64 systemKey();            // 0 when none is configured
    static void setSystemKey(quint64 key); // writes "site/key" of the configuration

    void setKey(quint64 key);
    void setCompressionMode(CompressionMode mode) { compressionMode = mode; }
    void setIntegrityMode(IntegrityMode mode) { integrityMode = mode; }
    int lastErrorCode() const { return lastError; }

    QByteArray encrypt(const QByteArray& plain);
    QByteArray encrypt(const QString& plainText);
    QString encryptToText(const QString& plainText);
    QString encryptToText(const QByteArray& plain);

    QByteArray decrypt(const QByteArray& cypher);
    QByteArray decrypt(const QString& cypherText);
    QString decryptText(const QString& cypherText);
    QString decryptText(const QByteArray& cypher);

private:
    void splitKey();

    quint64 key = 0;
    QVector<char> keyBytes;
    int compressionMode = CompressIfSmaller;
    int integrityMode = IntegrityChecksum;
    int lastError = ErrorNone;
};
