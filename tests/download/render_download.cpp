// render_download OUTDIR: draws the download page (queue rows waiting,
// running, paused, in error; the finished tab) and both download dialogs
// (loading and offered) offscreen into PNG files, against a stand-in site. A
// tool for looking at the windows; not a test.
#include "download_dialog.h"
#include "downloadbatch_dialog.h"
#include "downloadlistwidget.h"
#include "downloadmodel.h"
#include "downloadwindowsupport.h"
#include "m_download_widget3.h"
#include "playlistitem.h"
#include "qlightboxwidget.h"
#include "startup.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QMovie>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <cstdio>

using namespace dltest;

namespace
{
// Builds a queue row by hand, so any state can be drawn without a download behind it. The size
// text is the same for all rows. The caller gets a heap item; main passes it on to the queue and
// does not delete it.
PlayListItem* row(const QString& name, const QString& status, qint64 total, qint64 done, const QString& speed,
                  const QString& quality)
{
    auto* item = new PlayListItem;
    item->insert(PlayListItem::Name, name);
    item->insert(PlayListItem::Status, status);
    item->insert(PlayListItem::FileSize, QStringLiteral("8.4"));
    item->insert(PlayListItem::Format, quality);
    // A total of 0 leaves both byte fields unset, as in the waiting rows. Otherwise they give the
    // progress: 3960000 of 8800000 is 45 %.
    if (total > 0) {
        item->insert(PlayListItem::TotalBytes, QString::number(total));
        item->insert(PlayListItem::ReceivedBytes, QString::number(done));
    }
    item->insert(PlayListItem::Speed, speed);
    return item;
}

// Queued events run first, so that pending layout and paint work is done before the widget is
// grabbed. The outcome goes to standard output with the path.
bool save(QWidget* widget, const QString& path)
{
    QApplication::processEvents();
    const bool ok = widget->grab().save(path);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
    return ok;
}

// Builds one song of an offer. The name goes in unescaped, so it must hold no "&" or "<", or the
// reply would stop being well-formed XML.
QByteArray plant(int id, const QByteArray& name, const QByteArray& size, const QByteArray& tuiJian,
                 const QByteArray& price)
{
    return "<PLANT><ID>" + QByteArray::number(id) + "</ID><DJNAME>" + name + "</DJNAME><FILESIZE>" + size +
           "</FILESIZE><tuiJian>" + tuiJian + "</tuiJian><downBi>" + price + "</downBi></PLANT>";
}
} // namespace

int main(int argc, char* argv[])
{
    // Has to be set before the QApplication is made, since that is when Qt picks its platform
    // plug-in.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("PUBLIC", home.path().toLocal8Bit());
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("PLUMO_CONFIG_DIR", (home.path() + QStringLiteral("/config")).toLocal8Bit());
    QApplication app(argc, argv);
    app.setStyleSheet(applicationStyleSheet());
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("download-render");
    QDir().mkpath(out);
    QDir::setCurrent(home.path());

    WindowEnvironment env;
    // setUp takes the download folder from the current directory, which is the temporary folder by
    // now.
    if (!env.setUp()) {
        std::fprintf(stderr, "render_download: no environment\n");
        return 1;
    }
    env.signIn(QStringLiteral("1"));
    // signIn fills in the name and both balances, so these values for the picture must come after
    // it.
    env.user.HYname = QStringLiteral("dj_小明");
    env.user.DJbi = QStringLiteral("128");
    env.user.JinBi = QStringLiteral("35");

    QMovie loader(QStringLiteral(":/dialogui/loader"));
    std::printf("loader: valid %d, frames %d\n", int(loader.isValid()), loader.frameCount());

    // The page with a row in every state.
    // The page sits on the window's skin picture, as in the main window.
    QLabel window;
    // The picture is stretched to the window without keeping its proportions. The window is
    // declared before the page, so the page is destroyed first and its parent never tries to
    // delete an object on the stack.
    window.setPixmap(QPixmap(QStringLiteral(":/skin/skin_1_big")).scaled(290, 420));
    window.resize(290, 420);
    M_Download_Widget3 page(&window);
    // Stopped before the rows go in, so that no tick can act on them before they are drawn.
    page.taskTimer()->stop();
    DownloadModel* queue = page.queue();
    queue->add(QList<PlayListItem*>{
        row(QStringLiteral("夜店舞曲 - Club Mix 2026"), QStringLiteral("downing"), 8800000, 3960000,
            QStringLiteral("210.5KB/S"), QStringLiteral("320k")),
        row(QStringLiteral("Deep House Session Vol.7"), QStringLiteral("waiting"), 0, 0, QString(),
            QStringLiteral("64k")),
        row(QStringLiteral("慢摇串烧 经典中文"), QStringLiteral("stop"), 5200000, 1560000, QString(),
            QStringLiteral("64k")),
        row(QStringLiteral("Electro Night (extended mix with a very long title)"), QStringLiteral("error"),
            9100000, 6370000, QStringLiteral("0KB/S"), QStringLiteral("320k")),
        row(QStringLiteral("Progressive Trance"), QStringLiteral("waiting"), 0, 0, QString(),
            QStringLiteral("320k")),
    });
    page.resize(290, 420);
    window.show();
    page.refreshLists();
    save(&window, out + QStringLiteral("/page_queue.png"));
    // The mouse over the first row's stop button shows the frame.
    QTest::mouseMove(page.queueView(), QPoint(100, 20));
    // Points are relative to the queue view. The last two lie one pixel apart, so the view gets
    // one more move once the mouse is over the button.
    QTest::mouseMove(page.queueView(), QPoint(215, 45));
    QTest::mouseMove(page.queueView(), QPoint(216, 46));
    save(&window, out + QStringLiteral("/page_queue_hover.png"));

    // Writes finished songs 500 to 502 to the database with keys "500_64k" to "502_64k". The files
    // they name are not created here.
    for (int i = 0; i < 3; ++i) {
        PlayListItem done;
        done.insert(PlayListItem::MusicId, QString::number(500 + i));
        done.insert(PlayListItem::Name, QStringLiteral("已下载的歌曲 %1").arg(i + 1));
        done.insert(PlayListItem::LocalUrl, home.path() + QStringLiteral("/done%1.mp3").arg(i));
        done.insert(PlayListItem::MusicKey, QStringLiteral("%1_64k").arg(500 + i));
        done.insert(PlayListItem::MusicType, QStringLiteral("1"));
        insertDownloadedItem(&env.db, &done);
    }
    page.bntDownloadedBlock_Click();
    page.refreshLists();
    save(&window, out + QStringLiteral("/page_finished.png"));

    // The single-song dialog: loading, then offered.
    StandInSite::Route silent;
    // With no answer coming, the dialog is still loading when it is drawn after 200 ms; the
    // environment's reply time-out of 1500 ms is well beyond that.
    silent.fault = StandInSite::Fault::NeverAnswer;
    env.site.setRoute("*", "/download_loadSingle.asp", silent);
    {
        DownloadDialog dialog;
        auto* music = new Entity_Music;
        music->musicid = 7;
        music->TuiJian = QStringLiteral("3");
        dialog.setMusic(music);
        dialog.show();
        QTest::qWait(200);
        save(&dialog, out + QStringLiteral("/dialog_single_loading.png"));
    }
    // The song number must be the one given to the dialog, 7, as an offer of another song is not
    // taken.
    env.site.setReply("/download_loadSingle.asp",
                      "<plants><down320>" + plant(7, "夜店舞曲 - Club Mix 2026", "12.5", "3", "3") +
                          "</down320><down64>" + plant(7, "夜店舞曲 - Club Mix 2026", "2.4", "3", "0") +
                          "</down64></plants>");
    {
        DownloadDialog dialog;
        auto* music = new Entity_Music;
        music->musicid = 7;
        music->TuiJian = QStringLiteral("3");
        dialog.setMusic(music);
        dialog.show();
        // Five seconds outlast the reply time-out, so a failed request ends the wait too. If the
        // wait runs out, the dialog is drawn as it stands.
        if (!QTest::qWaitFor([&] { return !dialog.isInfoRunning(); }, 5000))
            std::fprintf(stderr, "no offer arrived\n");
        save(&dialog, out + QStringLiteral("/dialog_single.png"));
    }

    // Category 10 is priced in gold coins and the others in DJ coins, so all four songs together
    // cost 3 + 1 + 4 = 8 DJ coins and 2 gold coins.
    env.site.setReply("/download_loadMore.asp",
                      "<plants><down320>" + plant(101, "夜店舞曲 - Club Mix 2026", "12.5", "3", "3") +
                          plant(102, "Deep House Session Vol.7", "9.1", "10", "2") +
                          plant(103, "慢摇串烧 经典中文", "7.8", "1", "1") +
                          plant(104, "Progressive Trance", "10.2", "6", "4") + "</down320></plants>");
    {
        DownloadBatchDialog dialog;
        // The list is a run of JSON objects without enclosing brackets. Their "a" values must
        // match the song numbers in the reply above.
        dialog.setMusicList(QStringLiteral(R"({"a":"101","b":"x"},{"a":"102"},{"a":"103"},{"a":"104"})"));
        dialog.show();
        if (!QTest::qWaitFor([&] { return !dialog.isInfoRunning(); }, 5000))
            std::fprintf(stderr, "no offer arrived\n");
        save(&dialog, out + QStringLiteral("/dialog_batch.png"));
    }
    // Requests still out end (by their time-out) while the stand-in site is there.
    QThreadPool::globalInstance()->waitForDone();
    return 0;
}
