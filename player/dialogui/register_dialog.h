#pragma once

// The modal dialog in which a new member registers with a name and a password.
// A registration the site accepts signs the member in at once and shows a
// welcome page in the dialog; the dialog can also switch to the site's QQ
// sign-in page. The request runs on the pool (SiteCall); the button is disabled
// while it runs and a dialog closed meanwhile drops the answer.

#include <QString>

#include "dropshadowdialog.h"
#include "sitecall.h"

class Entity_User;
class PushButton;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QProgressIndicator;
class QPushButton;
class QVBoxLayout;
class SiteWebPage;
class QWebView;

class Register_Dialog : public DropShadowDialog
{
    Q_OBJECT
public:
    explicit Register_Dialog(QWidget* parent = nullptr);
    ~Register_Dialog() override;

    void initTitleBar();
    void initRegisterForm();
    void initPartnerBar();

    // Which field a form check found at fault.
    enum Field { NoField = 0, NameField, PasswordField, ConfirmationField };
    // The toast for a form that may not be sent (empty when it may), and the field at fault.
    static QString checkForm(const QString& name, const QString& password, const QString& confirmation,
                             Field* fault);
    // "<urlRegister>?HYname=..&HYpwd=.." with both texts escaped, untrimmed.
    static QString registrationUrl(const QString& name, const QString& password);

    QLineEdit* nameField() const { return m_nameField; }
    QLineEdit* passwordField() const { return m_passwordField; }
    QLineEdit* confirmationField() const { return m_confirmationField; }
    PushButton* registerButton() const { return m_registerButton; }
    QPushButton* qqButton() const { return m_qqButton; }
    QWidget* overlayPanel() const { return m_overlay; }
    QWebView* webView() const { return m_webView; }
    bool isRegistering() const { return m_registerCall.busy(); }

    void setVisible(bool visible) override;

    // Leads the picture, details and QQ sign-in requests to the slots of the
    // same purpose of `window`, the main window.
    template <typename Window> void connectToWindow(Window* window)
    {
        connect(this, &Register_Dialog::bntUpdateIcon_Click, window, &Window::slot_uploadUserIcon);
        connect(this, &Register_Dialog::bntUpdateInfo_Click, window, &Window::slot_updateUserInfo);
        connect(this, &Register_Dialog::signal_userQQLogin, window, &Window::slot_userQQLogin);
    }

signals:
    void signal_userLogined(QString name);
    void bntUpdateIcon_Click();
    void bntUpdateInfo_Click();
    void signal_userQQLogin(QString json);

public slots:
    void bntRegister_Click();
    void bntQQ_Click();
    void attachWindowObject();
    void slot_loginUser(QString json);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void finishRegistration(Entity_User* reply, const QString& name, const QString& password);
    void showWelcomePage(const QString& name, const QString& password);
    void setWaiting(bool waiting);
    // The overlay panel's size and place for the dialog's present size.
    void placeOverlay();

    QLineEdit* m_nameField = nullptr;
    QLineEdit* m_passwordField = nullptr;
    QLineEdit* m_confirmationField = nullptr;
    QWebView* m_webView = nullptr;
    SiteWebPage* m_page = nullptr; // the QQ page's, owned by the web view
    QProgressIndicator* m_spinner = nullptr;
    QHBoxLayout* m_titleLayout = nullptr;
    QVBoxLayout* m_formLayout = nullptr;
    QHBoxLayout* m_partnerLayout = nullptr;
    QLabel* m_titleLabel = nullptr;
    QLabel* m_logoLabel = nullptr;
    PushButton* m_closeButton = nullptr;
    QWidget* m_overlay = nullptr;

    PushButton* m_registerButton = nullptr;
    QPushButton* m_qqButton = nullptr;
    SiteCall m_registerCall;
};
