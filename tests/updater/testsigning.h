#pragma once

// Small helpers of the updater tests: an Ed25519 key pair made at run time
// (no private key is kept anywhere) and signatures as the update host would
// publish them.

#include <QByteArray>
#include <QString>

#include <openssl/evp.h>

class TestSigningKey
{
public:
    TestSigningKey()
    {
        EVP_PKEY_CTX* context = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
        if (context && EVP_PKEY_keygen_init(context) == 1)
            EVP_PKEY_keygen(context, &m_key);
        EVP_PKEY_CTX_free(context);
    }
    ~TestSigningKey() { EVP_PKEY_free(m_key); }
    TestSigningKey(const TestSigningKey&) = delete;
    TestSigningKey& operator=(const TestSigningKey&) = delete;

    bool isValid() const { return m_key != nullptr; }

    // The public key as the site configuration gives it (base64 of 32 bytes).
    QString publicKeyText() const
    {
        unsigned char raw[32];
        size_t length = sizeof raw;
        if (!m_key || EVP_PKEY_get_raw_public_key(m_key, raw, &length) != 1)
            return QString();
        return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(raw), int(length)).toBase64());
    }

    // The raw signature of a message.
    QByteArray sign(const QByteArray& message) const
    {
        QByteArray signature(64, '\0');
        size_t length = size_t(signature.size());
        EVP_MD_CTX* context = EVP_MD_CTX_new();
        const bool ok = context && EVP_DigestSignInit(context, nullptr, nullptr, nullptr, m_key) == 1 &&
                        EVP_DigestSign(context, reinterpret_cast<unsigned char*>(signature.data()), &length,
                                       reinterpret_cast<const unsigned char*>(message.constData()),
                                       size_t(message.size())) == 1;
        EVP_MD_CTX_free(context);
        return ok ? signature.left(int(length)) : QByteArray();
    }

    // The text of "update_N.xml.sig" for a document published as `documentName`:
    // the signature over the name, a line feed and the document's bytes.
    QByteArray signatureFile(const QString& documentName, const QByteArray& document) const
    {
        return sign(documentName.toUtf8() + '\n' + document).toBase64() + '\n';
    }

private:
    EVP_PKEY* m_key = nullptr;
};
