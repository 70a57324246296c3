#include "paneltestsupport.h"

#include "mediaplayer.h"
#include "soundcore.h"

#include <QApplication>

void TestLeftColumn::play()
{
    ++playCalls;
    SoundCore* core = SoundCore::instance();
    if (core->state() == Plumo::Buffering)
        return;
    if (core->state() == Plumo::Playing) {
        core->pause();
        return;
    }
    MediaPlayer::instance()->play(-1);
}

void TestLeftColumn::previous()
{
    MediaPlayer::instance()->previous();
}

void TestLeftColumn::next()
{
    MediaPlayer::instance()->next();
}
