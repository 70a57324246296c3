/*
 * Builds the fixed layout of the partner sign-in form once, in the constructor, and keeps no
 * pointer to the parts. A header row and the two input fields sit in a grid, the check boxes in a
 * row below, and a vertical layout stacks the two blocks. The final setLayout makes every widget a
 * child of the form.
 */
#include "sina_widget.h"

#include <QCheckBox>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

Sina_Widget::Sina_Widget(QWidget* parent) : QWidget(parent)
{
    // The widgets are created without a parent; until setLayout at the end adopts them, only their
    // layouts refer to them.
    auto* logo = new QLabel;
    const QPixmap picture(QStringLiteral(":/sysButton/sina"));
    logo->setPixmap(picture);
    // The label takes the picture's own size, so a resource that fails to load gives a label of 0
    // x 0.
    logo->setFixedSize(picture.size());
    logo->setScaledContents(true);

    auto* title = new QLabel(QStringLiteral("新浪微博"));
    QFont titleFont = title->font();
    titleFont.setPointSize(14);
    titleFont.setItalic(true);
    title->setFont(titleFont);
    auto* address = new QLabel(QStringLiteral("weibo.com"));
    QFont addressFont = address->font();
    addressFont.setItalic(true);
    address->setFont(addressFont);

    auto* titleColumn = new QVBoxLayout;
    titleColumn->setSpacing(0);
    titleColumn->setContentsMargins(0, 0, 0, 0);
    // Bottom alignment above and top alignment below, with spacing 0, keep the two lines of text
    // together in the middle of the row when the logo is taller.
    titleColumn->addWidget(title, 0, Qt::AlignBottom);
    titleColumn->addWidget(address, 0, Qt::AlignTop);

    auto* header = new QHBoxLayout;
    header->setSpacing(5);
    header->setContentsMargins(0, 0, 0, 0);
    header->addWidget(logo);
    header->addLayout(titleColumn);
    header->addStretch();

    auto* name = new QLineEdit;
    name->setFixedHeight(30);
    name->setPlaceholderText(QStringLiteral("请用新浪微博帐号登录"));
    auto* password = new QLineEdit;
    password->setFixedHeight(30);
    password->setEchoMode(QLineEdit::Password);

    auto* registerButton = new QPushButton(QStringLiteral("还没有微博？立即注册"));
    // The object names let a style sheet address each button by id, such as #blueButton, so
    // renaming one can lose its look.
    registerButton->setObjectName(QStringLiteral("blueButton"));
    registerButton->setCursor(Qt::PointingHandCursor);
    auto* examineButton = new QPushButton(QStringLiteral("查看授权信息项"));
    examineButton->setObjectName(QStringLiteral("examineAuthorizeButton"));
    examineButton->setCursor(Qt::PointingHandCursor);
    auto* authorizeButton = new QPushButton(QStringLiteral("授权"));
    authorizeButton->setObjectName(QStringLiteral("redButton"));
    authorizeButton->setFixedSize(90, 30);
    QFont authorizeFont = authorizeButton->font();
    authorizeFont.setPointSize(14);
    authorizeButton->setFont(authorizeFont);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(5);
    grid->setVerticalSpacing(10);
    grid->setContentsMargins(50, 0, 50, 0);
    grid->addLayout(header, 0, 0);
    grid->addWidget(registerButton, 0, 2);
    // Both fields span the three columns, from the left edge of the header to the right edge of
    // the register button. Column 1 has no widget of its own.
    grid->addWidget(name, 1, 0, 1, 3);
    grid->addWidget(password, 2, 0, 1, 3);
    grid->addWidget(examineButton, 3, 0);
    grid->addWidget(authorizeButton, 3, 2, Qt::AlignRight);

    auto* checks = new QHBoxLayout;
    checks->setSpacing(20);
    checks->setContentsMargins(0, 0, 20, 0);
    // The leading stretch pushes both boxes to the right edge, 20 pixels in.
    checks->addStretch();
    checks->addWidget(new QCheckBox(QStringLiteral("自动登录")));
    checks->addWidget(new QCheckBox(QStringLiteral("关注Plumo官方微博")));

    auto* layout = new QVBoxLayout;
    layout->setSpacing(20);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(grid);
    layout->addLayout(checks);
    setLayout(layout);
}

Sina_Widget::~Sina_Widget() = default;
