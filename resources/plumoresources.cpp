#include "plumoresources.h"

#include <QtGlobal>

static void initPictures()
{
    Q_INIT_RESOURCE(pictures);
}

// The style sheet (plumo.qrc) and the compiled translation.
static void initStyleAndTranslation()
{
    Q_INIT_RESOURCE(plumo);
    Q_INIT_RESOURCE(translations);
}

void initPlumoResources()
{
    initPictures();
    initStyleAndTranslation();
}
