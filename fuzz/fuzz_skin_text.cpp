// The text files of a bitmap skin: "pledit.txt" (the list colours),
// "viscolor.txt" (the visualisation colours) and "region.txt" (the window
// shapes), read by the skin from a skin folder as when the user picks a skin.
// The input holds the three files in this order, separated by lines "@@".

#include "fuzzsupport.h"
#include "plumoresources.h"
#include "skin.h"

#include <QDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Skin* skin = nullptr;
    if (!skin) {
        fuzzApplication(true);
        initPlumoResources();
        skin = new Skin;
    }
    const QString folder = fuzzFolder() + QStringLiteral("/skin");
    QDir().mkpath(folder);
    const QList<QByteArray> files = fuzzSplit(fuzzInput(data, size), "\n@@\n", 3);
    fuzzWriteFile(folder + QStringLiteral("/pledit.txt"), files.at(0));
    fuzzWriteFile(folder + QStringLiteral("/viscolor.txt"), files.at(1));
    fuzzWriteFile(folder + QStringLiteral("/region.txt"), files.at(2));
    skin->setSkin(folder);
    skin->readRegionText();
    for (const char* key : {"normal", "current", "normalbg", "selectedbg", "mbbg", "mbfg", "font"})
        skin->getPLValue(key);
    for (int i = -1; i <= 24; ++i)
        skin->getVisColor(i);
    for (uint id = 0; id < 4; ++id)
        skin->getRegion(id);
    return 0;
}
