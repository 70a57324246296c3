/*
 * Checks the enciphering of short texts against fixed answers, by round trips and by refusals. The
 * output starts with a version byte of 3, a flag byte and a byte that hides a random value; the
 * flags tell the reader whether the data is compressed and how its integrity is checked. Reading
 * therefore needs the key but not the writer's settings, and most tests read with a second object.
 * A refusal gives an empty result, and in most cases the last error code tells why.
 */
#include "sitecipher.h"
#include "siteconfig.h"

#include <QtTest>

namespace
{

// The low byte, 0xEF, is the one that covers the random byte of the output.
constexpr quint64 kTestKey = 0x0123456789ABCDEFULL;

// The random byte of an enciphering, read back from its output.
int randomByteOf(const QByteArray& cypher)
{
    // Undoes the exclusive or with the key's low byte: an output byte of 0xEF means the random
    // byte was 0. The output must have at least three bytes.
    return (static_cast<unsigned char>(cypher.at(2)) ^ (kTestKey & 0xFF)) & 0xFF;
}

// Enciphers until the random byte comes out 0 (bounded).
QByteArray encryptWithRandomZero(SiteCipher& cipher, const QByteArray& plain)
{
    // About one try in 256 succeeds, so the bound is practically never reached; if it is, the
    // empty result fails the caller's comparison.
    for (int i = 0; i < 100000; ++i) {
        const QByteArray out = cipher.encrypt(plain);
        if (randomByteOf(out) == 0)
            return out;
    }
    return QByteArray();
}

} // namespace

class TestSiteCipher : public QObject
{
    Q_OBJECT
private slots:
    void knownAnswers_data();
    void knownAnswers();
    void roundTrip_data();
    void roundTrip();
    void changedByteFailsIntegrity();
    void declaredPlainSizeIsBounded_data();
    void declaredPlainSizeIsBounded();
    void refusals_data();
    void refusals();
    void noKeyRefusesBothDirections();
    void otherIntegrityFlagsDecipher_data();
    void otherIntegrityFlagsDecipher();
    void systemKeyFromConfiguration();
};

void TestSiteCipher::knownAnswers_data()
{
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<QString>("text");
    // An empty text still enciphers to something. Deciphered it is empty again, and ErrorNone
    // distinguishes that from a failed integrity check.
    QTest::newRow("empty text") << QByteArray() << QStringLiteral("AwLvIok=");
    QTest::newRow("abc") << QByteArray("abc") << QStringLiteral("AwLvvDLa3/k=");
}

void TestSiteCipher::knownAnswers()
{
    QFETCH(QByteArray, plain);
    QFETCH(QString, text);
    SiteCipher cipher(kTestKey);
    QCOMPARE(cipher.decryptText(text), QString::fromUtf8(plain));
    QCOMPARE(cipher.lastErrorCode(), int(SiteCipher::ErrorNone));

    // The random byte makes each output different; a fixed text can be compared only for one
    // chosen value of it, here 0.
    const QByteArray out = encryptWithRandomZero(cipher, plain);
    QCOMPARE(QString::fromLatin1(out.toBase64()), text);
}

void TestSiteCipher::roundTrip_data()
{
    QTest::addColumn<QString>("plain");
    QTest::addColumn<int>("flags");
    // Flag 0x01 marks compressed data and 0x02 the default integrity check, so 0x03 means both.
    QTest::newRow("short password is not compressed") << QStringLiteral("pass") << 0x02;
    QTest::newRow("1000 equal letters are compressed") << QString(1000, QLatin1Char('a')) << 0x03;
    QTest::newRow("chinese text") << QStringLiteral("高音质Plumo") << 0x02;
    QTest::newRow("server address") << QStringLiteral("http://127.0.0.1:8080/mp3/") << 0x02;
}

void TestSiteCipher::roundTrip()
{
    QFETCH(QString, plain);
    QFETCH(int, flags);
    SiteCipher cipher(kTestKey);
    const QByteArray out = cipher.encrypt(plain);
    QCOMPARE(int(out.at(0)), 3);
    QCOMPARE(int(out.at(1)), flags);
    // A second enciphering with its own random byte: it may differ from out, so only the
    // deciphered texts are compared.
    const QString text = cipher.encryptToText(plain);
    QVERIFY(!text.contains(QLatin1Char('\n')));
    QCOMPARE(SiteCipher(kTestKey).decryptText(text), plain);
}

void TestSiteCipher::changedByteFailsIntegrity()
{
    SiteCipher cipher(kTestKey);
    QByteArray out = cipher.encrypt(QByteArray("a remembered password"));
    // One flipped bit behind the three leading bytes, so version and flags stay valid and the
    // integrity check has to notice it.
    out[out.size() - 3] = static_cast<char>(out.at(out.size() - 3) ^ 0x10);
    QVERIFY(cipher.decrypt(out).isEmpty());
    QCOMPARE(cipher.lastErrorCode(), int(SiteCipher::ErrorIntegrityFailed));
}

void TestSiteCipher::declaredPlainSizeIsBounded_data()
{
    QTest::addColumn<QByteArray>("payload"); // enciphered as it is, then flagged compressed
    QTest::addColumn<bool>("refused");
    // Compressed data starts with its plain size in four bytes, highest first. This one declares
    // 0x7FFFFFFF, one byte short of 2 GiB, with just eight bytes behind it.
    QTest::newRow("declares 2 GiB") << QByteArray("\x7f\xff\xff\xff", 4) +
                                           QByteArray("x\x9c\x03\x00\x00\x00\x00\x01", 8)
                                    << true;
    QTest::newRow("one byte over 1 MiB") << qCompress(QByteArray(1024 * 1024 + 1, 'a')) << true;
    // The limit is inclusive: 1048576 bytes pass, 1048577 do not.
    QTest::newRow("1 MiB") << qCompress(QByteArray(1024 * 1024, 'a')) << false;
    // Two bytes cannot hold the four-byte size.
    QTest::newRow("shorter than the size field") << QByteArray("\x00\x01", 2) << true;
}

void TestSiteCipher::declaredPlainSizeIsBounded()
{
    QFETCH(QByteArray, payload);
    QFETCH(bool, refused);
    SiteCipher writer(kTestKey);
    // The payload is compressed or malformed already; the writer must neither pack it again nor
    // set the flag itself.
    writer.setCompressionMode(SiteCipher::CompressNever);
    QByteArray out = writer.encrypt(payload);
    // Sets the compressed flag afterwards, so the reader unpacks what the writer took for plain
    // bytes.
    out[1] = static_cast<char>(out.at(1) | 0x01);
    SiteCipher reader(kTestKey);
    const QByteArray plain = reader.decrypt(out);
    if (refused) {
        QVERIFY(plain.isEmpty());
        // A refused size has no error code of its own; it is reported as failed integrity.
        QCOMPARE(reader.lastErrorCode(), int(SiteCipher::ErrorIntegrityFailed));
    } else {
        QCOMPARE(plain, qUncompress(payload));
        QCOMPARE(reader.lastErrorCode(), int(SiteCipher::ErrorNone));
    }
}

void TestSiteCipher::refusals_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("error");
    QTest::newRow("first byte not 3")
        << QString::fromLatin1(QByteArray("plainword").toBase64()) << int(SiteCipher::ErrorUnknownVersion);
    // Version and flags are there but nothing after them. The result is empty and the error code
    // is left untouched, so an empty result with ErrorNone does not prove that the input was
    // valid.
    QTest::newRow("too short keeps the last error")
        << QString::fromLatin1(QByteArray("\x03\x02").toBase64()) << int(SiteCipher::ErrorNone);
}

void TestSiteCipher::refusals()
{
    QFETCH(QString, text);
    QFETCH(int, error);
    SiteCipher cipher(kTestKey);
    QVERIFY(cipher.decryptText(text).isEmpty());
    QCOMPARE(cipher.lastErrorCode(), error);
}

void TestSiteCipher::noKeyRefusesBothDirections()
{
    SiteCipher cipher;
    QVERIFY(cipher.encrypt(QByteArray("abc")).isEmpty());
    QCOMPARE(cipher.lastErrorCode(), int(SiteCipher::ErrorNoKeySet));
    // A fresh object, so that the code checked below comes from deciphering and is not left over
    // from the attempt above.
    SiteCipher other;
    QVERIFY(other.decryptText(QStringLiteral("AwLvIok=")).isEmpty());
    QCOMPARE(other.lastErrorCode(), int(SiteCipher::ErrorNoKeySet));
}

void TestSiteCipher::otherIntegrityFlagsDecipher_data()
{
    QTest::addColumn<int>("compression");
    QTest::addColumn<int>("integrity");
    QTest::addColumn<int>("flags");
    QTest::newRow("hash") << int(SiteCipher::CompressNever) << int(SiteCipher::IntegrityHash) << 0x04;
    // The flags add up: 0x04 for the hash and 0x01 for compression give 0x05.
    QTest::newRow("hash and compression")
        << int(SiteCipher::CompressAlways) << int(SiteCipher::IntegrityHash) << 0x05;
    QTest::newRow("no integrity") << int(SiteCipher::CompressNever) << int(SiteCipher::IntegrityNone) << 0x00;
}

void TestSiteCipher::otherIntegrityFlagsDecipher()
{
    QFETCH(int, compression);
    QFETCH(int, integrity);
    QFETCH(int, flags);
    SiteCipher writer(kTestKey);
    writer.setCompressionMode(SiteCipher::CompressionMode(compression));
    writer.setIntegrityMode(SiteCipher::IntegrityMode(integrity));
    const QByteArray plain("http://media.example.invalid/songs/");
    const QByteArray out = writer.encrypt(plain);
    QCOMPARE(int(out.at(1)), flags);
    // The reader keeps its default modes and must follow the flag byte alone.
    SiteCipher reader(kTestKey);
    QCOMPARE(reader.decrypt(out), plain);
}

void TestSiteCipher::systemKeyFromConfiguration()
{
    setSiteConfigValue(QLatin1String(SiteConfigKey::CipherKey), QString());
    QVERIFY(!SiteCipher::hasSystemKey());
    QVERIFY(SiteCipher::withSystemKey().encrypt(QByteArray("x")).isEmpty());

    // The value is read as hexadecimal with its 0x prefix, and the change counts although the key
    // was already asked for above.
    setSiteConfigValue(QLatin1String(SiteConfigKey::CipherKey), QStringLiteral("0x0123456789abcdef"));
    QCOMPARE(SiteCipher::systemKey(), kTestKey);
    QCOMPARE(SiteCipher::withSystemKey().decryptText(QStringLiteral("AwLvvDLa3/k=")), QStringLiteral("abc"));

    // A key set directly takes precedence over the configured one. It is not put back afterwards;
    // this slot is declared last, and the others do not use the system key.
    SiteCipher::setSystemKey(0x42);
    QCOMPARE(SiteCipher::systemKey(), quint64(0x42));
}

QTEST_GUILESS_MAIN(TestSiteCipher)
#include "test_sitecipher.moc"
