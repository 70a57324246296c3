#pragma once

// The about box: the program's logo and version, a rights notice and the
// customer-service contacts, in a skinned dialog.

#include <QDialog>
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

    // The configured texts of the box (keys "about/notice", "about/qq1",
    // "about/tel", "about/qq2", "about/email" of the site configuration).
    static QString noticeText();
    static QStringList contactTexts();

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

// A bare about form that is never shown: an empty frameless dialog, 400 x 300.
class AboutUsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit AboutUsDialog(QWidget* parent = nullptr);
    ~AboutUsDialog() override;
};
