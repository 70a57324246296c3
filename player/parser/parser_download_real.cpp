/*
 * Requests the download grant and fills one Entity_RealDownload with the balances, the verdict and
 * the granted files. Single values are matched to a field of the record and "PLANT" elements
 * become file items. The verdict is checked against the files only after the whole reply is read,
 * so their order in it does not matter.
 */
#include "parser_download_real.h"

#include "entity_realdownload.h"
#include "siterequest.h"

#include <QXmlStreamReader>

const char* const parser_download_real::kNoFileGranted = "下载地址获取失败，请稍后再试。";

Entity_RealDownload* parser_download_real::get(const QString& url)
{
    // Never null for the caller, who must delete it. If nothing is read, backValue stays empty,
    // which is not the "1" of a grant.
    auto* result = new Entity_RealDownload;
    siteGet(
        url, [result](QIODevice* reply) { read(reply, result); }, SiteReply::Record);
    return result;
}

void parser_download_real::read(QIODevice* device, Entity_RealDownload* result)
{
    readSiteXml(device, [result](QXmlStreamReader& xml) {
        const QString name = xml.name().toString();
        // Stays null for an element that is not one of the single values; such an element goes on
        // to the "PLANT" test.
        QString* field = nullptr;
        if (name == QLatin1String("backValue"))
            field = &result->backValue;
        else if (name == QLatin1String("backInfo"))
            field = &result->backInfo;
        else if (name == QLatin1String("JinBi"))
            field = &result->JinBi;
        else if (name == QLatin1String("DJbi"))
            field = &result->DJbi;
        else if (name == QLatin1String("HYVIP"))
            field = &result->HYVIP;

        if (field) {
            // The token right after the start; an element without text stores
            // the empty text.
            xml.readNext();
            *field = xml.tokenType() == QXmlStreamReader::Characters ? xml.text().toString() : QString();
            return;
        }
        if (name == QLatin1String("PLANT")) {
            auto* item = new Entity_DownloadUrl;
            const bool complete = readSiteXmlRecord(xml, [item](const QString& f, const QString& text) {
                if (f == QLatin1String("ID"))
                    item->ID = siteXmlNumber(text);
                if (f == QLatin1String("DJNAME"))
                    item->DJNAME = text;
                if (f == QLatin1String("FILESIZE"))
                    item->FILESIZE = text;
                if (f == QLatin1String("downloadURL"))
                    item->downloadURL = text;
            });
            // A granted file without an address cannot be downloaded.
            if (complete && !item->downloadURL.isEmpty())
                result->downloadUrls.append(item);
            else
                delete item;
        }
    });

    // A grant without any file is a failure, never an empty address taken as
    // success.
    if (result->backValue == QLatin1String("1") && result->downloadUrls.isEmpty()) {
        // Turns the verdict around so that callers testing for "1" need no check of the list. A
        // reply with "1" and one file without address ends as "0" with the message above; the
        // balances stay as read.
        result->backValue = QStringLiteral("0");
        result->backInfo = QString::fromUtf8(kNoFileGranted);
    }
}
