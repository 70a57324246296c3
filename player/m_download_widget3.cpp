#include "m_download_widget3.h"

M_Download_Widget3::M_Download_Widget3(QWidget* parent) : QWidget(parent) {}
