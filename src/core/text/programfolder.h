#pragma once

#include <QString>

namespace dw {

// The root of every data path: DAYWEAVE_HOME when set, otherwise the running program's folder.
// Always ends in '/'.
QString programFolder();

// Tests and tools point the program at another folder; an empty text goes back to the default.
void setProgramFolder(const QString &folder);

// Joins the program folder with a relative path as files store it ("\users\kim\backup\" or
// "users/kim/profile.dwd"): backslashes become '/', leading separators are dropped.
QString programPath(const QString &storedRelative);

// users/<user>/<relative> under the program folder. The user name is used as stored; it was checked
// (isValidUserName) when the user was created.
QString userPath(const QString &user, const QString &relative = QString());

// A user name may become a folder name only when it is not empty, holds no '/', '\' or control
// character, is not "." or "..", and can be stored in CP949.
bool isValidUserName(const QString &name);

} // namespace dw
