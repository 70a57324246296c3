// Pictures of the user bar, sign-in and the site dialogs.
#include "picgen.h"

void drawMemberPictures(PictureSink& sink)
{
    Q_UNUSED(sink)
}
