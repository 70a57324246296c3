// Pictures of the radio page.
#include "picgen.h"

void drawRadioPictures(PictureSink& sink)
{
    Q_UNUSED(sink)
}
