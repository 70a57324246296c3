// The entry-name check of the program archive: every name an archive declares
// is checked before anything is written. The input is one name, read as the
// archive library hands names over (UTF-8 and, for old archives, Latin-1).
// A name the check lets through must stay inside the installation folder.

#include "archiveunpacker.h"
#include "fuzzsupport.h"

#include <QDir>

#include <cstdlib>

namespace
{

void check(const QString& name)
{
    if (!isSafeEntryName(name))
        return;
    const QString root = QStringLiteral("/plumo-root");
    QString relative = name;
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString target = QDir::cleanPath(root + QLatin1Char('/') + relative);
    if (target != root && !target.startsWith(root + QLatin1Char('/')))
        abort(); // a name the check accepts leaves the installation folder
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input = fuzzInput(data, size);
    check(QString::fromUtf8(input));
    check(QString::fromLatin1(input));
    return 0;
}
