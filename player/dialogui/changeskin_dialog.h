#pragma once

#include <QString>
#include <QWidget>

// Stand-in for the skin chooser until the real one lands: the same
// constructor, guard and signals; it offers nothing.
class ChangeSkin_Dialog : public QWidget
{
    Q_OBJECT
public:
    // True while the chooser builds itself and while its opener shows it.
    bool ignoreSelection = true;

    explicit ChangeSkin_Dialog(QWidget* parent = nullptr);

signals:
    void skinClicked(QString path);
    void skinColorClicked(QString path);
    void skinOpacity(int percent);
};
