#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The update descriptions published on the update hosts: the version document
// "update/update-new.xml" (element PGversion) and one level document
// "update/update_<N>.xml" per level (elements DatabaseURL, ProgramURL and
// UpdateDetail, and ProgramSHA256 where the documents are signed). They are read without an XML parser: a
// value is the text between the first opening tag and the first closing tag that follows it.
namespace UpdateDescription
{

// Path of the version document below an update host's root address.
QString versionDocumentPath();
// Path of the document of one level below an update host's root address.
QString levelDocumentPath(int level);

// Every "%" followed by two hexadecimal digits becomes that byte; everything
// else ("+" included) is kept.
QByteArray percentDecode(const QByteArray& body);
// The whole reply body percent-decoded and read as UTF-8.
QString decodeBody(const QByteArray& body);

// The text between "<element>" and the first "</element>" after it, not
// trimmed; empty when either tag is missing.
QString elementValue(const QString& document, const QString& element);

// A decimal version number; text that is not a number reads as 0.
int readVersionNumber(const QString& text);

// The statements of DatabaseURL: the parts between ";" whose trimmed text is
// not empty, untrimmed, in the order given.
QStringList splitStatements(const QString& statements);

// A byte count as megabytes with at most two decimals and no trailing zeros
// (1048576 -> "1", 1572864 -> "1.5", 30000000 -> "28.61").
QString megabyteText(qint64 bytes);

// The level document's values.
struct LevelDocument {
    QString statements;    // DatabaseURL
    QString archiveUrl;    // ProgramURL
    QString detail;        // UpdateDetail
    QString archiveSha256; // ProgramSHA256: the archive's SHA-256 in hexadecimal (signed documents)
};
LevelDocument readLevelDocument(const QString& document);

} // namespace UpdateDescription
