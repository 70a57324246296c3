// Every dialog and pop-up opens at the size it is drawn for, with all of its
// content inside its frame: with the default font and with the Chinese font
// the desktop installs (WenQuanYi Micro Hei), whose taller and wider glyphs
// made some layouts outgrow their windows.
//
// Set PLUMO_DIALOG_RENDER_DIR to keep a picture of each one.
#include "aboutus_dialog.h"
#include "add_collect_dialog.h"
#include "addfolderdialog.h"
#include "alert_dialog.h"
#include "changeskin_dialog.h"
#include "comment_dialog.h"
#include "dingcai_dialog.h"
#include "download_dialog.h"
#include "downloadbatch_dialog.h"
#include "eq_dialog.h"
#include "mainwindowtestsupport.h"
#include "msgbox.h"
#include "musicinfo_dialog.h"
#include "news_dialog.h"
#include "popup_musicdetail_widget.h"
#include "register_dialog.h"
#include "settingdialog.h"
#include "share_dialog.h"
#include "signindialog.h"
#include "standinsite.h"
#include "userinfo_dialog.h"
#include "vip_dialog.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QPushButton>
#include <QTextDocument>
#include <QtTest>

#include <functional>

using namespace MainWindowTest;

namespace
{

using Make = std::function<QWidget*()>;

// One dialog under test. The test looks entries up by their position in the list, and the name
// only labels the data row and the picture file.
struct Entry {
    const char* name;
    QSize size;
    // Builds a new widget on the heap at each call; the caller takes ownership.
    Make make;
};

// The windows and the sizes they are drawn for.
QList<Entry> entries()
{
    // Built anew at each call, so the data function and the test body must see the same order.
    // Counting from 0, index 18 is MsgBox in both. Nothing is constructed here, since each maker
    // runs only when called.
    return {
        {"AddfolderDialog", {370, 275}, [] { return new AddfolderDialog; }},
        {"SigninDialog", {400, 337}, [] { return new SigninDialog; }},
        {"Register_Dialog", {400, 337}, [] { return new Register_Dialog; }},
        {"Comment_Dialog", {700, 500}, [] { return new Comment_Dialog(1001); }},
        {"Share_Dialog", {700, 500}, [] { return new Share_Dialog(1001, QStringLiteral("夜店舞曲")); }},
        {"Aboutus_Dialog", {400, 337}, [] { return new Aboutus_Dialog; }},
        {"DownloadDialog", {533, 433}, [] { return new DownloadDialog; }},
        {"DownloadBatchDialog", {673, 525}, [] { return new DownloadBatchDialog; }},
        {"SettingDialog", {560, 400}, [] { return new SettingDialog; }},
        {"EQ_Dialog", {640, 500}, [] { return new EQ_Dialog; }},
        {"ChangeSkin_Dialog", {353, 252}, [] { return new ChangeSkin_Dialog; }},
        {"Add_Collect_Dialog", {200, 400}, [] { return new Add_Collect_Dialog; }},
        {"Userinfo_Dialog", {353, 253}, [] { return new Userinfo_Dialog; }},
        {"Vip_Dialog", {353, 253}, [] { return new Vip_Dialog; }},
        {"Dingcai_Dialog", {185, 73}, [] { return new Dingcai_Dialog; }},
        {"Musicinfo_Dialog", {290, 119}, [] { return new Musicinfo_Dialog; }},
        {"Popup_MusicDetail_Widget", {294, 125}, [] { return new Popup_MusicDetail_Widget; }},
        {"News_Dialog", {700, 450}, [] { return new News_Dialog; }},
        {"MsgBox",
         {280, 160},
         [] {
             // The message is filled in before the box is handed over, so the checks see it with
             // real text instead of an empty frame.
             auto* box = new MsgBox;
             box->setInfo(QStringLiteral("问题"), QStringLiteral("你真的要删除所有下载?"),
                          QPixmap(QStringLiteral(":/sysButton/attention")), false);
             return box;
         }},
        {"Alert_Dialog",
         {347, 215},
         [] {
             // A long message is used on purpose here: it puts more strain on the layout than a
             // short one, above all with the wider font.
             auto* alert = new Alert_Dialog;
             alert->setInfo(
                 QStringLiteral("温馨提示"),
                 QStringLiteral("您还不是VIP会员无法在线听高音质DJ，推荐使用好的耳机或音响听高音质，"
                                "音质更清晰效果更好。"),
                 QPixmap(QStringLiteral(":/sysButton/alert_error")), false);
             return alert;
         }},
    };
}

// The widget's rectangle in `window`'s coordinates.
QRect rectIn(const QWidget* w, const QWidget* window)
{
    // mapTo() needs `window` to be an ancestor of `w`, which holds for the widgets that
    // findChildren() returns.
    return QRect(w->mapTo(window, QPoint(0, 0)), w->size());
}

// Searches the layout and the layouts nested in it, depth first. It doesn't go into layouts that
// belong to child widgets, so a widget placed by hand, or managed inside another widget, gives
// false.
bool managedBy(QLayout* layout, QWidget* w)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == w)
            return true;
        // An item holds a widget, a sub-layout or a spacer; for a spacer both calls return null
        // and the loop moves on.
        if (item->layout() && managedBy(item->layout(), w))
            return true;
    }
    return false;
}

// What of the window's content lies outside the part of its parent that
// shows it, or is laid out smaller than its layout needs.
QStringList clipped(QWidget* window)
{
    // Collects each fault instead of stopping at the first, so one run reports all that is wrong
    // with a window.
    QStringList faults;
    if (QLayout* layout = window->layout()) {
        // The total minimum includes the layout's margins, so it can be compared directly with the
        // window's outer size.
        const QSize needed = layout->totalMinimumSize();
        if (needed.width() > window->width() || needed.height() > window->height())
            faults << QStringLiteral("the window's layout needs %1 x %2")
                          .arg(needed.width())
                          .arg(needed.height());
        // The window's own layout keeps its margins (the frame) free.
        const QRect room = layout->contentsRect();
        // Only direct children that the layout places must respect the margins. With margins of 5
        // in a 400x337 window the free room is 5,5 390x327, so a managed widget at x = 0 is a
        // fault. Widgets positioned by hand may sit on the frame; the loop below still holds them
        // to their parent's rectangle.
        for (QWidget* w : window->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (w->isVisible() && !w->isWindow() && managedBy(layout, w) && !room.contains(w->geometry()))
                faults << QStringLiteral("%1 \"%2\" at %3,%4 %5x%6 runs over the frame (%7,%8 %9x%10 free)")
                              .arg(QLatin1String(w->metaObject()->className()), w->objectName())
                              .arg(w->x())
                              .arg(w->y())
                              .arg(w->width())
                              .arg(w->height())
                              .arg(room.x())
                              .arg(room.y())
                              .arg(room.width())
                              .arg(room.height());
        }
    }
    // This search is recursive and also reaches into child windows. The window() comparison drops
    // what belongs to those, as their contents aren't drawn inside this one.
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->isWindow() || w->window() != window)
            continue;
        // A one-line text wider than the widget that shows it.
        QString text;
        // Wrapping labels can break their lines, and the width of rich text can't be measured from
        // its markup, so both leave `text` empty and skip the width check.
        if (auto* label = qobject_cast<QLabel*>(w)) {
            if (!label->wordWrap() && label->textFormat() != Qt::RichText &&
                !Qt::mightBeRichText(label->text()))
                text = label->text();
        } else if (auto* button = qobject_cast<QPushButton*>(w)) {
            text = button->text();
        }
        const int room = w->contentsRect().width();
        // horizontalAdvance() measures a single line, so text with line breaks is left out. A 120
        // px text in a 100 px contents rectangle is reported; one of exactly 100 px passes.
        if (!text.isEmpty() && !text.contains(QLatin1Char('\n')) &&
            w->fontMetrics().horizontalAdvance(text) > room)
            faults << QStringLiteral("%1 \"%2\" shows \"%3\" (%4 px) in %5 px")
                          .arg(QLatin1String(w->metaObject()->className()), w->objectName(), text)
                          .arg(w->fontMetrics().horizontalAdvance(text))
                          .arg(room);
        // Never null, because findChildren() returns only descendants of `window`. The `continue`
        // below also skips the layout check at the end of the loop, but the text check above has
        // already run.
        QWidget* parent = w->parentWidget();
        // The part of the parent that shows: scroll areas and views show a
        // part of their content by design.
        if (parent->inherits("QAbstractScrollArea") ||
            (parent->parentWidget() && parent->parentWidget()->inherits("QAbstractScrollArea")))
            continue;
        // geometry() is in the parent's coordinates, so it is compared with the parent's rect(),
        // which starts at 0,0. In a parent 400 wide, a child at x = 390 with width 20 ends at 410
        // and is reported. The message gives the position in window coordinates instead, where it
        // is easier to find in a picture.
        if (!parent->rect().contains(w->geometry()))
            faults << QStringLiteral("%1 \"%2\" at %3,%4 %5x%6 runs over %7 (%8x%9)")
                          .arg(QLatin1String(w->metaObject()->className()), w->objectName())
                          .arg(rectIn(w, window).x())
                          .arg(rectIn(w, window).y())
                          .arg(w->width())
                          .arg(w->height())
                          .arg(QLatin1String(parent->metaObject()->className()))
                          .arg(parent->width())
                          .arg(parent->height());
        // A widget can fit its parent and still be squeezed below what its own contents need,
        // which the rectangle check can't show.
        if (QLayout* layout = w->layout()) {
            const QSize needed = layout->totalMinimumSize();
            if (needed.width() > w->width() || needed.height() > w->height())
                faults << QStringLiteral("%1 \"%2\" is %3x%4, its layout needs %5x%6")
                              .arg(QLatin1String(w->metaObject()->className()), w->objectName())
                              .arg(w->width())
                              .arg(w->height())
                              .arg(needed.width())
                              .arg(needed.height());
        }
    }
    return faults;
}

} // namespace

class TestDialogSizes : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void opensAtItsSizeWithNothingClipped_data();
    void opensAtItsSizeWithNothingClipped();

private:
    // Set up once in initTestCase() and kept as a member, so it outlives all the data rows.
    StandInSite m_site;
    // The application font as it stands after setUpPlayer(); cleanup() goes back to it.
    QFont m_defaultFont;
};

void TestDialogSizes::initTestCase()
{
    setUpPlayer(m_site);
    m_defaultFont = QApplication::font();
}

void TestDialogSizes::cleanup()
{
    // Qt Test runs cleanup() after each data row, failed and skipped ones included, so the font
    // set for one row can't leak into the next.
    QApplication::setFont(m_defaultFont);
    closeStrayWindows();
}

void TestDialogSizes::opensAtItsSizeWithNothingClipped_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("family"); // empty: the default font
    const QList<Entry> all = entries();
    // Twenty entries with two fonts make forty rows, named like "MsgBox, default font". An empty
    // family stands for the default, so those rows run on any machine.
    for (const QString& family : {QString(), QStringLiteral("WenQuanYi Micro Hei")}) {
        for (int i = 0; i < all.size(); ++i)
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(
                QLatin1String(all.at(i).name), family.isEmpty() ? QStringLiteral("default font") : family)))
                << i << family;
    }
}

void TestDialogSizes::opensAtItsSizeWithNothingClipped()
{
    QFETCH(int, index);
    QFETCH(QString, family);
    if (!family.isEmpty()) {
        // Asking for a missing family would make Qt silently substitute another font, and the row
        // would pass or fail on the wrong glyphs.
        if (!QFontDatabase().families().contains(family))
            QSKIP("the font is not installed (tools/install-deps.sh installs it)");
        QFont font(family);
        // Keeps the default point size, so the rows differ in family and not in nominal size.
        font.setPointSize(m_defaultFont.pointSize());
        // Set before the dialog is made, so its constructor already measures and lays out with
        // this font.
        QApplication::setFont(font);
    }
    const Entry entry = entries().at(index);
    // The QVERIFY and QCOMPARE macros return from the function on failure; the smart pointer still
    // deletes the window then.
    std::unique_ptr<QWidget> window(entry.make());
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // Handles layout requests and other events still queued after the window is exposed, so that
    // the sizes read below have settled.
    QApplication::processEvents();
    const QString out = qEnvironmentVariable("PLUMO_DIALOG_RENDER_DIR");
    if (!out.isEmpty()) {
        // The window is painted over a plain dark backdrop, so any transparent parts of its frame
        // stay visible in the picture.
        QPixmap desk(window->size());
        desk.fill(QColor(38, 52, 66));
        QPainter painter(&desk);
        painter.drawPixmap(0, 0, window->grab());
        // The painter must let go of the pixmap before it is saved.
        painter.end();
        QDir().mkpath(out);
        QVERIFY(desk.save(QDir(out).filePath(
            QStringLiteral("%1%2.png").arg(QLatin1String(entry.name), family.isEmpty() ? "" : "_wqy"))));
    }
    // Comes after the picture is saved, so a dialog with a wrong size or clipped content still
    // leaves one to look at.
    QCOMPARE(window->size(), entry.size);
    const QStringList faults = clipped(window.get());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
}

QTEST_MAIN(TestDialogSizes)
#include "test_dialogsizes.moc"
