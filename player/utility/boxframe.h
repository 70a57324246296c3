#pragma once

// The parts the player's message boxes share: a title row (logo, title, close
// button), a body row (icon, wrapped text) and the skinned background with its
// white body below the 35-pixel title band.

class PushButton;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;
class QWidget;

struct BoxFrame {
    QLabel* title = nullptr;
    QLabel* logo = nullptr;
    QLabel* icon = nullptr;
    QLabel* text = nullptr;
    PushButton* close = nullptr;
    QHBoxLayout* titleRow = nullptr;
    QHBoxLayout* bodyRow = nullptr;
    // The box's own layout: title row, body row, then a stretch; the caller
    // adds its button row below.
    QVBoxLayout* layout = nullptr;
};

// Makes the title and body rows as children of `box` and sets the box's
// layout; the caller adds its buttons and connects the close button.
BoxFrame makeBoxFrame(QWidget* box);

// Paints the skin picture over the box (inside its one-pixel frame) and the
// white body; called from the box's paintEvent after the base class paints.
void paintBoxBackground(QWidget* box);
