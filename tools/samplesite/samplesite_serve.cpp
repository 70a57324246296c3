// samplesite-serve DIR [PORT]: serves the sample site below DIR on 127.0.0.1 (a
// free port unless PORT is given) and prints "serving DIR at http://127.0.0.1:N".
// Point the player at it with PLUMO_SITE_HOST=127.0.0.1:N and
// PLUMO_SITE_KEY=<the sample key>, as tools/plumo.sh run does.
#include "samplesite.h"
#include "standinsite.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    if (argc < 2 || !QDir(QString::fromLocal8Bit(argv[1])).exists()) {
        err << "usage: samplesite-serve DIR [PORT]\n";
        return 2;
    }
    const quint16 port = argc > 2 ? quint16(QByteArray(argv[2]).toUInt()) : 0;
    StandInSite site(port);
    if (!site.isListening()) {
        err << "samplesite-serve: cannot listen on 127.0.0.1:" << port << "\n";
        return 1;
    }
    SampleSite::serve(site, QDir(QString::fromLocal8Bit(argv[1])).absolutePath());
    QTextStream(stdout) << "serving " << argv[1] << " at " << site.baseUrl() << Qt::endl;
    return app.exec();
}
