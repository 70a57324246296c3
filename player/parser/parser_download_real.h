#pragma once

#include <QString>

class Entity_RealDownload;
class QIODevice;

// Reads the answer of the download service: balances and granted files.
class parser_download_real
{
public:
    parser_download_real() = default;

    // Never null: on failure every text is empty and `downloadUrls` is empty.
    // A file without an address is left out; a reply that grants the download
    // ("backValue" 1) without any file comes back as not granted, `backValue`
    // "0" with `backInfo` kNoFileGranted.
    Entity_RealDownload* get(const QString& url);

    static void read(QIODevice* device, Entity_RealDownload* result);

    static const char* const kNoFileGranted;
};
