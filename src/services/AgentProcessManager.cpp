#include "AgentProcessManager.h"

#include "AppearanceSettings.h"
#include "TerminalTheme.h"

namespace {

TerminalPalette paletteOf(const std::array<quint32, 16>& colors)
{
    TerminalPalette palette;
    for (std::size_t index = 0; index < colors.size(); ++index)
        palette[index] = TerminalColor::fromRgb(colors[index]);
    return palette;
}

}  // namespace

AgentProcessManager::AgentProcessManager(QObject* parent) : QObject(parent) {}

AgentProcessManager::~AgentProcessManager()
{
    for (const TerminalEntry& entry : qAsConst(m_terminalViews))
        delete entry.lifetime.data();
}

AgentProcessStatus AgentProcessManager::status(const QUuid& sessionId) const
{
    const AgentProcess* record = m_processes.value(sessionId);
    return record ? record->status() : AgentProcessStatus::stopped();
}

void AgentProcessManager::registerProcess(const QUuid& sessionId, AgentProcess* process)
{
    AgentProcess* previous = m_processes.value(sessionId);
    if (previous == process)
        return;
    process->setParent(this);
    m_processes.insert(sessionId, process);
    if (previous)
        previous->deleteLater();
    emit processesChanged();
}

SessionTerminal* AgentProcessManager::terminalView(const QUuid& sessionId) const
{
    const auto entry = m_terminalViews.constFind(sessionId);
    return entry != m_terminalViews.cend() && entry->lifetime ? entry->terminal : nullptr;
}

QList<QUuid> AgentProcessManager::terminalViewSessionIds() const
{
    QList<QUuid> sessionIds;
    for (auto entry = m_terminalViews.cbegin(); entry != m_terminalViews.cend(); ++entry) {
        if (entry->lifetime)
            sessionIds << entry.key();
    }
    return sessionIds;
}

void AgentProcessManager::setTerminalView(const QUuid& sessionId, SessionTerminal* terminal)
{
    const TerminalEntry previous = m_terminalViews.value(sessionId);
    if (previous.terminal == terminal && previous.lifetime)
        return;
    m_terminalViews.insert(sessionId, {terminal, terminal->lifetimeObject()});
    if (previous.lifetime)
        previous.lifetime->deleteLater();
    emit terminalViewsChanged();
}

void AgentProcessManager::setViewingSessionIds(const QSet<QUuid>& sessionIds)
{
    if (sessionIds == m_viewingSessionIds)
        return;
    m_viewingSessionIds = sessionIds;
    emit viewingSessionIdsChanged();
}

const TerminalPalette& AgentProcessManager::claudeAnsiPalette()
{
    static const TerminalPalette palette = paletteOf({
        0x3B3226, 0xAF3029, 0x66800B, 0xAD8301, 0x205EA6, 0xA02F6F, 0x24837B, 0x6B5D4A,
        0x645542, 0xD14D41, 0x879A39, 0xBE9000, 0x4385BE, 0xCE5D97, 0x3AA99F, 0x3B3226,
    });
    return palette;
}

const TerminalPalette& AgentProcessManager::defaultAnsiPalette()
{
    static const TerminalPalette palette = paletteOf({
        0x000000, 0xCD0000, 0x00CD00, 0xCDCD00, 0x0000EE, 0xCD00CD, 0x00CDCD, 0xE5E5E5,
        0x7F7F7F, 0xFF0000, 0x00FF00, 0xFFFF00, 0x5C5CFF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
    });
    return palette;
}

const TerminalPalette& AgentProcessManager::currentAnsiPalette()
{
    return AppearanceSettings::isClaudeTheme() ? claudeAnsiPalette() : defaultAnsiPalette();
}

void AgentProcessManager::updateTheme()
{
    const TerminalTheme theme = TerminalTheme::current();
    const TerminalPalette& palette = currentAnsiPalette();
    for (const TerminalEntry& entry : qAsConst(m_terminalViews)) {
        if (entry.lifetime)
            entry.terminal->setColors(theme, palette);
    }
}
