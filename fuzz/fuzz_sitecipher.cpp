// SiteCipher's decipher: the stored passwords, the media-server addresses of the
// server list and anything else the site or the store hands back enciphered.
// The input is read both as the raw cipher bytes and as the Base64 text form;
// a round trip of the input through the cipher must give it back.

#include "fuzzsupport.h"
#include "sitecipher.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input = fuzzInput(data, size);
    SiteCipher cipher(0x0123456789ABCDEFULL);
    cipher.decrypt(input);
    cipher.decryptText(QString::fromLatin1(input));
    cipher.decryptText(QString::fromUtf8(input));

    SiteCipher keyless;
    keyless.decrypt(input);

    for (int compression :
         {SiteCipher::CompressIfSmaller, SiteCipher::CompressAlways, SiteCipher::CompressNever}) {
        for (int integrity :
             {SiteCipher::IntegrityNone, SiteCipher::IntegrityChecksum, SiteCipher::IntegrityHash}) {
            SiteCipher round(0xFEDCBA9876543210ULL);
            round.setCompressionMode(SiteCipher::CompressionMode(compression));
            round.setIntegrityMode(SiteCipher::IntegrityMode(integrity));
            const QByteArray enciphered = round.encrypt(input);
            if (round.decrypt(enciphered) != input || round.lastErrorCode() != SiteCipher::ErrorNone)
                abort(); // the cipher lost or changed the text
        }
    }
    return 0;
}
