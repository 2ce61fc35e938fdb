/*
 * Resolves a function by name, from the running process or else from a library file, and remembers
 * the answer per library and name. Callers must cast the untyped pointer to the function's real
 * signature before calling it.
 */
#include "OptionalLibrary.h"

#include "Logger.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QLibrary>

#include <dlfcn.h>

namespace OptionalLibrary {

namespace {
const Logger kLog(QStringLiteral("OptionalLibrary"));
}  // namespace

QString libraryPath(const QString& library)
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../lib/brindlow/lib") + library
                           + QStringLiteral(".so"));
}

Function function(const QString& library, const char* name)
{
    static QHash<QString, Function> found;
    const QString key = library + QLatin1Char('/') + QLatin1String(name);
    // A remembered nullptr counts as known too, so a failed lookup is neither retried nor logged
    // again.
    if (const auto known = found.constFind(key); known != found.cend())
        return *known;
    auto resolved = reinterpret_cast<Function>(::dlsym(RTLD_DEFAULT, name));
    if (!resolved) {
        // Destroying this object does not unload the library, so the remembered pointer stays
        // usable after the return.
        QLibrary file(libraryPath(library));
        // Bound at once, so that a library that does not fit the program fails here rather than later.
        file.setLoadHints(QLibrary::ResolveAllSymbolsHint);
        resolved = file.load() ? reinterpret_cast<Function>(file.resolve(name)) : nullptr;
        if (!resolved)
            kLog.warning(QStringLiteral("cannot load %1 from %2: %3").arg(QLatin1String(name), file.fileName(), file.errorString()));
    }
    found.insert(key, resolved);
    return resolved;
}

}  // namespace OptionalLibrary
