#pragma once

// Stands in for the system's URL opener while it lives: every address that
// QDesktopServices::openUrl is given with one of its schemes is kept, in order.

#include <QDesktopServices>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    explicit UrlCatcher(const QStringList& schemes = {QStringLiteral("http"), QStringLiteral("https"),
                                                      QStringLiteral("mailto"), QStringLiteral("file"),
                                                      QStringLiteral("data"), QStringLiteral("ftp")})
        : m_schemes(schemes)
    {
        for (const QString& scheme : m_schemes)
            QDesktopServices::setUrlHandler(scheme, this, "openUrl");
    }
    ~UrlCatcher() override
    {
        for (const QString& scheme : m_schemes)
            QDesktopServices::unsetUrlHandler(scheme);
    }

    QList<QUrl> opened;

public slots:
    void openUrl(const QUrl& url) { opened << url; }

private:
    QStringList m_schemes;
};
