// standin-serve DIR [PORT]: serves the files below DIR on 127.0.0.1, with Range
// and HEAD, so a person can point the player at a folder of fixtures by hand.
#include "standinsite.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    if (argc < 2 || !QDir(QString::fromLocal8Bit(argv[1])).exists()) {
        err << "usage: standin-serve DIR [PORT]\n";
        return 2;
    }
    const quint16 port = argc > 2 ? quint16(QByteArray(argv[2]).toUInt()) : 0;
    StandInSite site(port);
    if (!site.isListening()) {
        err << "standin-serve: cannot listen on 127.0.0.1:" << port << "\n";
        return 1;
    }
    site.setFolder("/", QString::fromLocal8Bit(argv[1]));
    QObject::connect(&site, &StandInSite::requestReceived, &app, [&site] {
        const StandInSite::Request r = site.requests().constLast();
        QTextStream(stdout) << r.method << ' ' << r.target << Qt::endl;
    });
    QTextStream(stdout) << "serving " << argv[1] << " at " << site.baseUrl() << Qt::endl;
    return app.exec();
}
