#include "m_radio_widget3.h"

M_Radio_Widget3::M_Radio_Widget3(QWidget* parent) : QWidget(parent) {}
