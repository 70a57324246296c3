// Every site reader's parse of a reply body, through the function the program
// calls once the reply has arrived. The first byte picks the reader (its value
// modulo the number of readers), the rest is the body.

#include "entity_dingcai.h"
#include "entity_downloadinfo.h"
#include "entity_folder.h"
#include "entity_music.h"
#include "entity_radio.h"
#include "entity_realdownload.h"
#include "entity_result.h"
#include "entity_user.h"
#include "fuzzsupport.h"
#include "parser_collect_action.h"
#include "parser_collect_folder.h"
#include "parser_collect_music.h"
#include "parser_download.h"
#include "parser_download_real.h"
#include "parser_login.h"
#include "parser_music.h"
#include "parser_radio.h"
#include "parser_vote.h"
#include "playaddress.h"

#include <QBuffer>

namespace
{

// A QList of pointers does not delete what they point to; clearing afterwards leaves the caller no
// dangling pointers.
template <typename T> void freeAll(QList<T*>& list)
{
    qDeleteAll(list);
    list.clear();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An empty input has no selector byte; a single byte goes on with an empty body.
    if (size < 1)
        return 0;
    fuzzApplication();
    QByteArray body = fuzzInput(data + 1, size - 1);
    // The buffer reads from body without copying it, so body is declared first and destroyed last.
    QBuffer device(&body);
    device.open(QIODevice::ReadOnly);
    // A first byte of 23 gives 3. The divisor must equal the number of cases, which run from 0 to
    // 9 without a gap, or some would go unreached.
    switch (data[0] % 10) {
    case 0: {
        QList<Entity_Music*> songs = parser_music::read(&device);
        freeAll(songs);
        break;
    }
    case 1:
        // Deleting null does nothing, so a reader that returns no object needs no check.
        delete parser_collect_action::read(&device);
        break;
    case 2: {
        QList<Entity_Folder*> folders;
        parser_collect_folder::read(&device, &folders);
        freeAll(folders);
        break;
    }
    case 3: {
        QList<Entity_Music*> songs;
        parser_collect_music reader;
        reader.read(&device, &songs);
        freeAll(songs);
        break;
    }
    case 4: {
        QList<Entity_DownloadInfo*> infos;
        parser_download::read(&device, &infos);
        freeAll(infos);
        break;
    }
    case 5: {
        // Filled in place on the stack, so nothing is deleted.
        Entity_RealDownload real;
        parser_download_real::read(&device, &real);
        break;
    }
    case 6:
        delete parser_login::read(&device);
        break;
    case 7: {
        QList<Entity_Radio*> stations;
        parser_radio::read(&device, &stations);
        freeAll(stations);
        break;
    }
    case 8:
        delete parser_vote::read(&device);
        break;
    case 9: {
        // This parse takes the bytes instead of the device, and both descramblers run on the
        // suffix whatever the answer was.
        const PlayPathAnswer answer = readPlayPathAnswer(body);
        descramblePlayPath64(answer.suffix);
        descramblePlayPathHq(answer.suffix);
        break;
    }
    }
    return 0;
}
