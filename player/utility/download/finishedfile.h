#pragma once

// Where a finished download goes: its temporary file (in the cache folder) is
// moved to the final name in the download folder.
//
// - The move never replaces a different file: when the name is taken by a file
//   with other bytes, the first free name "<name> (1).<ext>", "(2)", ... is
//   used. A file with the very same bytes is the same song downloaded again:
//   it keeps its name and the temporary file goes.
// - A download folder on another file system (another disk) is reached by a
//   copy into a hidden file beside the final name, which is then renamed into
//   place, and the temporary file is removed: no half file ever carries the
//   final name.
// - A name longer than the folder's file system takes is shortened in its name
//   part, whole characters at a time, keeping its extension.

#include <QString>

#include <functional>

namespace FinishedFile
{

// The longest file name, in bytes of its encoded form, that `folder` takes
// (at most 255).
int maxNameBytes(const QString& folder);

// `name` with its name part shortened so that its encoded form fits
// `maxBytes`; the extension stays. A name that fits is returned as it is.
QString fitName(const QString& name, int maxBytes);

// The n-th free-name candidate of `name`: "<name part> (n).<ext>", fitted
// to `maxBytes`.
QString numberedName(const QString& name, int n, int maxBytes);

// Moves `temporary` to `wanted`, or to the free name beside it that the rules
// above give. `placed` receives the path the file has now. False when the
// file could not be moved; `temporary` then still holds its bytes.
bool place(const QString& temporary, const QString& wanted, QString* placed);

// The rename step: renames `from` to `to` unless `to` exists; 0 or the errno
// (EEXIST, EXDEV, ...). Tests replace it to see a rename fail as it does
// between file systems.
extern std::function<int(const QString& from, const QString& to)> renameNoReplace;
// The rename step the program uses.
int systemRenameNoReplace(const QString& from, const QString& to);

} // namespace FinishedFile
