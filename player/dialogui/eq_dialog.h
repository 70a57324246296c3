#pragma once

#include "dropshadowdialog.h"

// Stand-in for the equaliser dialog until the real one lands.
class EQ_Dialog : public DropShadowDialog
{
    Q_OBJECT
public:
    explicit EQ_Dialog(QWidget* parent = nullptr);
};
