#pragma once

#include <QDialog>

// Stand-in for the daily recommendation window until the real one lands.
class News_Dialog : public QDialog
{
    Q_OBJECT
public:
    explicit News_Dialog(QWidget* parent = nullptr);
};
