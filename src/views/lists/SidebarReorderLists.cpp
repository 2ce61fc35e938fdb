/*
 * Builds the ItemReorderList behind each reorderable sidebar list from four parts: a MIME type
 * string, a getter and a setter for the id being dragged, and a move call. The getter and setter
 * work on a field of SidebarState, so the drag's state lives there, while the move goes straight
 * to the object that takes the new order. The builders share one shape and differ in the MIME
 * type, the field and the move method, and those three must be kept matched.
 */
#include "lists/SidebarReorderLists.h"

#include "PresetState.h"
#include "ScheduleActions.h"
#include "lists/SidebarState.h"
#include "Catalogues.h"

#include <QPointer>

ItemReorderList SidebarReorderLists::sessionPresets(PresetState& presets, SidebarState& sidebar)
{
    // The drag can outlive the sidebar (the window closes while it runs).
    const QPointer<SidebarState> field(&sidebar);
    // The reference to presets is captured as it is, so presets has to outlive the returned list.
    return {QStringLiteral("application/x-brindlow-session-preset-id"),
            [field]() -> std::optional<QUuid> { return field ? field->draggedSessionPresetId() : std::nullopt; },
            [field](const std::optional<QUuid>& id) {
                // Once the SidebarState is destroyed the QPointer reads as null: the getter then
                // reports no dragged id and this setter does nothing.
                if (field)
                    field->setDraggedSessionPresetId(id);
            },
            [&presets](const QUuid& dragged, const QUuid& target) { presets.moveSessionPreset(dragged, target); }};
}

ItemReorderList SidebarReorderLists::agents(Catalogues& catalogues, SidebarState& sidebar)
{
    const QPointer<SidebarState> field(&sidebar);
    return {QStringLiteral("application/x-brindlow-agent-id"),
            [field]() -> std::optional<QUuid> { return field ? field->draggedAgentId() : std::nullopt; },
            [field](const std::optional<QUuid>& id) {
                if (field)
                    field->setDraggedAgentId(id);
            },
            [&catalogues](const QUuid& dragged, const QUuid& target) { catalogues.moveAgent(dragged, target); }};
}

ItemReorderList SidebarReorderLists::shellPresets(PresetState& presets, SidebarState& sidebar)
{
    const QPointer<SidebarState> field(&sidebar);
    // Shell presets use the field named plainly draggedPresetId. The session presets have
    // draggedSessionPresetId, and pointing both lists at one field would make a drag in one look
    // like a drag in the other.
    return {QStringLiteral("application/x-brindlow-shell-preset-id"),
            [field]() -> std::optional<QUuid> { return field ? field->draggedPresetId() : std::nullopt; },
            [field](const std::optional<QUuid>& id) {
                if (field)
                    field->setDraggedPresetId(id);
            },
            [&presets](const QUuid& dragged, const QUuid& target) { presets.moveShellPreset(dragged, target); }};
}

ItemReorderList SidebarReorderLists::skills(Catalogues& catalogues, SidebarState& sidebar)
{
    const QPointer<SidebarState> field(&sidebar);
    return {QStringLiteral("application/x-brindlow-skill-id"),
            [field]() -> std::optional<QUuid> { return field ? field->draggedSkillId() : std::nullopt; },
            [field](const std::optional<QUuid>& id) {
                if (field)
                    field->setDraggedSkillId(id);
            },
            [&catalogues](const QUuid& dragged, const QUuid& target) { catalogues.moveSkill(dragged, target); }};
}

ItemReorderList SidebarReorderLists::schedules(ScheduleActions& schedules, SidebarState& sidebar)
{
    const QPointer<SidebarState> field(&sidebar);
    return {QStringLiteral("application/x-brindlow-schedule-id"),
            [field]() -> std::optional<QUuid> { return field ? field->draggedScheduleId() : std::nullopt; },
            [field](const std::optional<QUuid>& id) {
                if (field)
                    field->setDraggedScheduleId(id);
            },
            [&schedules](const QUuid& dragged, const QUuid& target) { schedules.moveSchedule(dragged, target); }};
}
