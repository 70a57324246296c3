#pragma once

#include <QString>
#include <QWidget>

// Stand-in for the radio page until the real one lands: the same constructor
// and the slots the window uses, and no behaviour.
class M_Radio_Widget3 : public QWidget
{
    Q_OBJECT
public:
    explicit M_Radio_Widget3(QWidget* parent);

public slots:
    void addRadio(QString) {}
    void collectRadio(QString) {}
    void bntAddDianTai_Click() {}
    void register_button_Click() {}
    void Logined(QString) {}
};
