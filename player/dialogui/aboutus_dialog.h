#pragma once

#include "dropshadowdialog.h"

// Stand-in for the about box until the real one lands.
class Aboutus_Dialog : public DropShadowDialog
{
    Q_OBJECT
public:
    explicit Aboutus_Dialog(QWidget* parent = nullptr);
};
