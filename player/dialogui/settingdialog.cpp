/*
 * Shows the stored options on four tabs and writes them back on request. The constructor fills the
 * controls from currentSetting, which must therefore be set before the dialog is built.
 * updateConfig goes the other way: formValues reads the controls, rowValues turns them into a full
 * settings record, and that record goes to the database, the autostart entry and back into
 * currentSetting. The update tab works apart from saving: it fetches the server's version through
 * m_versionCall and compares it with the installed one.
 */
#include "settingdialog.h"
#include "desktopcentre.h"

#include "entity_setting.h"
#include "entity_user.h"
#include "filedialog.h"
#include "globals.h"
#include "localdatabase.h"
#include "mainwidget.h"
#include "popupwidget.h"
#include "pushbutton.h"
#include "siteconfig.h"
#include "siterequest.h"
#include "skinnedframe.h"
#include "storagefolders.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace
{

const int kDialogWidth = 560;
const int kDialogHeight = 400;
const int kTabHeight = 27;
// Kept free at the left, right and bottom; the tab widget is therefore 560 - 2 * 6 = 548 pixels
// wide.
const int kFrameMargin = 6;

const char* const kUnusableDownloadFolderText = "下载目录无法使用，请选择一个可以写入的文件夹。";

// A value of a desktop entry: backslashes doubled, line breaks and tabs
// written as escapes, a leading blank as "\s".
QString desktopValue(const QString& text)
{
    QString out;
    // The index matters for the blank alone: blanks after the '=' are ignored by readers of
    // desktop entries, so a leading one would be lost, while those further in stay as they are. "
    // a b" becomes "\sa b".
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\\'))
            out += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            out += QStringLiteral("\\n");
        else if (c == QLatin1Char('\t'))
            out += QStringLiteral("\\t");
        else if (c == QLatin1Char('\r'))
            out += QStringLiteral("\\r");
        else if (c == QLatin1Char(' ') && i == 0)
            out += QStringLiteral("\\s");
        else
            out += c;
    }
    return out;
}

// One argument of an Exec line: in double quotes, with '"', '`', '$' and '\'
// escaped by a backslash and '%' doubled (it starts the field codes).
QString execArgument(const QString& argument)
{
    QString quoted = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        if (c == QLatin1Char('%'))
            quoted += QLatin1Char('%');
        // The character itself is written once, here; the two tests above just put something
        // before it. So '$' gives "\$" and '%' gives "%%".
        quoted += c;
    }
    quoted += QLatin1Char('"');
    return quoted;
}

QLineEdit* numberEdit(int width)
{
    auto* edit = new QLineEdit;
    edit->setFixedWidth(width);
    return edit;
}

} // namespace

// ---- decisions ---------------------------------------------------------------

int SettingDialog::integerValue(const QString& text)
{
    bool ok = false;
    // Text that is empty, not a whole decimal number or too large for an int fails the conversion
    // and counts as 0: "12a" gives 0, not 12.
    const int value = text.toInt(&ok, 10);
    return ok ? value : 0;
}

// Text from 512 to 5120, both ends included, comes back as typed; other text is replaced. "512"
// stays, while "511", "5121" and "abc", which reads as 0, become "5120".
QString SettingDialog::checkedCacheSizeText(const QString& text)
{
    const int value = integerValue(text);
    if (value < 512 || value > 5120)
        return QStringLiteral("5120");
    return text;
}

// Takes off one trailing slash, not a run of them: "/music/" becomes "/music". updateConfig uses
// the result for the folder test and for currentSetting, while the database row keeps the text as
// typed.
QString SettingDialog::mirroredDownloadFolder(const QString& typed)
{
    if (typed.endsWith(QLatin1Char('/')))
        return typed.left(typed.size() - 1);
    return typed;
}

// Starts from a copy of base, so that settings without a control, such as days, pid and version,
// pass through a save unchanged. The number fields arrive as text and go through integerValue,
// which makes an unreadable one 0.
Entity_Setting SettingDialog::rowValues(const Entity_Setting& base, const FormValues& form)
{
    Entity_Setting s = base;
    s.login_start = form.login_start;
    s.close_exit = form.close_exit;
    s.news_showing = form.news_showing;
    s.auto_start = form.auto_start;
    s.default_player = form.default_player;
    s.voice_option = form.voice_option;
    s.option_in = integerValue(form.option_in);
    s.option_out = integerValue(form.option_out);
    s.download_folder = form.download_folder;
    s.cache_folder = form.cache_folder;
    s.auto_cache = form.auto_cache;
    s.auto_cache_size = integerValue(form.auto_cache_size);
    s.download_thread_count = integerValue(form.download_thread_count);
    return s;
}

// On Linux GenericConfigLocation is XDG_CONFIG_HOME, or ~/.config when that is not set; desktops
// look in its autostart folder for programs to start at login.
QString SettingDialog::autostartFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart/Plumo.desktop");
}

QString SettingDialog::autostartEntryText(const QString& program, const QString& workingDir)
{
    QString text;
    text += QStringLiteral("[Desktop Entry]\n");
    text += QStringLiteral("Type=Application\n");
    text += QStringLiteral("Name=Plumo\n");
    // The order of the two escapes matters: a reader undoes the value escape first and the
    // argument quoting second. The program /opt/a$b becomes "/opt/a\$b" as an argument and
    // "/opt/a\\$b" in the file.
    text += QStringLiteral("Exec=") + desktopValue(execArgument(program)) + QLatin1Char('\n');
    text += QStringLiteral("Path=") + desktopValue(workingDir) + QLatin1Char('\n');
    text += QStringLiteral("Terminal=false\n");
    text += QStringLiteral("X-GNOME-Autostart-enabled=true\n");
    return text;
}

// Brings the autostart entry into the wanted state and returns whether that state was reached.
// Switching on rewrites an existing entry, so the program path in it follows the one passed in.
bool SettingDialog::writeAutostartEntry(bool on, const QString& program)
{
    const QString path = autostartFilePath();
    if (!on) {
        if (QFile::exists(path))
            QFile::remove(path);
        // Judged by the outcome and not by the result of remove(): an entry that never existed
        // counts as switched off, one that is still there is a failure.
        return !QFile::exists(path);
    }
    // The autostart folder may not exist yet, and QSaveFile does not create it. mkpath() also
    // succeeds when the folder is already there.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    // QSaveFile writes to a temporary file and puts it in place at commit(), so a write that fails
    // or falls short leaves an earlier entry whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray text = autostartEntryText(program, QFileInfo(program).absolutePath()).toUtf8();
    if (file.write(text) != text.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// Reads a comma-separated list from the site configuration. Parts are trimmed and blank ones
// dropped: "a, ,b" gives a and b, and an empty value gives an empty list, although split() returns
// one empty part for it.
QStringList SettingDialog::updateTestAccounts()
{
    QStringList names;
    const QStringList parts =
        siteConfigValue(QLatin1String(SiteConfigKey::UpdateTestAccounts)).split(QLatin1Char(','));
    for (const QString& part : parts) {
        const QString name = part.trimmed();
        if (!name.isEmpty())
            names << name;
    }
    return names;
}

// An account on the test list gets the test document; the name must match whole and in the same
// case. Any other account, and the empty name used when nobody is signed in, gets the public one.
QString SettingDialog::versionDocumentAddress(const QString& accountName)
{
    if (!accountName.isEmpty() && updateTestAccounts().contains(accountName))
        return urlUpdateTest;
    return urlUpdate;
}

// Runs inside m_versionCall, so the installed version is passed in as a value instead of being
// read from currentSetting here. A failed download returns that same number, which the comparison
// afterwards takes as nothing newer.
int SettingDialog::downloadSystemVersion(const QString& address, int installed)
{
    bool ok = false;
    // toEncoded() gives plain ASCII, so going through Latin-1 loses nothing.
    const QByteArray body = siteGetBytes(QString::fromLatin1(QUrl(address).toEncoded()), &ok);
    if (!ok)
        return installed;
    return MainWidget::parseServerVersion(body);
}

// ---- construction ------------------------------------------------------------

SettingDialog::SettingDialog(QWidget* parent) : DropShadowDialog(parent)
{
    resize(kDialogWidth, kDialogHeight);
    // The pages are laid out for a 12-pixel font.
    setStyleSheet(
        QStringLiteral("QWidget { font-size: 12px; } "
                       "QGroupBox { font-weight: bold; } "
                       "QGroupBox QWidget { font-weight: normal; } "
                       "QGroupBox QLabel#settingText { font-weight: bold; } "
                       "QCheckBox::indicator, QRadioButton::indicator { width: 13px; height: 13px; }"));

    // Title row.
    const SkinnedTitleRow row =
        buildSkinnedTitleRow(this, QStringLiteral("设置选项"), 25, QMargins(10, 0, 5, 0), true);
    logoLabel = row.logo;
    titleLabel = row.title;
    bntTitleClose = row.close;
    titleLayout = row.layout;

    // Pages.
    tabWidget = new QTabWidget;
    // As wide as the room between the frame's margins.
    tabWidget->setFixedSize(kDialogWidth - 2 * kFrameMargin, 320);
    // Tabs in the skin band behind the title row, the selected one joining the
    // white page below it.
    tabWidget->setStyleSheet(
        QStringLiteral("QTabBar::tab { min-width: 96px; min-height: %1px; max-height: %1px; }")
            .arg(kTabHeight));
    // buildPage hands out each page's group box through this pointer; it is reused for the four
    // pages in turn, so a block must use it before the next page is built.
    QWidget* box = nullptr;

    // "常规设置"
    tabGeneral = buildPage(QStringLiteral("常规设置"), &box);
    {
        // buildPage gives the box a QVBoxLayout that ends in a stretch, hence the cast. The
        // inserts at count() - 1 below each land just above that stretch, so the rows appear in
        // the order written and are pushed to the top.
        auto* v = static_cast<QVBoxLayout*>(box->layout());
        chkAutoStart = new QCheckBox(QStringLiteral("开机时自动启动 Plumo"));
        rdoMinimize = new QRadioButton(QStringLiteral("最小化至托盘"));
        rdoExit = new QRadioButton(QStringLiteral("退出程序"));
        // Radio buttons with the same parent exclude one another by default. Separate groups keep
        // the closing choice and the news choice independent, although both sit in one box.
        auto* closeGroup = new QButtonGroup(this);
        closeGroup->setExclusive(true);
        closeGroup->addButton(rdoMinimize, 0);
        closeGroup->addButton(rdoExit, 1);
        rdoNewsEveryStart = new QRadioButton(QStringLiteral("每次开启Plumo显示"));
        rdoNewsDaily = new QRadioButton(QStringLiteral("每天显示一次"));
        rdoNewsWeekly = new QRadioButton(QStringLiteral("一周后显示"));
        auto* newsGroup = new QButtonGroup(this);
        newsGroup->setExclusive(true);
        // The ids 0 to 2 are not the stored values: newsRadio() and formValues() tie these buttons
        // to 1, 2 and 3.
        newsGroup->addButton(rdoNewsEveryStart, 0);
        newsGroup->addButton(rdoNewsDaily, 1);
        newsGroup->addButton(rdoNewsWeekly, 2);

        v->insertWidget(v->count() - 1, sectionLabel(QStringLiteral("启动电脑时")));
        v->insertSpacing(v->count() - 1, 10);
        v->insertWidget(v->count() - 1, chkAutoStart);
        v->insertSpacing(v->count() - 1, 15);
        v->insertWidget(v->count() - 1, sectionLabel(QStringLiteral("点击关闭主面板")));
        v->insertSpacing(v->count() - 1, 10);
        v->insertWidget(v->count() - 1, rdoMinimize);
        v->insertSpacing(v->count() - 1, 10);
        v->insertWidget(v->count() - 1, rdoExit);
        v->insertSpacing(v->count() - 1, 15);
        v->insertWidget(v->count() - 1, sectionLabel(QStringLiteral("迷你资讯")));
        v->insertSpacing(v->count() - 1, 10);
        v->insertWidget(v->count() - 1, rdoNewsEveryStart);
        v->insertSpacing(v->count() - 1, 10);
        v->insertWidget(v->count() - 1, rdoNewsDaily);
        v->insertSpacing(v->count() - 1, 10);
        v->insertWidget(v->count() - 1, rdoNewsWeekly);
    }

    // "播放设置"
    tabPlay = buildPage(QStringLiteral("播放设置"), &box);
    {
        auto* v = static_cast<QVBoxLayout*>(box->layout());
        chkAutoPlay = new QCheckBox(QStringLiteral("程序启动时自动播放（默认播放上一次退出时歌曲)"));
        chkDefaultPlayer = new QCheckBox(QStringLiteral("设置为默认播放器"));
        editCacheFolder = new QLineEdit;
        editCacheFolder->setFixedWidth(300);
        m_cacheBrowse = new QPushButton(QStringLiteral("浏览"));
        connect(m_cacheBrowse, &QPushButton::clicked, this, &SettingDialog::bntTab3_2_Click);
        auto* cacheRow = new QGridLayout;
        cacheRow->setSpacing(5);
        cacheRow->setRowMinimumHeight(0, 25);
        cacheRow->addWidget(new QLabel(QStringLiteral("试听缓存目录：")), 0, 0);
        cacheRow->addWidget(editCacheFolder, 0, 1);
        cacheRow->addWidget(m_cacheBrowse, 0, 2);
        cacheRow->setColumnStretch(3, 1);
        auto* warning =
            new QLabel(QStringLiteral("缓存目录为系统自动设置，请不要随便更改，否则可能不能在线播放。"));
        warning->setStyleSheet(QStringLiteral("color:red;"));
        rdoAutoCache = new QRadioButton(QStringLiteral("自动设置缓存大小"));
        rdoManualCache = new QRadioButton(QStringLiteral("手动设置缓存大小"));
        auto* cacheGroup = new QButtonGroup(this);
        cacheGroup->setExclusive(true);
        cacheGroup->addButton(rdoAutoCache, 0);
        cacheGroup->addButton(rdoManualCache, 1);
        editCacheSize = numberEdit(60);
        // editingFinished comes on Return or when the field loses the focus, so a size is
        // corrected once it is typed. Checking at each key would replace the "1" of "1024" at
        // once.
        connect(editCacheSize, &QLineEdit::editingFinished, this, &SettingDialog::checkValue);
        auto* sizeRow = new QHBoxLayout;
        sizeRow->setSpacing(3);
        sizeRow->setAlignment(Qt::AlignLeft);
        sizeRow->addWidget(rdoManualCache);
        sizeRow->addWidget(editCacheSize);
        sizeRow->addWidget(new QLabel(QStringLiteral("MB，最少512M，推荐5120MB或更高。")));
        sizeRow->addStretch();

        v->insertWidget(v->count() - 1, sectionLabel(QStringLiteral("播放")));
        v->insertSpacing(v->count() - 1, 10);
        v->insertWidget(v->count() - 1, chkAutoPlay);
        v->insertSpacing(v->count() - 1, 10);
        v->insertWidget(v->count() - 1, chkDefaultPlayer);
        v->insertSpacing(v->count() - 1, 20);
        v->insertWidget(v->count() - 1, sectionLabel(QStringLiteral("缓存目录设置")));
        v->insertSpacing(v->count() - 1, 10);
        v->insertLayout(v->count() - 1, cacheRow);
        v->insertSpacing(v->count() - 1, 5);
        v->insertWidget(v->count() - 1, warning);
        v->insertSpacing(v->count() - 1, 20);
        v->insertWidget(v->count() - 1, rdoAutoCache);
        v->insertSpacing(v->count() - 1, 10);
        v->insertLayout(v->count() - 1, sizeRow);

        // The fade options are kept through every save but never shown.
        auto* fade = new QWidget(this);
        // A child hidden explicitly stays hidden when the dialog is shown, and its own children
        // with it. The controls must exist all the same: the constructor fills them and
        // formValues() reads them back.
        fade->hide();
        chkFade = new QCheckBox(QStringLiteral("激活声音淡入淡出功能"));
        editFadeIn = numberEdit(60);
        editFadeOut = numberEdit(60);
        auto* fadeGrid = new QGridLayout;
        fadeGrid->addWidget(new QLabel(QStringLiteral("淡入")), 0, 0);
        fadeGrid->addWidget(editFadeIn, 0, 1);
        fadeGrid->addWidget(new QLabel(QStringLiteral("毫秒(1-100000)")), 0, 2);
        fadeGrid->addWidget(new QLabel(QStringLiteral("淡出")), 1, 0);
        fadeGrid->addWidget(editFadeOut, 1, 1);
        fadeGrid->addWidget(new QLabel(QStringLiteral("毫秒(1-100000)")), 1, 2);
        auto* fadeLayout = new QVBoxLayout(fade);
        fadeLayout->addWidget(sectionLabel(QStringLiteral("淡入淡出")));
        fadeLayout->addWidget(chkFade);
        fadeLayout->addLayout(fadeGrid);
    }

    // "下载设置"
    tabDownload = buildPage(QStringLiteral("下载设置"), &box);
    {
        auto* v = static_cast<QVBoxLayout*>(box->layout());
        editDownloadFolder = new QLineEdit;
        editDownloadFolder->setFixedWidth(300);
        m_downloadBrowse = new QPushButton(QStringLiteral("浏览"));
        connect(m_downloadBrowse, &QPushButton::clicked, this, &SettingDialog::bntTab3_1_Click);
        auto* folderRow = new QGridLayout;
        folderRow->setSpacing(5);
        folderRow->setRowMinimumHeight(0, 25);
        folderRow->addWidget(new QLabel(QStringLiteral("下载目录：")), 0, 0);
        folderRow->addWidget(editDownloadFolder, 0, 1);
        folderRow->addWidget(m_downloadBrowse, 0, 2);
        folderRow->setColumnStretch(3, 1);
        editThreadCount = numberEdit(60);
        auto* threadRow = new QHBoxLayout;
        threadRow->setSpacing(3);
        threadRow->addWidget(new QLabel(QStringLiteral("同时下载任务数(1-5)")));
        threadRow->addWidget(editThreadCount);
        threadRow->addStretch();

        v->insertWidget(v->count() - 1, sectionLabel(QStringLiteral("目录设置")));
        v->insertSpacing(v->count() - 1, 10);
        v->insertLayout(v->count() - 1, folderRow);
        v->insertSpacing(v->count() - 1, 30);
        v->insertWidget(v->count() - 1, sectionLabel(QStringLiteral("线程控制")));
        v->insertSpacing(v->count() - 1, 10);
        v->insertLayout(v->count() - 1, threadRow);
    }

    // "软件更新"
    tabUpdate = buildPage(QStringLiteral("软件更新"), &box);
    {
        auto* v = static_cast<QVBoxLayout*>(box->layout());
        m_versionLabel = new QLabel(QStringLiteral("你现在使用的版本是 v%0 ")
                                        .arg(versionText + QString::number(currentSetting->version)));
        m_checkVersion = new QPushButton(QStringLiteral("手动检查最新版本"));
        m_checkVersion->setFixedWidth(150);
        connect(m_checkVersion, &QPushButton::clicked, this, &SettingDialog::bntUpdateSoftware_Click);
        v->insertWidget(v->count() - 1, sectionLabel(QStringLiteral("软件更新")));
        v->insertSpacing(v->count() - 1, 10);
        v->insertWidget(v->count() - 1, m_versionLabel);
        v->insertSpacing(v->count() - 1, 15);
        v->insertWidget(v->count() - 1, m_checkVersion);
    }

    // Buttons below the pages.
    bntSave = new QPushButton(QStringLiteral("保存"));
    bntSave->setFixedSize(75, 25);
    // Both buttons carry the same object name, so a style sheet rule that selects by this name
    // applies to the two alike.
    bntSave->setObjectName(QStringLiteral("loginGreenButton2"));
    connect(bntSave, &QPushButton::clicked, this, &SettingDialog::updateConfig);
    bntClose = new QPushButton(QStringLiteral("关闭"));
    bntClose->setFixedSize(75, 25);
    bntClose->setObjectName(QStringLiteral("loginGreenButton2"));
    // Hides the dialog without saving. The controls are filled in the constructor and not on
    // showing, so unsaved edits are still there if the same dialog is shown again.
    connect(bntClose, &QPushButton::clicked, this, &QWidget::hide);
    buttonLayout = new QHBoxLayout;
    buttonLayout->addStretch();
    buttonLayout->addWidget(bntSave);
    buttonLayout->addWidget(bntClose);
    buttonLayout->setSpacing(20);
    // Above the frame's bottom margin, so that everything fits the dialog's
    // height: title 5 + 25, pages 320, buttons 10 + 25 + 9, frame 6.
    buttonLayout->setContentsMargins(0, 10, 20, 9);

    auto* layout = new QVBoxLayout;
    layout->addSpacing(5);
    layout->addLayout(titleLayout);
    layout->addWidget(tabWidget);
    layout->addLayout(buttonLayout);
    layout->addStretch();
    layout->setContentsMargins(kFrameMargin, 0, kFrameMargin, kFrameMargin);
    // The spacings between the rows are the ones added here, no more.
    layout->setSpacing(0);
    setLayout(layout);

    tabWidget->addTab(tabGeneral, QStringLiteral("常规设置"));
    tabWidget->addTab(tabPlay, QStringLiteral("播放设置"));
    tabWidget->addTab(tabDownload, QStringLiteral("下载设置"));
    tabWidget->addTab(tabUpdate, QStringLiteral("软件更新"));

    // The stored values.
    const Entity_Setting& s = *currentSetting;
    chkAutoStart->setChecked(s.login_start);
    (s.close_exit ? rdoExit : rdoMinimize)->setChecked(true);
    // A stored value outside 1 to 3 has no button: the three stay unchecked and formValues() reads
    // them back as 0.
    if (QRadioButton* news = newsRadio(s.news_showing))
        news->setChecked(true);
    chkAutoPlay->setChecked(s.auto_start);
    chkDefaultPlayer->setChecked(s.default_player);
    chkFade->setChecked(s.voice_option);
    editFadeIn->setText(QString::number(s.option_in));
    editFadeOut->setText(QString::number(s.option_out));
    editDownloadFolder->setText(s.download_folder);
    editCacheFolder->setText(s.cache_folder);
    (s.auto_cache ? rdoAutoCache : rdoManualCache)->setChecked(true);
    // A stored 0 is shown as 5120, so a save that leaves the field alone turns the 0 into 5120.
    editCacheSize->setText(s.auto_cache_size == 0 ? QStringLiteral("5120")
                                                  : QString::number(s.auto_cache_size));
    editThreadCount->setText(QString::number(s.download_thread_count));
}

SettingDialog::~SettingDialog() = default;

// Builds an empty page around a titled box of fixed size. The box's layout already holds its
// closing stretch, on which the inserts at count() - 1 in the constructor rely; without it they
// would go wrong from the first row. The page has no parent until addTab() takes it.
QWidget* SettingDialog::buildPage(const QString& title, QWidget** boxOut)
{
    auto* page = new QWidget;
    auto* box = new QGroupBox(title); // bold by the dialog's style sheet
    box->setFixedSize(520, 280);
    auto* v = new QVBoxLayout;
    v->setContentsMargins(30, 30, 0, 0);
    v->setSpacing(0);
    v->addStretch();
    box->setLayout(v);
    auto* h = new QHBoxLayout;
    h->setSpacing(0);
    h->setContentsMargins(0, 10, 0, 0);
    h->addWidget(box);
    page->setLayout(h);
    *boxOut = box;
    return page;
}

QLabel* SettingDialog::sectionLabel(const QString& text)
{
    auto* label = new QLabel(text);
    // The dialog's style sheet selects this name to make the label bold again inside a group box,
    // where it sets other widgets to normal weight.
    label->setObjectName(QStringLiteral("settingText"));
    return label;
}

// Turns a stored news value into its button, or null for an unknown value, which the caller must
// test for. formValues() holds the reverse mapping, so the two have to change together.
QRadioButton* SettingDialog::newsRadio(int value) const
{
    switch (value) {
    case 1:
        return rdoNewsEveryStart;
    case 2:
        return rdoNewsDaily;
    case 3:
        return rdoNewsWeekly;
    default:
        return nullptr;
    }
}

// Takes a snapshot of the controls, the hidden fade options included. Number fields stay as typed
// text; converting them is left to rowValues().
SettingDialog::FormValues SettingDialog::formValues() const
{
    FormValues f;
    f.login_start = chkAutoStart->isChecked();
    f.close_exit = rdoExit->isChecked();
    f.news_showing = rdoNewsEveryStart->isChecked() ? 1
                     : rdoNewsDaily->isChecked()    ? 2
                     : rdoNewsWeekly->isChecked()   ? 3
                                                    : 0;
    f.auto_start = chkAutoPlay->isChecked();
    f.default_player = chkDefaultPlayer->isChecked();
    f.voice_option = chkFade->isChecked();
    f.option_in = editFadeIn->text();
    f.option_out = editFadeOut->text();
    f.download_folder = editDownloadFolder->text();
    f.cache_folder = editCacheFolder->text();
    f.auto_cache = rdoAutoCache->isChecked();
    f.auto_cache_size = editCacheSize->text();
    f.download_thread_count = editThreadCount->text();
    return f;
}

// ---- actions -----------------------------------------------------------------

bool SettingDialog::setAutoStart(bool on)
{
    // applicationFilePath() is the full path of the running program, so the entry starts the same
    // executable whatever the search path is at login.
    return writeAutostartEntry(on, QCoreApplication::applicationFilePath());
}

// Works in a fixed order: test the download folder, write the row, set the autostart entry,
// refresh currentSetting, set up the folders. Either of the first two steps can end the save with
// nothing changed; a failed autostart entry does not, it just selects the other toast.
void SettingDialog::updateConfig()
{
    // A separate record, so the early returns below leave currentSetting as it was.
    const Entity_Setting row = rowValues(*currentSetting, formValues());
    // A download folder that cannot be used is refused, not stored: the
    // downloads would go elsewhere without a word. Empty asks for the default.
    const QString downloadFolder = mirroredDownloadFolder(row.download_folder);
    if (!downloadFolder.isEmpty() && !downloadFolderUsable(downloadFolder)) {
        popupNotifier->showToast(QString::fromUtf8(kUnusableDownloadFolderText));
        return;
    }
    // Nothing changes unless the row was written: the mirror, the autostart
    // entry and the folders keep what the row says.
    if (!saveOptionSettings(database, &row)) {
        popupNotifier->showToast(QStringLiteral("设置保存失败，请稍后再试。"));
        return;
    }
    const bool autostartSet = setAutoStart(row.login_start);
    popupNotifier->showToast(autostartSet ? QStringLiteral("设置成功保存.")
                                          : QStringLiteral("设置已保存，但开机自动启动未能设置。"));

    // Copies the fields that rowValues() sets, with the download folder in its form without the
    // slash. An option added there needs a line here too, or the running program keeps the old
    // value after a save.
    Entity_Setting* s = currentSetting;
    s->download_folder = downloadFolder;
    s->cache_folder = row.cache_folder;
    s->login_start = row.login_start;
    s->close_exit = row.close_exit;
    s->news_showing = row.news_showing;
    s->auto_start = row.auto_start;
    s->default_player = row.default_player;
    s->voice_option = row.voice_option;
    s->option_in = row.option_in;
    s->option_out = row.option_out;
    s->auto_cache = row.auto_cache;
    s->auto_cache_size = row.auto_cache_size;
    s->download_thread_count = row.download_thread_count;
    // Takes no argument, so it has to come after currentSetting has received the new folders.
    initStorageFolders();
}

void SettingDialog::checkValue()
{
    // setText() does not emit editingFinished, so the correction does not call this slot again.
    editCacheSize->setText(checkedCacheSizeText(editCacheSize->text()));
}

// Lets the member pick a folder and puts it into the given field. Nothing is stored here: the
// choice takes effect when updateConfig() runs, and cancelling leaves the field as it was.
void SettingDialog::chooseFolder(QLineEdit* edit)
{
    auto* dialog =
        new QFileDialog(this, QStringLiteral(" 请选择文件夹"), FileDialog::startFolder(edit->text()));
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly, true);
    centreOnDesktop(dialog);
    if (dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty())
        edit->setText(dialog->selectedFiles().first());
    // The file dialog is a child of this one; without the delete, one more would pile up with each
    // use until the settings dialog itself goes.
    delete dialog;
}

void SettingDialog::bntTab3_1_Click()
{
    chooseFolder(editDownloadFolder);
}

void SettingDialog::bntTab3_2_Click()
{
    chooseFolder(editCacheFolder);
}

void SettingDialog::bntUpdateSoftware_Click()
{
    // The installed version and the address are worked out here, before the call starts, so that
    // the request gets plain values and reads neither currentSetting nor currentUser.
    const int installed = currentSetting->version;
    serverVersion = installed;
    const QString address = versionDocumentAddress(currentUser ? currentUser->HYname : QString());
    m_versionCall.run(
        this, [address, installed] { return downloadSystemVersion(address, installed); },
        [this](int version) {
            serverVersion = version;
            handleStartDownloadSystemVersion();
        });
}

// Needs serverVersion set just before by the call's handler. With version 12 installed, a 13
// closes the dialog and announces the update; a 12 or an 11 brings the toast that nothing newer
// was found.
void SettingDialog::handleStartDownloadSystemVersion()
{
    if (currentSetting->version < serverVersion) {
        close();
        emit signal_HasNewVersionUpdate();
        return;
    }
    popupNotifier->showToast(QStringLiteral("没有发现更新版本。"));
}

// The base class paints first, so that the band lies over what it draws.
void SettingDialog::paintEvent(QPaintEvent* event)
{
    DropShadowDialog::paintEvent(event);
    paintSkinBand(this, 65);
}
