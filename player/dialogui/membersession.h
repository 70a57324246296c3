#pragma once

// What signing in, registering and signing out change in the member record, the
// settings mirror and the store. GUI thread only.
//
// The password reaches the disk only enciphered, and only when the member asked
// for it to be kept ("保存密码，下次自动登录"); otherwise the name is remembered
// without it.

#include <QString>

class Entity_User;

// A sign-in that the site accepted: the reply becomes the member record; the
// mirror holds the name and password (in memory) and autologin = rememberPassword;
// the account is remembered (with its password only when rememberPassword) and
// the setting row gets name, password (enciphered, or empty) and autologin.
void storeSignedInMember(const Entity_User& reply, bool rememberPassword);

// A registration that the site accepted, with the name and password as typed:
// the reply (with those two) becomes the member record, and the account is kept
// with automatic sign-in, as after a sign-in with the password remembered.
void storeRegisteredMember(const Entity_User& reply, const QString& name, const QString& password);

// An explicit sign-out of `name` (the mirror's name when empty): the member
// record's texts and the mirror's name and password become empty; automatic
// sign-in is turned off and the setting row's password is forgotten (its name
// stays). The remembered account is left as it was.
void forgetSignedInMember(const QString& name);
