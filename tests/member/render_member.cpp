// render_member OUTDIR: renders every window of the member area offscreen to
// PNG files in OUTDIR, for a person to look at next to the sizes and texts
// they should have. Not a test: it only draws.

#include "aboutus_dialog.h"
#include "comment_dialog.h"
#include "dingcai_dialog.h"
#include "loadingwidget.h"
#include "mainrighttopwidget.h"
#include "membertestsupport.h"
#include "musicinfo_dialog.h"
#include "news_dialog.h"
#include "register_dialog.h"
#include "share_dialog.h"
#include "signindialog.h"
#include "sina_widget.h"
#include "userinfo_dialog.h"
#include "vip_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QLinearGradient>
#include <QListWidget>
#include <QPainter>
#include <QThreadPool>
#include <QWebView>

namespace
{
// Set once in main from the first argument, before anything is drawn; save, contactSheet and
// saveBar all build their PNG paths from it.
QString outDir;

// Puts the window on a mid-grey ground so that its shadow and translucent
// parts show, and saves it.
void save(QWidget* w, const QString& name)
{
    // The window is shown and its pending events are handled before the grab, so that layout and
    // anything queued by show() is done when the picture is taken.
    w->show();
    QCoreApplication::processEvents();
    const QPixmap shot = w->grab();
    // The extra 20 pixels leave a margin of 10 on each side: a grab of 400 by 240 becomes an image
    // of 420 by 260.
    QImage out(shot.size() + QSize(20, 20), QImage::Format_ARGB32);
    out.fill(QColor(128, 134, 140));
    QPainter p(&out);
    p.drawPixmap(10, 10, shot);
    p.end();
    out.save(QStringLiteral("%1/%2.png").arg(outDir, name));
    // The size printed is the widget's own, without the grey margin, so it can be held against the
    // intended window size directly.
    std::printf("%s %dx%d\n", qPrintable(name), w->width(), w->height());
}

// Every picture of the given aliases on a dark and on a light ground.
void contactSheet(const QStringList& aliases, const QString& name)
{
    const int cell = 130;
    const int columns = 6;
    // Rounds up so that a part-filled last row still gets its space: 32 pictures in 6 columns give
    // (32 + 5) / 6 = 6 rows, a sheet of 780 by 780, with two cells used in the last row.
    const int rows = (aliases.size() + columns - 1) / columns;
    QImage sheet(columns * cell, rows * cell, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    QPainter p(&sheet);
    for (int i = 0; i < aliases.size(); ++i) {
        // Cells fill from left to right, then downwards: index 7 falls in column 1 of row 1, at
        // (130, 130).
        const QRect r((i % columns) * cell, (i / columns) * cell, cell, cell);
        p.fillRect(r.adjusted(0, 0, 0, -r.height() / 2), QColor(40, 60, 70));
        p.fillRect(r.adjusted(0, r.height() / 2, 0, 0), QColor(245, 245, 245));
        QPixmap pic(aliases.at(i));
        // A picture may take at most 120 by 51 pixels of its half cell. A larger one shrinks in
        // proportion, so 200 by 100 becomes 102 by 51; a smaller one keeps its own size. An alias
        // that does not load gives a null pixmap, which draws nothing, and its cell shows only the
        // label.
        if (pic.width() > cell - 10 || pic.height() > cell / 2 - 14)
            pic = pic.scaled(cell - 10, cell / 2 - 14, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        p.drawPixmap(r.left() + 5, r.top() + 2, pic);
        // The lower copy starts at 67 and is at most 51 high, so it ends by 118 and leaves the
        // last 12 pixels of the cell to the 9 pixel label.
        p.drawPixmap(r.left() + 5, r.top() + cell / 2 + 2, pic);
        p.setPen(Qt::black);
        QFont f = p.font();
        f.setPixelSize(9);
        p.setFont(f);
        // Drops the leading ":/" of the resource path to save width in the label.
        p.drawText(r.adjusted(2, 0, -2, -1), Qt::AlignBottom | Qt::AlignLeft, aliases.at(i).mid(2));
    }
    p.end();
    sheet.save(QStringLiteral("%1/%2.png").arg(outDir, name));
}
} // namespace

int main(int argc, char* argv[])
{
    // Must come before QApplication is constructed, because the platform plugin is chosen there.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: render_member OUTDIR\n");
        return 2;
    }
    outDir = QString::fromLocal8Bit(argv[1]);
    // A desktop's usual text size (the offscreen platform's default is 12 pt),
    // or the size given as the second argument.
    QFont font = QApplication::font();
    font.setPointSizeF(argc > 2 ? QString::fromLocal8Bit(argv[2]).toDouble() : 9.0);
    // An optional third argument picks the font family.
    if (argc > 3)
        font.setFamily(QString::fromLocal8Bit(argv[3]));
    // Set before the fixture and the dialogs create their widgets, so that they start from this
    // font.
    QApplication::setFont(font);
    QDir().mkpath(outDir);
    // Must precede initOnce, which takes the current directory as its root: the image cache and
    // the case directory with the database then land under the output directory.
    QDir::setCurrent(outDir);

    membertest::MemberFixture fixture;
    // initOnce has to run first, since initCase resets the global settings and user objects that
    // it allocates.
    fixture.initOnce();
    fixture.initCase();

    // A user picture as the skin, so that the band shows.
    QImage skin(800, 500, QImage::Format_RGB32);
    {
        // The painter lives in its own block so that it has finished with the image before the
        // image is saved.
        QPainter p(&skin);
        QLinearGradient g(0, 0, 800, 0);
        g.setColorAt(0, QColor(20, 70, 110));
        g.setColorAt(1, QColor(60, 140, 120));
        p.fillRect(skin.rect(), g);
    }
    skin.save(outDir + QStringLiteral("/skin.jpg"), "JPG");
    // The setting below names this small copy, while the full picture lies beside it under the
    // same name without the "thumbnail_" prefix.
    skin.scaled(100, 60).save(outDir + QStringLiteral("/thumbnail_skin.jpg"), "JPG");
    currentSetting->skin_name = outDir + QStringLiteral("/thumbnail_skin.jpg");
    currentSetting->version = 8;
    insertUser(database, QStringLiteral("dj小明"), QStringLiteral("pw"));

    // The user bar on a skin's dark ground, signed out and signed in.
    auto saveBar = [](MainRightTopWidget* bar, const QString& name) {
        bar->show();
        QCoreApplication::processEvents();
        QImage out(bar->size(), QImage::Format_ARGB32);
        out.fill(QColor(34, 62, 84));
        // Passing DrawChildren alone leaves out the bar's own window background, which would
        // otherwise be painted over the dark fill. This is why the bar does not go through save().
        bar->render(&out, QPoint(), QRegion(), QWidget::DrawChildren);
        out.save(QStringLiteral("%1/%2.png").arg(outDir, name));
        std::printf("%s %dx%d\n", qPrintable(name), bar->width(), bar->height());
    };
    {
        MainRightTopWidget bar(nullptr);
        saveBar(&bar, QStringLiteral("userbar_signed_out"));
        *currentUser = Entity_User();
        // The global user is filled before showLoggedIn and reset after the picture, so the
        // sign-in windows that follow start with nobody signed in.
        currentUser->HYname = QStringLiteral("dj小明");
        currentUser->HYVIP = QStringLiteral("1");
        bar.showLoggedIn(currentUser->HYname);
        saveBar(&bar, QStringLiteral("userbar_signed_in"));
        *currentUser = Entity_User();
        // Gives jobs in the global thread pool up to five seconds to end while the bar still
        // exists; it is destroyed at the closing brace.
        QThreadPool::globalInstance()->waitForDone(5000);
    }

    SigninDialog signin;
    save(&signin, QStringLiteral("signin"));
    signin.nameBox()->showPopup();
    QCoreApplication::processEvents();
    // The opened list belongs to a popup window of its own, so that window is saved and not the
    // dialog.
    save(signin.accountList()->window(), QStringLiteral("signin_accounts"));
    signin.nameBox()->hidePopup();

    Register_Dialog reg;
    save(&reg, QStringLiteral("register"));
    // The reply must be in place before the register click sends its request. Its backValue is
    // "1", and the name and password in it are empty.
    fixture.site.setReply("/HY_reg.asp", membertest::signInReply("", "", "1", "ok"));
    reg.nameField()->setText(QStringLiteral("dj小明"));
    reg.passwordField()->setText(QStringLiteral("secret"));
    reg.confirmationField()->setText(QStringLiteral("secret"));
    reg.bntRegister_Click();
    QElapsedTimer clock;
    clock.start();
    // The reply arrives through the event loop, so events are pumped until the overlay shows.
    // After five seconds the loop gives up and the dialog is saved as it stands.
    while (!reg.overlayPanel()->isVisible() && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    save(&reg, QStringLiteral("register_welcome"));

    fixture.site.setReply("/HY_logon_qq.asp",
                          "<html><body><h3>QQ</h3><p>partner sign-in page</p></body></html>", 200,
                          "text/html; charset=utf-8");
    SigninDialog qq;
    qq.bntQQ_Click();
    clock.restart();
    // Waits a fixed 1.5 seconds for the page to load and paint, as no signal of the page is
    // watched here.
    while (clock.elapsed() < 1500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    save(&qq, QStringLiteral("signin_qq"));

    LoadingWidget loading;
    loading.resize(400, 240);
    loading.setAccountName(QStringLiteral("dj小明"));
    loading.setLoading(true);
    save(&loading, QStringLiteral("loading"));
    Sina_Widget sina;
    sina.resize(400, 240);
    save(&sina, QStringLiteral("sina"));

    currentUser->HYname = QStringLiteral("dj小明");
    currentUser->HYVIP = QStringLiteral("1");
    // Counted from the system date, so the text changes from day to day: a run on 20 January gives
    // 1 February.
    currentUser->VIPdate = QDate::currentDate().addDays(12).toString(QStringLiteral("yyyy-MM-dd"));
    currentUser->DJbi = QStringLiteral("120");
    currentUser->JinBi = QStringLiteral("35");
    Userinfo_Dialog info;
    info.refresh();
    save(&info, QStringLiteral("userinfo"));
    Vip_Dialog vip;
    save(&vip, QStringLiteral("vip"));

    storeToday();
    Entity_DingCai row;
    row.musicid = QStringLiteral("5");
    row.ding = QStringLiteral("42");
    row.cai = QStringLiteral("3");
    row.update_date = storeToday().toString(QStringLiteral("yyyy-MM-dd"));
    // The row must be stored before loadData(5) is called, and its musicid must match that number.
    insertMusicDingCai(database, &row);
    Dingcai_Dialog votes;
    votes.loadData(5);
    save(&votes, QStringLiteral("dingcai"));
    Musicinfo_Dialog track;
    track.setMusicInfo(QStringLiteral("Night Drive (Club Mix)"), QStringLiteral("05:12"),
                       QStringLiteral("dj小明"), QStringLiteral("11.9 MB"), QStringLiteral("320k"),
                       QStringLiteral("none"));
    save(&track, QStringLiteral("musicinfo"));

    // The web dialogs show only the site's pages: the stand-in serves them.
    auto showPage = [](QWebView* view) {
        QElapsedTimer clock;
        clock.start();
        // First waits up to five seconds for the view to have an address. The second loop uses the
        // same clock without a restart: an address after 0.5 seconds leaves one more second for
        // painting, one after 2 seconds leaves none.
        while (view->url().isEmpty() && clock.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        while (clock.elapsed() < 1500)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    };
    // The three pages are registered before the dialogs are constructed, because main never asks
    // the dialogs to load anything afterwards.
    fixture.site.setReply("/index.asp", "<html><body><h3>评论</h3><p>page of the site</p></body></html>", 200,
                          "text/html; charset=utf-8");
    fixture.site.setReply("/fenXiang.asp", "<html><body><h3>分享</h3></body></html>", 200,
                          "text/html; charset=utf-8");
    fixture.site.setReply("/miniweb/index.htm", "<html><body><h3>今日推荐</h3></body></html>", 200,
                          "text/html; charset=utf-8");
    Comment_Dialog comment(5);
    showPage(comment.webView());
    save(&comment, QStringLiteral("comment"));
    Share_Dialog share(5, QStringLiteral("Night Drive"));
    showPage(share.webView());
    save(&share, QStringLiteral("share"));
    News_Dialog news;
    showPage(news.webView());
    save(&news, QStringLiteral("news"));
    Aboutus_Dialog about;
    save(&about, QStringLiteral("about"));

    QStringList mine;
    for (const char* name : {"sysButton/left_button",
                             "sysButton/right_button",
                             "sysButton/refresh_button",
                             "mini/home_button",
                             "sysButton/shink_button",
                             "sysButton/expend_button",
                             "sysButton/changeskin_button",
                             "sysButton/menu_button",
                             "sysButton/minimun_button",
                             "sysButton/close_button",
                             "sysButton/close_button_hover",
                             "sysButton/menu_button_hover",
                             "sysButton/vip_button",
                             "sysButton/bnt_login",
                             "sysButton/bnt_login_hover",
                             "sysButton/bnt_register",
                             "dialogui/qqlogin",
                             "sysButton/delete",
                             "sysButton/sina",
                             "dialogui/1",
                             "dialogui/4",
                             "dialogui/big_user",
                             "dialogui/mimi_logo",
                             "mini/minimin",
                             "mini/minimin_hover",
                             "dialogui/about_logo",
                             "dialogui/about_qq",
                             "dialogui/about_tel",
                             "dialogui/about_email",
                             "dialogui/menu_vip",
                             "sysButton/dingcai_block",
                             "sysButton/small_block1"})
        mine << QStringLiteral(":/") + QString::fromLatin1(name);
    // The aliases resolve only because initOnce has registered the resources through
    // initPlumoResources.
    contactSheet(mine, QStringLiteral("pictures"));
    // Closes and deletes the database and sets the global pointer to null. The dialogs above are
    // locals of main, so their destructors run after this.
    fixture.cleanupCase();
    return 0;
}
