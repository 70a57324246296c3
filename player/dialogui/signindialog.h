#pragma once

// The modal dialog in which a member signs in: by name and password, from a
// remembered account of the drop-down list, or through the site's QQ page shown
// inside the dialog. Openers create one with themselves as parent, connect the
// three signals, centre it and run it with exec().
//
// The request runs on the pool (SiteCall); while it runs the sign-in button is
// disabled, and a dialog closed meanwhile drops the answer.

#include <QString>

#include "dropshadowdialog.h"
#include "sitecall.h"

#include <QPushButton>

class Entity_User;
class LoadingWidget;
class PushButton;
class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressIndicator;
class QVBoxLayout;
class SiteWebPage;
class QWebView;
class Sina_Widget;

class SigninDialog : public DropShadowDialog
{
    Q_OBJECT
public:
    explicit SigninDialog(QWidget* parent = nullptr);
    ~SigninDialog() override;

    void initTitleBar();
    void initLoginForm();
    void initPartnerBar();

    // The widgets, for openers and tests.
    QComboBox* nameBox() const { return m_nameBox; }
    QLineEdit* passwordField() const { return m_passwordField; }
    QCheckBox* rememberBox() const { return m_rememberBox; }
    QListWidget* accountList() const { return m_accountList; }
    PushButton* signInButton() const { return m_signInButton; }
    QPushButton* registerLink() const { return m_registerLink; }
    QPushButton* forgetButton() const { return m_forgetButton; }
    QPushButton* qqButton() const { return m_qqButton; }
    QWidget* contentPanel() const { return m_contentPanel; }
    QWebView* webView() const { return m_webView; }
    PushButton* closeButton() const { return m_closeButton; }
    QProgressIndicator* spinner() const { return m_spinner; }
    bool isSigningIn() const { return m_logonCall.busy(); }

    void setVisible(bool visible) override;

    // Leads the registration link to `opener`'s own registration (the user
    // bar's, the music page's, the radio page's) in place of the dialog's.
    template <typename Opener> void connectRegistration(Opener* opener)
    {
        disconnect(m_registerLink, &QPushButton::clicked, this, &SigninDialog::openRegistration);
        connect(m_registerLink, &QPushButton::clicked, opener, &Opener::register_button_Click);
    }

    // Leads the forgotten-password and QQ sign-in requests to the slots of
    // the same purpose of `window`, the main window.
    template <typename Window> void connectToWindow(Window* window)
    {
        connect(this, &SigninDialog::signal_ForgetPwd, window, &Window::slot_ForgetPassword);
        connect(this, &SigninDialog::signal_userQQLogin, window, &Window::slot_userQQLogin);
    }

signals:
    void signal_userLogined(QString name);
    void signal_ForgetPwd();
    void signal_userQQLogin(QString json);

public slots:
    void showAccount(QString account, QString password);
    void removeAccount(QString account);
    void verify();
    void bntQQ_Click();
    void bntSina_Click();
    void slot_loginUser(QString json);
    void slot_ForgetPwd();
    void attachWindowObject();

protected:
    void paintEvent(QPaintEvent* event) override;

private slots:
    // The registration link where the opener has no registration of its own.
    void openRegistration();

private:
    void finishVerify(Entity_User* reply);
    void setWaiting(bool waiting);

    LoadingWidget* m_loading = nullptr;
    QComboBox* m_nameBox = nullptr;
    QLineEdit* m_passwordField = nullptr;
    QProgressIndicator* m_spinner = nullptr;
    QCheckBox* m_rememberBox = nullptr;
    QListWidget* m_accountList = nullptr;
    QHBoxLayout* m_titleLayout = nullptr;
    QVBoxLayout* m_formLayout = nullptr;
    QHBoxLayout* m_partnerLayout = nullptr;
    QLabel* m_titleLabel = nullptr;
    QLabel* m_logoLabel = nullptr;
    PushButton* m_closeButton = nullptr;
    QWidget* m_formPanel = nullptr;
    Sina_Widget* m_sina = nullptr;
    QWidget* m_contentPanel = nullptr;
    QWebView* m_webView = nullptr;
    SiteWebPage* m_page = nullptr; // the QQ page's, owned by the web view

    PushButton* m_signInButton = nullptr;
    QPushButton* m_registerLink = nullptr;
    QPushButton* m_forgetButton = nullptr;
    QPushButton* m_qqButton = nullptr;
    SiteCall m_logonCall;
};
