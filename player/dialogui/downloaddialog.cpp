/*
 * Keeps one song record for its dialog, freeing it when another replaces it or the dialog goes.
 */
#include "downloaddialog.h"

#include "entity_music.h"

DownloadDialog::DownloadDialog(QWidget* parent) : DropShadowDialog(parent)
{
    setFixedSize(420, 300);
}

DownloadDialog::~DownloadDialog()
{
    delete m_music;
}

void DownloadDialog::setMusic(Entity_Music* music)
{
    if (music != m_music)
        delete m_music;
    m_music = music;
}
