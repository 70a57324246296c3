// The update descriptions: the version document and a level document, each read
// as the updater reads the reply body (percent-decoded UTF-8, then the values
// between their tags), and the numbers and statements taken from them.

#include "fuzzsupport.h"
#include "updatedescription.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace UpdateDescription;
    const QByteArray body = fuzzInput(data, size);
    const QString document = decodeBody(body);
    readVersionNumber(elementValue(document, QStringLiteral("PGversion")));
    const LevelDocument level = readLevelDocument(document);
    splitStatements(level.statements);
    readVersionNumber(level.detail);
    return 0;
}
