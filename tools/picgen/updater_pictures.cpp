#include "picgen.h"

void drawUpdaterPictures(PictureSink& sink)
{
    Q_UNUSED(sink);
}
