/*
 * Builds the sign-in dialog and carries a member through one of two paths. The form path runs from
 * verify through a background request to finishVerify, which stores the member, emits the name and
 * closes. The QQ path swaps the form for a web page, whose sign-in message arrives in
 * slot_loginUser and is passed on as JSON. Hiding the dialog cancels a running form request, so
 * closing it and resetting the waiting state go through setVisible. Registration and password
 * recovery both close this dialog before handing over.
 */
#include "signindialog.h"

#include "accountitem.h"
#include "ancestor.h"
#include "desktopcentre.h"
#include "duridapi.h"
#include "entity_user.h"
#include "globals.h"
#include "loadingwidget.h"
#include "localdatabase.h"
#include "mainwidget.h"
#include "membersession.h"
#include "msgbox.h"
#include "partnerstrip.h"
#include "popupwidget.h"
#include "pushbutton.h"
#include "qprogressindicator.h"
#include "register_dialog.h"
#include "requestlogon.h"
#include "sina_widget.h"
#include "sitepage.h"
#include "sitewebpage.h"
#include "skinnedframe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWebFrame>
#include <QWebView>

SigninDialog::SigninDialog(QWidget* parent) : DropShadowDialog(parent)
{
    resize(400, 337);
    useDialogType(this);
    // These three calls come before the layouts below, which take the title row, form panel and
    // partner row they create.
    initTitleBar();
    initLoginForm();
    initPartnerBar();

    // Created without a parent; the content layout gives them one when it is set on the panel.
    // Both have the form panel's height of 240, so either could take its place without moving the
    // partner row.
    m_loading = new LoadingWidget;
    m_loading->hide();
    m_loading->setFixedHeight(240);
    m_sina = new Sina_Widget;
    m_sina->setFixedHeight(240);
    m_sina->hide();

    m_contentPanel = new QWidget;
    // The spacings between the rows are the ones added here, no more.
    auto* content = new QVBoxLayout;
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);
    content->addSpacing(5);
    content->addWidget(m_formPanel);
    content->addWidget(m_loading);
    content->addWidget(m_sina);
    content->addLayout(m_partnerLayout);
    content->addStretch();
    m_contentPanel->setLayout(content);

    // The call also fills m_page, which the connection below and the destructor use.
    m_webView = buildPartnerWebView(&m_page);

    // Only the site's own pages may sign a member in (SiteWebPage).
    m_page->serve(&DuridApi::signal_loginUser, this, &SigninDialog::slot_loginUser);

    auto* outer = new QVBoxLayout;
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addSpacing(5);
    outer->addLayout(m_titleLayout);
    // The content panel and the web view share this column; bntQQ_Click hides the first and shows
    // the second.
    outer->addWidget(m_contentPanel, 0, Qt::AlignCenter);
    outer->addWidget(m_webView, 0, Qt::AlignCenter);
    outer->addStretch();
    setLayout(outer);
}

SigninDialog::~SigninDialog()
{
    // The page belongs to the web view, a child widget that is destroyed only after this body, so
    // the pointer is still valid here.
    m_page->stopServing();
}

void SigninDialog::initTitleBar()
{
    const SkinnedTitleRow row =
        buildSkinnedTitleRow(this, QStringLiteral("会员登录"), 25, QMargins(10, 3, 10, 0), false);
    m_titleLayout = row.layout;
    m_titleLabel = row.title;
    m_logoLabel = row.logo;
    m_closeButton = row.close;
}

void SigninDialog::initLoginForm()
{
    m_formPanel = new QWidget;
    m_formLayout = new QVBoxLayout;
    m_formLayout->setContentsMargins(0, 0, 0, 0);
    m_formLayout->setSpacing(0);

    m_nameBox = new QComboBox;
    m_nameBox->setEditable(true);
    m_nameBox->setFixedSize(200, 25);
    m_accountList = new QListWidget;
    // The box takes the list's own model before the list becomes its view. Both then work on the
    // same rows, and the item widgets set on the list show up in the drop-down.
    m_nameBox->setModel(m_accountList->model());
    m_nameBox->setView(m_accountList);

    auto* nameRow = new QHBoxLayout;
    nameRow->setSpacing(0);
    nameRow->addSpacing(50);
    nameRow->addWidget(formCaption(QStringLiteral("会员名:")), 0, Qt::AlignLeft);
    nameRow->addSpacing(5);
    nameRow->addWidget(m_nameBox, 0, Qt::AlignLeft);
    nameRow->addStretch();

    // The remembered accounts, in the store's order; the rows carry no text, so
    // the name box starts empty.
    QList<Entity_Account*>* accounts = readUserList(database);
    // A null list leaves the drop-down empty, and the form still works with a typed name.
    if (accounts) {
        for (Entity_Account* account : *accounts) {
            auto* row = new AccountItem;
            row->setAccount(account->user_name, account->password);
            connect(row, &AccountItem::showAccount, this, &SigninDialog::showAccount);
            connect(row, qOverload<QString>(&AccountItem::removeAccount), this, &SigninDialog::removeAccount);
            auto* item = new QListWidgetItem(m_accountList);
            // Gives each row the 200 by 25 size fixed for the name box above.
            item->setSizeHint(m_nameBox->size());
            m_accountList->setItemWidget(item, row);
        }
        // The list and its entries are freed here, once every row has received its name and
        // password.
        qDeleteAll(*accounts);
        delete accounts;
    }
    // Filling an empty combo box can select its first row, so the selection is cleared as well as
    // the text.
    m_nameBox->setCurrentIndex(-1);
    m_nameBox->setEditText(QString());

    m_passwordField = new QLineEdit;
    m_passwordField->setFixedSize(200, 25);
    m_passwordField->setEchoMode(QLineEdit::Password);

    m_forgetButton = new QPushButton(QStringLiteral("找回密码"));
    m_forgetButton->setObjectName(QStringLiteral("registerButton"));
    m_forgetButton->setFixedSize(50, 20);
    m_forgetButton->setFocusPolicy(Qt::NoFocus);
    m_forgetButton->setCursor(Qt::PointingHandCursor);
    connect(m_forgetButton, &QPushButton::clicked, this, &SigninDialog::slot_ForgetPwd);

    auto* passwordRow = new QHBoxLayout;
    passwordRow->setSpacing(0);
    passwordRow->addSpacing(50);
    passwordRow->addWidget(formCaption(QStringLiteral("密码:")), 0, Qt::AlignLeft);
    passwordRow->addSpacing(5);
    passwordRow->addWidget(m_passwordField, 0, Qt::AlignLeft);
    passwordRow->addSpacing(5);
    passwordRow->addWidget(m_forgetButton);
    passwordRow->addStretch();

    m_rememberBox = new QCheckBox(QStringLiteral("保存密码，下次自动登录"));
    m_rememberBox->setChecked(true);

    m_signInButton = new PushButton;
    m_signInButton->setPicName(QStringLiteral(":/sysButton/bnt_login"));
    connect(m_signInButton, &QPushButton::clicked, this, &SigninDialog::verify);
    m_spinner = new QProgressIndicator;
    QHBoxLayout* signInRow = buildSubmitRow(m_signInButton, m_spinner);

    m_registerLink = new QPushButton(QStringLiteral("立即注册"));
    m_registerLink->setObjectName(QStringLiteral("registerButton"));
    m_registerLink->setFixedSize(50, 20);
    m_registerLink->setFocusPolicy(Qt::NoFocus);
    m_registerLink->setCursor(Qt::PointingHandCursor);
    // The dialog opens the registration itself unless its opener leads the
    // link to its own (connectRegistration).
    connect(m_registerLink, &QPushButton::clicked, this, &SigninDialog::openRegistration);

    auto* registerRow = new QHBoxLayout;
    registerRow->addStretch();
    registerRow->addWidget(new QLabel(QStringLiteral("还没有会员名？ ")), 0, Qt::AlignHCenter);
    registerRow->addSpacing(10);
    registerRow->addWidget(m_registerLink, 0, Qt::AlignHCenter);
    registerRow->addStretch();

    // The fixed gaps come to 30 + 15 + 15 + 20 + 20 = 100 of the panel's 240 pixels; with the 25
    // of the spacer below, 115 remain for the five rows.
    m_formLayout->addSpacing(30);
    m_formLayout->addLayout(nameRow);
    m_formLayout->addSpacing(15);
    m_formLayout->addLayout(passwordRow);
    m_formLayout->addSpacing(15);
    m_formLayout->addWidget(m_rememberBox, 0, Qt::AlignHCenter);
    m_formLayout->addSpacing(20);
    m_formLayout->addLayout(signInRow);
    m_formLayout->addSpacing(20);
    m_formLayout->addLayout(registerRow);
    // The room left below, 25 pixels where the rows leave it (a larger type
    // takes from it rather than push the rows out of the panel).
    m_formLayout->addSpacerItem(new QSpacerItem(0, 25, QSizePolicy::Minimum, QSizePolicy::Preferred));
    m_formLayout->addStretch();
    m_formPanel->setLayout(m_formLayout);
    m_formPanel->setFixedHeight(240);
}

void SigninDialog::initPartnerBar()
{
    // The last argument matches the dialog's width of 400 set in the constructor.
    m_partnerLayout = buildPartnerBar(&m_qqButton, QMargins(6, 10, 6, 0), 400);
    connect(m_qqButton, &QPushButton::clicked, this, &SigninDialog::bntQQ_Click);
}

void SigninDialog::paintEvent(QPaintEvent* event)
{
    DropShadowDialog::paintEvent(event);
    paintSkinBand(this);
}

void SigninDialog::setVisible(bool visible)
{
    // A dialog closed while its request runs is not touched by the answer.
    if (!visible) {
        m_logonCall.cancel();
        setWaiting(false);
    }
    DropShadowDialog::setVisible(visible);
}

// verify switches the waiting state on; finishVerify, or hiding the dialog, switches it off.
void SigninDialog::setWaiting(bool waiting)
{
    showSubmitWaiting(m_signInButton, m_spinner, waiting);
}

void SigninDialog::verify()
{
    const QString name = m_nameBox->currentText();
    const QString password = m_passwordField->text();
    if (name.isEmpty() || password.isEmpty()) {
        popupNotifier->showToast(QStringLiteral("请输入用户名和密码."));
        return;
    }
    // The disabled button does not stop direct calls to this public slot, so a second request is
    // refused here.
    if (m_logonCall.busy())
        return;
    setWaiting(true);
    // The request is prepared before the call starts and captured by value, so the background work
    // reads no widgets.
    const LogonRequest request = prepareLogon(name, password);
    m_logonCall.run(
        this, [request] { return requestLogon(request); },
        [this](Entity_User* reply) { finishVerify(reply); }, [](Entity_User*& reply) { delete reply; });
}

void SigninDialog::finishVerify(Entity_User* reply)
{
    setWaiting(false);
    // Null means no reply came back. The form stays open with its text, so the member can try
    // again.
    if (!reply) {
        popupNotifier->showToast(QStringLiteral("登陆失败，可能是网络问题，请稍后再试."));
        return;
    }
    popupNotifier->showToast(reply->backInfo);
    // Only "1" counts as success. For any other value the toast has already shown the server's
    // message, and the dialog stays open.
    if (reply->backValue != QLatin1String("1")) {
        delete reply;
        return;
    }
    // The name is copied out because the reply is deleted before the signal is emitted.
    const QString name = reply->HYname;
    // Storing comes before the signal, so its receivers run after the member has been stored.
    storeSignedInMember(*reply, m_rememberBox->isChecked());
    delete reply;
    emit signal_userLogined(name);
    close();
}

void SigninDialog::showAccount(QString account, QString password)
{
    m_nameBox->setEditText(account);
    m_passwordField->setText(password);
    // The choice arrives through the row widget's own signal, so the list is closed explicitly.
    m_nameBox->hidePopup();
}

void SigninDialog::removeAccount(QString account)
{
    messageBox->setInfo(QStringLiteral("移除账号"), QStringLiteral("你真的要移除该账号吗?"),
                        QPixmap(QStringLiteral(":/sysButton/attention")), false);
    if (messageBox->exec() == QDialog::Accepted) {
        // Removes the first row with this name and stops, so the shift in row numbers does no
        // harm: taking row 1 of three moves row 2 to 1, but the loop has already ended.
        for (int row = 0; row < m_accountList->count(); ++row) {
            auto* item = qobject_cast<AccountItem*>(m_accountList->itemWidget(m_accountList->item(row)));
            if (item && item->accountName() == account) {
                deleteUser(database, account);
                // takeItem hands the item over to the caller, which must delete it.
                delete m_accountList->takeItem(row);
                break;
            }
        }
    }
    m_nameBox->hidePopup();
}

void SigninDialog::bntQQ_Click()
{
    loadPartnerPage(this, m_webView);
    m_contentPanel->hide();
    m_webView->show();
    // Centred again because the dialog's content has just changed.
    centreOnDesktop(this);
}

void SigninDialog::bntSina_Click() {}

void SigninDialog::slot_loginUser(QString json)
{
    // The JSON is passed on unparsed; receivers of the signal interpret it.
    close();
    emit signal_userQQLogin(json);
}

void SigninDialog::slot_ForgetPwd()
{
    close();
    emit signal_ForgetPwd();
}

void SigninDialog::attachWindowObject()
{
    m_page->publishBridge();
}

void SigninDialog::openRegistration()
{
    // The new dialog gets this dialog's parent as its own, so it does not hang under a closed
    // window.
    QWidget* opener = parentWidget();
    close();
    auto* dialog = new Register_Dialog(opener);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Results are relayed through this dialog's own signals, so the opener's existing connections
    // also cover registration. This object must therefore outlive the exec() below.
    connect(dialog, &Register_Dialog::signal_userLogined, this, &SigninDialog::signal_userLogined);
    connect(dialog, &Register_Dialog::signal_userQQLogin, this, &SigninDialog::signal_userQQLogin);
    // Without a MainWidget among the ancestors, the icon and profile signals stay unconnected,
    // while registration itself still runs.
    if (MainWidget* window = ancestorOf<MainWidget>(dialog)) {
        connect(dialog, &Register_Dialog::bntUpdateIcon_Click, window, &MainWidget::slot_uploadUserIcon);
        connect(dialog, &Register_Dialog::bntUpdateInfo_Click, window, &MainWidget::slot_updateUserInfo);
    }
    centreOnDesktop(dialog);
    dialog->exec();
}
