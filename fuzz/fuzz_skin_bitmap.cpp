// The bitmaps of a skin and the pictures that come from outside: the first byte
// picks the file the input becomes in a skin folder (one of the skin's bitmaps
// by base name, or a cursor), which the skin then loads and cuts as when the
// user picks that skin; the same bytes are read as a site's picture.

#include "fuzzsupport.h"
#include "picturereader.h"
#include "plumoresources.h"
#include "skin.h"
#include "skinnedsettings.h"

#include <QDir>
#include <QSettings>

#include "plumo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const char* const names[] = {
        "main.bmp",   "cbuttons.bmp", "titlebar.bmp", "posbar.bmp", "numbers.bmp", "nums_ex.bmp",
        "pledit.bmp", "text.bmp",     "eqmain.bmp",   "eq_ex.bmp",  "shufrep.bmp", "monoster.bmp",
        "volume.bmp", "balance.bmp",  "playpaus.bmp", "main.png",   "normal.cur",  "posbar.cur",
    };
    constexpr int kNames = int(sizeof(names) / sizeof(names[0]));
    if (size < 1)
        return 0;
    static Skin* skin = nullptr;
    if (!skin) {
        fuzzApplication(true);
        initPlumoResources();
        QSettings(Plumo::configFile(), QSettings::IniFormat)
            .setValue(QLatin1String(SkinnedSettings::kSkinCursors), true);
        skin = new Skin;
    }
    const QByteArray bytes = fuzzInput(data + 1, size - 1);
    const QString folder = fuzzFolder() + QStringLiteral("/skin");
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const QString name = QLatin1String(names[data[0] % kNames]);
    fuzzWriteFile(folder + QLatin1Char('/') + name, bytes);

    skin->setSkin(folder);
    skin->loadMain();
    skin->loadEqMain();
    skin->loadEq_ex();
    skin->loadShufRep();
    skin->loadMonoSter();
    skin->loadVolume();
    skin->loadBalance();
    skin->readCursors();

    readPicture(bytes);
    declaredPictureSize(bytes);
    return 0;
}
