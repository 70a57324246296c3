#include "parser_server.h"

#include "entity_server.h"
#include "entity_setting.h"
#include "globals.h"
#include "localdatabase.h"
#include "servertables.h"
#include "sitecipher.h"
#include "siterequest.h"

#include <QBuffer>
#include <QUrl>
#include <QXmlStreamReader>

#include <memory>
#include <vector>

namespace
{

const QLatin1String kVersionOpen("<HQversion>");
const QLatin1String kVersionClose("</HQversion>");

// key_type of each document section, indexed by `currentSection`.
constexpr int kSectionKeyType[] = {ServerKeyHqPlay, ServerKey64Play, ServerKeyHqTemp, ServerKey64Temp,
                                   ServerKeyHqDownload};

struct StoredRange {
    Entity_Server server;
    int keyType = 0;
};

// The version between the first "<HQversion>" and the first "</HQversion>" of
// the percent-decoded reply; false when either tag is missing.
bool cutVersion(const QByteArray& body, QString* version)
{
    const QString text = QUrl::fromPercentEncoding(body);
    const int open = text.indexOf(kVersionOpen);
    const int close = text.indexOf(kVersionClose);
    if (open < 0 || close < 0)
        return false;
    const int start = open + kVersionOpen.size();
    *version = close >= start ? text.mid(start, close - start) : QString();
    return true;
}

} // namespace

void parser_server::get(const QString& url)
{
    currentSection = 0;

    bool ok = false;
    const QByteArray body = siteGetBytes(url, &ok, SiteReply::ServerList);
    if (!ok)
        return;

    // A reply that is not the server list (a captive portal's page, a cut-off
    // document) must not touch the tables.
    QString version;
    if (!cutVersion(body, &version)) {
        qCWarning(lcSite) << "server list without a version; tables kept";
        return;
    }

    const QString storedVersion = currentSetting ? currentSetting->key_set_ver : QString();
    // After the built-in tables were used, `key_set` is empty: rebuild then too.
    const bool needed =
        version != storedVersion || serverTableSize(ServerKey64Play) == 0 || serverTablesAreBuiltIn();
    if (!needed)
        return;

    // Read the whole document first.
    std::vector<StoredRange> ranges;
    bool rangesPerList[ServerKeyTypeCount] = {};
    bool broken = false;
    SiteCipher cipher = SiteCipher::withSystemKey();
    QXmlStreamReader xml(body);
    while (!xml.atEnd() && !xml.hasError()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto name = xml.name();
        if (name == QLatin1String("HQpathS")) {
            currentSection = 0;
        } else if (name == QLatin1String("path64k")) {
            currentSection = 1;
        } else if (name == QLatin1String("TEMPHQpathS")) {
            currentSection = 2;
        } else if (name == QLatin1String("TEMPpath64k")) {
            currentSection = 3;
        } else if (name == QLatin1String("HQdownload")) {
            currentSection = 4;
        } else if (name == QLatin1String("PLANT")) {
            StoredRange range;
            Entity_Server& server = range.server;
            const bool complete =
                readSiteXmlRecord(xml, [&server, &cipher](const QString& field, const QString& text) {
                    if (field == QLatin1String("Min"))
                        server.minId = siteXmlNumber(text);
                    if (field == QLatin1String("Max"))
                        server.maxId = text.isEmpty() ? 999999 : siteXmlNumber(text);
                    if (field == QLatin1String("ServerURL"))
                        server.baseUrl = cipher.decryptText(text); // empty when it does not decipher
                });
            if (!complete) {
                broken = true;
                break;
            }
            if (server.maxId == 0)
                server.maxId = 999999;
            range.keyType = kSectionKeyType[currentSection];
            rangesPerList[range.keyType] = true;
            ranges.push_back(range);
        }
    }
    if (broken || xml.hasError()) {
        qCWarning(lcSite) << "server list broken at line" << xml.lineNumber() << "; tables kept";
        return;
    }
    if (!rangesPerList[ServerKey64Play] || !rangesPerList[ServerKeyHqPlay] ||
        !rangesPerList[ServerKeyHqDownload]) {
        qCWarning(lcSite) << "server list without ranges for a main section; tables kept";
        return;
    }

    // Store the ranges and the version as one transaction, then load the five
    // lists anew from the stored rows.
    bool stored = false;
    if (database && database->isOpen() && database->transaction()) {
        bool written = deleteServerRange(database, QString());
        // An insert that finds its enciphered text already stored writes nothing;
        // that is not a failure of the rebuild.
        for (const StoredRange& range : ranges)
            insertServerRange(database, &range.server, range.keyType);
        written = updateSettingText(database, QStringLiteral("key_set_ver"), version) && written;
        if (written)
            stored = database->commit(); // a failed commit rolls back
        else
            database->rollback();
    }
    if (stored) {
        loadServerTables(database);
        return;
    }

    // Without the store the new lists are used for this run only.
    qCWarning(lcSite) << "server list not stored; using it for this run";
    ServerTables tables{};
    for (int keyType = 0; keyType < ServerKeyTypeCount; ++keyType)
        tables[keyType] = new QList<Entity_Server*>;
    for (const StoredRange& range : ranges)
        tables[range.keyType]->append(new Entity_Server(range.server));
    replaceServerTables(tables);
}
