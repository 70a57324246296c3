#pragma once

#include "entity_server.h"

#include <QByteArray>
#include <QString>

#include <vector>

// Reads the site's media-server list and rebuilds the five server tables and
// the stored ranges when the list's version changed. get() runs three named
// steps: read() fetches and parses the document, store() keeps it in the store
// and loads the lists from the stored rows, and fallBack() uses it for this run
// when the store cannot take it.
class parser_server
{
public:
    // A server-list document as read.
    struct Document {
        bool usable = false; // the reply was a whole server list
        QString version;     // the text between "<HQversion>" and "</HQversion>"
        std::vector<StoredServerRange> ranges;
    };

    parser_server() = default;

    void get(const QString& url);

    // Step 1: fetches the document and parses it. Not usable when the request
    // failed, the reply holds no version, is broken, or lacks a range with a
    // readable http(s) address for one of the main lists (a wrong or missing
    // cipher key). Records whose address does not decipher are left out.
    Document read(const QString& url);
    // The parsing alone (sets currentSection as it goes).
    Document parse(const QByteArray& body);
    // Whether the tables are to be rebuilt from a document of this version: the
    // version differs from the stored one, a main list serves no song or the
    // lists in use are the built-in ones.
    static bool needsRebuild(const QString& version);
    // Step 2: stores the ranges and the version in one transaction, then loads
    // the five lists from the stored rows. False (nothing changed) when the
    // store cannot take them.
    static bool store(const Document& document);
    // Step 3: the document's lists for this run only.
    static void fallBack(const Document& document);

    // The section being read: 0 "HQpathS", 1 "path64k", 2 "TEMPHQpathS",
    // 3 "TEMPpath64k", 4 "HQdownload".
    int currentSection = 0;
};
