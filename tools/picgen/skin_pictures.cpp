#include "picgen.h"

void drawDefaultSkin(PictureSink& sink)
{
    Q_UNUSED(sink);
}
