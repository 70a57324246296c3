/*
 * Checks Ed25519 signatures over update documents through OpenSSL and computes SHA-256 digests of
 * files through Qt. Text input is decoded or matched strictly first; bad input becomes an empty
 * value, which the length checks in verifyDocument then reject.
 */
#include "updatesignature.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>

#include <openssl/evp.h>

#include <memory>

namespace UpdateSignature
{

namespace
{

constexpr int kPublicKeyBytes = 32;
constexpr int kSignatureBytes = 64;

// Strict base64 (padding and all); empty when the text is not base64.
QByteArray decodeBase64(const QByteArray& text)
{
    // Trimming drops the line end a text file usually has, which the abort option would otherwise
    // treat as an error.
    const QByteArray::FromBase64Result result =
        QByteArray::fromBase64Encoding(text.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    return result ? result.decoded : QByteArray();
}

struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct ContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

} // namespace

QByteArray publicKeyFromText(const QString& text)
{
    const QByteArray key = decodeBase64(text.toLatin1());
    return key.size() == kPublicKeyBytes ? key : QByteArray();
}

QByteArray signedMessage(const QString& documentName, const QByteArray& document)
{
    // Without the line feed, name "ab" with document "c" would give the same bytes as name "a"
    // with document "bc".
    return documentName.toUtf8() + '\n' + document;
}

QString signaturePath(const QString& documentPath)
{
    return documentPath + QStringLiteral(".sig");
}

bool verifyDocument(const QByteArray& publicKey, const QString& documentName, const QByteArray& document,
                    const QByteArray& signatureText)
{
    if (publicKey.size() != kPublicKeyBytes)
        return false;
    const QByteArray signature = decodeBase64(signatureText);
    if (signature.size() != kSignatureBytes)
        return false;
    std::unique_ptr<EVP_PKEY, KeyFree> key(EVP_PKEY_new_raw_public_key(
        EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(publicKey.constData()),
        size_t(publicKey.size())));
    std::unique_ptr<EVP_MD_CTX, ContextFree> context(EVP_MD_CTX_new());
    if (!key || !context)
        return false;
    // The digest argument must be null, since Ed25519 does its own hashing.
    if (EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    const QByteArray message = signedMessage(documentName, document);
    // Ed25519 works only in one shot, so the message is built whole. Comparing with 1 matters
    // because an error may return a negative value, which would convert to true.
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.constData()),
                            size_t(signature.size()),
                            reinterpret_cast<const unsigned char*>(message.constData()),
                            size_t(message.size())) == 1;
}

QString sha256FromText(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9A-Fa-f]{64}$"));
    const QString trimmed = text.trimmed();
    // Lower case matches the output of fileSha256, so the two strings can be compared directly.
    return pattern.match(trimmed).hasMatch() ? trimmed.toLower() : QString();
}

QString fileSha256(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Reads the file in chunks up to its end, so a large archive is not held in memory.
    if (!hash.addData(&file))
        return QString();
    return QString::fromLatin1(hash.result().toHex());
}

} // namespace UpdateSignature
