/*
 * Builds report addresses from the global user, setting and MAC address values and posts them
 * without a body. The result of sitePost() is reduced to one of two fixed words, either on the
 * calling thread or through a future. The affiliate report also reads a local file and enciphers
 * its values first.
 */
#include "feedback.h"

#include "entity_setting.h"
#include "entity_user.h"
#include "globals.h"
#include "siteaddress.h"
#include "sitecipher.h"
#include "siterequest.h"
#include "utilities.h"

#include <QDir>
#include <QFile>
#include <QTextStream>
#include <QtConcurrent/QtConcurrentRun>

namespace
{

const QString kOk = QStringLiteral("OK");
const QString kFailed = QStringLiteral("FALE");

} // namespace

QString feedbackUrl(const QString& content)
{
    // With no user the account is empty, and with no setting the number is 0, so a report can
    // still be built.
    const QString account = currentUser ? currentUser->HYname : QString();
    const int settingVersion = currentSetting ? currentSetting->version : 0;
    const QString version = versionText + QString::number(settingVersion);
    return SiteAddress::feedback(account, content, version);
}

QString postFeedback(const QString& content)
{
    return sitePost(feedbackUrl(content), nullptr, SiteReply::Short) ? kOk : kFailed;
}

QFuture<QString> postFeedbackLater(const QString& content)
{
    // The globals are read here, before the pool thread starts; the lambda holds its own copy of
    // the finished address.
    const QString url = feedbackUrl(content);
    return QtConcurrent::run([url] { return sitePost(url, nullptr, SiteReply::Short) ? kOk : kFailed; });
}

QString sendAffiliates()
{
    if (macAddress.isEmpty())
        return kFailed;
    if (!SiteCipher::hasSystemKey())
        return kFailed; // nothing could be enciphered
    SiteCipher cipher = SiteCipher::withSystemKey();

    QFile file(QStringLiteral("%0/affiliates.dat").arg(QDir::currentPath()));
    if (!file.exists() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return kFailed;
    QTextStream stream(&file);
    stream.setCodec("UTF-8");
    QString line;
    // Each read replaces the previous one, so the last line remains.
    while (!stream.atEnd())
        line = stream.readLine();
    file.close();

    // A line "PlumoSetupab12.exe" leaves "ab12".
    line.remove(QStringLiteral("PlumoSetup"));
    line.remove(QStringLiteral(".exe"));
    if (line.isEmpty())
        return kFailed;

    const QString userId = cipher.encryptToText(line);
    const QString pcId = cipher.encryptToText(macAddress);
    return sitePost(SiteAddress::affiliates(pcId, userId), nullptr, SiteReply::Short) ? kOk : kFailed;
}
