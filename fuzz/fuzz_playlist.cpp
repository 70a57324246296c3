// Play-list files: the bytes of a file read by the play list model through the
// format plug-in that claims the file's name, and the entries resolved against
// the file's folder. The system delivers no format, so the test plug-in of the
// playback tests (one entry per line) stands in for one.

#include "fuzzsupport.h"
#include "playlistformat.h"
#include "playlistmodel.h"
#include "playlistparser.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static PlayListFormat* format = nullptr;
    if (!format) {
        qputenv("PLUMO_PLUGINS_PATH", PLUMO_FUZZ_PLUGINS_PATH);
        fuzzApplication();
        format = PlayListParser::findByPath(QStringLiteral("list.tpl"));
        if (!format)
            abort(); // the test plug-in was not found
    }
    PlayListModel::playListEntries(format, fuzzInput(data, size), QStringLiteral("/music/lists"));
    return 0;
}
