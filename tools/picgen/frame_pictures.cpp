// Pictures of the main window, its columns, header, bottom bar, music panel, mini mode and picture/colour skins.
#include "picgen.h"

void drawMainWindowPictures(PictureSink& sink)
{
    Q_UNUSED(sink)
}
