/*
 * Lays out the about box from a skinned title row, a logo beside the version, and texts read from
 * the site configuration with built-in defaults. The constructor does the work once, from top to
 * bottom: it composes the version text, has the title row built, then stacks logo, notice and two
 * contact rows. The contacts come as one list, and their position decides which icon they stand
 * beside. Painting adds the skin band on top of the base frame. The second dialog class is a plain
 * frameless form with no content of its own.
 */
#include "aboutus_dialog.h"

#include "entity_setting.h"
#include "globals.h"
#include "pushbutton.h"
#include "siteconfig.h"
#include "skinnedframe.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QPixmap>
#include <QVBoxLayout>

namespace
{
QLabel* pictureLabel(const QString& picture)
{
    auto* label = new QLabel;
    // The label starts without a parent; it gets one when the layout holding it is installed on
    // the dialog, which then frees it.
    label->setPixmap(QPixmap(picture));
    return label;
}

QLabel* textLabel(const QString& text)
{
    auto* label = new QLabel(text);
    // These labels show configured values. With Qt's automatic format a value such as "<b>x</b>"
    // would be rendered as markup instead of being shown as it stands.
    label->setTextFormat(Qt::PlainText);
    return label;
}

// One contact row: icon and text, a gap, icon and text.
QHBoxLayout* contactRow(const QString& icon1, const QString& text1, int gap, const QString& icon2,
                        const QString& text2)
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addSpacing(50);
    row->addWidget(pictureLabel(icon1), 0, Qt::AlignLeft);
    row->addSpacing(5);
    row->addWidget(textLabel(text1), 0, Qt::AlignLeft);
    row->addSpacing(gap);
    row->addWidget(pictureLabel(icon2), 0, Qt::AlignLeft);
    row->addSpacing(5);
    row->addWidget(textLabel(text2), 0, Qt::AlignLeft);
    row->addStretch();
    return row;
}
} // namespace

QString Aboutus_Dialog::noticeText()
{
    return siteConfigValue(QLatin1String(SiteConfigKey::AboutNotice),
                           QStringLiteral("Copyright © 2015 Plumo. All Rights Reserved."));
}

// The order is a contract with the constructor, which reads the list by index: 0 and 1 fill the
// first contact row, 2 and 3 the second. A shorter list would break its at() calls.
QStringList Aboutus_Dialog::contactTexts()
{
    return {siteConfigValue(QLatin1String(SiteConfigKey::AboutQq1), QStringLiteral("800000001")),
            siteConfigValue(QLatin1String(SiteConfigKey::AboutTel), QStringLiteral("400-000-0000")),
            siteConfigValue(QLatin1String(SiteConfigKey::AboutQq2), QStringLiteral("800000002")),
            siteConfigValue(QLatin1String(SiteConfigKey::AboutEmail), QStringLiteral("kf@plumo.example"))};
}

Aboutus_Dialog::Aboutus_Dialog(QWidget* parent) : DropShadowDialog(parent)
{
    // The leading "::" picks the global text, since inside the class the plain name means the
    // member function. Without loaded settings the number shown is 0.
    m_versionText =
        QStringLiteral("%0%1").arg(::versionText).arg(currentSetting ? currentSetting->version : 0);
    resize(400, 337);
    useDialogType(this);
    // Has to run before the outer layout is put together, because m_titleLayout is null until
    // then.
    initTitleBar();

    auto* logoRow = new QHBoxLayout;
    logoRow->setContentsMargins(0, 0, 0, 0);
    logoRow->setSpacing(0);
    logoRow->addStretch();
    logoRow->addWidget(pictureLabel(QStringLiteral(":/dialogui/about_logo")), 0, Qt::AlignCenter);
    logoRow->addSpacing(5);
    auto* version = textLabel(m_versionText);
    version->setStyleSheet(QStringLiteral("font-size:25px;font-weight:bold;color:#4973a8;padding-top:75px;"));
    logoRow->addWidget(version, 0, Qt::AlignCenter);
    logoRow->addStretch();

    const QStringList contacts = contactTexts();
    m_contentLayout = new QVBoxLayout;
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    m_contentLayout->addSpacing(0);
    m_contentLayout->addSpacing(20);
    m_contentLayout->addLayout(logoRow);
    m_contentLayout->addSpacing(20);
    m_contentLayout->addWidget(textLabel(noticeText()), 0, Qt::AlignCenter);
    m_contentLayout->addSpacing(30);
    m_contentLayout->addLayout(contactRow(QStringLiteral(":/dialogui/about_qq"), contacts.at(0), 30,
                                          QStringLiteral(":/dialogui/about_tel"), contacts.at(1)));
    m_contentLayout->addSpacing(20);
    m_contentLayout->addLayout(contactRow(QStringLiteral(":/dialogui/about_qq"), contacts.at(2), 40,
                                          QStringLiteral(":/dialogui/about_email"), contacts.at(3)));
    m_contentLayout->addStretch();

    auto* layout = new QVBoxLayout;
    layout->addSpacing(5);
    layout->addLayout(m_titleLayout);
    layout->addLayout(m_contentLayout);
    layout->addStretch();
    layout->setContentsMargins(6, 0, 6, 6);
    setLayout(layout);
}

Aboutus_Dialog::~Aboutus_Dialog() = default;

void Aboutus_Dialog::initTitleBar()
{
    const SkinnedTitleRow row =
        buildSkinnedTitleRow(this, QStringLiteral("关于"), 25, QMargins(10, 0, 5, 0), true);
    m_titleLayout = row.layout;
    m_titleLabel = row.title;
    m_logoLabel = row.logo;
    m_closeButton = row.close;
}

void Aboutus_Dialog::paintEvent(QPaintEvent* event)
{
    // The base class paints first; the other way round its frame could cover the band.
    DropShadowDialog::paintEvent(event);
    paintSkinBand(this);
}

AboutUsDialog::AboutUsDialog(QWidget* parent) : QDialog(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("AboutUsDialog"));
    resize(400, 300);
    setWindowTitle(QStringLiteral("Dialog"));
    QMetaObject::connectSlotsByName(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
}

AboutUsDialog::~AboutUsDialog() = default;
