// samplesite-gen DIR: writes the sample site below DIR (pages, XML documents,
// pictures and, with ffmpeg, the songs).
#include "samplesite.h"

#include <QDir>
#include <QGuiApplication>
#include <QTextStream>

int main(int argc, char* argv[])
{
    // Pictures are drawn without a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    if (argc != 2) {
        err << "usage: samplesite-gen DIR\n";
        return 2;
    }
    const QString dir = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    QString error;
    if (!SampleSite::writeFiles(dir, &error)) {
        err << "samplesite-gen: " << error << "\n";
        return 1;
    }
    return 0;
}
