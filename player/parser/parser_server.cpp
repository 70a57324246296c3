#include "parser_server.h"

#include "entity_server.h"
#include "entity_setting.h"
#include "globals.h"
#include "localdatabase.h"
#include "servertables.h"
#include "sitecipher.h"
#include "siterequest.h"

#include <QBuffer>
#include <QMutex>
#include <QMutexLocker>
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

// A record's address: deciphered with the system key (empty when it does not
// decipher). Without a key nothing is enciphered: an http or https address
// stands as it is sent, anything else is no address.
QString readServerUrl(SiteCipher& cipher, const QString& text)
{
    if (SiteCipher::hasSystemKey())
        return cipher.decryptText(text);
    const QString address = text.trimmed();
    return isServerAddress(address) ? address : QString();
}

// The version of the stored list as the run knows it (`key_set_ver` of the
// setting record, read at start). Only the server list's readers touch it
// after the start, on pool threads: this lock keeps two of them apart.
QMutex knownVersionMutex;

QString knownVersion()
{
    QMutexLocker lock(&knownVersionMutex);
    return currentSetting ? currentSetting->key_set_ver : QString();
}

void setKnownVersion(const QString& version)
{
    QMutexLocker lock(&knownVersionMutex);
    if (currentSetting)
        currentSetting->key_set_ver = version;
}

} // namespace

void parser_server::get(const QString& url)
{
    const Document document = read(url);
    if (!document.usable || !needsRebuild(document.version))
        return;
    if (store(document))
        return;
    // Without the store the new lists are used for this run only.
    qCWarning(lcSite) << "server list not stored; using it for this run";
    fallBack(document);
}

parser_server::Document parser_server::read(const QString& url)
{
    currentSection = 0;
    bool ok = false;
    const QByteArray body = siteGetBytes(url, &ok, SiteReply::ServerList);
    if (!ok)
        return Document();
    return parse(body);
}

parser_server::Document parser_server::parse(const QByteArray& body)
{
    Document document;
    currentSection = 0;
    // A reply that is not the server list (a captive portal's page, a cut-off
    // document) must not touch the tables.
    if (!cutVersion(body, &document.version)) {
        qCWarning(lcSite) << "server list without a version; tables kept";
        return document;
    }

    bool rangesPerList[ServerKeyTypeCount] = {};
    int unreadable = 0;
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
            StoredServerRange range;
            Entity_Server& server = range.server;
            const bool complete =
                readSiteXmlRecord(xml, [&server, &cipher](const QString& field, const QString& text) {
                    if (field == QLatin1String("Min"))
                        server.minId = siteXmlNumber(text);
                    if (field == QLatin1String("Max"))
                        server.maxId = text.isEmpty() ? 999999 : siteXmlNumber(text);
                    if (field == QLatin1String("ServerURL"))
                        server.baseUrl = readServerUrl(cipher, text);
                });
            if (!complete) {
                qCWarning(lcSite) << "server list broken at line" << xml.lineNumber() << "; tables kept";
                return document;
            }
            if (server.maxId == 0)
                server.maxId = 999999;
            // A record whose address does not decipher under our key serves
            // nothing; it is not kept, so it is neither stored nor looked up.
            if (!isServerAddress(server.baseUrl)) {
                ++unreadable;
                continue;
            }
            range.keyType = kSectionKeyType[currentSection];
            rangesPerList[range.keyType] = true;
            document.ranges.push_back(range);
        }
    }
    if (xml.hasError()) {
        qCWarning(lcSite) << "server list broken at line" << xml.lineNumber() << "; tables kept";
        return document;
    }
    if (unreadable > 0)
        qCWarning(lcSite) << unreadable << "server list records without a readable address; left out";
    // A list read under the wrong key (or none) deciphers no address: it must
    // not record its version, or the tables would stay unusable until the
    // site's next version.
    if (!rangesPerList[ServerKey64Play] || !rangesPerList[ServerKeyHqPlay] ||
        !rangesPerList[ServerKeyHqDownload]) {
        qCWarning(lcSite) << "server list without a readable address for a main section"
                          << "(is the cipher key the site's?); tables kept";
        return document;
    }
    document.usable = true;
    return document;
}

bool parser_server::needsRebuild(const QString& version)
{
    const QString storedVersion = knownVersion();
    // After the built-in tables were used, `key_set` is empty, and lists that
    // serve no song (rows that no longer decipher) prove nothing about the
    // stored version: rebuild then too.
    return version != storedVersion || !mainServerTablesUsable() || serverTablesAreBuiltIn();
}

bool parser_server::store(const Document& document)
{
    if (!database || !database->isOpen() || !database->transaction())
        return false;
    bool written = deleteServerRange(database, QString());
    // An insert that finds its enciphered text already stored writes nothing;
    // that is not a failure of the rebuild.
    for (const StoredServerRange& range : document.ranges)
        insertServerRange(database, &range.server, range.keyType);
    written = updateSettingText(database, QStringLiteral("key_set_ver"), document.version) && written;
    if (!written) {
        database->rollback();
        return false;
    }
    if (!database->commit()) // a failed commit rolls back
        return false;
    // A later check in this run compares with what is stored now.
    setKnownVersion(document.version);
    loadServerTables(database);
    return true;
}

void parser_server::fallBack(const Document& document)
{
    ServerTables tables{};
    for (int keyType = 0; keyType < ServerKeyTypeCount; ++keyType)
        tables[keyType] = new QList<Entity_Server*>;
    for (const StoredServerRange& range : document.ranges)
        tables[range.keyType]->append(new Entity_Server(range.server));
    replaceServerTables(tables);
}
