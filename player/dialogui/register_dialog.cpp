/*
 * Registers a member from a name, a password and its confirmation, or signs one in through the
 * partner page. The constructor builds the rows, stacks their layouts and lays a hidden overlay
 * above the form for the page that may follow. A click on the register button runs checkForm, then
 * the request through m_registerCall; finishRegistration turns the reply into a toast, or stores
 * the member, signals the sign-in and opens the welcome page. The partner page takes another path:
 * it reports through m_page to slot_loginUser, which closes the dialog and passes the JSON on.
 */
#include "register_dialog.h"

#include "desktopcentre.h"
#include "duridapi.h"
#include "entity_user.h"
#include "globals.h"
#include "imageview.h"
#include "membersession.h"
#include "parser_login.h"
#include "partnerstrip.h"
#include "popupwidget.h"
#include "pushbutton.h"
#include "qprogressindicator.h"
#include "siteaddress.h"
#include "sitepage.h"
#include "sitewebpage.h"
#include "skinnedframe.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWebFrame>
#include <QWebView>

Register_Dialog::Register_Dialog(QWidget* parent) : DropShadowDialog(parent)
{
    resize(400, 337);
    useDialogType(this);
    // These three calls create m_titleLayout, m_formLayout and m_partnerLayout, so they must run
    // before the outer layout takes them below.
    initTitleBar();
    initRegisterForm();
    initPartnerBar();

    auto* outer = new QVBoxLayout;
    outer->addSpacing(5);
    outer->addLayout(m_titleLayout);
    outer->addLayout(m_formLayout);
    outer->addLayout(m_partnerLayout);
    outer->addStretch();
    outer->setContentsMargins(6, 0, 6, 6);
    // The spacings between the rows are the ones added here, no more.
    outer->setSpacing(0);
    setLayout(outer);

    // Returns the view and sets m_page to its page, which the serve() call below needs.
    m_webView = buildPartnerWebView(&m_page);

    // Only the site's own pages may sign a member in (SiteWebPage).
    m_page->serve(&DuridApi::signal_loginUser, this, &Register_Dialog::slot_loginUser);

    // The overlay is in no layout, so it can lie over the form; its size and place have to be set
    // by hand.
    m_overlay = new QWidget(this);
    m_overlay->setContentsMargins(0, 0, 0, 0);
    placeOverlay();
    m_overlay->hide();
}

Register_Dialog::~Register_Dialog()
{
    // The page belongs to the web view, so it is told to stop before the view can be deleted
    // below.
    m_page->stopServing();
    // The web view has no parent until the QQ page puts it on the overlay.
    if (m_webView && !m_webView->parent())
        delete m_webView;
}

// For the 400 by 337 dialog this gives 388 by 295 at (6, 36): 36 pixels stay free at the top and 6
// on each other side.
void Register_Dialog::placeOverlay()
{
    // Under the band, inside the frame.
    m_overlay->setFixedSize(width() - 12, height() - 36 - 6);
    m_overlay->move(6, 36);
}

void Register_Dialog::initTitleBar()
{
    const SkinnedTitleRow row =
        buildSkinnedTitleRow(this, QStringLiteral("注册新会员"), 25, QMargins(10, 0, 5, 0), true);
    m_titleLayout = row.layout;
    m_titleLabel = row.title;
    m_logoLabel = row.logo;
    m_closeButton = row.close;
}

namespace
{
// One form row: an indent, the caption, the field and a grey hint, held to the left by the
// trailing stretch. The widgets have no parent yet; they get the dialog as parent once the
// finished layout is installed in it.
QHBoxLayout* fieldRow(const QString& caption, QLineEdit* field, const QString& hint)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    row->addSpacing(50);
    row->addWidget(formCaption(caption), 0, Qt::AlignLeft);
    row->addSpacing(5);
    row->addWidget(field, 0, Qt::AlignLeft);
    auto* hintLabel = new QLabel(hint);
    hintLabel->setContentsMargins(5, 0, 0, 0);
    hintLabel->setStyleSheet(QStringLiteral("color:#a9a9a9;"));
    row->addWidget(hintLabel, 0, Qt::AlignLeft);
    row->addStretch();
    return row;
}
} // namespace

void Register_Dialog::initRegisterForm()
{
    m_nameField = new QLineEdit;
    m_nameField->setFixedSize(200, 25);
    m_passwordField = new QLineEdit;
    m_passwordField->setFixedSize(200, 25);
    m_passwordField->setEchoMode(QLineEdit::Password);
    m_confirmationField = new QLineEdit;
    m_confirmationField->setFixedSize(200, 25);
    m_confirmationField->setEchoMode(QLineEdit::Password);

    m_registerButton = new PushButton;
    m_registerButton->setPicName(QStringLiteral(":/sysButton/bnt_register"));
    connect(m_registerButton, &QPushButton::clicked, this, &Register_Dialog::bntRegister_Click);
    m_spinner = new QProgressIndicator;
    QHBoxLayout* buttonRow = buildSubmitRow(m_registerButton, m_spinner);

    m_formLayout = new QVBoxLayout;
    m_formLayout->setContentsMargins(0, 0, 0, 0);
    m_formLayout->setSpacing(0);
    m_formLayout->addSpacing(30);
    m_formLayout->addLayout(fieldRow(QStringLiteral("会员名:"), m_nameField, QStringLiteral("小于15个字符")));
    m_formLayout->addSpacing(15);
    m_formLayout->addLayout(
        fieldRow(QStringLiteral("密码:"), m_passwordField, QStringLiteral("长度为4-16位")));
    m_formLayout->addSpacing(15);
    m_formLayout->addLayout(
        fieldRow(QStringLiteral("确认密码:"), m_confirmationField, QStringLiteral("确认一次密码")));
    m_formLayout->addSpacing(20);
    m_formLayout->addLayout(buttonRow);
    m_formLayout->addSpacing(30);
    m_formLayout->addStretch();
}

void Register_Dialog::initPartnerBar()
{
    // The strip spans the room between the dialog's margins.
    m_partnerLayout = buildPartnerBar(&m_qqButton, QMargins(0, 10, 0, 0), 400 - 12);
    connect(m_qqButton, &QPushButton::clicked, this, &Register_Dialog::bntQQ_Click);
}

// The base class paints first, so that the skin band lies over what it draws.
void Register_Dialog::paintEvent(QPaintEvent* event)
{
    DropShadowDialog::paintEvent(event);
    paintSkinBand(this);
}

// Both hide() and close() of a visible dialog come through here. Hiding cancels a registration
// under way and restores the button, so the dialog is ready for use when it is shown again.
void Register_Dialog::setVisible(bool visible)
{
    if (!visible) {
        m_registerCall.cancel();
        setWaiting(false);
    }
    DropShadowDialog::setVisible(visible);
}

void Register_Dialog::setWaiting(bool waiting)
{
    showSubmitWaiting(m_registerButton, m_spinner, waiting);
}

// Tests the fields from top to bottom and reports the first fault. Emptiness is judged on trimmed
// text, equality on the raw text: a password of three blanks counts as missing, while "abcd"
// confirmed as "abcd " is a mismatch. A caller that needs no field may pass null for fault.
QString Register_Dialog::checkForm(const QString& name, const QString& password, const QString& confirmation,
                                   Field* fault)
{
    Field at = NoField;
    QString toast;
    if (name.trimmed().isEmpty()) {
        at = NameField;
        toast = QStringLiteral("请输入用户名。");
    } else if (password.trimmed().isEmpty()) {
        at = PasswordField;
        toast = QStringLiteral("请输入密码。");
    } else if (confirmation != password) {
        at = ConfirmationField;
        toast = QStringLiteral("密码不配对。");
    }
    if (fault)
        *fault = at;
    return toast;
}

QString Register_Dialog::registrationUrl(const QString& name, const QString& password)
{
    return SiteAddress::registration(name, password);
}

void Register_Dialog::bntRegister_Click()
{
    const QString name = m_nameField->text();
    const QString password = m_passwordField->text();
    Field fault = NoField;
    const QString toast = checkForm(name, password, m_confirmationField->text(), &fault);
    if (!toast.isEmpty()) {
        popupNotifier->showToast(toast);
        if (fault == NameField)
            m_nameField->setFocus();
        else if (fault == PasswordField)
            m_passwordField->setFocus();
        else
            m_confirmationField->setFocus();
        return;
    }
    // A click while a request runs starts no second one. The form is checked before this test, so
    // a faulty form still gets its toast.
    if (m_registerCall.busy())
        return;
    setWaiting(true);
    const QString url = registrationUrl(name, password);
    // The request gets a copy of the address and touches no widget. finishRegistration deletes the
    // reply it is handed, so the last function is for a reply that does not get there.
    m_registerCall.run(
        this,
        [url] {
            parser_login reader;
            return reader.get(url);
        },
        [this, name, password](Entity_User* reply) { finishRegistration(reply, name, password); },
        [](Entity_User*& reply) { delete reply; });
}

// Takes ownership of the reply. Null means that no reply was read; a backValue other than "1" is a
// refusal, shown in the site's own words from backInfo. Name and password are the values the
// request was sent with, not the present text of the fields, which may have been edited since.
void Register_Dialog::finishRegistration(Entity_User* reply, const QString& name, const QString& password)
{
    setWaiting(false);
    if (!reply) {
        popupNotifier->showToast(QStringLiteral("注册失败，可能是网络问题，请稍后再试..."));
        return;
    }
    if (reply->backValue != QLatin1String("1")) {
        popupNotifier->showToast(reply->backInfo);
        delete reply;
        return;
    }
    // The member is stored before the signal goes out, so connected slots run after that. The
    // signal carries name and not a part of the reply, which can therefore be deleted first.
    storeRegisteredMember(*reply, name, password);
    delete reply;
    emit signal_userLogined(name);
    showWelcomePage(name, password);
}

void Register_Dialog::showWelcomePage(const QString& name, const QString& password)
{
    // The overlay's layout doubles as the mark that it is taken. Neither this method nor
    // bntQQ_Click removes it, so the first face stays for the dialog's life, and a registration
    // answered while the QQ page is up adds no welcome page.
    if (m_overlay->layout())
        return;
    m_overlay->setStyleSheet(QStringLiteral("background-color:white;"));
    placeOverlay();

    auto* picture = new ImageView;
    picture->setImage(QStringLiteral(":/sysButton/user"), 100, 100);
    auto* uploadButton = new QPushButton(QStringLiteral("上传更新头像"));
    uploadButton->setFixedSize(100, 30);
    uploadButton->setCursor(Qt::PointingHandCursor);
    uploadButton->setStyleSheet(
        QStringLiteral("QPushButton{border:none;background-color:transparent;color:#016bae;} "
                       "QPushButton:hover{color:red;}"));
    // The signal comes first: slots connected directly have returned by the time the dialog
    // closes.
    connect(uploadButton, &QPushButton::clicked, this, [this] {
        emit bntUpdateIcon_Click();
        close();
    });
    auto* pictureColumn = new QVBoxLayout;
    pictureColumn->setContentsMargins(0, 0, 0, 0);
    pictureColumn->setSpacing(0);
    pictureColumn->addWidget(picture, 0, Qt::AlignTop);
    pictureColumn->addSpacing(5);
    pictureColumn->addWidget(uploadButton, 0, Qt::AlignTop);
    pictureColumn->addStretch();

    auto* congratulation = new QLabel(QStringLiteral("恭喜你，注册成功！"));
    congratulation->setStyleSheet(QStringLiteral("color:#ff6000;font-size:20px;font-weight:bold;"));
    auto* nameLabel = new QLabel(QStringLiteral("会员名：%0").arg(name));
    // The name is typed by the member. As plain text it is shown literally; otherwise QLabel could
    // take a name such as "<b>x</b>" for markup.
    nameLabel->setTextFormat(Qt::PlainText);
    // Never the password's characters.
    auto* passwordLabel =
        new QLabel(QStringLiteral("密  码：%0").arg(QString(password.size(), QLatin1Char('*'))));
    auto* profileButton = new QPushButton(QStringLiteral("完善资料"));
    profileButton->setFixedSize(100, 30);
    profileButton->setCursor(Qt::PointingHandCursor);
    profileButton->setStyleSheet(
        QStringLiteral("QPushButton{border-radius:2px;border-color:#b6b6b6; color:black;"
                       "background:rgb(242, 242, 242);} QPushButton:hover{color:red;}"));
    connect(profileButton, &QPushButton::clicked, this, [this] {
        emit bntUpdateInfo_Click();
        close();
    });
    auto* textColumn = new QVBoxLayout;
    textColumn->setContentsMargins(0, 0, 0, 0);
    textColumn->setSpacing(0);
    textColumn->addWidget(congratulation, 0, Qt::AlignTop);
    textColumn->addSpacing(30);
    textColumn->addWidget(nameLabel, 0, Qt::AlignTop);
    textColumn->addSpacing(15);
    textColumn->addWidget(passwordLabel, 0, Qt::AlignTop);
    textColumn->addSpacing(20);
    textColumn->addWidget(profileButton, 0, Qt::AlignTop);
    textColumn->addStretch();

    auto* top = new QHBoxLayout;
    top->setSpacing(0);
    top->setContentsMargins(0, 30, 0, 0);
    top->addSpacing(30);
    top->addLayout(pictureColumn);
    top->addSpacing(30);
    top->addLayout(textColumn);
    top->addStretch();

    // The notice is one line across the page: drawn at 12 pixels, the size the
    // page was laid out for, so that it fits whatever the desktop's font.
    QFont noticeFont = font();
    noticeFont.setPixelSize(12);
    // Three labels without spacing read as one sentence, which lets the middle part have a colour
    // of its own.
    auto* notice = new QHBoxLayout;
    notice->setContentsMargins(20, 0, 0, 0);
    notice->setSpacing(0);
    auto* tip = new QLabel(QStringLiteral("温馨提示: "));
    auto* gift = new QLabel(QStringLiteral("每天登录 Plumo免费赠 20 DJ币"));
    gift->setStyleSheet(QStringLiteral("color:#ff6000"));
    auto* more = new QLabel(QStringLiteral("，还有更多活动等你参与！"));
    for (QLabel* label : {tip, gift, more}) {
        label->setFont(noticeFont);
        notice->addWidget(label, 0, Qt::AlignLeft);
    }
    notice->addStretch();

    auto* layout = new QVBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addSpacing(30);
    layout->addLayout(notice);
    layout->addStretch();
    // Installing the layout makes the overlay the parent of the widgets built above, so they are
    // deleted with it, and marks the overlay as taken.
    m_overlay->setLayout(layout);
    m_overlay->show();
    m_overlay->raise();
}

void Register_Dialog::bntQQ_Click()
{
    // The overlay carries one face at a time: the welcome page or the QQ page.
    if (m_overlay->layout())
        return;
    m_overlay->setStyleSheet(QStringLiteral("background-color:white;"));
    m_overlay->show();
    loadPartnerPage(this, m_webView);
    auto* layout = new QVBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_webView);
    layout->addStretch();
    // From here the overlay is the view's parent and deletes it; the destructor sees the parent
    // and leaves the view alone.
    m_overlay->setLayout(layout);
    m_webView->show();
    centreOnDesktop(this);
    // Uses margins of its own instead of placeOverlay(): a 400 by 337 dialog would give 380 by 291
    // here, against 388 by 295 there.
    m_overlay->setFixedSize(width() - 20, height() - 46);
    m_overlay->move(6, 36);
    m_overlay->raise();
}

void Register_Dialog::attachWindowObject()
{
    m_page->publishBridge();
}

// Reached from the partner page through m_page->serve(). Closing the visible dialog runs
// setVisible(false), so a registration still under way is cancelled before the sign-in is
// announced.
void Register_Dialog::slot_loginUser(QString json)
{
    close();
    emit signal_userQQLogin(json);
}
