#include "picgen.h"

void drawKitPictures(PictureSink& sink)
{
    Q_UNUSED(sink);
}
