#pragma once

#include <QByteArray>
#include <QString>

// Authentication of what the updater applies, when the site configuration
// gives an update public key ("update/public_key": the base64 text of a raw
// 32-byte Ed25519 public key). Without a key nothing is checked.
//
// With a key, the document of level N, "update/update_N.xml", is applied only
// when "update/update_N.xml.sig" beside it holds the base64 text of the 64-byte
// Ed25519 signature over
//     the document's file name ("update_N.xml"), one line feed (0x0a), then
//     the document's bytes exactly as served (before any decoding),
// so that a signed document cannot stand for another level. The document names
// the SHA-256 of its archive in the element ProgramSHA256 (64 hexadecimal
// digits, either case); the archive is unpacked only when its hash matches.
namespace UpdateSignature
{

// The 32 bytes of a key given as base64 text (blanks around it ignored);
// empty when the text is not such a key.
QByteArray publicKeyFromText(const QString& text);

// What the signature of a level's document covers.
QByteArray signedMessage(const QString& documentName, const QByteArray& document);

// Path of the signature beside a document (document path + ".sig").
QString signaturePath(const QString& documentPath);

// Whether `signatureText` (the base64 text of a .sig file, blanks around it
// ignored) is a valid Ed25519 signature of `documentName` and `document` by
// `publicKey` (32 bytes). False for a key or signature of the wrong length.
bool verifyDocument(const QByteArray& publicKey, const QString& documentName, const QByteArray& document,
                    const QByteArray& signatureText);

// 64 hexadecimal digits (a SHA-256 as a document names it), blanks around it
// ignored; returned in lower case, empty when the text is not one.
QString sha256FromText(const QString& text);

// The SHA-256 of a file's contents as 64 lower-case hexadecimal digits; empty
// when the file cannot be read.
QString fileSha256(const QString& path);

} // namespace UpdateSignature
