#pragma once

#include "BackgroundWorker.h"
#include "CLIProviderType.h"

#include <QList>
#include <QObject>

class CLIPathResolver;

// Which agent tools are installed, as the views offer them: claude, then codex. The list is a
// snapshot, so that reading it never waits: refresh() answers at once from what needs no child process
// (the settings paths, remembered paths, the common folders) and looks for the rest in the login
// shell's PATH on a worker thread (which waits for that PATH when it is not in yet), announcing the
// fuller answer when it comes. It refreshes by itself whenever a tool-path setting changes. Lives on
// the GUI thread.
class CLIProviderAvailability : public QObject {
    Q_OBJECT
public:
    // `resolver` must outlive this object; the worker never touches it.
    explicit CLIProviderAvailability(CLIPathResolver& resolver, QObject* parent = nullptr);

    const QList<CLIProviderType>& providers() const { return m_providers; }
    // True while a login-shell lookup of the latest refresh is still running.
    bool isLookingUp() const { return m_lookingUp; }

    void refresh();
    // Looks again on the next turn of the event loop, when a tool is missing from the list, so that one
    // installed into a common folder since shows up the next time a view reads the list. Cheap: a tool
    // the login shell's folders lacked is not looked for there again until a tool-path setting changes.
    void recheckSoon();

signals:
    void providersChanged();
    // The login-shell lookup of the latest refresh has ended (whether or not the list changed).
    void lookupFinished();

private:
    // The providers the resolver knows of now without asking the login shell; those it still has to
    // ask about go to `unknown`.
    QList<CLIProviderType> knownProviders(QList<CLIProviderType>* unknown);
    void setProviders(const QList<CLIProviderType>& providers);

    CLIPathResolver& m_resolver;
    QList<CLIProviderType> m_providers;
    // Only the latest refresh's lookup is taken.
    NewestRequest m_refreshes;
    bool m_lookingUp = false;
    bool m_recheckPosted = false;
    BackgroundWorker m_lookups;
};
