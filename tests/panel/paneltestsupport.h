#pragma once

// Helpers of the panel tests: a left column that drives the media player the
// way the real one does, and an answerer for the modal dialogs and menus the
// panel opens.

#include "modalanswerer.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>

// The left column as the panel sees it: play() pauses a playing song and
// otherwise asks the media player to play; previous() and next() move.
class TestLeftColumn : public QWidget
{
    Q_OBJECT
public:
    explicit TestLeftColumn(QWidget* parent = nullptr) : QWidget(parent) {}

    int playCalls = 0;

public slots:
    void play();
    void previous();
    void next();
};
