#pragma once

// The sign-in request of the member service, shared by the sign-in dialog and
// the user bar's automatic sign-in. It is split at the thread boundary:
//
//     // GUI thread: counts the day and takes every value the request needs
//     const LogonRequest request = prepareLogon(name, password);
//     // pool thread (SiteCall): the blocking request, values only
//     m_logon.run(this, [request] { return requestLogon(request); }, handler, deleteUser);
//
// The password travels as a query item of a GET, as the site expects; the
// address is never logged.

#include <QString>

class Entity_User;

struct LogonRequest {
    QString name;     // as typed (the address escapes it)
    QString password; // as typed (the address escapes it)
    QString pcId;     // the computer's id, or "default"
    QString dayLogon; // "0" on the first sign-in of a local calendar day, else "1"

    // "<urlLogin>?HYname=..&HYpwd=..&PCid=..&dayLogon=..".
    QString url() const;
};

// GUI thread. Takes both texts and does the day bookkeeping: on the first
// sign-in of a day it stores days + 1 and today in the setting row ("days",
// "lastlogindate") and in the settings mirror, whatever the request's outcome.
LogonRequest prepareLogon(const QString& name, const QString& password);

// Any thread but the GUI thread: one blocking GET bounded by the site reply
// time-out. The member record of the reply (owned by the caller), or null when
// no reply was read.
Entity_User* requestLogon(const LogonRequest& request);
