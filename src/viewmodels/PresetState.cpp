/*
 * Keeps the session and shell preset lists in memory in step with their files. A change builds an
 * altered copy of the current list with a template helper, hands it to the matching save function,
 * and the copy becomes the shown list after the file has taken it. Loading runs the other way,
 * from file to list, without writing back. Creating a missing shell file goes through the
 * background worker, while the other reads and writes are called directly and finish before the
 * method returns.
 */
#include "PresetState.h"

#include "CatalogList.h"
#include "FileNoticeState.h"
#include "SessionPresetService.h"
#include "ShellPresetService.h"
#include "StoreField.h"

#include <algorithm>

namespace {

// The presets that loaded; none when the file failed.
template <typename Preset>
QList<Preset> presetsOf(const Result<LoadedPresets<Preset>>& loaded)
{
    return loaded.ok() ? loaded.value().presets : QList<Preset>();
}

// What the user is told of a load: why the file failed, or which presets were left out.
template <typename Preset>
QString problemOf(const Result<LoadedPresets<Preset>>& loaded)
{
    return loaded.ok() ? loaded.value().leftOutNotice.value_or(QString()) : loaded.error();
}

// Gives the position of the first match, or -1 when the id is not listed, so callers must check
// the sign before they index.
template <typename Preset>
int indexOfPreset(const QList<Preset>& presets, const QUuid& id)
{
    const auto found =
        std::find_if(presets.begin(), presets.end(), [&id](const Preset& preset) { return preset.id == id; });
    // The iterator distance is the row: a match on the third preset gives 2.
    return found == presets.end() ? -1 : int(found - presets.begin());
}

// The list with the preset in place of the first one with its id, or added at the end.
template <typename Preset>
QList<Preset> withPresetSaved(QList<Preset> presets, const Preset& preset)
{
    // The list came in by value, so the caller's own list stays untouched whichever branch runs.
    const int index = indexOfPreset(presets, preset.id);
    if (index < 0)
        presets.append(preset);
    else
        presets[index] = preset;
    return presets;
}

template <typename Preset>
QList<Preset> withoutPreset(QList<Preset> presets, const QUuid& id)
{
    // remove_if moves the kept presets forward in their order and erase cuts the leftover tail: A,
    // B, A, C without A becomes B, C. An unknown id leaves the list equal to what came in.
    presets.erase(std::remove_if(presets.begin(), presets.end(),
                                 [&id](const Preset& candidate) { return candidate.id == id; }),
                  presets.end());
    return presets;
}

}  // namespace

// The notices are held by reference, so they must outlive this object.
PresetState::PresetState(FileNoticeState& notices, QObject* parent) : QObject(parent), m_notices(notices) {}

void PresetState::setSessionPresets(const QList<SessionPreset>& value)
{
    StoreField::assignIfChanged(*this, m_sessionPresets, value, &PresetState::sessionPresetsChanged);
}

void PresetState::setShellPresets(const QList<ShellPreset>& value)
{
    StoreField::assignIfChanged(*this, m_shellPresets, value, &PresetState::shellPresetsChanged);
}

void PresetState::loadFiles()
{
    // The two files are loaded independently, so a failed shell file does not keep the session
    // presets from loading. A failed load replaces the list with an empty one, unlike
    // reloadShellPresetsFromFile, which keeps it.
    const Result<LoadedPresets<ShellPreset>> shell = ShellPresetService().loadPresets();
    setShellPresets(presetsOf(shell));
    m_notices.tell(problemOf(shell));
    const Result<LoadedPresets<SessionPreset>> session = SessionPresetService().loadPresets();
    setSessionPresets(presetsOf(session));
    m_notices.tell(problemOf(session));
}

void PresetState::reloadShellPresetsFromFile()
{
    // A file that reads well but holds no presets still replaces the list, with an empty one.
    if (const auto presets = ShellPresetService().readPresets())
        setShellPresets(*presets);
}

void PresetState::createShellPresetFileIfMissing(std::function<void()> then)
{
    // The outer function is the worker's part and uses no member. The failure is carried by value
    // into the returned function, which is where the notices and the callback are touched.
    m_writes.runFor(this, [this, then = std::move(then)]() -> BackgroundWorker::Finish {
        const std::optional<QString> failure = ShellPresetService().createFileIfMissing().failure();
        return [this, failure, then] {
            if (failure)
                m_notices.tell(*failure);
            // The callback runs after a failure too, and may be left empty; calling an empty
            // std::function would throw.
            if (then)
                then();
        };
    });
}

void PresetState::finishWrites()
{
    m_writes.finishAll();
}

void PresetState::showSessionPresetsWhenSaved(const QList<SessionPreset>& presets)
{
    // The write comes before the list is set, so returning here leaves both the list and its
    // change signal alone.
    if (const std::optional<QString> failure = SessionPresetService().savePresets(presets).failure()) {
        m_notices.tell(*failure);
        return;
    }
    setSessionPresets(presets);
}

void PresetState::showShellPresetsWhenSaved(const QList<ShellPreset>& presets)
{
    if (const std::optional<QString> failure = ShellPresetService().savePresets(presets).failure()) {
        m_notices.tell(*failure);
        return;
    }
    setShellPresets(presets);
}

void PresetState::saveSessionPreset(const SessionPreset& preset)
{
    // The helper works on a copy of the member, which keeps the old list intact should the write
    // fail.
    showSessionPresetsWhenSaved(withPresetSaved(m_sessionPresets, preset));
}

void PresetState::deleteSessionPreset(const SessionPreset& preset)
{
    showSessionPresetsWhenSaved(withoutPreset(m_sessionPresets, preset.id));
}

void PresetState::moveSessionPreset(const QUuid& fromId, const QUuid& toId)
{
    // The move edits its argument, so it is given a copy; when nothing moved, the file is not
    // written.
    QList<SessionPreset> presets = m_sessionPresets;
    if (CatalogList::moveBefore(presets, fromId, toId))
        showSessionPresetsWhenSaved(presets);
}

void PresetState::saveShellPreset(const ShellPreset& preset)
{
    showShellPresetsWhenSaved(withPresetSaved(m_shellPresets, preset));
}

void PresetState::deleteShellPreset(const ShellPreset& preset)
{
    showShellPresetsWhenSaved(withoutPreset(m_shellPresets, preset.id));
}

void PresetState::moveShellPreset(const QUuid& fromId, const QUuid& toId)
{
    QList<ShellPreset> presets = m_shellPresets;
    if (CatalogList::moveBefore(presets, fromId, toId))
        showShellPresetsWhenSaved(presets);
}

void PresetState::markShellPresetUsed(const ShellPreset& preset)
{
    const int index = indexOfPreset(m_shellPresets, preset.id);
    // Covers both -1, not listed, and 0, already first, so using the same preset repeatedly costs
    // no write.
    if (index <= 0)
        return;
    QList<ShellPreset> presets = m_shellPresets;
    // The presets ahead of it shift back by one: with A, B, C and index 2 the result is C, A, B.
    presets.move(index, 0);
    showShellPresetsWhenSaved(presets);
}
