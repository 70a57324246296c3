// The reference of bench_startup: a bare QApplication with one QMainWindow
// holding a QWebView on about:blank.
#include <QApplication>
#include <QMainWindow>
#include <QUrl>
#include <QWebView>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    auto* view = new QWebView;
    view->load(QUrl(QStringLiteral("about:blank")));
    window.setCentralWidget(view);
    window.resize(1000, 660);
    window.show();
    return app.exec();
}
