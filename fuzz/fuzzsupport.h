#pragma once

// What every fuzz target shares: the input as the program would hold it, and
// a Qt application set up once, as the tests set theirs up: a private
// temporary folder as HOME, PUBLIC and configuration folder (removed at exit),
// the offscreen platform, and Qt's messages dropped (a warning per broken
// input would only slow the run down; a fatal message still aborts).

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// A copy of the input, as a reply body or a file read into memory is held.
QByteArray fuzzInput(const uint8_t* data, size_t size);

// Sets up a QCoreApplication (or, with `gui`, a QApplication) on first call.
void fuzzApplication(bool gui = false);

// The private temporary folder (exists once fuzzApplication has run).
QString fuzzFolder();

// Writes `bytes` to `path` (replacing it); false when the file cannot be written.
bool fuzzWriteFile(const QString& path, const QByteArray& bytes);

// Splits `input` at every occurrence of `separator` into at most `parts` pieces
// (the last piece keeps the rest); missing pieces are empty.
QList<QByteArray> fuzzSplit(const QByteArray& input, const QByteArray& separator, int parts);
