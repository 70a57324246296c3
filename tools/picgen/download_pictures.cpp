// Pictures of the download page and dialogs.
#include "picgen.h"

void drawDownloadsPictures(PictureSink& sink)
{
    Q_UNUSED(sink)
}
