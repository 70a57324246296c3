// The media-server list: the parse of the reply body, then the document's
// ranges put in use for this run (as when the store cannot take them) and
// looked up as a song's play and download addresses are.

#include "fuzzsupport.h"
#include "parser_server.h"
#include "servertables.h"
#include "sitecipher.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool keySet = false;
    fuzzApplication();
    if (!keySet) {
        SiteCipher::setSystemKey(0x0123456789ABCDEFULL);
        keySet = true;
    }
    parser_server reader;
    const parser_server::Document document = reader.parse(fuzzInput(data, size));
    if (!document.usable)
        return 0;
    parser_server::fallBack(document);
    for (int id : {0, 1, 999, 123456, -1, 2147483647}) {
        findPlay64Server(id);
        findHqPlayServer(id);
        findHqDownloadServer(id);
        findTemp64Server(id);
        findTempHqServer(id);
    }
    return 0;
}
