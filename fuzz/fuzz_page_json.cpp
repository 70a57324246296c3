// The JSON texts that the site's pages hand over, read by the one page JSON
// reader through each of its callers: songs (to play, download or collect),
// members (sign-in and update forms) and a song list's folder id.
// The first byte picks the kind (its value modulo 3), the rest is the text the
// page passes, as the bridge receives it (UTF-8).

#include "downloadbatch_dialog.h"
#include "entity_music.h"
#include "fuzzsupport.h"
#include "m_music_widget3.h"
#include "pagejson.h"
#include "playlistitem.h"

#include <QJsonArray>
#include <QJsonObject>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    fuzzApplication();
    const QString text = QString::fromUtf8(fuzzInput(data + 1, size - 1));
    switch (data[0] % 3) {
    case 0: {
        QList<QJsonObject> songs;
        if (readPageObjects(text, &songs)) {
            for (const QJsonObject& song : qAsConst(songs))
                pageSong(song);
        }
        QList<QJsonObject> elements;
        if (M_Music_Widget3::readSongJson(text, &elements)) {
            for (const QJsonObject& element : qAsConst(elements))
                delete M_Music_Widget3::itemFromHandOver(M_Music_Widget3::songFromJson(element));
        }
        QList<Entity_Music*> batch;
        DownloadBatchDialog::parseSongJson(text, &batch);
        qDeleteAll(batch);
        break;
    }
    case 1: {
        QJsonArray members;
        if (parsePageJson(text, &members)) {
            for (const QJsonValue& value : qAsConst(members)) {
                pageSignInMember(value.toObject());
                pageUpdateMember(value.toObject());
            }
        }
        break;
    }
    case 2:
        pageSongListFolderId(text);
        M_Music_Widget3::folderNameOf(text);
        break;
    }
    return 0;
}
