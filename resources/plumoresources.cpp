#include "plumoresources.h"

#include <QtGlobal>

static void initPictures()
{
    Q_INIT_RESOURCE(pictures);
}

void initPlumoResources()
{
    initPictures();
}
