// The action registry: its actions, default shortcuts and shortcuts read from
// the INI group "SkinnedShortcuts".
#include "actionmanager.h"
#include "plumo.h"

#include <QAction>
#include <QFile>
#include <QImage>
#include <QKeySequence>
#include <QSettings>
#include <QtTest>

// Checks the action registry by building a fresh ActionManager in each test and reading its
// actions back by id. init() deletes the settings file before every test function and data row, so
// a manager sees stored shortcuts only when the test itself wrote them. Tests that write settings
// do so in an inner scope, which ends before the next manager is built. The managers are locals,
// and the last test shows that instance() follows such a local and turns null once it is gone.
class TestActionManager : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void defaults_data();
    void defaults();
    void shortcutFromIni();
    void iconFromFile();
    void saveActionsWritesEveryKey();
    void unknownId();
    void instanceLifetime();
};

void TestActionManager::init()
{
    QFile::remove(Plumo::configFile());
}

void TestActionManager::defaults_data()
{
    // The column types must match the streamed values exactly, which is why the rows cast their
    // enum ids to int.
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shortcut");
    QTest::addColumn<bool>("checkable");
    QTest::newRow("play") << int(ActionManager::PLAY) << "play"
                          << "&Play"
                          << "X" << false;
    QTest::newRow("play_pause") << int(ActionManager::PLAY_PAUSE) << "play_pause"
                                << "&Play/Pause"
                                << "Space" << false;
    // The key is both the object name and the name of the INI entry, so the spelling "repeate_"
    // has to stay: another spelling would no longer find shortcuts that users have stored.
    QTest::newRow("repeate_playlist") << int(ActionManager::REPEATE_PLAYLIST) << "repeate_playlist"
                                      << "&Repeat Playlist"
                                      << "R" << true;
    QTest::newRow("repeate_track") << int(ActionManager::REPEATE_TRACK) << "repeate_track"
                                   << "&Repeat Track"
                                   << "Ctrl+R" << true;
    // An empty string stands for an action without a default shortcut; it compares equal to an
    // empty QKeySequence.
    QTest::newRow("always_on_top") << int(ActionManager::ALWAYS_ON_TOP) << "always_on_top"
                                   << "Always on Top"
                                   << "" << true;
    QTest::newRow("double_size") << int(ActionManager::DOUBLE_SIZE) << "double_size"
                                 << "Double Size"
                                 << "Meta+D" << true;
    QTest::newRow("remove_selected") << int(ActionManager::REMOVE_SELECTED) << "remove_selected"
                                     << "&Remove Selected"
                                     << "Del" << false;
    QTest::newRow("next_pl") << int(ActionManager::NEXT_PL) << "next_pl"
                             << "&Select Next Playlist"
                             << "Ctrl+PgDown" << false;
    QTest::newRow("about") << int(ActionManager::ABOUT) << "about"
                           << "&About"
                           << "" << false;
    QTest::newRow("exit") << int(ActionManager::EXIT) << "exit"
                          << "&Exit"
                          << "Ctrl+Q" << false;
}

void TestActionManager::defaults()
{
    QFETCH(int, id);
    QFETCH(QString, key);
    QFETCH(QString, text);
    QFETCH(QString, shortcut);
    QFETCH(bool, checkable);
    ActionManager manager;
    QCOMPARE(manager.actions().size(), 42);
    QAction* a = manager.action(id);
    QVERIFY(a);
    QCOMPARE(a->objectName(), key);
    QCOMPARE(a->text(), text);
    QCOMPARE(a->shortcut(), QKeySequence(shortcut));
    QCOMPARE(a->isCheckable(), checkable);
    QVERIFY(!a->isChecked());
    // The manager is the parent of its actions, so they are deleted with it and a pointer from
    // action() must not outlive it.
    QCOMPARE(a->parent(), &manager);
}

void TestActionManager::shortcutFromIni()
{
    {
        // The inner scope destroys the QSettings object, which writes its pending changes to the
        // file before the manager reads it.
        QSettings settings(Plumo::configFile(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("SkinnedShortcuts/play"), QStringLiteral("Ctrl+Alt+P"));
        settings.setValue(QStringLiteral("SkinnedShortcuts/exit"), QString());
    }
    ActionManager manager;
    QCOMPARE(manager.action(ActionManager::PLAY)->shortcut(), QKeySequence(QStringLiteral("Ctrl+Alt+P")));
    // A stored empty value counts as a choice: it removes the default Ctrl+Q. STOP has no entry at
    // all and therefore keeps its default V.
    QVERIFY(manager.action(ActionManager::EXIT)->shortcut().isEmpty());
    QCOMPARE(manager.action(ActionManager::STOP)->shortcut(), QKeySequence(QStringLiteral("V")));
}

void TestActionManager::iconFromFile()
{
    // An icon name that names an existing file is loaded from that file.
    QImage img(16, 16, QImage::Format_ARGB32);
    img.fill(Qt::red);
    // The name has no extension, so the PNG format must be given explicitly. The path is relative
    // and lands in the current directory.
    QVERIFY(img.save(QStringLiteral("media-playback-start"), "PNG"));
    ActionManager manager;
    QVERIFY(!manager.action(ActionManager::PLAY)->icon().isNull());
    QCOMPARE(manager.action(ActionManager::PLAY)->icon().pixmap(16, 16).toImage().pixelColor(8, 8),
             QColor(Qt::red));
    QFile::remove(QStringLiteral("media-playback-start"));
}

void TestActionManager::saveActionsWritesEveryKey()
{
    {
        ActionManager manager;
        manager.action(ActionManager::NEXT)->setShortcut(QKeySequence(QStringLiteral("Ctrl+Right")));
        manager.saveActions();
    }
    QSettings settings(Plumo::configFile(), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("SkinnedShortcuts"));
    // Actions without a shortcut, such as "about", are written too, so the group holds one key for
    // each of the 42 actions.
    QCOMPARE(settings.childKeys().size(), 42);
    QCOMPARE(settings.value(QStringLiteral("repeate_playlist")).toString(), QStringLiteral("R"));
    settings.endGroup();
    // Read back at the next start.
    ActionManager again;
    QCOMPARE(again.action(ActionManager::NEXT)->shortcut(), QKeySequence(QStringLiteral("Ctrl+Right")));
}

void TestActionManager::unknownId()
{
    ActionManager manager;
    QVERIFY(!manager.action(42));
    QVERIFY(!manager.action(-1));
    // init() serves only as an existing slot name, so the refusal must come from the id and not
    // from a bad slot.
    QVERIFY(!manager.connectAction(42, this, SLOT(init())));
    QCOMPARE(manager.actions().size(), 42);
}

void TestActionManager::instanceLifetime()
{
    {
        ActionManager manager;
        // A manager built directly registers itself as the instance; no call to instance() has to
        // come first.
        QCOMPARE(ActionManager::instance(), &manager);
        QSignalSpy spy(manager.action(ActionManager::STOP), &QAction::triggered);
        manager.action(ActionManager::STOP)->trigger();
        QCOMPARE(spy.count(), 1);
    }
    QVERIFY(!ActionManager::instance());
}

// Supplies main() with the application object that icons and pixmaps need. The moc include after
// it is required because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestActionManager)
#include "test_actionmanager.moc"
