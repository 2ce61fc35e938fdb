#include "SkillCatalog.h"

#include "CatalogueOrder.h"
#include "ClaudeSettingsService.h"
#include "Logger.h"
#include "SkillCatalogStore.h"
#include "SkillConfigService.h"

#include <QDir>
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
        if (skipSkillFile && from.filename() == "SKILL.md")
            continue;
        const fs::path to = target / from.filename();
        std::error_code ignored;
        if (it->is_symlink(ignored)) {
            fs::copy_symlink(from, to, ignored);
        } else if (it->is_directory(ignored)) {
            if (fs::create_directory(to, ignored))
                copyFolderContents(from, to, false);
        } else {
            fs::copy_file(from, to, fs::copy_options::none, ignored);
        }
    }
}

std::filesystem::path fileSystemPath(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

QString folderOf(const Project& project)
{
    return QDir::cleanPath(project.directoryPath.toLocalFile());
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

const Skill* SkillCatalog::firstSkillNamed(const QString& name) const
{
    const auto found =
        std::find_if(m_skills.cbegin(), m_skills.cend(), [&](const Skill& skill) { return skill.name == name; });
    return found == m_skills.cend() ? nullptr : &*found;
}

QString SkillCatalog::projectSkillsFolder(const QString& projectDirectory) const
{
    return projectDirectory + QLatin1Char('/') + SkillConfigService::claudeSkillsPaths().first();
}

void SkillCatalog::reloadSkills()
{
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

    QList<Skill> loaded;
    for (const Project& project : m_store.skillProjects()) {
        const QString folder = folderOf(project);
        if (!QFileInfo(folder).isDir())
            continue;
        for (Skill skill : m_skillConfigService.loadProjectSkills(folder)) {
            skill.sourceProjectName = project.name;
            loaded.append(skill);
        }
    }
    loaded += m_skillConfigService.loadUserSkills();
    std::stable_sort(loaded.begin(), loaded.end(), CatalogueOrder::less<Skill>);
    m_skills = loaded;
    emit skillsChanged();

    for (const Skill& skill : m_skills) {
        if (!skill.filePath.isEmpty())
            m_store.watchDirectory(skill.folderPath());
    }

    if (m_store.isCreatingSkill()) {
        const auto created = std::find_if(m_skills.cbegin(), m_skills.cend(),
                                          [&](const Skill& skill) { return !knownNames.contains(skill.name); });
        if (created != m_skills.cend()) {
            const Skill skill = *firstSkillNamed(created->name);
            m_store.endCreationSession();
            m_store.showToast(QStringLiteral("Skill \"%1\" created").arg(skill.name));
            m_store.selectSkill(skill);
            return;
        }
    }

    if (selectedName) {
        const Skill* selected = firstSkillNamed(*selectedName);
        m_store.setSelectedSkillId(selected ? std::optional<QUuid>(selected->id) : std::nullopt);
    }
}

void SkillCatalog::saveSkill(const Skill& skill)
{
    const bool syncToCodex = m_settingsService.hasCodexSyncHook();
    if (const auto error = m_skillConfigService.saveSkill(skill, std::nullopt, syncToCodex)) {
        m_store.showError(QStringLiteral("Failed to save skill: ") + error->message());
        return;
    }
    const auto stored = std::find(m_skills.begin(), m_skills.end(), skill);
    if (stored != m_skills.end()) {
        *stored = skill;
        emit skillsChanged();
    }
}

void SkillCatalog::moveSkill(QUuid fromId, QUuid toId)
{
    const auto indexOf = [this](const QUuid& id) {
        for (int i = 0; i < m_skills.size(); ++i) {
            if (m_skills[i].id == id)
                return i;
        }
        return -1;
    };
    const int from = indexOf(fromId);
    const int to = indexOf(toId);
    if (from < 0 || to < 0 || from == to)
        return;
    const Skill dragged = m_skills.takeAt(from);
    const int target = indexOf(toId);
    m_skills.insert(target < 0 ? m_skills.size() : target, dragged);
    saveSkillSortOrders();
    emit skillsChanged();
}

void SkillCatalog::saveSkillSortOrders()
{
    // Each scope counts from 0 in display order. Only files whose number changes are written: the
    // sidebar calls this on every row a drag crosses, and the files may sit in the user's repositories.
    for (const AgentScope scope : {AgentScope::Project, AgentScope::User}) {
        int next = 0;
        for (Skill& skill : m_skills) {
            if (skill.scope != scope)
                continue;
            const int order = next++;
            if (skill.sortOrder == order)
                continue;
            skill.sortOrder = order;
            // A failed write leaves the order in memory; the next reload shows the files' order.
            (void)m_skillConfigService.saveSkill(skill, std::nullopt, false);
        }
    }
}

void SkillCatalog::createSkill(const QString& name, const QString& description, AgentScope scope,
                               const std::optional<QString>& projectDirectory)
{
    QString skillsFolder;
    switch (scope) {
    case AgentScope::User:
        skillsFolder = SkillConfigService::userClaudeSkillsFolder();
        break;
    case AgentScope::Project:
        if (projectDirectory) {
            skillsFolder = projectSkillsFolder(*projectDirectory);
        } else if (const auto project = m_store.selectedProject()) {
            skillsFolder = projectSkillsFolder(folderOf(*project));
        } else {
            m_store.showError(QStringLiteral("No project directory specified."));
            return;
        }
        break;
    case AgentScope::Cloud:
        return;
    }

    Skill skill;
    skill.name = name;
    skill.description = description;
    skill.scope = scope;
    const bool syncToCodex = m_settingsService.hasCodexSyncHook();
    if (const auto error = m_skillConfigService.createSkillFolder(skill, skillsFolder, syncToCodex)) {
        m_store.showError(QStringLiteral("Failed to create skill: ") + error->message());
        return;
    }
    reloadSkills();
    const Skill* created = firstSkillNamed(name);
    m_store.setSelectedSkillId(created ? std::optional<QUuid>(created->id) : std::nullopt);
    m_store.clearSelectedAgentId();
}

void SkillCatalog::deleteSkill(const Skill& target)
{
    // The caller may hand in an element of the list, which the removal below destroys.
    const Skill skill = target;
    if (!skill.filePath.isEmpty() && !m_skillConfigService.removeSkillFolder(skill))
        logger.warning(QStringLiteral("Did not remove the folder of %1: it is not a skill folder.").arg(skill.filePath));
    m_skills.removeAll(skill);
    emit skillsChanged();
    if (m_store.selectedSkillId() == skill.id)
        m_store.setSelectedSkillId(std::nullopt);
}

void SkillCatalog::duplicateSkill(const Skill& source, const std::optional<QString>& targetFolder)
{
    // The reload below replaces the list that `source` may belong to.
    const Skill skill = source;
    QString folder;
    if (targetFolder) {
        folder = *targetFolder;
    } else if (const auto project = m_store.selectedProject(); project && skill.scope == AgentScope::Project) {
        folder = projectSkillsFolder(folderOf(*project));
    } else {
        folder = SkillConfigService::userClaudeSkillsFolder();
    }

    // The name must be free in the catalogue and in the target folder, which may lie outside the scope.
    const auto isTaken = [&](const QString& candidate) {
        const QFileInfo onDisk(folder + QLatin1Char('/') + candidate);
        return firstSkillNamed(candidate) || onDisk.exists() || onDisk.isSymLink();
    };
    QString name = skill.name + QStringLiteral("-copy");
    for (int suffix = 2; isTaken(name); ++suffix)
        name = skill.name + QStringLiteral("-copy-") + QString::number(suffix);

    Skill copy = skill;
    copy.id = QUuid::createUuid();
    copy.name = name;
    copy.filePath.clear();
    const bool syncToCodex = m_settingsService.hasCodexSyncHook();
    if (const auto error = m_skillConfigService.createSkillFolder(copy, folder, syncToCodex)) {
        m_store.showError(QStringLiteral("Failed to duplicate skill: ") + error->message());
        return;
    }
    if (!skill.filePath.isEmpty()) {
        copyFolderContents(fileSystemPath(skill.folderPath()), fileSystemPath(folder + QLatin1Char('/') + name),
                           true);
    }
    reloadSkills();
    if (const Skill* created = firstSkillNamed(name))
        m_store.selectSkill(*created);
}
