// Pictures of the music library page.
#include "picgen.h"

void drawMusicPagePictures(PictureSink& sink)
{
    Q_UNUSED(sink)
}
