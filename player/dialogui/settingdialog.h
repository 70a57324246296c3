#pragma once

// The options dialog: four pages ("常规设置", "播放设置", "下载设置", "软件更新")
// over thirteen columns of the `setting` row. "保存" writes them in one
// statement; only when the row was written are the values mirrored into
// currentSetting, the autostart entry set or removed and the storage folders
// rebuilt. The last page checks the update server's version document.
//
// Openers create a new dialog for each use, centre it and run it with exec();
// the user bar's menu connects signal_HasNewVersionUpdate() to the main
// window's update question.

#include "dropshadowdialog.h"
#include "sitecall.h"

#include <QString>
#include <QStringList>

class Entity_Setting;
class PushButton;
class QButtonGroup;
class QCheckBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

class SettingDialog : public DropShadowDialog
{
    Q_OBJECT
public:
    explicit SettingDialog(QWidget* parent = nullptr);
    ~SettingDialog() override;

    // ---- decisions ----

    // A number field's text read as a decimal integer; 0 when it is not one.
    static int integerValue(const QString& text);
    // The cache size field after checkValue(): "5120" unless the text is a
    // whole number from 512 to 5120.
    static QString checkedCacheSizeText(const QString& text);
    // The download folder kept in currentSetting: the typed text without one
    // trailing "/" (the row keeps the text as typed).
    static QString mirroredDownloadFolder(const QString& typed);
    // The values "保存" writes: `base` with the thirteen option fields taken
    // from the form (folders exactly as typed).
    struct FormValues {
        bool login_start = false;
        bool close_exit = false;
        int news_showing = 0; // 1, 2, 3; 0 when no news radio is selected
        bool auto_start = false;
        bool default_player = false;
        bool voice_option = false;
        QString option_in, option_out;
        QString download_folder, cache_folder;
        bool auto_cache = false;
        QString auto_cache_size, download_thread_count;
    };
    static Entity_Setting rowValues(const Entity_Setting& base, const FormValues& form);

    // The user's autostart entry: "Plumo.desktop" in the autostart folder of
    // the XDG configuration folder.
    static QString autostartFilePath();
    // The text of the entry that starts `program` in `workingDir`.
    static QString autostartEntryText(const QString& program, const QString& workingDir);
    // Writes (on) or removes (off) the entry for `program`; true when the entry
    // is as asked afterwards.
    static bool writeAutostartEntry(bool on, const QString& program);

    // Account names that read the test copy of the version document
    // (configuration "update/test_accounts", names separated by commas).
    static QStringList updateTestAccounts();
    // The version document to read for a member: urlUpdateTest for a test
    // account, else urlUpdate.
    static QString versionDocumentAddress(const QString& accountName);
    // The blocking request of the version check (pool threads only): the
    // document's PGversion, or `installed` when the request failed.
    static int downloadSystemVersion(const QString& address, int installed);

    // Sets or removes the autostart entry of this program; true on success.
    bool setAutoStart(bool on);

    // Version from the last check; the installed version while one runs.
    int serverVersion = 0;
    bool isCheckingVersion() const { return m_versionCall.busy(); }

    // The controls, for tests.
    QTabWidget* tabs() const { return tabWidget; }
    QCheckBox* autoStartBox() const { return chkAutoStart; }
    QRadioButton* minimizeRadio() const { return rdoMinimize; }
    QRadioButton* exitRadio() const { return rdoExit; }
    QRadioButton* newsRadio(int value) const;
    QCheckBox* autoPlayBox() const { return chkAutoPlay; }
    QCheckBox* defaultPlayerBox() const { return chkDefaultPlayer; }
    QCheckBox* fadeBox() const { return chkFade; }
    QLineEdit* fadeInEdit() const { return editFadeIn; }
    QLineEdit* fadeOutEdit() const { return editFadeOut; }
    QLineEdit* downloadFolderEdit() const { return editDownloadFolder; }
    QLineEdit* cacheFolderEdit() const { return editCacheFolder; }
    QRadioButton* autoCacheRadio() const { return rdoAutoCache; }
    QRadioButton* manualCacheRadio() const { return rdoManualCache; }
    QLineEdit* cacheSizeEdit() const { return editCacheSize; }
    QLineEdit* threadCountEdit() const { return editThreadCount; }
    QPushButton* saveButton() const { return bntSave; }
    QPushButton* closeButton() const { return bntClose; }
    PushButton* titleCloseButton() const { return bntTitleClose; }
    QPushButton* downloadBrowseButton() const { return m_downloadBrowse; }
    QPushButton* cacheBrowseButton() const { return m_cacheBrowse; }
    QPushButton* checkVersionButton() const { return m_checkVersion; }
    QLabel* versionLabel() const { return m_versionLabel; }

signals:
    void signal_HasNewVersionUpdate();

public slots:
    void updateConfig();
    void bntTab3_1_Click();
    void bntTab3_2_Click();
    void bntUpdateSoftware_Click();
    void handleStartDownloadSystemVersion();
    void checkValue();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* buildPage(const QString& title, QWidget** boxOut);
    QLabel* sectionLabel(const QString& text);
    FormValues formValues() const;
    void chooseFolder(QLineEdit* edit);

    QHBoxLayout* titleLayout = nullptr;
    QLabel* logoLabel = nullptr;
    QLabel* titleLabel = nullptr;
    PushButton* bntTitleClose = nullptr;
    QHBoxLayout* buttonLayout = nullptr;
    QPushButton* bntSave = nullptr;
    QPushButton* bntClose = nullptr;
    QTabWidget* tabWidget = nullptr;
    QWidget* tabGeneral = nullptr;
    QCheckBox* chkAutoStart = nullptr;
    QRadioButton* rdoMinimize = nullptr;
    QRadioButton* rdoExit = nullptr;
    QWidget* tabPlay = nullptr;
    QRadioButton* rdoNewsEveryStart = nullptr;
    QRadioButton* rdoNewsDaily = nullptr;
    QRadioButton* rdoNewsWeekly = nullptr;
    QCheckBox* chkAutoPlay = nullptr;
    QCheckBox* chkDefaultPlayer = nullptr;
    QCheckBox* chkFade = nullptr;
    QLineEdit* editFadeIn = nullptr;
    QLineEdit* editFadeOut = nullptr;
    QWidget* tabDownload = nullptr;
    QLineEdit* editDownloadFolder = nullptr;
    QLineEdit* editCacheFolder = nullptr;
    QRadioButton* rdoAutoCache = nullptr;
    QRadioButton* rdoManualCache = nullptr;
    QLineEdit* editCacheSize = nullptr;
    QLineEdit* editThreadCount = nullptr;
    QWidget* tabUpdate = nullptr;

    QPushButton* m_downloadBrowse = nullptr;
    QPushButton* m_cacheBrowse = nullptr;
    QPushButton* m_checkVersion = nullptr;
    QLabel* m_versionLabel = nullptr;
    SiteCall m_versionCall; // the manual version check
};
