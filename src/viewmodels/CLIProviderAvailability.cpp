#include "CLIProviderAvailability.h"

#include "CLIPathResolver.h"
#include "Settings.h"
#include "SharedSettingKeys.h"

#include <QFutureWatcher>
#include <QPair>
#include <QtConcurrent>

#include <iterator>
#include <optional>

namespace {

using LoginShellAnswers = QList<QPair<CLIProviderType, std::optional<QString>>>;

constexpr CLIProviderType kProviderOrder[] = {CLIProviderType::Claude, CLIProviderType::Codex};

}  // namespace

CLIProviderAvailability::CLIProviderAvailability(CLIPathResolver& resolver, QObject* parent)
    : QObject(parent), m_resolver(resolver)
{
    for (const char* key : {SharedSettingKeys::claudeBinaryPath.name, SharedSettingKeys::codexBinaryPath.name})
        Settings::shared().observe(QString::fromLatin1(key), this, [this] { refresh(); });
}

void CLIProviderAvailability::refresh()
{
    const quint64 generation = ++m_generation;
    QList<CLIProviderType> unknown;
    setProviders(knownProviders(&unknown));
    m_lookingUp = !unknown.isEmpty();
    if (!m_lookingUp)
        return;

    // Only static lookups run on the worker: the resolver may be gone by the time they end.
    std::shared_future<LoginShellPath::Answer> loginShellPath = m_resolver.loginShellPATH();
    auto* watcher = new QFutureWatcher<LoginShellAnswers>(this);
    connect(watcher, &QFutureWatcher<LoginShellAnswers>::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        if (generation != m_generation)
            return;
        for (const auto& [provider, path] : watcher->result())
            m_resolver.rememberLoginShellAnswer(provider, path);
        m_lookingUp = false;
        setProviders(knownProviders(nullptr));
        emit lookupFinished();
    });
    watcher->setFuture(QtConcurrent::run([unknown, loginShellPath] {
        LoginShellAnswers answers;
        for (const CLIProviderType provider : unknown)
            answers.append({provider, CLIPathResolver::findInLoginShellPATH(provider, loginShellPath.get())});
        return answers;
    }));
}

void CLIProviderAvailability::recheckSoon()
{
    if (m_recheckPosted || m_lookingUp || m_providers.size() == int(std::size(kProviderOrder)))
        return;
    m_recheckPosted = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_recheckPosted = false;
            if (!m_lookingUp)
                refresh();
        },
        Qt::QueuedConnection);
}

QList<CLIProviderType> CLIProviderAvailability::knownProviders(QList<CLIProviderType>* unknown)
{
    QList<CLIProviderType> found;
    for (const CLIProviderType provider : kProviderOrder) {
        const CLIPathResolver::QuickLookup lookup = m_resolver.lookUpWithoutLoginShell(provider);
        if (lookup.path)
            found.append(provider);
        else if (lookup.askLoginShell && unknown)
            unknown->append(provider);
    }
    return found;
}

void CLIProviderAvailability::setProviders(const QList<CLIProviderType>& providers)
{
    if (providers == m_providers)
        return;
    m_providers = providers;
    emit providersChanged();
}
