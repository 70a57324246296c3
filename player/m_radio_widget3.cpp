#include "m_radio_widget3.h"

#include "radiomanager.h"

M_Radio_Widget3::M_Radio_Widget3(QWidget* parent) : QWidget(parent)
{
    new RadioManager(this);
}
