#pragma once

// The about box: the program's logo and version, a rights notice and the
// customer-service contacts, in a skinned dialog.

#include <QString>

#include "dropshadowdialog.h"

class QHBoxLayout;
class QLabel;
class QVBoxLayout;
class PushButton;

class Aboutus_Dialog : public DropShadowDialog
{
    Q_OBJECT
public:
    explicit Aboutus_Dialog(QWidget* parent = nullptr);
    ~Aboutus_Dialog() override;

    void initTitleBar();
    // "3.3.0 " followed by the settings version number.
    QString versionText() const { return m_versionText; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QHBoxLayout* m_titleLayout = nullptr;
    QVBoxLayout* m_contentLayout = nullptr;
    QString m_versionText;
    QLabel* m_titleLabel = nullptr;
    QLabel* m_logoLabel = nullptr;
    PushButton* m_closeButton = nullptr;
};
