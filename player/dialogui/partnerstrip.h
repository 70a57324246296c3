#pragma once

// The partner strip at the bottom of the sign-in and registration dialogs: a
// light blue band, 400 x 42, offering the sign-in through the QQ partner page.

class QPushButton;
class QWidget;

// The strip; *qqButton receives its QQ button (120 x 27) for the caller to connect.
QWidget* buildPartnerStrip(QPushButton** qqButton);
