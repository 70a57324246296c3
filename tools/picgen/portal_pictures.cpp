// Pictures of the web portal and the sample site.
#include "picgen.h"

void drawPortalPictures(PictureSink& sink)
{
    Q_UNUSED(sink)
}
