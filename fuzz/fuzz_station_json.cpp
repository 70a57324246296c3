// The station JSON of the site's pages: stations to add ("a" to "d"), and the
// station or author to collect or follow ("a"), read as the radio page reads
// them.

#include "fuzzsupport.h"
#include "pagejson.h"

#include <QJsonArray>
#include <QJsonObject>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString json = QString::fromUtf8(fuzzInput(data, size));
    QJsonArray array;
    if (!parsePageJson(json, &array))
        return 0;
    for (const QJsonValue& value : qAsConst(array)) {
        pageStationRecord(value.toObject());
        pageStationNumber(pageJsonText(value.toObject(), "a"));
    }
    return 0;
}
