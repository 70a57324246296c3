/*
 * Shows the equaliser presets as tiles with sliders for the preamp and ten bands, and keeps tiles,
 * sliders, the stored eq_name and the sound core in step. A slider move runs writeEq(), which
 * reads the sliders and the switch and sends one EqSettings to SoundCore. Choosing a tile runs
 * selectedEQ(), which loads the preset into the sliders first and then sends once. selectedRow,
 * selectedItem, selectedIcon and selectedIsSystem describe one selection and have to change
 * together. An empty eq_name stands for a switched-off equaliser.
 */
#include "eq_dialog.h"

#include "addfolderdialog.h"
#include "desktopcentre.h"
#include "entity_eqpreset.h"
#include "entity_setting.h"
#include "eqsettings.h"
#include "globals.h"
#include "localdatabase.h"
#include "popupwidget.h"
#include "pushbutton.h"
#include "skinnedframe.h"
#include "soundcore.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QSlider>
#include <QVBoxLayout>

namespace
{

const char* const kOpenClose = "open_close";

// The band box holds its ten sliders this far apart (the box is 326 wide).
const int kBandGap = 6;
// 5 pixels on the left plus ten times a 26-pixel slider and a 6-pixel gap make 325 of the box's
// 326 pixels.
const int kBandLeft = 5;
const int kSliderTop = 12;

// Makes a box without a parent; the layout it is added to takes it over. The picture is the
// palette's window brush, which is painted only because autoFillBackground is on.
QWidget* pictureBox(const QString& picture, const QSize& size)
{
    auto* box = new QWidget;
    box->setFixedSize(size);
    QPalette palette = box->palette();
    palette.setBrush(QPalette::Window, QBrush(QPixmap(picture)));
    box->setPalette(palette);
    box->setAutoFillBackground(true);
    box->setContentsMargins(0, 0, 0, 0);
    return box;
}

QLabel* pictureLabel(const QString& picture)
{
    auto* label = new QLabel;
    const QPixmap pixmap(picture);
    label->setPixmap(pixmap);
    label->setFixedSize(pixmap.size());
    return label;
}

} // namespace

// Gains beyond the tenth are ignored, and with a shorter list the remaining bands keep what
// EqSettings starts with.
EqSettings EQ_Dialog::settingsFor(int preamp, const QList<int>& bands, bool enabled)
{
    EqSettings eq(EqSettings::EQ_BANDS_10);
    eq.setPreamp(preamp);
    for (int i = 0; i < bands.size() && i < EqSettings::EQ_BANDS_10; ++i)
        eq.setGain(i, bands.at(i));
    eq.setEnabled(enabled);
    return eq;
}

// The icon "default" gives ":/dialogui/default", or ":/dialogui/default_selected" for the chosen
// tile.
QString EQ_Dialog::tilePicture(const QString& icon, bool selected)
{
    return QStringLiteral(":/dialogui/") + icon + (selected ? QStringLiteral("_selected") : QString());
}

EQ_Dialog::EQ_Dialog(QWidget* parent) : DropShadowDialog(parent)
{
    selectedIcon.clear();
    nameDialog = nullptr;
    selectedItem = nullptr;
    // With nothing selected the state counts as a system preset, so Delete refuses and Save asks
    // for a name.
    selectedIsSystem = 1;
    applying = false;
    resize(640, 500);
    // Laid out for a 12-pixel font.
    setStyleSheet(QStringLiteral("QWidget { font-size: 12px; }"));

    // Title row.
    const SkinnedTitleRow row =
        buildSkinnedTitleRow(this, QStringLiteral("均衡器"), 25, QMargins(10, 0, 5, 0), true);
    logoLabel = row.logo;
    titleLabel = row.title;
    bntTitleClose = row.close;
    titleLayout = row.layout;

    bodyLayout = new QVBoxLayout;
    bodyLayout->setContentsMargins(10, 10, 10, 10);
    // -1 means no preset is selected; otherwise this is the row in both presetList and presetView.
    selectedRow = -1;

    // Header row.
    auto* presetsLabel = new QLabel(QStringLiteral("预设音效"));
    presetsLabel->setStyleSheet(QStringLiteral("font-size:14px;font-weight:bold;"));
    bntSwitch = new PushButton;
    connect(bntSwitch, &QPushButton::clicked, this, &EQ_Dialog::EQ_Switch_Click);
    auto* headerRow = new QHBoxLayout;
    headerRow->addSpacing(5);
    headerRow->addWidget(presetsLabel);
    headerRow->addStretch();
    headerRow->addWidget(bntSwitch);
    headerRow->addSpacing(10);

    // Preset tiles.
    presetView = new QListWidget;
    presetView->setFixedSize(606, 168);
    presetView->setIconSize(QSize(40, 40));
    presetView->setViewMode(QListView::IconMode);
    presetView->setResizeMode(QListView::Adjust);
    presetView->setMovement(QListView::Static);
    presetView->setSpacing(5);
    presetView->setAutoScroll(false);
    presetView->setContentsMargins(0, 0, 0, 0);
    presetView->setStyleSheet(
        QStringLiteral("QListWidget { background-color:transparent; border:0; margin-top:5px; } "
                       "QListWidget::item:selected { background:transparent; color:#6ebe0a; }"));
    connect(presetView, &QListWidget::currentRowChanged, this, &EQ_Dialog::selectedEQ);

    // The dialog owns this list and its records and frees them in the destructor.
    presetList = readEqPresetList(database);
    // Tiles are inserted in list order, since selectedEQ() uses one index for the record and the
    // tile. The preset whose name is stored in eq_name gets the selected picture and becomes the
    // selection.
    for (int i = 0; i < presetList->size(); ++i) {
        const Entity_EqPreset* p = presetList->at(i);
        const bool stored = p->name == currentSetting->eq_name;
        auto* item = new QListWidgetItem(QIcon(QPixmap(tilePicture(p->icon, stored))), p->name);
        item->setSizeHint(QSize(46, 67));
        presetView->insertItem(i, item);
        if (stored) {
            selectedRow = i;
            selectedItem = item;
            selectedIcon = p->icon;
            selectedIsSystem = p->is_system_eq;
        }
    }

    // No tile is current until one is clicked: a view without a current tile
    // would make its first one current when it takes the focus, which would
    // switch the equaliser on.
    presetView->setCurrentIndex(QModelIndex());

    auto* separator = new QLabel;
    separator->setFixedSize(600, 1);
    separator->setStyleSheet(QStringLiteral("background-color:#b6b6b6;"));

    // Sliders.
    QWidget* preampBox = pictureBox(QStringLiteral(":/dialogui/eq_bg1"), QSize(64, 213));
    preampSlider = equaliserSlider(-12, 12);
    auto* preampLayout = new QVBoxLayout(preampBox);
    preampLayout->setContentsMargins(0, kSliderTop, 0, 0);
    preampLayout->addWidget(preampSlider, 0, Qt::AlignLeft | Qt::AlignTop);

    QWidget* bandBox = pictureBox(QStringLiteral(":/dialogui/eq_bg2"), QSize(326, 213));
    auto* bandLayout = new QHBoxLayout(bandBox);
    bandLayout->setContentsMargins(kBandLeft, kSliderTop, 0, 0);
    bandLayout->setSpacing(0);
    for (int i = 0; i < 10; ++i) {
        bandSliders[i] = equaliserSlider(-20, 20);
        bandLayout->addWidget(bandSliders[i], 0, Qt::AlignLeft | Qt::AlignTop);
        bandLayout->addSpacing(kBandGap);
    }

    balanceSlider = new QSlider(Qt::Horizontal);
    balanceSlider->setFixedSize(112, 26);
    balanceSlider->setObjectName(QStringLiteral("smallSlider"));
    balanceSlider->setRange(0, 99);
    balanceSlider->setValue(0);
    surroundSlider = new QSlider(Qt::Horizontal);
    surroundSlider->setFixedSize(112, 26);
    surroundSlider->setObjectName(QStringLiteral("smallSlider"));
    surroundSlider->setRange(0, 99);
    surroundSlider->setValue(0);

    auto* balanceRow = new QHBoxLayout;
    balanceRow->addWidget(new QLabel(QStringLiteral("声道平衡")));
    balanceRow->addSpacing(3);
    balanceRow->addWidget(balanceSlider);
    balanceRow->addStretch();
    auto* surroundRow = new QHBoxLayout;
    surroundRow->addWidget(new QLabel(QStringLiteral("环绕音效")));
    surroundRow->addSpacing(3);
    surroundRow->addWidget(surroundSlider);
    surroundRow->addStretch();

    m_bntSave = new PushButton;
    m_bntSave->setPicName(QStringLiteral(":/dialogui/eq_save"));
    connect(m_bntSave, &QPushButton::clicked, this, &EQ_Dialog::bntEQSave_Click);
    m_bntDelete = new PushButton;
    m_bntDelete->setPicName(QStringLiteral(":/dialogui/eq_delete"));
    connect(m_bntDelete, &QPushButton::clicked, this, &EQ_Dialog::bntEQDelete_Click);
    m_bntReset = new PushButton;
    m_bntReset->setPicName(QStringLiteral(":/dialogui/eq_reset"));
    connect(m_bntReset, &QPushButton::clicked, this, &EQ_Dialog::bntEQReset_Click);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->setSpacing(5);
    buttonRow->addSpacing(10);
    buttonRow->addWidget(m_bntSave);
    buttonRow->addWidget(m_bntDelete);
    buttonRow->addWidget(m_bntReset);
    buttonRow->addStretch();

    auto* rightColumn = new QVBoxLayout;
    rightColumn->addSpacing(30);
    rightColumn->addLayout(balanceRow);
    rightColumn->addSpacing(5);
    rightColumn->addWidget(pictureLabel(QStringLiteral(":/dialogui/eq_bg3")), 0, Qt::AlignRight);
    rightColumn->addSpacing(10);
    rightColumn->addLayout(surroundRow);
    rightColumn->addSpacing(5);
    rightColumn->addWidget(pictureLabel(QStringLiteral(":/dialogui/eq_bg4")), 0, Qt::AlignRight);
    rightColumn->addStretch();
    rightColumn->addLayout(buttonRow);
    rightColumn->addSpacing(10);

    auto* sliderRow = new QHBoxLayout;
    sliderRow->setSpacing(0);
    sliderRow->addSpacing(20);
    sliderRow->addWidget(preampBox);
    sliderRow->addSpacing(10);
    sliderRow->addWidget(bandBox);
    sliderRow->addStretch();
    sliderRow->addLayout(rightColumn);
    sliderRow->addSpacing(10);

    bodyLayout->addLayout(headerRow);
    bodyLayout->addWidget(presetView);
    bodyLayout->addWidget(separator);
    bodyLayout->addLayout(sliderRow);
    bodyLayout->addStretch();

    auto* layout = new QVBoxLayout;
    layout->addSpacing(5);
    layout->addLayout(titleLayout);
    layout->addLayout(bodyLayout);
    layout->addStretch();
    layout->setContentsMargins(6, 0, 6, 6);
    setLayout(layout);

    // An empty name means the equaliser was left switched off: the sliders stay at 0 and nothing
    // is sent. Otherwise the stored preset is loaded the same way as by a click, which also sends
    // it to the sound core. A name that matches no preset only shows the switch as open.
    if (currentSetting->eq_name.isEmpty()) {
        setSwitch(false);
    } else {
        setSwitch(true);
        if (selectedRow != -1)
            selectedEQ(selectedRow);
    }
}

EQ_Dialog::~EQ_Dialog()
{
    if (presetList) {
        // The list holds plain pointers, so the records, including those added by addFolder(), are
        // deleted before the list itself.
        qDeleteAll(*presetList);
        delete presetList;
    }
}

// Makes one slider whose moves reach the sound core. It has no parent until the caller adds it to
// a layout.
QSlider* EQ_Dialog::equaliserSlider(int minimum, int maximum)
{
    auto* slider = new QSlider(Qt::Vertical);
    slider->setFixedSize(26, 186);
    slider->setMaximumSize(26, 186);
    slider->setObjectName(QStringLiteral("eqSlider"));
    slider->setRange(minimum, maximum);
    slider->setValue(0);
    // Connected after the range and the start value are set, so building the dialog does not call
    // writeEq() with sliders that do not exist yet.
    connect(slider, &QSlider::valueChanged, this, &EQ_Dialog::writeEq);
    return slider;
}

// The button's property is the only record of the switch state. Before the first setSwitch() it is
// unset, which counts as closed.
bool EQ_Dialog::isSwitchOpen() const
{
    return bntSwitch->property(kOpenClose).toString() == QLatin1String("open");
}

// Changes the picture and the property only. Storing eq_name and sending the settings are left to
// the callers.
void EQ_Dialog::setSwitch(bool open)
{
    bntSwitch->setPicName(open ? QStringLiteral(":/dialogui/eq_switch_open")
                               : QStringLiteral(":/dialogui/eq_switch_close"));
    bntSwitch->setProperty(kOpenClose, open ? QStringLiteral("open") : QStringLiteral("close"));
    bntSwitch->update();
}

// Changes the setting in memory and in the database together; an empty name makes the next dialog
// start switched off.
void EQ_Dialog::storeEqName(const QString& name)
{
    currentSetting->eq_name = name;
    updateSettingText(database, QStringLiteral("eq_name"), name);
}

void EQ_Dialog::writeEq()
{
    // While selectedEQ() moves the sliders, each change lands here; returning keeps half-loaded
    // presets away from the sound core.
    if (applying)
        return;
    QList<int> bands;
    for (QSlider* slider : bandSliders)
        bands << slider->value();
    // The switch state goes along with the gains, so switching off is sent the same way as a
    // slider move.
    const EqSettings eq = settingsFor(preampSlider->value(), bands, isSwitchOpen());
    if (SoundCore* core = SoundCore::instance())
        core->setEqSettings(eq);
}

// Loads preset idx into the sliders, switches the equaliser on and sends the result. idx is passed
// by value, so the call selectedEQ(selectedRow) keeps its row although selectedRow is reset below.
void EQ_Dialog::selectedEQ(int idx)
{
    // The old tile gets its plain picture back before the new one is marked; otherwise two tiles
    // would look selected.
    if (selectedItem && !selectedIcon.isEmpty()) {
        selectedItem->setIcon(QIcon(QPixmap(tilePicture(selectedIcon, false))));
        selectedIcon.clear();
        selectedIsSystem = 1;
        selectedRow = -1;
    }
    // The preamp and ten band sliders can emit up to eleven changes here. The flag holds them back
    // for the single writeEq() at the end.
    applying = true;
    // idx may be -1 when the view has no current row; then the sliders stay as they are.
    if (idx >= 0 && idx < presetList->size() && idx < presetView->count()) {
        const Entity_EqPreset* p = presetList->at(idx);
        preampSlider->setValue(p->volumn);
        const int gains[10] = {p->eq1, p->eq2, p->eq3, p->eq4, p->eq5,
                               p->eq6, p->eq7, p->eq8, p->eq9, p->eq10};
        for (int k = 0; k < 10; ++k)
            bandSliders[k]->setValue(gains[k]);
        balanceSlider->setValue(p->bass);
        surroundSlider->setValue(p->surround);
        selectedItem = presetView->item(idx);
        selectedIcon = p->icon;
        selectedIsSystem = p->is_system_eq;
        selectedRow = idx;
        storeEqName(p->name);
        selectedItem->setIcon(QIcon(QPixmap(tilePicture(p->icon, true))));
        selectedItem->setSelected(true);
    }
    // Choosing a preset also opens the switch. This has to come before writeEq(), which reads the
    // switch for the enabled flag.
    setSwitch(true);
    if (selectedItem)
        storeEqName(selectedItem->text());
    // Must be cleared before writeEq(), which would otherwise return without sending.
    applying = false;
    update();
    writeEq();
}

void EQ_Dialog::EQ_Switch_Click()
{
    if (!isSwitchOpen()) {
        setSwitch(true);
        // The selection outlives switching off, so switching on again stores the same preset's
        // name.
        if (selectedItem)
            storeEqName(selectedItem->text());
    } else {
        setSwitch(false);
        storeEqName(QString());
    }
    writeEq();
}

// Loads the selected record again and drops unsaved slider moves. Since Save writes into that same
// record, a saved preset goes back to its last saved values. It also switches the equaliser on.
void EQ_Dialog::bntEQReset_Click()
{
    if (selectedRow != -1)
        selectedEQ(selectedRow);
}

void EQ_Dialog::dropNameDialog()
{
    if (!nameDialog)
        return;
    // Disconnected before closing, so nothing the dialog emits from then on reaches this one.
    // addFolder() calls this from inside the dialog's own signal, which is why the dialog is
    // closed and not deleted here.
    disconnect(nameDialog, nullptr, this, nullptr);
    nameDialog->close();
    nameDialog = nullptr;
}

// Overwrites the selected preset when it is the user's own. For a system preset, or with none
// selected, it asks for a name and leaves the saving to addFolder().
void EQ_Dialog::bntEQSave_Click()
{
    if (selectedIsSystem == 0 && selectedItem && selectedRow != -1 && selectedRow < presetList->size()) {
        Entity_EqPreset* p = presetList->at(selectedRow);
        p->name = selectedItem->text();
        const int bands = 10;
        // The pointers let a loop reach the separate fields: slider 0 goes to eq1, slider 9 to
        // eq10.
        int* gains[bands] = {&p->eq1, &p->eq2, &p->eq3, &p->eq4, &p->eq5,
                             &p->eq6, &p->eq7, &p->eq8, &p->eq9, &p->eq10};
        for (int k = 0; k < bands; ++k)
            *gains[k] = bandSliders[k]->value();
        p->bass = balanceSlider->value();
        p->surround = surroundSlider->value();
        p->volumn = preampSlider->value();
        // The record in presetList already holds the new values, so a later Reset loads them
        // without reading the database again.
        updateEqPreset(database, p);
        popupNotifier->showToast(QStringLiteral("数据已保存."));
        return;
    }
    dropNameDialog();
    auto* dialog = new AddfolderDialog(this);
    nameDialog = dialog;
    connect(dialog, &AddfolderDialog::bntOKclicked, this, &EQ_Dialog::addFolder);
    centreOnDesktop(dialog);
    // exec() blocks until the dialog ends; addFolder() runs inside this call when a name is
    // confirmed.
    dialog->exec();
}

// Saves the current slider values as a new preset of the user and selects it. An empty or taken
// name returns early without dropNameDialog(), so the name dialog is not closed from here.
void EQ_Dialog::addFolder(QString folderID, QString folderName, QString actionType)
{
    Q_UNUSED(folderID)
    Q_UNUSED(actionType)
    if (folderName.isEmpty()) {
        popupNotifier->showToast(QStringLiteral("请输入定义均衡器的名称."));
        return;
    }
    if (eqPresetExists(database, folderName)) {
        popupNotifier->showToast(QStringLiteral("输入均衡器名称已经存在，请输入其他名称."));
        return;
    }
    auto* p = new Entity_EqPreset;
    p->_id = 0;
    p->icon = QStringLiteral("default");
    p->name = folderName;
    p->volumn = preampSlider->value();
    int* gains[10] = {&p->eq1, &p->eq2, &p->eq3, &p->eq4, &p->eq5,
                      &p->eq6, &p->eq7, &p->eq8, &p->eq9, &p->eq10};
    for (int k = 0; k < 10; ++k)
        *gains[k] = bandSliders[k]->value();
    p->bass = balanceSlider->value();
    p->surround = surroundSlider->value();
    p->is_system_eq = 0;
    insertEqPreset(database, p);
    // From here the list owns the record. It is appended just as its tile is added at the end
    // below, so both get the same row: with 8 presets before, row 8.
    presetList->append(p);

    dropNameDialog();
    if (selectedItem && !selectedIcon.isEmpty())
        selectedItem->setIcon(QIcon(QPixmap(tilePicture(selectedIcon, false))));

    auto* item = new QListWidgetItem(QIcon(QPixmap(tilePicture(p->icon, true))), p->name);
    item->setSizeHint(QSize(46, 67));
    presetView->addItem(item);
    // The selection is set by hand and not through selectedEQ(), because the sliders already show
    // the values of this preset.
    selectedRow = presetView->count() - 1;
    selectedItem = item;
    selectedIcon = p->icon;
    selectedIsSystem = 0;
    storeEqName(folderName);
}

// Deletes the selected preset of the user from the database, the list and the view. System presets
// are refused.
void EQ_Dialog::bntEQDelete_Click()
{
    if (selectedIsSystem == 1) {
        popupNotifier->showToast(QStringLiteral("系统均衡器设置不能删除."));
        return;
    }
    if (selectedRow == -1)
        return;
    // The database row is found by name, which works because addFolder() refuses a name that
    // already exists.
    if (selectedItem)
        deleteEqPreset(database, selectedItem->text());
    // The row is copied and the selection cleared before the tile goes. Taking the tile can call
    // selectedEQ(), which must not touch the old tile and whose new selection must not be wiped
    // afterwards.
    const int row = selectedRow;
    selectedIcon.clear();
    // With 0 here and row -1, another click on Delete does nothing, and Save asks for a name.
    selectedIsSystem = 0;
    selectedRow = -1;
    selectedItem = nullptr;
    storeEqName(QString());
    if (row >= 0 && row < presetList->size())
        delete presetList->takeAt(row);
    // Removing the view's current tile makes the tile above it current, which
    // selects (stores and sends) that preset.
    delete presetView->takeItem(row);
}

void EQ_Dialog::paintEvent(QPaintEvent* event)
{
    // The base paints first, so that the skin band lies on top of its panel.
    DropShadowDialog::paintEvent(event);
    paintSkinBand(this);
}
