#pragma once

// Helpers shared by the site protocol tests: fixtures and the ways the stand-in
// site serves them.

#include "standinsite.h"

#include <QByteArray>
#include <QFile>
#include <QString>

namespace sitetest
{

enum Serve {
    ServeBody,        // 200 with the body
    ServeStatus500,   // 500 with the body
    ServeRedirect,    // 302 with the body and a Location that must not be followed
    ServeDropMidBody, // headers and half the body, then the connection closes
    ServeNeverAnswer, // nothing at all
};

inline QByteArray fixture(const QString& name)
{
    QFile file(QStringLiteral(SITE_FIXTURES "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

// The fixture up to (not including) the first occurrence of `marker`: a
// document that breaks off there.
inline QByteArray fixtureCutBefore(const QString& name, const QByteArray& marker)
{
    const QByteArray body = fixture(name);
    const int at = body.indexOf(marker);
    if (at < 0)
        qFatal("marker not in fixture %s", qPrintable(name));
    return body.left(at);
}

constexpr const char* kRedirectTarget = "/elsewhere.xml";

inline void serve(StandInSite& site, const QByteArray& path, const QByteArray& body, int how)
{
    StandInSite::Route route;
    route.body = body;
    switch (how) {
    case ServeStatus500:
        route.status = 500;
        break;
    case ServeRedirect:
        route.status = 302;
        route.headers.append({"Location", QByteArray(kRedirectTarget)});
        site.setReply(kRedirectTarget, "<CATALOG><backValue>redirected</backValue></CATALOG>");
        break;
    case ServeDropMidBody:
        route.fault = StandInSite::Fault::CloseMidBody;
        break;
    case ServeNeverAnswer:
        route.fault = StandInSite::Fault::NeverAnswer;
        break;
    default:
        break;
    }
    site.setRoute("*", path, route);
}

} // namespace sitetest
