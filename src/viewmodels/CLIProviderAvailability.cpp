/*
 * Keeps the list of command line providers that can be found and signals when it changes. A
 * refresh publishes at once what the resolver finds without the login shell. Providers that need
 * the shell's PATH are looked up on a worker, and the answers are stored in the resolver, from
 * which the list is built again.
 */
#include "CLIProviderAvailability.h"

#include "CLIPathResolver.h"
#include "Settings.h"
#include "SharedSettingKeys.h"

#include <QPair>

#include <iterator>
#include <optional>

namespace {

using LoginShellAnswers = QList<QPair<CLIProviderType, std::optional<QString>>>;

// The published list follows this order, so setProviders can compare lists directly.
constexpr CLIProviderType kProviderOrder[] = {CLIProviderType::Claude, CLIProviderType::Codex};

}  // namespace

CLIProviderAvailability::CLIProviderAvailability(CLIPathResolver& resolver, QObject* parent)
    : QObject(parent), m_resolver(resolver), m_lookups(1, nullptr, BackgroundWorker::Leftover::LeaveIt)
{
    for (const char* key : {SharedSettingKeys::claudeBinaryPath.name, SharedSettingKeys::codexBinaryPath.name})
        Settings::shared().observe(QString::fromLatin1(key), this, [this] { refresh(); });
}

void CLIProviderAvailability::refresh()
{
    // Earlier lookups are dropped before this pass decides anew what is still unknown.
    m_refreshes.dropAll();
    QList<CLIProviderType> unknown;
    setProviders(knownProviders(&unknown));
    m_lookingUp = !unknown.isEmpty();
    if (!m_lookingUp)
        return;

    // Only static lookups run on the worker: the resolver may be gone by the time they end.
    std::shared_future<LoginShellPath::Answer> loginShellPath = m_resolver.loginShellPATH();
    m_lookups.runNewest(this, m_refreshes, [this, unknown, loginShellPath]() -> BackgroundWorker::Finish {
        LoginShellAnswers answers;
        // get() blocks until the login shell's PATH is there, which is why this loop runs on the
        // worker.
        for (const CLIProviderType provider : unknown)
            answers.append({provider, CLIPathResolver::findInLoginShellPATH(provider, loginShellPath.get())});
        return [this, answers] {
            // Answers are stored first, since knownProviders reads them back from the resolver.
            for (const auto& [provider, path] : answers)
                m_resolver.rememberLoginShellAnswer(provider, path);
            // Cleared before the signals, so that a slot calling recheckSoon is not turned away.
            m_lookingUp = false;
            setProviders(knownProviders(nullptr));
            emit lookupFinished();
        };
    });
}

void CLIProviderAvailability::recheckSoon()
{
    // Nothing is posted while a recheck or lookup is pending, or once both providers are found.
    if (m_recheckPosted || m_lookingUp || m_providers.size() == int(std::size(kProviderOrder)))
        return;
    m_recheckPosted = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_recheckPosted = false;
            // A refresh may have started a lookup since this was posted.
            if (!m_lookingUp)
                refresh();
        },
        Qt::QueuedConnection);
}

// `unknown` may be null when the caller does not need the providers still to be asked for.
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
