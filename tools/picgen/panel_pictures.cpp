// Pictures of the player panel.
#include "picgen.h"

void drawPlayerPanelPictures(PictureSink& sink)
{
    Q_UNUSED(sink)
}
