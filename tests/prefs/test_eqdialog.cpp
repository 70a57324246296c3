// The equaliser dialog offscreen with the real player core on its null sink:
// what it shows for the stored preset, what a tile, the switch and the sliders
// send to the core and store, new, saved, deleted and reset presets, and a
// preset's +12 dB measured at the core's output.

#include "addfolderdialog.h"
#include "entity_eqpreset.h"
#include "entity_setting.h"
#include "eq_dialog.h"
#include "eqsettings.h"
#include "globals.h"
#include "localdatabase.h"
#include "plumoresources.h"
#include "popupwidget.h"
#include "prefstestsupport.h"
#include "pushbutton.h"
#include "soundcore.h"
#include "startup.h"
#include "testaudio.h"
#include "visual.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <vector>

namespace
{

const QString kBoost = QStringLiteral("+12 dB 1 kHz"); // own preset: band 6 (1 kHz) +12
const QString kMine = QStringLiteral("我的均衡");

// Records what the core plays.
class RecordingVisual : public Visual
{
public:
    // Takes itself off the list of visuals, so the core cannot call into a destroyed object when a
    // test leaves early.
    ~RecordingVisual() override { Visual::remove(this); }
    // `size` counts bytes and a sample has two, hence the half: 4096 bytes append 2048 samples.
    void add(short* data, qint64 size, int) override { samples.insert(samples.end(), data, data + size / 2); }
    void clear() override {}
    std::vector<short> samples;
};

// Level of the samples from `from` up to but not including `to`, in dB relative to full scale. A
// signal that sits at half of 32767 throughout gives about -6 dB. An empty range gives -1000, a
// number far under the levels measured here, so no division by zero occurs.
double rmsDb(const std::vector<short>& s, size_t from, size_t to)
{
    // Also covers a recording too short for its range: with fewer than 8820 samples the size() -
    // 8820 of playedLevel() wraps round to a huge number, min() brings it back to size(), and that
    // is below `from` = 22050.
    to = std::min(to, s.size());
    if (to <= from)
        return -1000;
    double sum = 0;
    for (size_t i = from; i < to; ++i)
        sum += double(s[i]) * s[i];
    return 10.0 * std::log10(sum / double(to - from) / (32767.0 * 32767.0));
}

// A setting no slider can make: tells whether the dialog sent anything.
EqSettings sentinel()
{
    // A slider holds whole numbers, so 1.5 and -3.5 cannot come from one. Tests put this into the
    // core, act, and compare: still equal means that nothing was sent.
    EqSettings eq(10);
    eq.setPreamp(1.5);
    eq.setGain(9, -3.5);
    eq.setEnabled(true);
    return eq;
}

// Reads the row anew at each call. The caller owns the result and puts it in a scoped pointer;
// callers that cannot be sure of the name check for null.
Entity_EqPreset* storedPreset(const QString& name)
{
    return readEqPreset(database, name);
}

QList<int> bandsOf(const Entity_EqPreset* p)
{
    return {p->eq1, p->eq2, p->eq3, p->eq4, p->eq5, p->eq6, p->eq7, p->eq8, p->eq9, p->eq10};
}

QList<int> sliderBands(const EQ_Dialog& d)
{
    QList<int> values;
    for (int i = 0; i < 10; ++i)
        values << d.band(i)->value();
    return values;
}

QList<int> zeros()
{
    return {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
}

// Compares pixels, since an icon does not tell which file it came from. Both sides are turned into
// the same format first: images of different formats count as unequal even when they look alike.
bool iconShows(const QListWidgetItem* item, const QString& picture)
{
    return item->icon().pixmap(40, 40).toImage().convertToFormat(QImage::Format_ARGB32) ==
           QPixmap(picture).toImage().convertToFormat(QImage::Format_ARGB32);
}

int rowOf(const EQ_Dialog& d, const QString& name)
{
    for (int i = 0; i < d.presetTiles()->count(); ++i) {
        if (d.presetTiles()->item(i)->text() == name)
            return i;
    }
    return -1;
}

void clickTile(EQ_Dialog& d, const QString& name)
{
    QListWidget* view = d.presetTiles();
    QListWidgetItem* item = view->item(rowOf(d, name));
    QVERIFY(item);
    view->scrollToItem(item);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualItemRect(item).center());
}

} // namespace

// One sound core and one store serve all tests, while each test builds its own dialog on the
// stack. init() switches the stored preset off and puts the sentinel in the core; a test that
// wants the dialog to open with a preset stores its name first, because the dialog takes it up on
// construction.
class TestEqDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void opensOff();
    void opensWithTheStoredPreset_data();
    void opensWithTheStoredPreset();
    void aTileAppliesItsPreset_data();
    void aTileAppliesItsPreset();
    void switchOffAndOn();
    void switchOnWithoutAPreset();
    void slidersSendAtOnce_data();
    void slidersSendAtOnce();
    void newPresetFromASystemPreset_data();
    void newPresetFromASystemPreset();
    void emptyNameIsRefused();
    void ownPresetIsSaved();
    void deleteRefusesSystemPresets_data();
    void deleteRefusesSystemPresets();
    void deletingTheClickedOwnPresetSelectsTheOneAbove();
    void deletingTheStoredOwnPresetSwitchesNameOff();
    void resetRestoresTheStoredValues();
    void presetSurvivesARestart();
    void plus12DbAtTheOutput();

private:
    void useStoredPreset(const QString& name);
    QString tone() const { return m_dir.filePath(QStringLiteral("k1khz.wav")); }
    double playedLevel();

    QTemporaryDir m_dir;
    SoundCore* m_core = nullptr;
    // Counted before kBoost is added, so a list without further presets has this number plus one
    // tiles, and kBoost has this number as its row.
    int m_systemPresets = 0;
};

void TestEqDialog::initTestCase()
{
    initPlumoResources();
    qApp->setStyleSheet(applicationStyleSheet());
    QVERIFY(PrefsTest::openStore());
    QVERIFY(m_dir.isValid());
    // 1000 Hz is the frequency of band 6, the band that kBoost raises, so the measurement meets
    // the full gain of the filter.
    QVERIFY(TestAudio::writeSineWav(tone(), 1.5, 1000.0, 0.05));
    m_core = new SoundCore(this);
    QCOMPARE(SoundCore::instance(), m_core);
    QScopedPointer<QList<Entity_EqPreset*>> all(readEqPresetList(database));
    m_systemPresets = all->size();
    QCOMPARE(m_systemPresets, 17);
    qDeleteAll(*all);
    Entity_EqPreset boost;
    boost.icon = QStringLiteral("default");
    boost.name = kBoost;
    boost.eq6 = 12;
    boost.bass = 40;
    boost.surround = 60;
    QVERIFY(insertEqPreset(database, &boost) > 0);
}

// An empty preset name means a dialog that opens switched off and sends nothing, so the sentinel
// stays in the core until the test itself causes a change.
void TestEqDialog::init()
{
    useStoredPreset(QString());
    m_core->setEqSettings(sentinel());
    PrefsTest::clearToast();
}

void TestEqDialog::cleanup()
{
    deleteEqPreset(database, kMine);
    deleteEqPreset(database, QStringLiteral("第二个"));
}

void TestEqDialog::useStoredPreset(const QString& name)
{
    QVERIFY(updateSettingText(database, QStringLiteral("eq_name"), name));
    readSettings(database);
}

void TestEqDialog::opensOff()
{
    EQ_Dialog d;
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QVERIFY(!d.isSwitchOpen());
    QCOMPARE(d.switchButton()->picName(), QStringLiteral(":/dialogui/eq_switch_close"));
    QVERIFY(!d.selectedTile());
    QCOMPARE(d.selectedPresetRow(), -1);
    QCOMPARE(d.preamp()->value(), 0);
    QCOMPARE(sliderBands(d), zeros());
    QCOMPARE(m_core->eqSettings(), sentinel());
    // One tile per preset, in the store's order.
    QCOMPARE(d.presetTiles()->count(), m_systemPresets + 1);
    QCOMPARE(d.presetTiles()->item(0)->text(), QStringLiteral("默认"));
    QCOMPARE(d.presetTiles()->item(m_systemPresets)->text(), kBoost);
    QCOMPARE(d.presetTiles()->item(0)->sizeHint(), QSize(46, 67));
    QVERIFY(iconShows(d.presetTiles()->item(12), QStringLiteral(":/dialogui/rock")));
    QCOMPARE(d.preamp()->minimum(), -12);
    QCOMPARE(d.band(0)->maximum(), 20);
    QCOMPARE(d.balance()->maximum(), 99);
    // Taking the keyboard focus chooses nothing.
    d.presetTiles()->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    QCOMPARE(currentSetting->eq_name, QString());
    QCOMPARE(m_core->eqSettings(), sentinel());
}

void TestEqDialog::opensWithTheStoredPreset_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("picture");
    QTest::newRow("system preset") << QStringLiteral("摇滚") << QStringLiteral(":/dialogui/rock_selected");
    QTest::newRow("own preset") << kBoost << QStringLiteral(":/dialogui/default_selected");
}

void TestEqDialog::opensWithTheStoredPreset()
{
    QFETCH(QString, name);
    QFETCH(QString, picture);
    useStoredPreset(name);
    QScopedPointer<Entity_EqPreset> p(storedPreset(name));
    // The dialog is not shown: building it is enough to select the tile, set the sliders and send
    // the settings.
    EQ_Dialog d;
    QVERIFY(d.isSwitchOpen());
    QCOMPARE(d.switchButton()->picName(), QStringLiteral(":/dialogui/eq_switch_open"));
    QVERIFY(d.selectedTile());
    QCOMPARE(d.selectedTile()->text(), name);
    QVERIFY(d.selectedTile()->isSelected());
    QVERIFY(iconShows(d.selectedTile(), picture));
    QCOMPARE(d.preamp()->value(), p->volumn);
    QCOMPARE(sliderBands(d), bandsOf(p.data()));
    QCOMPARE(d.balance()->value(), p->bass);
    QCOMPARE(d.surround()->value(), p->surround);
    // The expected value has no balance or surround, since the settings sent to the core are made
    // from the preamp, the bands and the switch.
    QCOMPARE(m_core->eqSettings(), EQ_Dialog::settingsFor(p->volumn, bandsOf(p.data()), true));
}

void TestEqDialog::aTileAppliesItsPreset_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("system");
    QTest::newRow("club") << QStringLiteral("俱乐部") << true;
    QTest::newRow("full bass") << QStringLiteral("重低音") << true;
    QTest::newRow("techno, the last system preset") << QStringLiteral("高科技") << true;
    QTest::newRow("own preset") << kBoost << false;
}

void TestEqDialog::aTileAppliesItsPreset()
{
    QFETCH(QString, name);
    QFETCH(bool, system);
    // Starts from another preset, so the test can also see that preset's tile lose its "_selected"
    // picture.
    useStoredPreset(QStringLiteral("摇滚"));
    EQ_Dialog d;
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QListWidgetItem* before = d.selectedTile();
    clickTile(d, name);
    QScopedPointer<Entity_EqPreset> p(storedPreset(name));
    QCOMPARE(d.selectedTile()->text(), name);
    QCOMPARE(d.selectedPresetRow(), rowOf(d, name));
    QCOMPARE(d.selectedPresetIsSystem(), system);
    QCOMPARE(currentSetting->eq_name, name);
    QCOMPARE(readSettingValue(database, QStringLiteral("eq_name")), name);
    QCOMPARE(d.preamp()->value(), p->volumn);
    QCOMPARE(sliderBands(d), bandsOf(p.data()));
    QCOMPARE(m_core->eqSettings(), EQ_Dialog::settingsFor(p->volumn, bandsOf(p.data()), true));
    QVERIFY(iconShows(before, QStringLiteral(":/dialogui/rock")));
    QVERIFY(iconShows(d.selectedTile(), QStringLiteral(":/dialogui/%1_selected").arg(p->icon)));
    // The picture is named after the data row up to its first comma, with blanks replaced:
    // "techno, the last system preset" gives eqdialog_techno, "full bass" gives
    // eqdialog_full_bass.
    PrefsTest::render(&d, QStringLiteral("eqdialog_%1")
                              .arg(QString::fromLatin1(QTest::currentDataTag())
                                       .section(QLatin1Char(','), 0, 0)
                                       .replace(QLatin1Char(' '), QLatin1Char('_'))));
}

void TestEqDialog::switchOffAndOn()
{
    useStoredPreset(QStringLiteral("流行"));
    EQ_Dialog d;
    d.show();
    // Moves a slider away from the preset, so the later checks tell slider values from stored
    // ones: both presses must send -15 for the third band and not the preset's own value.
    d.band(2)->setValue(-15);
    QTest::mouseClick(d.switchButton(), Qt::LeftButton);
    QVERIFY(!d.isSwitchOpen());
    QCOMPARE(d.switchButton()->picName(), QStringLiteral(":/dialogui/eq_switch_close"));
    QCOMPARE(currentSetting->eq_name, QString());
    QCOMPARE(readSettingValue(database, QStringLiteral("eq_name")), QString());
    // Switching off sends the same values with the enabled flag false. The name is cleared in the
    // mirror and in the row, so the next dialog opens switched off.
    QCOMPARE(m_core->eqSettings(), EQ_Dialog::settingsFor(d.preamp()->value(), sliderBands(d), false));
    QVERIFY(d.selectedTile()); // the tile stays selected

    // The first press cleared the stored name, so it has to come back from the selection that was
    // kept.
    QTest::mouseClick(d.switchButton(), Qt::LeftButton);
    QVERIFY(d.isSwitchOpen());
    QCOMPARE(currentSetting->eq_name, QStringLiteral("流行"));
    QCOMPARE(readSettingValue(database, QStringLiteral("eq_name")), QStringLiteral("流行"));
    QCOMPARE(m_core->eqSettings(), EQ_Dialog::settingsFor(d.preamp()->value(), sliderBands(d), true));
}

// With no tile selected the switch still sends a flat curve as enabled, and the stored name stays
// empty. A dialog opened after that would therefore start switched off again.
void TestEqDialog::switchOnWithoutAPreset()
{
    EQ_Dialog d;
    d.show();
    QTest::mouseClick(d.switchButton(), Qt::LeftButton);
    QVERIFY(d.isSwitchOpen());
    QCOMPARE(currentSetting->eq_name, QString());
    QCOMPARE(m_core->eqSettings(), EQ_Dialog::settingsFor(0, zeros(), true));
}

void TestEqDialog::slidersSendAtOnce_data()
{
    QTest::addColumn<int>("slider"); // -1 preamp, 0..9 bands, 10 balance, 11 surround
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("sends");
    QTest::newRow("preamp") << -1 << 7 << true;
    QTest::newRow("band 1") << 0 << -20 << true;
    QTest::newRow("band 10") << 9 << 20 << true;
    QTest::newRow("balance sends nothing") << 10 << 80 << false;
    QTest::newRow("surround sends nothing") << 11 << 5 << false;
}

void TestEqDialog::slidersSendAtOnce()
{
    QFETCH(int, slider);
    QFETCH(int, value);
    QFETCH(bool, sends);
    useStoredPreset(QStringLiteral("派对"));
    EQ_Dialog d;
    d.show();
    // Opening with a stored preset has sent that preset; the sentinel is put back so that only the
    // slider's own effect is measured.
    m_core->setEqSettings(sentinel());
    QSlider* s = slider < 0     ? d.preamp()
                 : slider < 10  ? d.band(slider)
                 : slider == 10 ? d.balance()
                                : d.surround();
    s->setFocus();
    s->setValue(value);
    if (sends)
        QCOMPARE(m_core->eqSettings(), EQ_Dialog::settingsFor(d.preamp()->value(), sliderBands(d), true));
    else
        QCOMPARE(m_core->eqSettings(), sentinel());
    // Keys move the slider too.
    if (sends) {
        // The expected value is read from the slider after the key, so the check also holds when
        // the slider was at its end already and the key could not move it.
        QTest::keyClick(s, Qt::Key_Down);
        QCOMPARE(m_core->eqSettings(), EQ_Dialog::settingsFor(d.preamp()->value(), sliderBands(d), true));
    }
}

void TestEqDialog::newPresetFromASystemPreset_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("toast"); // empty: the preset is added
    QTest::newRow("new name") << kMine << QString();
    QTest::newRow("empty name, refused by the name dialog") << QString() << QStringLiteral("请输入名称。");
    QTest::newRow("name of a system preset")
        << QStringLiteral("摇滚") << QStringLiteral("输入均衡器名称已经存在，请输入其他名称.");
    QTest::newRow("name of an own preset")
        << kBoost << QStringLiteral("输入均衡器名称已经存在，请输入其他名称.");
}

void TestEqDialog::newPresetFromASystemPreset()
{
    QFETCH(QString, name);
    QFETCH(QString, toast);
    useStoredPreset(QStringLiteral("摇滚"));
    EQ_Dialog d;
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    // The sliders are moved after the preset is loaded, so the new preset can be told from a copy
    // of the stored one: it must get what the sliders show.
    d.band(4)->setValue(9);
    d.preamp()->setValue(-3);
    d.balance()->setValue(30);
    d.surround()->setValue(70);
    m_core->setEqSettings(sentinel());
    const int tiles = d.presetTiles()->count();

    // The save button opens the name dialog modally and the click returns after it has closed, so
    // the answerer has to be there beforehand.
    ModalAnswerer answerer([&](QWidget* w) {
        if (auto* names = qobject_cast<AddfolderDialog*>(w)) {
            names->edit()->setText(name);
            QTest::mouseClick(names->okButton(), Qt::LeftButton);
        }
        return true;
    });
    QTest::mouseClick(d.saveButton(), Qt::LeftButton);
    QCOMPARE(answerer.classes(), QStringList{QStringLiteral("AddfolderDialog")});
    QCOMPARE(m_core->eqSettings(), sentinel()); // nothing is sent

    if (!toast.isEmpty()) {
        QCOMPARE(PrefsTest::toastText(), toast);
        QCOMPARE(d.presetTiles()->count(), tiles);
        QCOMPARE(currentSetting->eq_name, QStringLiteral("摇滚"));
        // May be null, as for the empty name. For a name in use, eq5 belongs to band(4), set to 9
        // above, so another value proves that the refused save did not write over the existing
        // preset.
        QScopedPointer<Entity_EqPreset> kept(storedPreset(name));
        if (kept)
            QVERIFY(kept->eq5 != 9);
        return;
    }
    QCOMPARE(d.presetTiles()->count(), tiles + 1);
    QListWidgetItem* added = d.presetTiles()->item(tiles);
    QCOMPARE(added->text(), name);
    QCOMPARE(d.selectedTile(), added);
    QCOMPARE(d.selectedPresetRow(), tiles);
    QVERIFY(!d.selectedPresetIsSystem());
    QVERIFY(iconShows(added, QStringLiteral(":/dialogui/default_selected")));
    QVERIFY(iconShows(d.presetTiles()->item(rowOf(d, QStringLiteral("摇滚"))),
                      QStringLiteral(":/dialogui/rock")));
    // The dialog's own selected tile and the view's current item are two things: the new tile is
    // selected and marked, but the view's current item does not move to it.
    QVERIFY(d.presetTiles()->currentItem() != added);
    QCOMPARE(currentSetting->eq_name, name);
    QCOMPARE(readSettingValue(database, QStringLiteral("eq_name")), name);
    QVERIFY(!d.openNameDialog());
    QScopedPointer<Entity_EqPreset> p(storedPreset(name));
    QVERIFY(p);
    QCOMPARE(p->icon, QStringLiteral("default"));
    QCOMPARE(p->volumn, -3);
    QCOMPARE(bandsOf(p.data()), sliderBands(d));
    QCOMPARE(p->bass, 30);
    QCOMPARE(p->surround, 70);
    QCOMPARE(p->is_system_eq, 0);
    QCOMPARE(d.presets().last()->name, name);
}

void TestEqDialog::emptyNameIsRefused()
{
    EQ_Dialog d;
    const int tiles = d.presetTiles()->count();
    // Called without the name dialog, which refuses empty names with a message of its own; this
    // reaches the second check, inside the equaliser dialog.
    d.addFolder(QString(), QString(), QStringLiteral("add"));
    QCOMPARE(PrefsTest::toastText(), QStringLiteral("请输入定义均衡器的名称."));
    QCOMPARE(d.presetTiles()->count(), tiles);
    QVERIFY(!eqPresetExists(database, QString()));
}

void TestEqDialog::ownPresetIsSaved()
{
    Entity_EqPreset mine;
    mine.icon = QStringLiteral("default");
    mine.name = kMine;
    mine.eq2 = 4;
    QVERIFY(insertEqPreset(database, &mine) > 0);
    EQ_Dialog d;
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    clickTile(d, kMine);
    d.band(1)->setValue(-6);
    d.band(9)->setValue(11);
    d.preamp()->setValue(5);
    d.surround()->setValue(42);
    // Would count a name dialog. For an own preset the button overwrites the row and asks nothing,
    // so the count stays 0.
    ModalAnswerer none;
    QTest::mouseClick(d.saveButton(), Qt::LeftButton);
    QCOMPARE(none.count(), 0);
    QCOMPARE(PrefsTest::toastText(), QStringLiteral("数据已保存."));
    QScopedPointer<Entity_EqPreset> p(storedPreset(kMine));
    QCOMPARE(p->eq2, -6);
    QCOMPARE(p->eq10, 11);
    QCOMPARE(p->volumn, 5);
    QCOMPARE(p->surround, 42);
    QCOMPARE(d.presetTiles()->count(), m_systemPresets + 2);
}

void TestEqDialog::deleteRefusesSystemPresets_data()
{
    QTest::addColumn<QString>("stored");
    QTest::newRow("nothing selected") << QString();
    QTest::newRow("system preset selected") << QStringLiteral("舞曲");
}

void TestEqDialog::deleteRefusesSystemPresets()
{
    QFETCH(QString, stored);
    useStoredPreset(stored);
    EQ_Dialog d;
    d.show();
    QTest::mouseClick(d.deleteButton(), Qt::LeftButton);
    QCOMPARE(PrefsTest::toastText(), QStringLiteral("系统均衡器设置不能删除."));
    QCOMPARE(d.presetTiles()->count(), m_systemPresets + 1);
    QCOMPARE(currentSetting->eq_name, stored);
    if (!stored.isEmpty())
        QVERIFY(eqPresetExists(database, stored));
}

void TestEqDialog::deletingTheClickedOwnPresetSelectsTheOneAbove()
{
    Entity_EqPreset mine;
    mine.icon = QStringLiteral("default");
    mine.name = kMine;
    mine.eq3 = 5;
    QVERIFY(insertEqPreset(database, &mine) > 0);
    EQ_Dialog d;
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    // The tile is clicked, not merely selected when the dialog opened; deletion then moves on to
    // the tile above. deletingTheStoredOwnPresetSwitchesNameOff() covers the other case, which
    // ends with no preset.
    clickTile(d, kMine);
    QCOMPARE(currentSetting->eq_name, kMine);
    QTest::mouseClick(d.deleteButton(), Qt::LeftButton);
    QVERIFY(!eqPresetExists(database, kMine));
    QCOMPARE(d.presetTiles()->count(), m_systemPresets + 1);
    QCOMPARE(d.presets().size(), m_systemPresets + 1);
    QCOMPARE(rowOf(d, kMine), -1);
    // The tile above becomes the selected, stored and sent preset.
    QCOMPARE(d.selectedTile()->text(), kBoost);
    QCOMPARE(currentSetting->eq_name, kBoost);
    QCOMPARE(readSettingValue(database, QStringLiteral("eq_name")), kBoost);
    QScopedPointer<Entity_EqPreset> p(storedPreset(kBoost));
    QCOMPARE(m_core->eqSettings(), EQ_Dialog::settingsFor(p->volumn, bandsOf(p.data()), true));
}

void TestEqDialog::deletingTheStoredOwnPresetSwitchesNameOff()
{
    Entity_EqPreset mine;
    mine.icon = QStringLiteral("default");
    mine.name = kMine;
    QVERIFY(insertEqPreset(database, &mine) > 0);
    useStoredPreset(kMine);
    EQ_Dialog d;
    d.show();
    QCOMPARE(d.selectedTile()->text(), kMine);
    // The opening has sent the settings of kMine; with the sentinel in place the end of the test
    // can show that the deletion sends nothing.
    m_core->setEqSettings(sentinel());
    QTest::mouseClick(d.deleteButton(), Qt::LeftButton);
    QVERIFY(!eqPresetExists(database, kMine));
    QCOMPARE(currentSetting->eq_name, QString());
    QCOMPARE(readSettingValue(database, QStringLiteral("eq_name")), QString());
    QCOMPARE(d.selectedPresetRow(), -1);
    QVERIFY(!d.selectedTile());
    QCOMPARE(d.presetTiles()->count(), m_systemPresets + 1);
    QCOMPARE(m_core->eqSettings(), sentinel()); // the sound stays until the next change
    // A second press does nothing.
    PrefsTest::clearToast();
    QTest::mouseClick(d.deleteButton(), Qt::LeftButton);
    QCOMPARE(PrefsTest::toastText(), QString());
    QCOMPARE(d.presetTiles()->count(), m_systemPresets + 1);
}

void TestEqDialog::resetRestoresTheStoredValues()
{
    {
        // Without a selected preset there is nothing to go back to, so reset must send nothing.
        // The braces destroy this dialog before the next one is built.
        EQ_Dialog none;
        none.show();
        QTest::mouseClick(none.resetButton(), Qt::LeftButton);
        QCOMPARE(m_core->eqSettings(), sentinel());
    }
    useStoredPreset(QStringLiteral("重低音"));
    EQ_Dialog d;
    d.show();
    QScopedPointer<Entity_EqPreset> p(storedPreset(QStringLiteral("重低音")));
    d.band(0)->setValue(-20);
    d.preamp()->setValue(-12);
    d.balance()->setValue(99);
    // Moving the band and the preamp has already sent settings, so the sentinel is set last; what
    // the core holds after the click comes from the reset.
    m_core->setEqSettings(sentinel());
    QTest::mouseClick(d.resetButton(), Qt::LeftButton);
    QCOMPARE(sliderBands(d), bandsOf(p.data()));
    QCOMPARE(d.preamp()->value(), p->volumn);
    QCOMPARE(d.balance()->value(), p->bass);
    QCOMPARE(m_core->eqSettings(), EQ_Dialog::settingsFor(p->volumn, bandsOf(p.data()), true));
    PrefsTest::render(&d, QStringLiteral("eqdialog_fullbass"));
}

void TestEqDialog::presetSurvivesARestart()
{
    {
        EQ_Dialog d;
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        clickTile(d, QStringLiteral("现场"));
    }
    // The next start reads the row into a new mirror.
    delete currentSetting;
    currentSetting = new Entity_Setting;
    readSettings(database);
    QCOMPARE(currentSetting->eq_name, QStringLiteral("现场"));
    // The opening below must send the preset anew; without the sentinel the value left by the
    // first dialog would make the check pass.
    m_core->setEqSettings(sentinel());
    EQ_Dialog d;
    QCOMPARE(d.selectedTile()->text(), QStringLiteral("现场"));
    QScopedPointer<Entity_EqPreset> p(storedPreset(QStringLiteral("现场")));
    QCOMPARE(m_core->eqSettings(), EQ_Dialog::settingsFor(p->volumn, bandsOf(p.data()), true));
}

// Plays the tone to its end while a visual collects the samples. A play that has not stopped
// within 15 s gives -1000, which fails the caller's checks. The factor 2 in the measured range
// stands for two channels: 11025 frames are 0.25 s at 44100 Hz and make 22050 samples.
double TestEqDialog::playedLevel()
{
    RecordingVisual visual;
    Visual::add(&visual);
    m_core->play(tone());
    const bool stopped = QTest::qWaitFor([&] { return m_core->state() == Plumo::Stopped; }, 15000);
    // Taken off before the samples are read, so that the core adds no more to the vector.
    Visual::remove(&visual);
    if (!stopped)
        return -1000;
    // Skip the first 0.25 s while the filters settle, and the last 0.1 s.
    return rmsDb(visual.samples, 2 * 11025, visual.samples.size() - 2 * 4410);
}

void TestEqDialog::plus12DbAtTheOutput()
{
    EQ_Dialog d;
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    clickTile(d, kBoost);
    QVERIFY(d.isSwitchOpen());
    QCOMPARE(m_core->eqSettings().gain(5), 12.0);
    const double boosted = playedLevel();
    // The switch turns the equaliser off and the same tone is played again, so the two levels
    // differ by the equaliser's effect.
    QTest::mouseClick(d.switchButton(), Qt::LeftButton);
    QVERIFY(!m_core->eqSettings().isEnabled());
    const double plain = playedLevel();
    // The plain tone has to be heard at all; the check keeps a silent or unfinished run from
    // passing as a measurement.
    QVERIFY(plain > -60);
    const double delta = boosted - plain;
    QVERIFY2(qAbs(delta - 12.0) <= 0.5, qPrintable(QStringLiteral("%1 dB").arg(delta)));
}

QTEST_MAIN(TestEqDialog)
#include "test_eqdialog.moc"
