// Loads the communication library as a plug-in would find it, without linking
// it, and drives the exported relay object through the resolved symbols.
#include <QCoreApplication>
#include <QLibrary>
#include <QMetaMethod>
#include <QSignalSpy>
#include <QtTest>
#include <cstddef>

// Declared only for the return type of InstanceFn; the object itself is handled through casts.
class Communite;

namespace
{
// Exported names of the relay (Itanium C++ ABI).
const char* const kCtor = "_ZN9CommuniteC1EP7QObjectP11MediaPlayer";
// C1 and D1 are the complete-object constructor and destructor. They neither allocate nor free
// memory, so they work on storage the test provides.
const char* const kDtor = "_ZN9CommuniteD1Ev";
const char* const kInstance = "_ZN9Communite8instanceEv";
const char* const kMetaObject = "_ZN9Communite16staticMetaObjectE";
// The numbers are name lengths: 9 for "Communite", 16 for "Event_ClickClose". Renaming a member
// changes both its name and its number.
const char* const kClickClose = "_ZN9Communite16Event_ClickCloseEv";
// This and the next name are variables, so resolving them gives the address of the static pointer,
// not its value.
const char* const kStaticInstance = "_ZN9Communite10m_instanceE";
const char* const kStaticPlayer = "_ZN9Communite8m_playerE";

using Ctor = void (*)(void* self, QObject* parent, void* player);
using Dtor = void (*)(void* self);
// The function's own type: a call through another pointer type is undefined.
using InstanceFn = Communite* (*)();
using MemberFn = void (*)(void* self);
} // namespace

class TestCommuniteLoad : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void exportsTheRelay_data();
    void exportsTheRelay();
    void relayWorksThroughTheLoadedLibrary();
    void cleanupTestCase();

private:
    // Loaded once in initTestCase() and used by every test after it.
    QLibrary m_lib;
};

void TestCommuniteLoad::initTestCase()
{
    m_lib.setFileName(QStringLiteral(PLUMO_COMMUNITE_FILE));
    // A failure in initTestCase() makes Qt Test skip the test functions, so they never run with an
    // unloaded library.
    QVERIFY2(m_lib.load(), qPrintable(m_lib.errorString()));
}

void TestCommuniteLoad::exportsTheRelay_data()
{
    // One row for each symbol, so a missing one is reported by name and the others are still
    // checked.
    QTest::addColumn<QByteArray>("symbol");
    QTest::newRow("constructor") << QByteArray(kCtor);
    QTest::newRow("destructor") << QByteArray(kDtor);
    QTest::newRow("instance()") << QByteArray(kInstance);
    QTest::newRow("meta-object") << QByteArray(kMetaObject);
    QTest::newRow("Event_ClickClose()") << QByteArray(kClickClose);
    QTest::newRow("static m_instance") << QByteArray(kStaticInstance);
    QTest::newRow("static m_player") << QByteArray(kStaticPlayer);
}

void TestCommuniteLoad::exportsTheRelay()
{
    QFETCH(QByteArray, symbol);
    QVERIFY2(m_lib.resolve(symbol.constData()), symbol.constData());
}

void TestCommuniteLoad::relayWorksThroughTheLoadedLibrary()
{
    auto meta = reinterpret_cast<const QMetaObject*>(m_lib.resolve(kMetaObject));
    auto ctor = reinterpret_cast<Ctor>(m_lib.resolve(kCtor));
    auto dtor = reinterpret_cast<Dtor>(m_lib.resolve(kDtor));
    auto instance = reinterpret_cast<InstanceFn>(m_lib.resolve(kInstance));
    auto clickClose = reinterpret_cast<MemberFn>(m_lib.resolve(kClickClose));
    auto staticPlayer = reinterpret_cast<void**>(m_lib.resolve(kStaticPlayer));
    // A null here would be called or followed below; QVERIFY leaves the function first.
    QVERIFY(meta && ctor && dtor && instance && clickClose && staticPlayer);

    QCOMPARE(meta->className(), "Communite");
    // Comparing addresses also shows that the library and this program use the same QtCore.
    QCOMPARE(meta->superClass(), &QObject::staticMetaObject);
    QVERIFY(meta->indexOfSignal("clickClose()") >= 0);
    QVERIFY(meta->indexOfSignal("clickExitApp()") >= 0);
    QVERIFY(meta->indexOfSignal("clickHideIcon()") >= 0);
    QVERIFY(meta->indexOfSlot("Event_ClickExitApp()") >= 0);
    QVERIFY(meta->indexOfSlot("Event_ClickHideIcon()") >= 0);

    QCOMPARE(instance(), nullptr);
    // The relay adds no data to QObject; leave generous room all the same.
    alignas(alignof(std::max_align_t)) unsigned char storage[16 * sizeof(void*)];
    // Declared after `storage`, so it is destroyed first. The relay must have left it by then, or
    // it would try to delete memory that never came from new.
    QObject parent;
    int playerStandIn = 0;
    // In this ABI a member function takes the object's address as its first argument, so a plain
    // function pointer can call it.
    ctor(storage, &parent, &playerStandIn);
    auto* relay = reinterpret_cast<QObject*>(storage);
    QCOMPARE(reinterpret_cast<QObject*>(instance()), relay);
    QCOMPARE(*staticPlayer, static_cast<void*>(&playerStandIn));
    QCOMPARE(relay->metaObject(), meta);
    QCOMPARE(relay->parent(), &parent);

    QSignalSpy closeSpy(relay, SIGNAL(clickClose()));
    QSignalSpy exitSpy(relay, SIGNAL(clickExitApp()));
    QSignalSpy hideSpy(relay, SIGNAL(clickHideIcon()));
    clickClose(relay);
    // These two slots are called by name through the meta-object, the first one through its
    // exported symbol. The relay lives in this thread, so the calls are direct and the counts can
    // be read at once.
    QVERIFY(QMetaObject::invokeMethod(relay, "Event_ClickExitApp"));
    QVERIFY(QMetaObject::invokeMethod(relay, "Event_ClickHideIcon"));
    QCOMPARE(closeSpy.count(), 1);
    QCOMPARE(exitSpy.count(), 1);
    QCOMPARE(hideSpy.count(), 1);

    // Destroyed by hand, as the object was built in a local array. This also has to take it off
    // the parent's list of children, which is checked below.
    dtor(storage);
    QCOMPARE(instance(), nullptr);
    QVERIFY(parent.children().isEmpty());
}

void TestCommuniteLoad::cleanupTestCase()
{
    // Comes after the relay has been destroyed, since its code and meta-object lie in the library.
    m_lib.unload();
}

// Creates a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestCommuniteLoad)
#include "test_communite_load.moc"
