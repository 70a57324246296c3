// render-mainwindow OUTDIR [SITE_DIR]
//
// Draws the main window offscreen into PNG files so that a person can look at
// it: the expanded and shrunk views, every picture skin and a colour skin, the
// mini bar (picture and colour skin, volume box open), the header's and the
// mini bar's menus, and sheets of the window's pictures. The site is a
// stand-in on 127.0.0.1 serving SITE_DIR (the sample pages) when given.
// Everything the player stores goes to a temporary folder.
#include "entity_setting.h"
#include "globals.h"
#include "mainleftheaderwidget.h"
#include "mainleftwidget.h"
#include "mainwidget.h"
#include "miniwidget.h"
#include "plumoresources.h"
#include "siteconfig.h"
#include "standinsite.h"
#include "startup.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QMenu>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTranslator>

#include <cstdio>

namespace
{

// Set once in main, before the first call of save().
QString g_out;

// Runs the event loop for at least ms milliseconds. main never calls exec(), so timers, repaints
// and network replies are only handled here. A plain sleep would leave them waiting.
void settle(int ms = 150)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

bool save(const QPixmap& picture, const QString& name)
{
    // The folder must exist already, as QPixmap::save() does not create it; the .png ending
    // selects the format. A failed write shows as a FAILED line and the run carries on.
    const QString path = g_out + QLatin1Char('/') + name + QStringLiteral(".png");
    const bool ok = picture.save(path);
    QTextStream(stdout) << (ok ? "wrote " : "FAILED ") << path << " (" << picture.width() << " x "
                        << picture.height() << ")\n";
    return ok;
}

// The window as the screen shows it: the translucent parts over a neutral desk.
QPixmap onDesk(QWidget* w)
{
    const QPixmap shot = w->grab();
    QPixmap desk(shot.size());
    desk.fill(QColor(120, 120, 120));
    QPainter p(&desk);
    // grab() renders the widget without its window opacity, which the window system normally
    // applies, so it is applied here by hand.
    p.setOpacity(w->windowOpacity());
    p.drawPixmap(0, 0, shot);
    return desk;
}

QPixmap menuShot(QMenu* menu)
{
    // The menu is never popped up, so the style and size it would get on showing are applied
    // first. Polishing comes before sizing because the style sheet can change fonts and margins.
    menu->ensurePolished();
    menu->adjustSize();
    return menu->grab();
}

// A sheet of every picture whose resource name starts with one of `prefixes`.
QPixmap pictureSheet(const QStringList& prefixes, int columns, const QColor& ground)
{
    QStringList names;
    QDirIterator it(QStringLiteral(":/"), QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString name = it.next();
        for (const QString& prefix : prefixes) {
            if (name.startsWith(prefix)) {
                names << name;
                // Stops at the first match, so a name that fits two prefixes is listed once.
                break;
            }
        }
    }
    // Gives the sheet a repeatable order. It compares text, so a name ending in 10 comes before
    // one ending in 2.
    names.sort();
    const int cellW = 170;
    // Rounds up: 13 pictures in 6 columns give (13 + 5) / 6 = 3 rows, and an empty list gives 0.
    // columns must be above zero.
    const int rows = (names.size() + columns - 1) / columns;
    QList<int> rowHeights;
    for (int r = 0; r < rows; ++r) {
        int h = 0;
        for (int c = 0; c < columns && r * columns + c < names.size(); ++c) {
            const QPixmap pix(names.at(r * columns + c));
            // A row is as high as its tallest picture, but at most 120, plus 22 for the label. A
            // file that does not load as a picture counts as height 0.
            h = qMax(h, qMin(pix.height(), 120));
        }
        rowHeights << h + 22;
    }
    int total = 0;
    for (int h : rowHeights)
        total += h;
    // With no matches the total is 0; a height of at least 1 keeps the pixmap valid for the
    // painter.
    QPixmap sheet(columns * cellW, qMax(1, total));
    sheet.fill(ground);
    QPainter p(&sheet);
    QFont font;
    font.setPixelSize(10);
    p.setFont(font);
    int y = 0;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns && r * columns + c < names.size(); ++c) {
            const QString name = names.at(r * columns + c);
            QPixmap pix(name);
            // Only shrinks, never enlarges: a 320 x 60 picture becomes 160 x 30, while small ones
            // keep their real pixels.
            if (pix.width() > cellW - 10 || pix.height() > 120)
                pix = pix.scaled(cellW - 10, 120, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            p.drawPixmap(c * cellW + 5, y + 2, pix);
            p.setPen(ground.lightness() > 128 ? Qt::black : Qt::white);
            // The label starts 4 pixels below the row's tallest picture, and mid(2) drops the
            // leading ":/".
            p.drawText(QRect(c * cellW + 2, y + rowHeights.at(r) - 18, cellW - 4, 16), Qt::AlignLeft,
                       name.mid(2));
        }
        y += rowHeights.at(r);
    }
    return sheet;
}

} // namespace

int main(int argc, char* argv[])
{
    // Qt reads this when the QApplication is created, so it has to be set before that. A platform
    // chosen by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("PLUMO_NULL_AUDIO", "1");
    if (argc < 2) {
        std::fprintf(stderr, "usage: render-mainwindow OUTDIR [SITE_DIR]\n");
        return 2;
    }
    // Declared ahead of the application and the site, so it is destroyed after them and the folder
    // is removed last.
    QTemporaryDir home;
    qputenv("PUBLIC", home.filePath(QStringLiteral("public")).toLocal8Bit());
    qputenv("HOME", home.filePath(QStringLiteral("home")).toLocal8Bit());
    qputenv("PLUMO_CONFIG_DIR", home.filePath(QStringLiteral("config")).toLocal8Bit());
    QDir().mkpath(home.filePath(QStringLiteral("public")));
    QDir().mkpath(home.filePath(QStringLiteral("home")));

    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    g_out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(g_out);

    // Comes before the ":/" paths used below for the translation and the skins.
    initPlumoResources();
    QTranslator translator;
    translator.load(QStringLiteral(":/qm/plumo_zh"));
    // Installed before any widget is built, so that texts translated during construction already
    // use it. The translator is a local of main and outlives the window.
    QApplication::installTranslator(&translator);
    app.setStyleSheet(applicationStyleSheet());

    StandInSite site;
    if (argc > 2)
        site.setFolder("/", QString::fromLocal8Bit(argv[2]));
    loadSiteConfig();
    pointAllSiteHostsAt(site.host(), site.port());

    initGlobals();
    auto* window = new MainWidget(nullptr);
    window->showWidget();
    // The first wait is the longest, giving the new window time to lay itself out and fetch pages
    // from the local site.
    settle(800);
    save(onDesk(window), QStringLiteral("mainwindow_expanded"));

    for (int i = 1; i <= 8; ++i) {
        window->changeSkin(QStringLiteral(":/skin/skin_%1").arg(i));
        settle(60);
        save(onDesk(window), QStringLiteral("mainwindow_skin_%1").arg(i));
    }
    window->changeColorSkin(QStringLiteral(":/skin/color20"));
    window->changeSkinOpacity(30);
    settle(60);
    save(onDesk(window), QStringLiteral("mainwindow_color20_opacity30"));
    // Undoes the opacity and returns to a picture skin, so that the following shots do not depend
    // on this one.
    window->changeSkinOpacity(0);
    window->changeSkin(QStringLiteral(":/skin/skin_3"));

    window->clickShink();
    settle(200);
    save(onDesk(window), QStringLiteral("mainwindow_shrunk"));
    save(window->leftWidget()->headerWidget()->grab(), QStringLiteral("header_shrunk"));
    save(menuShot(window->leftWidget()->headerWidget()->buildMenu()), QStringLiteral("menu_header"));
    // Goes back through the header's own shink(), while the way in was the window's clickShink(),
    // so both calls are exercised.
    window->leftWidget()->headerWidget()->shink();
    settle(200);
    save(onDesk(window), QStringLiteral("mainwindow_expanded_again"));

    window->clickMini();
    settle(200);
    MiniWidget* mini = window->miniWidget();
    save(onDesk(mini), QStringLiteral("mini_skin_3"));
    mini->speak_button_Clicked();
    settle(60);
    save(onDesk(mini), QStringLiteral("mini_volume"));
    // The second click undoes the first, so the volume box is closed again before the menu is
    // pictured.
    mini->speak_button_Clicked();
    save(menuShot(mini->buildMenu()), QStringLiteral("menu_mini"));
    window->changeColorSkin(QStringLiteral(":/skin/color1"));
    // The skin is changed through the main window, but the opacity is set on the mini bar itself
    // and put back to 0 afterwards.
    mini->setOpacity(30);
    mini->update();
    settle(60);
    save(onDesk(mini), QStringLiteral("mini_color1_opacity30"));
    mini->setOpacity(0);
    window->changeSkin(QStringLiteral(":/skin/skin_3"));
    mini->expend();
    settle(200);

    save(pictureSheet({QStringLiteral(":/mini/"), QStringLiteral(":/dialogui/slider_blockmini"),
                       QStringLiteral(":/sysButton/shink2"), QStringLiteral(":/sysButton/menu_button"),
                       QStringLiteral(":/sysButton/minimun"), QStringLiteral(":/sysButton/close_button"),
                       QStringLiteral(":/sysButton/bottom"), QStringLiteral(":/sysButton/comment"),
                       QStringLiteral(":/sysButton/newguide"), QStringLiteral(":/sysButton/iphone"),
                       QStringLiteral(":/sysButton/android"), QStringLiteral(":/sysButton/attention")},
                      6, QColor(60, 66, 72)),
         QStringLiteral("pictures_buttons"));
    // The same pictures as above on a light ground, where pale or translucent edges look
    // different; the labels turn black by themselves.
    save(pictureSheet({QStringLiteral(":/mini/")}, 6, QColor(235, 235, 235)),
         QStringLiteral("pictures_mini_light"));
    QStringList skins;
    for (int i = 1; i <= 8; ++i)
        skins << QStringLiteral(":/skin/skin_%1").arg(i);
    // These are prefixes, not exact names, so every resource starting with one of them appears on
    // the sheet.
    save(pictureSheet(skins, 4, QColor(40, 40, 40)), QStringLiteral("pictures_skins"));
    save(pictureSheet({QStringLiteral(":/skin/color")}, 12, QColor(40, 40, 40)),
         QStringLiteral("pictures_colours"));

    window->clickExitApp();
    // The window has no parent to delete it, and widgets must be gone before the QApplication is
    // destroyed at the end of main.
    delete window;
    return 0;
}
