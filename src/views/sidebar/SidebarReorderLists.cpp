/*
 * Describes to the drag code how rows of the sidebar's lists are put in a new order. Each function
 * joins a data type string, a getter and a setter for the dragged id kept in SidebarState, and a
 * callback that hands the move to the store. The dragged id belongs to the sidebar and the order
 * to the store, so the callbacks reach the sidebar through a QPointer and the store through a
 * plain reference.
 */
#include "SidebarReorderLists.h"

#include "AgentCatalog.h"
#include "AppState.h"
#include "PresetState.h"
#include "ScheduleState.h"
#include "SidebarState.h"
#include "SkillCatalog.h"
#include "Catalogues.h"

#include <QPointer>

// The callbacks run after this function has returned, so each holds its own copy of `field`.
// AppState is captured by reference without a guard and must outlive the returned list and its
// copies.
ItemReorderList SidebarReorderLists::sessionPresets(AppState& state, SidebarState& sidebar)
{
    // The drag can outlive the sidebar (the window closes while it runs).
    const QPointer<SidebarState> field(&sidebar);
    return {QStringLiteral("application/x-brindlow-session-preset-id"),
            [field]() -> std::optional<QUuid> { return field ? field->draggedSessionPresetId() : std::nullopt; },
            [field](const std::optional<QUuid>& id) {
                // Once the sidebar is destroyed the QPointer reads null: the getter then reports
                // no dragged row and this setter does nothing.
                if (field)
                    field->setDraggedSessionPresetId(id);
            },
            [&state](const QUuid& dragged, const QUuid& target) { state.presets().moveSessionPreset(dragged, target); }};
}

ItemReorderList SidebarReorderLists::agents(AppState& state, SidebarState& sidebar)
{
    const QPointer<SidebarState> field(&sidebar);
    return {QStringLiteral("application/x-brindlow-agent-id"),
            [field]() -> std::optional<QUuid> { return field ? field->draggedAgentId() : std::nullopt; },
            [field](const std::optional<QUuid>& id) {
                if (field)
                    field->setDraggedAgentId(id);
            },
            [&state](const QUuid& dragged, const QUuid& target) { state.catalogues().agentCatalog().moveAgent(dragged, target); }};
}

// The dragged id has a field apart from the session presets' one, though state.presets() moves
// both kinds. Mixing up the two accessors would still compile, since both carry an optional QUuid.
ItemReorderList SidebarReorderLists::shellPresets(AppState& state, SidebarState& sidebar)
{
    const QPointer<SidebarState> field(&sidebar);
    return {QStringLiteral("application/x-brindlow-shell-preset-id"),
            [field]() -> std::optional<QUuid> { return field ? field->draggedPresetId() : std::nullopt; },
            [field](const std::optional<QUuid>& id) {
                if (field)
                    field->setDraggedPresetId(id);
            },
            [&state](const QUuid& dragged, const QUuid& target) { state.presets().moveShellPreset(dragged, target); }};
}

ItemReorderList SidebarReorderLists::skills(AppState& state, SidebarState& sidebar)
{
    const QPointer<SidebarState> field(&sidebar);
    return {QStringLiteral("application/x-brindlow-skill-id"),
            [field]() -> std::optional<QUuid> { return field ? field->draggedSkillId() : std::nullopt; },
            [field](const std::optional<QUuid>& id) {
                if (field)
                    field->setDraggedSkillId(id);
            },
            [&state](const QUuid& dragged, const QUuid& target) { state.catalogues().skillCatalog().moveSkill(dragged, target); }};
}

// The move callback takes the dragged id first and the target second; both are QUuid, so the
// compiler would not notice a swap.
ItemReorderList SidebarReorderLists::schedules(AppState& state, SidebarState& sidebar)
{
    const QPointer<SidebarState> field(&sidebar);
    return {QStringLiteral("application/x-brindlow-schedule-id"),
            [field]() -> std::optional<QUuid> { return field ? field->draggedScheduleId() : std::nullopt; },
            [field](const std::optional<QUuid>& id) {
                if (field)
                    field->setDraggedScheduleId(id);
            },
            [&state](const QUuid& dragged, const QUuid& target) { state.schedules().moveSchedule(dragged, target); }};
}
