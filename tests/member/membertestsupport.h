#pragma once

// What the member tests share: the global objects of a started player, a fresh
// database per test function, the site hosts on the stand-in site, and small
// helpers to drive windows.

#include "entity_setting.h"
#include "entity_user.h"
#include "globals.h"
#include "localdatabase.h"
#include "msgbox.h"
#include "plumoresources.h"
#include "popupwidget.h"
#include "sitecipher.h"
#include "siteconfig.h"
#include "siterequest.h"
#include "standinsite.h"
#include "windowtranslucency.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace membertest
{

inline QByteArray signInReply(const QString& name, const QString& password, const QString& backValue,
                              const QString& backInfo, const QString& vip = QStringLiteral("0"),
                              const QString& homeImg = QString())
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<CATALOG><HYname>%1</HYname>"
                          "<HYpwd>%2</HYpwd><HYVIP>%5</HYVIP><VIPdate>2027-01-31</VIPdate><DJbi>120</DJbi>"
                          "<JinBi>35</JinBi><homeImg>%6</homeImg><homeID>777</homeID>"
                          "<HYzhuchedate>2012-05-01</HYzhuchedate><backValue>%3</backValue>"
                          "<backInfo>%4</backInfo></CATALOG>")
        .arg(name.toHtmlEscaped(), password.toHtmlEscaped(), backValue, backInfo.toHtmlEscaped(), vip,
             homeImg.toHtmlEscaped())
        .toUtf8();
}

// The global objects of a started player and one database per test function.
class MemberFixture
{
public:
    StandInSite site;

    // Once per test program.
    void initOnce()
    {
        initPlumoResources();
        setTranslucentWindowsShownForTest(1);
        QFile sheet(QStringLiteral(":/qss/plumo"));
        if (sheet.open(QIODevice::ReadOnly))
            qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));
        SiteCipher::setSystemKey(0x0123456789ABCDEFULL);
        m_root = QDir::currentPath();
        qunsetenv("PUBLIC");
        pointAllSiteHostsAt(site.host(), site.port());
        currentSetting = new Entity_Setting;
        currentUser = new Entity_User;
        popupNotifier = new PopupWidget;
        messageBox = new MsgBox;
        imageCacheDir = m_root + QStringLiteral("/imagecache");
        QDir().mkpath(imageCacheDir);
    }

    // Before each test function: a new database with its seed rows, read into
    // the settings mirror; nobody signed in; the clock fixed.
    void initCase()
    {
        const QString dir = QStringLiteral("%1/case-%2").arg(m_root).arg(++m_case);
        QDir().mkpath(dir);
        QDir::setCurrent(dir);
        qputenv("PUBLIC", QFile::encodeName(dir)); // a database of its own
        m_db = new LocalDatabase;
        QVERIFY(openDatabase(m_db));
        createSchema(m_db);
        database = m_db;
        *currentSetting = Entity_Setting();
        readSettings(m_db);
        *currentUser = Entity_User();
        setStoreToday(QDate(2026, 3, 15));
        setSiteReplyTimeoutMs(kSiteReplyTimeoutMs);
        site.clearRoutes();
        site.clearRequests();
    }

    void cleanupCase()
    {
        setStoreToday(QDate());
        database = nullptr;
        m_db->connection.close();
        delete m_db;
        m_db = nullptr;
        QDir::setCurrent(m_root);
    }

    LocalDatabase* db() const { return m_db; }

private:
    QString m_root;
    int m_case = 0;
    LocalDatabase* m_db = nullptr;
};

// The query item `key` of a request exactly as it was sent.
inline QByteArray rawQueryItem(const StandInSite::Request& request, const QByteArray& key)
{
    for (const QByteArray& pair : request.rawQuery.split('&')) {
        if (pair.startsWith(key + '='))
            return pair.mid(key.size() + 1);
    }
    return QByteArray();
}

// Answers the global message box with OK (true) or Cancel once it shows.
inline void answerMessageBox(bool ok)
{
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, ok] {
        if (!messageBox->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        (ok ? messageBox->okButton() : messageBox->cancelButton())->click();
    });
    timer->start();
}

} // namespace membertest
