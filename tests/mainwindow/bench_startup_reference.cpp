// The reference of bench_startup: a bare QApplication with one QMainWindow
// holding a QWebView on about:blank, or on the address given.
#include <QApplication>
#include <QMainWindow>
#include <QUrl>
#include <QWebView>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    auto* view = new QWebView;
    view->load(argc > 1 ? QUrl(QString::fromLocal8Bit(argv[1])) : QUrl(QStringLiteral("about:blank")));
    window.setCentralWidget(view);
    window.resize(1000, 660);
    window.show();
    return app.exec();
}
