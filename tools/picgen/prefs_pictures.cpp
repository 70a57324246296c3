// Pictures of the options, equaliser and skin dialogs.
#include "picgen.h"

void drawPreferencesPictures(PictureSink& sink)
{
    Q_UNUSED(sink)
}
