#pragma once

class QWidget;

// Moves a top-level window to the middle of the desktop (by its present size).
void centreOnDesktop(QWidget* window);
