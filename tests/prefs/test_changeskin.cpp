// The skin chooser opened from the main window's header, offscreen: picture
// skins, pictures of the user's own, colour skins and the transparency reach
// the main window, are stored and come back after a restart; own pictures are
// copied (scaled) into the program's folder and the user's file is left as it
// was; a file that is no picture changes nothing; deleting an own picture.

#include "changeskin_dialog.h"
#include "entity_setting.h"
#include "entity_skin.h"
#include "globals.h"
#include "localdatabase.h"
#include "mainleftheaderwidget.h"
#include "mainleftwidget.h"
#include "mainwidget.h"
#include "plumoresources.h"
#include "popupwidget.h"
#include "prefstestsupport.h"
#include "pushbutton.h"
#include "servertables.h"
#include "siteconfig.h"
#include "standinsite.h"
#include "startup.h"
#include "storagefolders.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QSlider>
#include <QStackedWidget>
#include <QtEndian>
#include <QtTest>

namespace
{

// Reads the skin rows from the database anew at each call, so the tests compare what is stored and
// not what an open chooser holds. The order matters: tests use an index in this list as the row of
// a tile.
QStringList skinPaths()
{
    QStringList paths;
    QScopedPointer<QList<Entity_Skin*>> list(readSkinList(database));
    for (Entity_Skin* s : *list)
        paths << s->skin_path;
    // The scoped pointer frees the list but not the entities in it, so these go first; the paths
    // have been copied into the result by then.
    qDeleteAll(*list);
    return paths;
}

QStringList backgroundFiles()
{
    return QDir(backgroundDir).entryList(QDir::Files, QDir::Name);
}

// A PNG whose header declares `size` but that holds no picture data.
QByteArray pngDeclaring(const QSize& size)
{
    QByteArray bytes("\x89PNG\r\n\x1a\n", 8);
    QByteArray ihdr("IHDR");
    char wh[8];
    qToBigEndian<quint32>(quint32(size.width()), wh);
    qToBigEndian<quint32>(quint32(size.height()), wh + 4);
    ihdr.append(wh, 8);
    // Bit depth 8 and colour type 2 (RGB), then zero for compression, filter and interlacing. The
    // explicit length 5 is needed, since a plain string would end at the first zero byte.
    ihdr.append("\x08\x02\x00\x00\x00", 5);
    char length[4];
    // A chunk's length counts its data alone: 4 bytes of width, 4 of height and the 5 after them
    // make 13. The four letters of the chunk type, which also sit in ihdr, do not count.
    qToBigEndian<quint32>(13, length);
    bytes.append(length, 4);
    bytes.append(ihdr);
    bytes.append(QByteArray(4, '\0')); // a wrong checksum
    return bytes;
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QSize pictureSize(const QString& path)
{
    return QImageReader(path).size();
}

// Clicks the tile of a list (right button: the press, then the context menu).
void clickTile(QListWidget* list, int row, Qt::MouseButton button = Qt::LeftButton)
{
    QListWidgetItem* item = list->item(row);
    // A failed check leaves this helper but not the test that called it; the test goes on and is
    // reported as failed.
    QVERIFY(item);
    list->scrollToItem(item);
    const QPoint at = list->visualItemRect(item).center();
    QTest::mouseClick(list->viewport(), button, Qt::NoModifier, at);
    // QTest sends the press and the release but no context menu event, which the platform would
    // normally add for a right click; it is therefore sent by hand at the same point.
    if (button == Qt::RightButton) {
        QContextMenuEvent menu(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list->viewport(), &menu);
    }
}

} // namespace

// One main window and one database serve the whole run. Own pictures added by one test stay for
// the next, so tests compare with counts they take themselves instead of fixed numbers. init()
// brings back the skin and the opacity before each test, and everyChoiceSurvivesARestart()
// replaces both the window and the settings mirror.
class TestChangeSkin : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void ownSkinNames_data();
    void ownSkinNames();
    void scaledTarget_data();
    void scaledTarget();
    void opensWithTheStoredSkinMarked();
    void pictureSkins_data();
    void pictureSkins();
    void colourSkins_data();
    void colourSkins();
    void opacity();
    void ownPictureThroughTheFileDialog();
    void ownPictureSizes_data();
    void ownPictureSizes();
    void theSamePictureTwice();
    void fileNamesOfAnyKind_data();
    void fileNamesOfAnyKind();
    void notAPicture_data();
    void notAPicture();
    void rightClickOnABuiltInSkinAppliesIt();
    void deletingTheCurrentOwnPicture();
    void deletingAnotherOwnPicture();
    void hidesWhenItLosesActivation();
    void everyChoiceSurvivesARestart();

private:
    ChangeSkin_Dialog* openChooser();
    void newWindow();
    QString userPicture(const QString& name, const QSize& size, const char* format = "PNG");

    StandInSite m_site;
    MainWidget* m_window = nullptr;
    QString m_userDir;
};

// The order counts: the hosts are redirected before the network manager exists, the settings are
// read once the database is there, and the window comes last, when settings, server tables and
// folders are ready.
void TestChangeSkin::initTestCase()
{
    initPlumoResources();
    qApp->setStyleSheet(applicationStyleSheet());
    // Dialogs and windows close and reopen during the run; without this the closing of the last
    // one would ask the application to quit.
    QApplication::setQuitOnLastWindowClosed(false);
    QVERIFY(m_site.isListening());
    pointAllSiteHostsAt(m_site.host(), m_site.port());
    QVERIFY(createGlobalObjects() || database->isOpen());
    networkManager = new QNetworkAccessManager;
    readSettings(database);
    loadDefaultServerTables();
    // Storage inside the test's folder.
    currentSetting->download_folder = QDir::currentPath() + QStringLiteral("/downloads");
    // Both folders are set after readSettings(), so that the stored row cannot replace them, and
    // before initStorageFolders(), so that it works with these paths.
    currentSetting->cache_folder = QDir::currentPath() + QStringLiteral("/cache");
    initStorageFolders();
    QVERIFY(backgroundDir.startsWith(QDir::currentPath()) ||
            backgroundDir.startsWith(qEnvironmentVariable("PUBLIC")));
    m_userDir = QDir::currentPath() + QStringLiteral("/my pictures");
    QVERIFY(QDir().mkpath(m_userDir));
    newWindow();
}

void TestChangeSkin::newWindow()
{
    m_window = new MainWidget(nullptr);
    m_window->showWidget();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

// Gives each test the same start: skin 3, no transparency and no toast. notAPicture() expects
// exactly this skin afterwards, opacity() counts its steps from 0, and a toast found later must
// come from the test itself.
void TestChangeSkin::init()
{
    m_window->changeSkin(QStringLiteral(":/skin/skin_3"));
    m_window->changeSkinOpacity(0);
    PrefsTest::clearToast();
}

void TestChangeSkin::cleanup()
{
    if (ChangeSkin_Dialog* chooser = m_window->leftWidget()->headerWidget()->skinChooser())
        chooser->close();
}

void TestChangeSkin::cleanupTestCase()
{
    m_window->clickExitApp();
    delete m_window;
}

// Takes the header's own action, so a call replaces the chooser that was there; a pointer from an
// earlier call must not be used after this one.
ChangeSkin_Dialog* TestChangeSkin::openChooser()
{
    MainLeftHeaderWidget* header = m_window->leftWidget()->headerWidget();
    header->act_action_Skin();
    ChangeSkin_Dialog* chooser = header->skinChooser();
    // Just a warning here: QVERIFY returns without a value and so cannot be used in a function
    // that returns a pointer.
    if (chooser && !QTest::qWaitForWindowExposed(chooser))
        qWarning("the skin chooser did not show");
    QApplication::processEvents();
    return chooser;
}

// Returns an empty path when the picture cannot be written, which fileNamesOfAnyKind() checks
// before going on. The format is passed apart from the name, so a name without a suffix works too.
QString TestChangeSkin::userPicture(const QString& name, const QSize& size, const char* format)
{
    const QString path = m_userDir + QLatin1Char('/') + name;
    if (!PrefsTest::writePicture(path, size, format))
        return QString();
    return path;
}

// A picture no wider than the limit keeps its size, whatever its height: 60 x 4000 stays as it is
// for a limit of 69. A wider one shrinks in proportion, with fractions dropped: 1500 x 69 / 2000 =
// 51.75 gives 51. The width can end one below the limit, as the 1279 for a picture 2000 wide.
void TestChangeSkin::scaledTarget_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("maxWidth");
    QTest::addColumn<QSize>("target");
    QTest::newRow("2000 x 1500, full size") << QSize(2000, 1500) << 1280 << QSize(1279, 959);
    QTest::newRow("2000 x 1500, thumbnail") << QSize(2000, 1500) << 69 << QSize(68, 51);
    QTest::newRow("exactly 1280 wide keeps its size") << QSize(1280, 800) << 1280 << QSize(1280, 800);
    QTest::newRow("1281 wide") << QSize(1281, 800) << 1280 << QSize(1279, 799);
    QTest::newRow("narrower than 69") << QSize(50, 30) << 69 << QSize(50, 30);
    QTest::newRow("tall and narrow") << QSize(60, 4000) << 69 << QSize(60, 4000);
}

void TestChangeSkin::scaledTarget()
{
    QFETCH(QSize, size);
    QFETCH(int, maxWidth);
    QFETCH(QSize, target);
    QCOMPARE(ChangeSkin_Dialog::scaledTarget(size, maxWidth), target);
}

// The name is "local_" and the time to the second. When it is taken, a second is added until a
// free one is found: with 07:08:09 and 07:08:10 in the list the result is 07:08:11.
void TestChangeSkin::ownSkinNames_data()
{
    QTest::addColumn<QStringList>("taken");
    QTest::addColumn<QString>("name");
    QTest::newRow("free") << QStringList{QStringLiteral("skin_1")}
                          << QStringLiteral("local_2024-05-06 07:08:09");
    QTest::newRow("taken") << QStringList{QStringLiteral("local_2024-05-06 07:08:09")}
                           << QStringLiteral("local_2024-05-06 07:08:10");
    QTest::newRow("two taken, over a minute") << QStringList{QStringLiteral("local_2024-05-06 07:08:09"),
                                                             QStringLiteral("local_2024-05-06 07:08:10")}
                                              << QStringLiteral("local_2024-05-06 07:08:11");
}

void TestChangeSkin::ownSkinNames()
{
    QFETCH(QStringList, taken);
    QFETCH(QString, name);
    const QDateTime now(QDate(2024, 5, 6), QTime(7, 8, 9));
    QCOMPARE(ChangeSkin_Dialog::ownSkinName(now, taken), name);
}

void TestChangeSkin::opensWithTheStoredSkinMarked()
{
    // Skin 5 differs from the skin 3 set by init(), so the mark shows that the chooser looked at
    // the current skin and did not just take a default.
    m_window->changeSkin(QStringLiteral(":/skin/skin_5"));
    ChangeSkin_Dialog* chooser = openChooser();
    QVERIFY(chooser);
    QVERIFY(!chooser->ignoreSelection);
    // 353 x 252, widened to what its rows need.
    QCOMPARE(chooser->height(), 252);
    QVERIFY(chooser->width() >= 353 && chooser->width() <= 365);
    QListWidget* pictures = chooser->pictureList();
    QCOMPARE(pictures->count(), chooser->pictureSkins().size());
    // The last entry is no skin but the tile for adding a picture; the tests reach it as count() -
    // 1.
    QCOMPARE(chooser->pictureSkins().last()->skin_name, QStringLiteral("customize"));
    QCOMPARE(chooser->colourList()->count(), 84);
    // Built-in skins stand in order, so skin n has row n - 1: skin 5 is item 4.
    QCOMPARE(chooser->markedTile(), pictures->item(4));
    QVERIFY(!chooser->markedTile()->icon().isNull());
    QCOMPARE(chooser->pages()->currentIndex(), 0);
    QVERIFY(chooser->pictureButton()->isSelected());
    QVERIFY(!chooser->networkButton()->isVisible());
    // The slider ends at 50, so the window keeps at least half its opacity: what it paints with is
    // 1 - value / 100.
    QCOMPARE(chooser->opacitySlider()->maximum(), 50);
    // Opening applies nothing.
    QCOMPARE(currentSetting->skin_name, QStringLiteral(":/skin/skin_5"));
    PrefsTest::render(chooser, QStringLiteral("changeskin_pictures"));

    chooser->bntColor_Click();
    QCOMPARE(chooser->pages()->currentIndex(), 2);
    PrefsTest::render(chooser, QStringLiteral("changeskin_colours"));

    // After a colour skin no picture tile is marked.
    m_window->changeColorSkin(QStringLiteral(":/skin/color7"));
    chooser = openChooser();
    QVERIFY(!chooser->markedTile());
}

void TestChangeSkin::pictureSkins_data()
{
    QTest::addColumn<int>("row");
    QTest::newRow("skin 1") << 0;
    QTest::newRow("skin 4") << 3;
    QTest::newRow("skin 8") << 7;
}

void TestChangeSkin::pictureSkins()
{
    QFETCH(int, row);
    // The mirror's opacity is changed twice: 12 before opening, which the slider takes over, and
    // 40 after it. When 12 is back after the click, it can only have come from the slider.
    currentSetting->opacity = 12;
    ChangeSkin_Dialog* chooser = openChooser();
    QCOMPARE(chooser->opacitySlider()->value(), 12);
    currentSetting->opacity = 40; // the slider's value is copied on a choice
    QSignalSpy skins(chooser, &ChangeSkin_Dialog::skinClicked);
    clickTile(chooser->pictureList(), row);
    const QString path = QStringLiteral(":/skin/skin_%1").arg(row + 1);
    QCOMPARE(skins.size(), 1);
    QCOMPARE(skins.first().first().toString(), path);
    QCOMPARE(m_window->backgroundPicture(), path + QStringLiteral("_big"));
    QCOMPARE(currentSetting->skin_name, path);
    QCOMPARE(readSettingValue(database, QStringLiteral("skin_name")), path);
    QCOMPARE(currentSetting->opacity, 12);
    QCOMPARE(chooser->markedTile(), chooser->pictureList()->item(row));
    // Only one tile carries the mark.
    int marked = 0;
    // Tiles without the mark have a null icon, so counting icons counts marks.
    for (int i = 0; i < chooser->pictureList()->count(); ++i)
        marked += chooser->pictureList()->item(i)->icon().isNull() ? 0 : 1;
    QCOMPARE(marked, 1);
}

void TestChangeSkin::colourSkins_data()
{
    QTest::addColumn<int>("row");
    QTest::newRow("colour 1") << 0;
    QTest::newRow("colour 20") << 19;
    QTest::newRow("colour 84") << 83;
}

void TestChangeSkin::colourSkins()
{
    QFETCH(int, row);
    ChangeSkin_Dialog* chooser = openChooser();
    QTest::mouseClick(chooser->colourButton(), Qt::LeftButton);
    QCOMPARE(chooser->pages()->currentIndex(), 2);
    QVERIFY(chooser->colourButton()->isSelected());
    QVERIFY(!chooser->pictureButton()->isSelected());
    QListWidgetItem* marked = chooser->markedTile();
    QSignalSpy colours(chooser, &ChangeSkin_Dialog::skinColorClicked);
    clickTile(chooser->colourList(), row);
    const QString name = QStringLiteral(":/skin/color%1").arg(row + 1);
    QCOMPARE(colours.size(), 1);
    QCOMPARE(colours.first().first().toString(), name);
    QCOMPARE(m_window->backgroundPicture(), name + QStringLiteral("_big"));
    QCOMPARE(readSettingValue(database, QStringLiteral("skin_name")), name);
    QCOMPARE(chooser->markedTile(), marked); // colour tiles carry no mark
    QTest::mouseClick(chooser->pictureButton(), Qt::LeftButton);
    QCOMPARE(chooser->pages()->currentIndex(), 0);
}

void TestChangeSkin::opacity()
{
    ChangeSkin_Dialog* chooser = openChooser();
    QSignalSpy steps(chooser, &ChangeSkin_Dialog::skinOpacity);
    QSlider* slider = chooser->opacitySlider();
    // Key presses go to the slider; each Right key moves it one step from the 0 set by init() and
    // sends a signal of its own, giving 1 to 5.
    slider->setFocus();
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(slider, Qt::Key_Right);
    QCOMPARE(steps.size(), 5);
    for (int i = 0; i < 5; ++i)
        QCOMPARE(steps.at(i).first().toInt(), i + 1);
    QCOMPARE(chooser->opacityText()->text(), QStringLiteral("5%"));
    QCOMPARE(currentSetting->opacity, 5);
    QCOMPARE(readSettingValue(database, QStringLiteral("opacity")), QStringLiteral("5"));
    QTest::keyClick(slider, Qt::Key_End);
    QCOMPARE(steps.last().first().toInt(), 50);
    QCOMPARE(readSettingValue(database, QStringLiteral("opacity")), QStringLiteral("50"));
    // The window paints later than the signal, so the value is polled: 1 - 50 / 100 = 0.5.
    QTRY_COMPARE(m_window->paintedOpacity(), 0.5);
    QCOMPARE(chooser->opacityText()->text(), QStringLiteral("50%"));
}

void TestChangeSkin::ownPictureThroughTheFileDialog()
{
    const QString file = userPicture(QStringLiteral("holiday.png"), QSize(1600, 900));
    // Hash and modification time are taken before the chooser sees the file, to show at the end
    // that adding a picture reads it and does not touch it.
    const QByteArray hash = PrefsTest::fileHash(file);
    const QDateTime modified = QFileInfo(file).lastModified();
    const int rows = skinPaths().size();
    ChangeSkin_Dialog* chooser = openChooser();
    QSignalSpy skins(chooser, &ChangeSkin_Dialog::skinClicked);
    QString title;
    // The click below blocks until the file dialog closes, so whoever answers it has to exist
    // first. The title starts empty and is filled in here, so checking it also proves that this
    // code ran.
    auto* answerer = new ModalAnswerer([&](QWidget* w) {
        auto* files = qobject_cast<QFileDialog*>(w);
        if (!files)
            return true;
        title = files->windowTitle();
        files->selectFile(file);
        // QFileDialog makes accept() protected, while it is public in QDialog; the cast makes the
        // call possible, and being virtual it still runs the file dialog's version.
        static_cast<QDialog*>(files)->accept();
        return false;
    });
    clickTile(chooser->pictureList(), chooser->pictureList()->count() - 1);
    delete answerer;
    QCOMPARE(title, QStringLiteral("Open Image"));
    QCOMPARE(skins.size(), 1);
    const QString thumb = skins.first().first().toString();
    QVERIFY(thumb.startsWith(backgroundDir + QStringLiteral("/thumbnail_own_")));
    QVERIFY(thumb.endsWith(QStringLiteral(".png")));
    const QString full = MainWidget::backgroundForSkin(thumb);
    QCOMPARE(m_window->backgroundPicture(), full);
    // 1600 x 900 times 1280 / 1600 = 0.8 gives 1280 x 720. The thumbnail has the height 900 x 69 /
    // 1600 = 38.8, cut to 38, and the width that fits it, 38 x 1600 / 900 = 67.5, cut to 67.
    QCOMPARE(pictureSize(full), QSize(1280, 720));
    QCOMPARE(pictureSize(thumb), QSize(67, 38)); // fits into 69 x 38
    QCOMPARE(readSettingValue(database, QStringLiteral("skin_name")), thumb);
    QCOMPARE(skinPaths().size(), rows + 1);
    // `rows` counts the add tile too, which stood at rows - 1; the new row takes that place and
    // moves the add tile to the end.
    QCOMPARE(skinPaths().at(rows - 1), thumb); // before the add tile
    // The open chooser is not refilled, so it has no tile to mark for the new picture.
    QVERIFY(!chooser->markedTile());
    // The user's file is where it was, unchanged.
    QCOMPARE(PrefsTest::fileHash(file), hash);
    QCOMPARE(QFileInfo(file).lastModified(), modified);

    // The add tile answers the next click too; a cancelled dialog changes nothing.
    ModalAnswerer cancel;
    clickTile(chooser->pictureList(), chooser->pictureList()->count() - 1);
    QCOMPARE(cancel.classes(), QStringList{QStringLiteral("QFileDialog")});
    QCOMPARE(skins.size(), 1);
    QCOMPARE(skinPaths().size(), rows + 1);

    // The next chooser shows the picture, marked.
    chooser = openChooser();
    QCOMPARE(chooser->pictureList()->count(), rows + 1);
    QCOMPARE(chooser->markedTile(), chooser->pictureList()->item(rows - 1));
    QCOMPARE(chooser->pictureSkins().at(rows - 1)->skin_path, thumb);
    QVERIFY(chooser->pictureSkins().at(rows - 1)->skin_name.startsWith(QStringLiteral("local_")));
    PrefsTest::render(chooser, QStringLiteral("changeskin_own_picture"));
    PrefsTest::render(m_window, QStringLiteral("mainwindow_own_picture"));
}

// The widths sit on both sides of the two limits: 1280 and 1281 for the full copy, 50 below the 69
// of the thumbnail.
void TestChangeSkin::ownPictureSizes_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("name");
    QTest::newRow("2000 x 1500 jpeg") << QSize(2000, 1500) << QStringLiteral("big.jpg");
    QTest::newRow("exactly 1280 wide") << QSize(1280, 1024) << QStringLiteral("w1280.png");
    QTest::newRow("1281 wide") << QSize(1281, 700) << QStringLiteral("w1281.png");
    QTest::newRow("narrower than 69") << QSize(50, 30) << QStringLiteral("tiny.png");
}

void TestChangeSkin::ownPictureSizes()
{
    QFETCH(QSize, size);
    QFETCH(QString, name);
    const QString file = userPicture(name, size, name.endsWith(QLatin1String("jpg")) ? "JPEG" : "PNG");
    ChangeSkin_Dialog* chooser = openChooser();
    QSignalSpy skins(chooser, &ChangeSkin_Dialog::skinClicked);
    QVERIFY(chooser->addOwnPictureFile(file));
    QCOMPARE(skins.size(), 1);
    const QString thumb = skins.first().first().toString();
    const QString full = MainWidget::backgroundForSkin(thumb);
    QCOMPARE(QFileInfo(full).suffix(), QFileInfo(name).suffix());
    const QSize fullTarget = ChangeSkin_Dialog::scaledTarget(size, 1280);
    const QSize thumbTarget = ChangeSkin_Dialog::scaledTarget(size, 69);
    // The target is a box and the picture keeps its proportions inside it, so the stored size can
    // be smaller still: 2000 x 1500 has the box 1279 x 959, and 959 x 2000 / 1500 = 1278.67 leaves
    // 1278 x 959.
    QCOMPARE(pictureSize(full), size.scaled(fullTarget, Qt::KeepAspectRatio));
    QCOMPARE(pictureSize(thumb), size.scaled(thumbTarget, Qt::KeepAspectRatio));
    QVERIFY(pictureSize(full).width() <= 1280);
    QVERIFY(pictureSize(thumb).width() <= 69);
    if (size.width() <= 69)
        QCOMPARE(pictureSize(thumb), size);
    QCOMPARE(m_window->backgroundPicture(), full);
}

void TestChangeSkin::theSamePictureTwice()
{
    const QString file = userPicture(QStringLiteral("twice.png"), QSize(300, 200));
    ChangeSkin_Dialog* chooser = openChooser();
    QSignalSpy skins(chooser, &ChangeSkin_Dialog::skinClicked);
    QVERIFY(chooser->addOwnPictureFile(file));
    const int rows = skinPaths().size();
    const QStringList files = backgroundFiles();
    QVERIFY(chooser->addOwnPictureFile(file));
    QCOMPARE(skins.size(), 2);
    QCOMPARE(skins.at(1), skins.at(0));
    QCOMPARE(skinPaths().size(), rows);
    QCOMPARE(backgroundFiles(), files);
    // Another picture of the same file name is another skin.
    QVERIFY(QFile::remove(file));
    // 320 wide instead of 300: the bytes differ though the path is the same, so a skin is told
    // apart by its content and not by its name.
    QVERIFY(PrefsTest::writePicture(file, QSize(320, 200), "PNG"));
    QVERIFY(chooser->addOwnPictureFile(file));
    QCOMPARE(skinPaths().size(), rows + 1);
    QVERIFY(skins.at(2) != skins.at(0));
    QVERIFY(QFile::exists(MainWidget::backgroundForSkin(skins.at(0).first().toString())));
}

// Names that could upset the making of copies: the "thumbnail_" prefix is also how the program's
// own thumbnails begin, others hold blanks and quotes, lack a suffix or start with dots.
void TestChangeSkin::fileNamesOfAnyKind_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("named like a thumbnail") << QStringLiteral("thumbnail_sea.png");
    QTest::newRow("blanks, quotes and dollar") << QStringLiteral("a 'b' $HOME.png");
    QTest::newRow("upper-case JPEG") << QStringLiteral("CAMERA.JPEG");
    QTest::newRow("no suffix") << QStringLiteral("picture");
    QTest::newRow("leading dots") << QStringLiteral("..hidden.png");
}

void TestChangeSkin::fileNamesOfAnyKind()
{
    QFETCH(QString, name);
    const QString file =
        userPicture(name, QSize(400, 300), name.contains(QLatin1String("JPEG")) ? "JPEG" : "PNG");
    QVERIFY(!file.isEmpty());
    ChangeSkin_Dialog* chooser = openChooser();
    QSignalSpy skins(chooser, &ChangeSkin_Dialog::skinClicked);
    QVERIFY(chooser->addOwnPictureFile(file));
    const QString thumb = skins.first().first().toString();
    // The folder's path is normalised by way of a made-up file "x" in it; equality then shows that
    // the thumbnail lies directly in that folder, even for "..hidden.png".
    QCOMPARE(QFileInfo(thumb).absolutePath(), QFileInfo(backgroundDir + QStringLiteral("/x")).absolutePath());
    QVERIFY(QFileInfo(thumb).fileName().startsWith(QStringLiteral("thumbnail_own_")));
    // The main window finds the full-size copy, and it is a picture.
    QVERIFY(!QPixmap(m_window->backgroundPicture()).isNull());
    QCOMPARE(pictureSize(m_window->backgroundPicture()), QSize(400, 300));
    QVERIFY(QFile::exists(file));
}

// "-" stands for a file that is not written at all, since an empty array already means an empty
// file. The 60000 x 60000 header would need 14.4 billion bytes at 4 per pixel if its size were
// taken at its word.
void TestChangeSkin::notAPicture_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("text named .jpg") << QStringLiteral("notes.jpg") << QByteArray("just some words\n");
    QTest::newRow("empty file") << QStringLiteral("empty.png") << QByteArray();
    QTest::newRow("cut-off PNG") << QStringLiteral("cut.png") << pngDeclaring(QSize(64, 64));
    QTest::newRow("declares 60000 x 60000")
        << QStringLiteral("huge.png") << pngDeclaring(QSize(60000, 60000));
    QTest::newRow("missing file") << QStringLiteral("missing.png") << QByteArray("-");
}

void TestChangeSkin::notAPicture()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    const QString file = m_userDir + QLatin1Char('/') + name;
    if (bytes != "-")
        QVERIFY(writeBytes(file, bytes));
    const QStringList rows = skinPaths();
    const QStringList files = backgroundFiles();
    ChangeSkin_Dialog* chooser = openChooser();
    QSignalSpy skins(chooser, &ChangeSkin_Dialog::skinClicked);
    QVERIFY(!chooser->addOwnPictureFile(file));
    QCOMPARE(skins.size(), 0);
    QCOMPARE(skinPaths(), rows);
    QCOMPARE(backgroundFiles(), files);
    QCOMPARE(m_window->backgroundPicture(), QStringLiteral(":/skin/skin_3_big"));
    QCOMPARE(readSettingValue(database, QStringLiteral("skin_name")), QStringLiteral(":/skin/skin_3"));
    QVERIFY(!PrefsTest::toastText().isEmpty());
}

void TestChangeSkin::rightClickOnABuiltInSkinAppliesIt()
{
    ChangeSkin_Dialog* chooser = openChooser();
    ModalAnswerer menus;
    clickTile(chooser->pictureList(), 1, Qt::RightButton);
    QCOMPARE(m_window->backgroundPicture(), QStringLiteral(":/skin/skin_2_big"));
    QCOMPARE(menus.count(), 0);
    QVERIFY(chooser->isVisible());
}

void TestChangeSkin::deletingTheCurrentOwnPicture()
{
    const QString file = userPicture(QStringLiteral("to delete.png"), QSize(900, 500));
    ChangeSkin_Dialog* chooser = openChooser();
    QVERIFY(chooser->addOwnPictureFile(file));
    const QString thumb = currentSetting->skin_name;
    const QString full = MainWidget::backgroundForSkin(thumb);
    QVERIFY(QFile::exists(thumb) && QFile::exists(full));
    const int rows = skinPaths().size();

    // The picture gets its tile in the next chooser, so the dialog is opened again before the
    // click.
    chooser = openChooser();
    // Database order and tile order are the same, so the index serves as the row. The check below
    // also catches the -1 of a missing path.
    const int row = skinPaths().indexOf(thumb);
    QVERIFY(row >= 8);
    // Becomes null when the dialog is destroyed; the end of the test waits for that, as deleting
    // the picture also ends the chooser.
    QPointer<ChangeSkin_Dialog> open = chooser;
    QSignalSpy skins(chooser, &ChangeSkin_Dialog::skinClicked);
    QStringList actions;
    // The menu runs inside clickTile(), so its entries are noted and the first one is triggered
    // from here; by the time the click returns, the picture is deleted.
    ModalAnswerer menus([&](QWidget* w) {
        auto* menu = qobject_cast<QMenu*>(w);
        if (!menu)
            return true;
        for (QAction* a : menu->actions())
            actions << a->text();
        menu->actions().first()->trigger();
        return true;
    });
    clickTile(chooser->pictureList(), row, Qt::RightButton);
    QCOMPARE(actions, QStringList{QStringLiteral("Delete")});
    // The press applied the picture first; the deletion falls back to skin 3.
    QCOMPARE(skins.size(), 2);
    QCOMPARE(skins.at(0).first().toString(), thumb);
    QCOMPARE(skins.at(1).first().toString(), QStringLiteral(":/skin/skin_3"));
    QCOMPARE(m_window->backgroundPicture(), QStringLiteral(":/skin/skin_3_big"));
    QCOMPARE(readSettingValue(database, QStringLiteral("skin_name")), QStringLiteral(":/skin/skin_3"));
    QCOMPARE(skinPaths().size(), rows - 1);
    QVERIFY(!skinPaths().contains(thumb));
    QVERIFY(!QFile::exists(thumb));
    QVERIFY(!QFile::exists(full));
    QVERIFY(QFile::exists(file));
    QTRY_VERIFY(!open);
}

void TestChangeSkin::deletingAnotherOwnPicture()
{
    const QString file = userPicture(QStringLiteral("other.png"), QSize(640, 480));
    ChangeSkin_Dialog* chooser = openChooser();
    QVERIFY(chooser->addOwnPictureFile(file));
    const QString thumb = currentSetting->skin_name;
    chooser = openChooser();
    const int row = skinPaths().indexOf(thumb);
    clickTile(chooser->pictureList(), row);
    // Another skin becomes current; the chooser still holds the own picture as
    // the one last selected.
    m_window->changeSkin(QStringLiteral(":/skin/skin_6"));
    // The spy starts after the click and the skin change, so it would catch only a signal sent by
    // the deletion, which must not disturb a skin that is in use.
    QSignalSpy skins(chooser, &ChangeSkin_Dialog::skinClicked);
    chooser->deleteSeedSlot();
    QCOMPARE(skins.size(), 0);
    QCOMPARE(currentSetting->skin_name, QStringLiteral(":/skin/skin_6"));
    QVERIFY(!QFile::exists(thumb));
    QVERIFY(!skinPaths().contains(thumb));
}

void TestChangeSkin::hidesWhenItLosesActivation()
{
    ChangeSkin_Dialog* chooser = openChooser();
    QVERIFY(chooser->isVisible());
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(chooser, &deactivate);
    QVERIFY(!chooser->isVisible());
    // Hidden, not closed: the next opening closes it.
    QPointer<ChangeSkin_Dialog> old = chooser;
    openChooser();
    QTRY_VERIFY(!old);
}

void TestChangeSkin::everyChoiceSurvivesARestart()
{
    const QString file = userPicture(QStringLiteral("kept.png"), QSize(1000, 600));
    ChangeSkin_Dialog* chooser = openChooser();
    QVERIFY(chooser->addOwnPictureFile(file));
    chooser->opacitySlider()->setValue(20);
    const QString thumb = currentSetting->skin_name;
    const QString background = m_window->backgroundPicture();

    // The next start: a new settings mirror read from the row, a new window.
    delete m_window;
    m_window = nullptr;
    // The mirror is replaced after the old window is gone and before a new one is built, so the
    // new window starts from values read from the database.
    delete currentSetting;
    currentSetting = new Entity_Setting;
    readSettings(database);
    QCOMPARE(currentSetting->skin_name, thumb);
    QCOMPARE(currentSetting->opacity, 20);
    newWindow();
    QCOMPARE(m_window->backgroundPicture(), background);
    // 20 on the slider means 1 - 20 / 100 = 0.8, reached once the new window has painted.
    QTRY_COMPARE(m_window->paintedOpacity(), 0.8);
    chooser = openChooser();
    QCOMPARE(chooser->opacitySlider()->value(), 20);
    QVERIFY(chooser->markedTile());
    QCOMPARE(chooser->pictureSkins().at(chooser->pictureList()->row(chooser->markedTile()))->skin_path,
             thumb);

    // A colour skin comes back the same way.
    chooser->bntColor_Click();
    // Row 40 is color41. The window stays this time; a fresh mirror is enough to show that the
    // name was stored.
    clickTile(chooser->colourList(), 40);
    delete currentSetting;
    currentSetting = new Entity_Setting;
    readSettings(database);
    QCOMPARE(currentSetting->skin_name, QStringLiteral(":/skin/color41"));
}

QTEST_MAIN(TestChangeSkin)
#include "test_changeskin.moc"
