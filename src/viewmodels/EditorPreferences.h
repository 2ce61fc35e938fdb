#pragma once

#include "BackgroundWorker.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// How the user wants files edited. Read from the settings when built and written back on every
// assignment, also of the value already held; a change is announced only when the value differs.
// Owned by the store; lives on the GUI thread.
class EditorPreferences : public QObject {
    Q_OBJECT

public:
    // One installed application that files can be opened in.
    struct EditorOption {
        QString id;  // its desktop-file id
        QString name;
        bool operator==(const EditorOption& other) const { return id == other.id && name == other.name; }
    };

    explicit EditorPreferences(QObject* parent = nullptr);

    // The desktop-file id of the external editor to open files in (for example "code.desktop").
    const std::optional<QString>& preferredEditorBundleId() const { return m_preferredEditorBundleId; }
    void setPreferredEditorBundleId(const std::optional<QString>& value);
    bool showLineNumbers() const { return m_showLineNumbers; }
    void setShowLineNumbers(bool value);
    bool wordWrap() const { return m_wordWrap; }
    void setWordWrap(bool value);

    // The name of the preferred editor to show ("Default" without one).
    QString preferredEditorName() const;
    // The well-known editors that are installed, in a fixed order; read afresh on every call.
    QList<EditorOption> availableEditors() const;
    // Every installed application the user could choose, listed off the GUI thread; `done` runs on
    // the GUI thread afterwards, unless `context` is gone by then.
    void listInstalledApplications(QObject* context, std::function<void(const QList<EditorOption>&)> done);
    // Opens the file in the preferred editor when it is installed, else in the desktop's default
    // application. A file the default opener could run (a desktop entry, an executable) is never handed
    // to it: false, and the caller shows the file in the file manager instead. True otherwise.
    bool openInExternalEditor(const QString& filePath) const;
    // Opens the file in the desktop's default application, unless that could run it (see above): false.
    bool openInDefaultApp(const QString& filePath) const;

signals:
    void preferredEditorBundleIdChanged();
    void showLineNumbersChanged();
    void wordWrapChanged();

private:
    std::optional<QString> m_preferredEditorBundleId;
    bool m_showLineNumbers;
    bool m_wordWrap;
    BackgroundWorker m_applicationLists;
};
