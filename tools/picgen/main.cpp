// picgen OUTDIR: draws every picture of the program into OUTDIR and writes
// OUTDIR/pictures.qrc. Runs at build time under the offscreen platform.
#include "picgen.h"

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: picgen OUTDIR\n");
        return 2;
    }
    PictureSink sink(QString::fromLocal8Bit(argv[1]));
    drawKitPictures(sink);
    drawDefaultSkin(sink);
    drawUpdaterPictures(sink);
    drawMainWindowPictures(sink);
    drawPlayerPanelPictures(sink);
    drawPortalPictures(sink);
    drawMemberPictures(sink);
    drawMusicPagePictures(sink);
    drawDownloadsPictures(sink);
    drawRadioPictures(sink);
    drawPreferencesPictures(sink);
    return sink.finish() ? 0 : 1;
}
