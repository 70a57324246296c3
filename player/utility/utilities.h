#pragma once

// Small helpers shared by the windows, the play lists, the downloads and the
// site requests. No state; safe on any thread except elideText (GUI thread).

#include <QString>

// Escapes "+", "=", "&", "$", "/", "?", "@" and "#" (in this order) for a query
// value; everything else, "%" included, stays.
QString escapeQueryValue(const QString& value);
// `text` with its %XX escapes decoded and the bytes read as UTF-8; other
// characters (text without escapes) stay. The site's texts handed to and from
// pages (song fields, the stored member name and password) are read with it.
QString percentDecoded(const QString& text);
// "1.5 KB", "512.0 B", "0 B" for zero or less (B, KB, MB, GB, TB), system locale.
QString formatFileSize(double bytes);
// "mm:ss" (minutes not wrapped into hours); empty for 0 and for negative values.
QString formatPlayTime(double seconds);
// `out` = text elided at the right to `width` pixels of the default font;
// false (and `out` empty) for an empty text or a width below 1.
bool elideText(const QString& text, int width, QString& out);
// The last part of `text` split at `separator`; empty when it does not occur.
QString lastSplitPart(const QString& text, const QString& separator);
// ":/skin/-1_big", the default title band picture of the message boxes.
QString defaultBigSkinPath();

// Part of the utility set, but nothing in the program calls the three below
// (only their tests do): the player's options are in PlumoConfig's INI file.
// The key "skin" of "./user.ini" in the working folder, or ":/skin/10_big".
QString userSkinPath();
// Reads / writes the key `key` of the group "config" of an INI file.
bool readIniConfig(const QString& path, const QString& key, QString& out);
bool writeIniConfig(const QString& path, const QString& key, const QString& value);
