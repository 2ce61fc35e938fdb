/*
 * Keeps the in-memory skill list in step with the skill folders on disk and carries out the
 * operations on it. A reload has two halves: read() gathers skills without touching any member,
 * and apply() swaps them in and carries the selection, the working copy and a running creation
 * over to the new list through the store. Creating and duplicating write to disk and then reload,
 * so the entry they select comes from the files; saving, moving and deleting change the list in
 * place. The lookups return pointers into m_skills, which hold only until that list next changes.
 */
#include "SkillCatalog.h"

#include "CatalogList.h"
#include "ClaudeSettingsService.h"
#include "Logger.h"
#include "SkillCatalogStore.h"
#include "SkillConfigService.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <filesystem>

namespace {

const Logger logger(QStringLiteral("SkillCatalog"));

// Copies the folder's entries below `target`, links as links; a failed entry is skipped.
void copyFolderContents(const std::filesystem::path& source, const std::filesystem::path& target,
                        bool skipSkillFile)
{
    namespace fs = std::filesystem;
    std::error_code error;
    for (fs::directory_iterator it(source, error), end; !error && it != end; it.increment(error)) {
        const fs::path& from = it->path();
        // The exception covers the top level only: the recursion passes false, so a SKILL.md
        // inside a subfolder is copied.
        if (skipSkillFile && from.filename() == "SKILL.md")
            continue;
        const fs::path to = target / from.filename();
        // Kept apart from `error`, which ends the loop, so that one entry that fails does not stop
        // the rest.
        std::error_code ignored;
        // Links must be tested first: is_directory() follows them, so a link to a folder would be
        // walked and copied as a real folder, without end if it pointed back to a parent.
        if (it->is_symlink(ignored)) {
            fs::copy_symlink(from, to, ignored);
        } else if (it->is_directory(ignored)) {
            // False also when the folder already exists, whose contents are then left alone rather
            // than merged.
            if (fs::create_directory(to, ignored))
                copyFolderContents(from, to, false);
        } else {
            fs::copy_file(from, to, fs::copy_options::none, ignored);
        }
    }
}

std::filesystem::path fileSystemPath(const QString& path)
{
    // encodeName() gives the bytes Qt itself uses for file names, so both libraries name the same
    // file for non-ASCII paths.
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

}  // namespace

SkillCatalog::SkillCatalog(SkillCatalogStore& store, const SkillConfigService& skillConfigService,
                           const ClaudeSettingsService& settingsService, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_skillConfigService(skillConfigService)
    , m_settingsService(settingsService)
{
}

// When several skills share a name, the earliest in list order wins; null when there is none.
const Skill* SkillCatalog::firstSkillNamed(const QString& name) const
{
    const auto found =
        std::find_if(m_skills.cbegin(), m_skills.cend(), [&](const Skill& skill) { return skill.name == name; });
    return found == m_skills.cend() ? nullptr : &*found;
}

const Skill* SkillCatalog::skillWithId(const QUuid& id) const
{
    const auto found = std::find_if(m_skills.cbegin(), m_skills.cend(), [&](const Skill& skill) { return skill.id == id; });
    return found == m_skills.cend() ? nullptr : &*found;
}

// The path tells apart skills that share a name, such as a project's and the user's, where a
// lookup by name could move unsaved edits onto the wrong one.
const Skill* SkillCatalog::sameSkill(const Skill& before) const
{
    if (before.filePath.isEmpty())
        return firstSkillNamed(before.name);
    const auto found = std::find_if(m_skills.cbegin(), m_skills.cend(),
                                    [&](const Skill& skill) { return skill.filePath == before.filePath; });
    return found == m_skills.cend() ? nullptr : &*found;
}

QString SkillCatalog::skillsFolder(const QString& rootFolder)
{
    return rootFolder + QLatin1Char('/') + SkillConfigService::claudeSkillsPaths().first();
}

Result<void> SkillCatalog::createSkillFolder(const Skill& skill, const QString& skillsFolder, const QString& failure)
{
    const bool syncToCodex = m_settingsService.hasCodexSyncHook();
    // Despite its name, `error` holds the outcome of the write. The message is already shown here,
    // so callers only have to stop.
    if (const auto error = m_skillConfigService.createSkillFolder(skill, skillsFolder, syncToCodex); !error.ok()) {
        const QString message = failure + error.reason().message();
        m_store.showError(message);
        return Failure(message);
    }
    return {};
}

QList<Project> SkillCatalog::scope() const
{
    return m_store.skillProjects();
}

QList<Skill> SkillCatalog::read(const SkillConfigService& skillConfigService, const QList<Project>& projects)
{
    QList<Skill> loaded;
    for (const Project& project : projects) {
        const QString folder = project.folderPath();
        if (!QFileInfo(folder).isDir())
            continue;
        // Taken by value because the project's name is stamped on it; the user's skills below get
        // no such name.
        for (Skill skill : skillConfigService.loadProjectSkills(folder)) {
            skill.sourceProjectName = project.name;
            loaded.append(skill);
        }
    }
    loaded += skillConfigService.loadUserSkills();
    return loaded;
}

// Reads on the calling thread and returns with the new list in place, which createSkill() and
// duplicateSkill() rely on when they look up their result.
void SkillCatalog::reloadSkills()
{
    apply(read(m_skillConfigService, scope()));
}

void SkillCatalog::apply(const QList<Skill>& read)
{
    ++m_reloadCount;
    // The selected id is turned into a name while the old list can still resolve it. It stays
    // empty when nothing is selected or the id is not listed, and the selection is then left
    // untouched.
    std::optional<QString> selectedName;
    if (const auto selectedId = m_store.selectedSkillId()) {
        for (const Skill& skill : m_skills) {
            if (skill.id == *selectedId) {
                selectedName = skill.name;
                break;
            }
        }
    }
    QSet<QString> knownNames;
    for (const Skill& skill : m_skills)
        knownNames.insert(skill.name);

    // The working copy keeps the id of the list it was taken from: every reload makes new ids, so the
    // copy is moved onto its reloaded skill, keeping unsaved edits, or else nothing would count as
    // changed and the next edits would be dropped without a word.
    const std::optional<Skill> editing = m_store.editingSkill();
    const Skill* editedBefore = editing ? skillWithId(editing->id) : nullptr;
    // Copied out of the list, because replacing m_skills below would leave `editedBefore`
    // dangling.
    const std::optional<Skill> edited = editedBefore ? std::optional<Skill>(*editedBefore) : std::nullopt;
    const bool editingHadChanges = edited && !edited->contentEquals(*editing);

    QList<Skill> loaded = read;
    CatalogList::sortForDisplay(loaded);
    m_skills = loaded;
    if (edited) {
        // When the skill is no longer listed, the working copy stays as it was, under its old id.
        if (const Skill* reloaded = sameSkill(*edited)) {
            Skill copy = editingHadChanges ? *editing : *reloaded;
            copy.id = reloaded->id;
            m_store.setEditingSkill(copy);
            // With A listed before, B in the working copy and C now on disk, the copy stays B and
            // the store is told. If the disk still holds A, B is kept silently; without edits the
            // copy simply becomes C.
            if (editingHadChanges && !reloaded->contentEquals(*edited))
                m_store.reportEditedSkillChangedOnDisk();
        }
    }
    // Comes after the working copy has its new id, so slots called directly see list and copy
    // agree; the selection moves to its new id only further down.
    emit skillsChanged();

    for (const Skill& skill : m_skills) {
        if (!skill.filePath.isEmpty())
            m_store.watchDirectory(skill.folderPath());
    }

    if (m_store.isCreatingSkill()) {
        // A name missing from the old list marks the created skill: with a and b known, a reload
        // giving a, b and c picks c. If no name is new, the session keeps running.
        const auto created = std::find_if(m_skills.cbegin(), m_skills.cend(),
                                          [&](const Skill& skill) { return !knownNames.contains(skill.name); });
        if (created != m_skills.cend()) {
            // Held by value, so it stays valid even if one of the store calls below replaces the
            // list.
            const Skill skill = *firstSkillNamed(created->name);
            m_store.endCreationSession();
            m_store.showToast(QStringLiteral("Skill \"%1\" created").arg(skill.name));
            m_store.selectSkill(skill);
            // Going on would put the earlier selection back over the skill just selected.
            return;
        }
    }

    if (selectedName) {
        const Skill* selected = firstSkillNamed(*selectedName);
        m_store.setSelectedSkillId(selected ? std::optional<QUuid>(selected->id) : std::nullopt);
    }
}

Result<void> SkillCatalog::saveSkill(const Skill& skill)
{
    const bool syncToCodex = m_settingsService.hasCodexSyncHook();
    // The list changes only after a successful write, so a failed save leaves it as it was.
    if (const auto error = m_skillConfigService.saveSkill(skill, std::nullopt, syncToCodex); !error.ok()) {
        const QString message = QStringLiteral("Failed to save skill: ") + error.reason().message();
        m_store.showError(message);
        return Failure(message);
    }
    const auto stored = std::find(m_skills.begin(), m_skills.end(), skill);
    // The entry is replaced where it stands, without sorting again. A skill not found in the list
    // is still written, but nothing is added or announced.
    if (stored != m_skills.end()) {
        *stored = skill;
        emit skillsChanged();
    }
    return {};
}

void SkillCatalog::moveSkill(QUuid fromId, QUuid toId)
{
    if (!CatalogList::moveBefore(m_skills, fromId, toId))
        return;
    saveSkillSortOrders();
    emit skillsChanged();
}

// Calls the service directly: this class's saveSkill() would emit skillsChanged() and could show
// an error for each file written.
void SkillCatalog::saveSkillSortOrders()
{
    // Only files whose number changes are written: the sidebar calls this on every row a drag crosses,
    // and the files may sit in the user's repositories.
    CatalogList::renumberEachScope(m_skills, [this](const Skill& skill) {
        // A failed write leaves the order in memory; the next reload shows the files' order.
        (void)m_skillConfigService.saveSkill(skill, std::nullopt, false);
    });
}

void SkillCatalog::createSkill(const QString& name, const QString& description, AgentScope scope,
                               const std::optional<QString>& projectDirectory)
{
    if (scope == AgentScope::Cloud)
        return;
    const std::optional<QString> root = CatalogList::newItemRoot(scope, projectDirectory, m_store.selectedProject());
    if (!root) {
        m_store.showError(QStringLiteral("No project directory specified."));
        return;
    }

    Skill skill;
    skill.name = name;
    skill.description = description;
    skill.scope = scope;
    if (!createSkillFolder(skill, skillsFolder(*root), QStringLiteral("Failed to create skill: ")).ok())
        return;
    // The listed skill gets its id from the load, so it has to be looked up by name after the
    // reload; if the reload does not list it, the selection is cleared.
    reloadSkills();
    const Skill* created = firstSkillNamed(name);
    m_store.setSelectedSkillId(created ? std::optional<QUuid>(created->id) : std::nullopt);
    m_store.clearSelectedAgentId();
}

void SkillCatalog::deleteSkill(const Skill& target)
{
    // The caller may hand in an element of the list, which the removal below destroys.
    const Skill skill = target;
    if (!skill.filePath.isEmpty()) {
        // A failed removal is logged, not shown. The entry leaves the list either way, and a later
        // reload lists whatever is still on disk.
        if (const auto removed = m_skillConfigService.removeSkillFolder(skill); !removed.ok())
            logger.warning(removed.error());
    }
    m_skills.removeAll(skill);
    emit skillsChanged();
    if (m_store.selectedSkillId() == skill.id)
        m_store.setSelectedSkillId(std::nullopt);
}

void SkillCatalog::duplicateSkill(const Skill& source, const std::optional<QString>& targetFolder)
{
    // The reload below replaces the list that `source` may belong to.
    const Skill skill = source;
    const QString folder = CatalogList::copyFolder(targetFolder, skill.scope, m_store.selectedProject(), skillsFolder);

    // The name must be free in the catalogue and in the target folder, which may lie outside the scope.
    const auto isTaken = [&](const QString& candidate) {
        // exists() follows links and is false for a dangling one, so isSymLink() is needed to
        // count that name as taken.
        const QFileInfo onDisk(folder + QLatin1Char('/') + candidate);
        return firstSkillNamed(candidate) || onDisk.exists() || onDisk.isSymLink();
    };
    const QString name = CatalogList::freeCopyName(skill.name, isTaken);

    Skill copy = skill;
    copy.id = QUuid::createUuid();
    copy.name = name;
    // The path still names the source's file, which the copy must not claim as its own.
    copy.filePath.clear();
    if (!createSkillFolder(copy, folder, QStringLiteral("Failed to duplicate skill: ")).ok())
        return;
    if (!skill.filePath.isEmpty()) {
        // The target folder must exist by now, since copyFolderContents() creates only the
        // subfolders. SKILL.md is left out because the copy differs from the source in name.
        copyFolderContents(fileSystemPath(skill.folderPath()), fileSystemPath(folder + QLatin1Char('/') + name),
                           true);
    }
    reloadSkills();
    // Finds nothing when the target folder lies outside the scope; the copy is then on disk and
    // the selection stays.
    if (const Skill* created = firstSkillNamed(name))
        m_store.selectSkill(*created);
}
