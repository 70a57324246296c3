#include "m_music_widget3.h"

M_Music_Widget3::M_Music_Widget3(PlayListManager* manager, QWidget* parent)
    : QWidget(parent), playListManager(manager)
{
}
