#pragma once

#include "BackgroundWorker.h"
#include "SessionPreset.h"
#include "ShellPreset.h"

#include <QList>
#include <QObject>
#include <QUuid>

#include <functional>

class FileNoticeState;

// The session presets and the shell presets, as their files hold them. Each change writes the whole
// list to its file first; a failed write leaves the list as it was (as the file still holds it) and
// tells the user why through the file notices.
class PresetState : public QObject {
    Q_OBJECT

public:
    explicit PresetState(FileNoticeState& notices, QObject* parent = nullptr);

    const QList<SessionPreset>& sessionPresets() const { return m_sessionPresets; }
    void setSessionPresets(const QList<SessionPreset>& value);
    // In order of last use unless the user reorders them.
    const QList<ShellPreset>& shellPresets() const { return m_shellPresets; }
    void setShellPresets(const QList<ShellPreset>& value);

    // Reads both files into the lists; a file not read in full is told to the user.
    void loadFiles();
    // Takes the shell presets from their file again, as another program may have written it; a file
    // that cannot be read leaves the list as it is.
    void reloadShellPresetsFromFile();
    // Writes an empty shell-preset file where none is, on a worker, so that a first start waits for no
    // disk; `then` runs here once it is done, a failure having been told to the user. The write is
    // finished before the state goes.
    void createShellPresetFileIfMissing(std::function<void()> then);
    // Blocks until the writes asked for so far are done and their results handed back; for tests.
    void finishWrites();

    // Replaces the first preset with the preset's id in place, or adds it at the end.
    void saveSessionPreset(const SessionPreset& preset);
    // Removes every preset with the preset's id.
    void deleteSessionPreset(const SessionPreset& preset);
    // Moves the first preset with `fromId` to just before the first one with `toId`; the same id twice
    // or an unknown one changes and writes nothing.
    void moveSessionPreset(const QUuid& fromId, const QUuid& toId);

    // As the session presets' operations, for the shell presets.
    void saveShellPreset(const ShellPreset& preset);
    void deleteShellPreset(const ShellPreset& preset);
    void moveShellPreset(const QUuid& fromId, const QUuid& toId);
    // Moves the first shell preset with the preset's id to the front and writes the list; nothing when
    // it is not listed or first already.
    void markShellPresetUsed(const ShellPreset& preset);

signals:
    void sessionPresetsChanged();
    void shellPresetsChanged();

private:
    void showSessionPresetsWhenSaved(const QList<SessionPreset>& presets);
    void showShellPresetsWhenSaved(const QList<ShellPreset>& presets);

    FileNoticeState& m_notices;
    QList<SessionPreset> m_sessionPresets;
    QList<ShellPreset> m_shellPresets;
    BackgroundWorker m_writes {1};
};
