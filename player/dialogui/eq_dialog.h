#pragma once

// The equaliser window: the presets of `eq_info` as picture tiles, an on/off
// switch, a preamp slider, ten band sliders and the balance and surround
// sliders (kept with a preset, never sent to the player). Every change of the
// switch or of an equaliser slider hands a whole setting to SoundCore at once;
// the chosen preset's name is kept in the setting eq_name (empty: off), which
// the main window applies at the next start.

#include "addfolderdialog.h"
#include "dropshadowdialog.h"

#include <QList>
#include <QPointer>
#include <QString>

class Entity_EqPreset;
class EqSettings;
class PushButton;
class QHBoxLayout;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QSlider;
class QVBoxLayout;

class EQ_Dialog : public DropShadowDialog
{
    Q_OBJECT
public:
    explicit EQ_Dialog(QWidget* parent = nullptr);
    ~EQ_Dialog() override;

    // The setting handed to the player for these slider values.
    static EqSettings settingsFor(int preamp, const QList<int>& bands, bool enabled);
    // The tile picture of a preset icon.
    static QString tilePicture(const QString& icon, bool selected);

    // State and controls, for tests.
    bool isSwitchOpen() const;
    int selectedPresetRow() const { return selectedRow; }
    bool selectedPresetIsSystem() const { return selectedIsSystem != 0; }
    QListWidgetItem* selectedTile() const { return selectedItem; }
    const QList<Entity_EqPreset*>& presets() const { return *presetList; }
    PushButton* switchButton() const { return bntSwitch; }
    PushButton* saveButton() const { return m_bntSave; }
    PushButton* deleteButton() const { return m_bntDelete; }
    PushButton* resetButton() const { return m_bntReset; }
    PushButton* titleCloseButton() const { return bntTitleClose; }
    QListWidget* presetTiles() const { return presetView; }
    QSlider* preamp() const { return preampSlider; }
    QSlider* band(int i) const { return bandSliders[i]; } // 0..9
    QSlider* balance() const { return balanceSlider; }
    QSlider* surround() const { return surroundSlider; }
    AddfolderDialog* openNameDialog() const { return nameDialog; }

public slots:
    void EQ_Switch_Click();
    void selectedEQ(int idx);
    void writeEq();
    void bntEQSave_Click();
    void bntEQReset_Click();
    void bntEQDelete_Click();
    void addFolder(QString folderID, QString folderName, QString actionType);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSlider* equaliserSlider(int minimum, int maximum);
    void setSwitch(bool open);
    void storeEqName(const QString& name);
    void dropNameDialog();

    bool applying = false;
    QList<Entity_EqPreset*>* presetList = nullptr;
    QHBoxLayout* titleLayout = nullptr;
    QVBoxLayout* bodyLayout = nullptr;
    QPointer<AddfolderDialog> nameDialog;
    QLabel* titleLabel = nullptr;
    QLabel* logoLabel = nullptr;
    PushButton* bntTitleClose = nullptr;
    PushButton* bntSwitch = nullptr;
    QListWidget* presetView = nullptr;
    QSlider* preampSlider = nullptr;
    QSlider* bandSliders[10] = {};
    QSlider* balanceSlider = nullptr;
    QSlider* surroundSlider = nullptr;
    QListWidgetItem* selectedItem = nullptr;
    QString selectedIcon;
    int selectedIsSystem = 1;
    int selectedRow = -1;

    PushButton* m_bntSave = nullptr;
    PushButton* m_bntDelete = nullptr;
    PushButton* m_bntReset = nullptr;
};
