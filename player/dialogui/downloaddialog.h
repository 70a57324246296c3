#pragma once

#include "dropshadowdialog.h"

class Entity_Music;

// Stand-in for the single-song download dialog until the real one lands: the
// same constructor, operation and signals; it downloads nothing.
class DownloadDialog : public DropShadowDialog
{
    Q_OBJECT
public:
    explicit DownloadDialog(QWidget* parent = nullptr);
    ~DownloadDialog() override;

    void setMusic(Entity_Music* music);

signals:
    void signal_ChongJi();
    void signal_BuyJinBi();
    void signal_ChangeUser();
    void signal_ChangeToDownloadTab();

private:
    Entity_Music* m_music = nullptr;
};
