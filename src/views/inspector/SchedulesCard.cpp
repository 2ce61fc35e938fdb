/*
 * Lists the schedules of the selected agent and rebuilds the whole list in refresh() whenever
 * schedules, live counts, selection, agents, language or palette change. Rows are throwaway
 * widgets: each gets its colours and texts once, plus two callbacks through which the card opens
 * the schedule editor or a context menu. Both add buttons and the menu's edit entry end in
 * openSheet(), which tells a new schedule from an edited one by its argument. The card holds
 * references to the store's objects, so these must outlive it.
 */
#include "SchedulesCard.h"

#include "cloud/CloudScheduleForm.h"

#include "AccentLinkButton.h"
#include "PanesState.h"
#include "language/L10nEnvironment.h"
#include "controls/PointingHandCursor.h"
#include "ScheduleActions.h"
#include "ScheduleReader.h"
#include "theme/SymbolIcon.h"
#include "theme/TextColor.h"
#include "theme/UiFont.h"
#include "schedules/NewScheduleSheet.h"
#include "schedules/ScheduleContextMenu.h"
#include "schedules/ScheduleLook.h"
#include "theme/AppColors.h"
#include "theme/SystemColors.h"
#include "Catalogues.h"
#include "Navigation.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// One schedule of the card: dot, symbol, label and live count; click and menu go to the card.
class ScheduleCardRow : public QWidget {
public:
    // Colours and the symbol's pixmap are resolved here once. The row does not follow a later
    // palette change itself; the card replaces it with a new one.
    ScheduleCardRow(const AgentSchedule& schedule, int live, QWidget* parent,
                    std::function<void()> open, std::function<void(const QPoint&)> menu)
        : QWidget(parent), m_open(std::move(open)), m_menu(std::move(menu))
    {
        PointingHandCursor::apply(this);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(8, 5, 8, 5);
        row->setSpacing(6);
        auto* dot = new QLabel(this);
        dot->setFixedSize(6, 6);
        // A radius of half the side, 3 of 6 pixels, turns the square label into a round dot. The
        // badge below does the same with 7 of 14.
        dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 3px;")
                               .arg((schedule.isEnabled ? SystemColors::color(SystemColors::Green)
                                                        : AppColors::color(AppColors::StatusStopped, this))
                                        .name()));
        row->addWidget(dot);
        auto* symbol = new QLabel(this);
        symbol->setPixmap(SymbolIcon::tinted(ScheduleLook::kindSymbol(schedule.scheduleType.kind),
                                             AppColors::color(AppColors::AppSecondary, this), 9, devicePixelRatioF()));
        row->addWidget(symbol);
        m_label = new QLabel(schedule.scheduleType.displayName(), this);
        // By default a QLabel detects markup in its text and renders it. Plain text shows the name
        // exactly as it stands.
        m_label->setTextFormat(Qt::PlainText);
        m_label->setFont(UiFont::system(11, QFont::Medium));
        row->addWidget(m_label, 1);
        // A schedule with no live session gets no badge at all, rather than a zero.
        if (live > 0) {
            auto* badge = new QLabel(QString::number(live), this);
            badge->setFixedSize(14, 14);
            badge->setAlignment(Qt::AlignCenter);
            badge->setFont(UiFont::system(8, QFont::Bold));
            badge->setStyleSheet(QStringLiteral("QLabel { color: white; background: %1; border-radius: 7px; }")
                                     .arg(SystemColors::color(SystemColors::Orange).name()));
            row->addWidget(badge);
        }
    }
    QString text() const { return m_label->text(); }

protected:
    // Opens on the press, and for the left button only; the right button is left to
    // contextMenuEvent().
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            m_open();
    }
    void contextMenuEvent(QContextMenuEvent* event) override { m_menu(event->globalPos()); }

private:
    QLabel* m_label;
    std::function<void()> m_open;
    std::function<void(const QPoint&)> m_menu;
};

}  // namespace

SchedulesCard::SchedulesCard(const Store& store, QWidget* parent) : InspectorCard(parent), m_store(store)
{
    m_rows = new QVBoxLayout;
    m_rows->setSpacing(4);
    contentLayout()->addLayout(m_rows);
    m_addFirst = new QPushButton(this);
    m_addFirst->setFont(UiFont::system(12));
    m_addFirst->setIcon(SymbolIcon::get(QStringLiteral("clock.badge.plus")));
    m_addFirst->setDefault(true);
    PointingHandCursor::apply(m_addFirst);
    contentLayout()->addWidget(m_addFirst);
    m_addMore = new AccentLinkButton(QStringLiteral("plus"), 11, this);
    contentLayout()->addSpacing(4);
    contentLayout()->addWidget(m_addMore, 0, Qt::AlignLeft);
    // The casts give both buttons one type, which the braced list needs. Passing std::nullopt asks
    // openSheet() for a new schedule.
    for (QAbstractButton* add : {static_cast<QAbstractButton*>(m_addFirst), static_cast<QAbstractButton*>(m_addMore)})
        connect(add, &QAbstractButton::clicked, this, [this] { openSheet(std::nullopt); });
    const ScheduleReader& schedules = m_store.schedules;
    for (auto signal : {&ScheduleReader::schedulesChanged, &ScheduleReader::liveSessionsChanged})
        connect(&schedules, signal, this, &SchedulesCard::refresh);
    // The selected agent can change in two ways, by another selection or by an edit to the agents
    // themselves, so both signals lead to a refresh.
    connect(&m_store.panes, &PanesState::activeSelectionChanged, this, &SchedulesCard::refresh);
    connect(&m_store.catalogues, &Catalogues::agentsChanged, this, &SchedulesCard::refresh);
    refresh();
}

// Rebuilds from scratch instead of comparing, so it can be called at any time and as often as
// needed.
void SchedulesCard::refresh()
{
    const L10n l10n = L10nEnvironment::of(this);
    setTitle(l10n.text(QStringLiteral("Schedules"), QStringLiteral("スケジュール")));
    // takeAt() returns null once the layout is empty, which ends the loop. It hands over the
    // layout item, which is deleted here, but the item does not own its widget. The row goes
    // through deleteLater() because a refresh may start inside that row's own click handler.
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        if (QWidget* row = item->widget())
            row->deleteLater();
        delete item;
    }
    // Without a selected agent the list is empty, so the card shows only the large button.
    const std::optional<Agent> agent = m_store.catalogues.selectedAgent();
    const QList<AgentSchedule> schedules =
        agent ? m_store.schedules.schedulesForAgent(agent->name) : QList<AgentSchedule>();
    for (const AgentSchedule& schedule : schedules) {
        const QUuid id = schedule.id;
        // The callbacks run long after this loop, so they capture the schedule by value. A
        // captured reference to the loop's element would dangle.
        m_rows->addWidget(new ScheduleCardRow(
            schedule, m_store.schedules.liveSessionCount(id), this,
            [this, schedule] { m_store.navigation.showScheduleEditor(schedule); },
            [this, schedule](const QPoint& at) {
                // The menu belongs to the card and not to the row, because a refresh while it is
                // open deletes the row. popup() returns at once, so the menu must live on the
                // heap, and it deletes itself when closed.
                auto* menu = new QMenu(this);
                menu->setAttribute(Qt::WA_DeleteOnClose);
                ScheduleContextMenu::populate(
                    *menu, schedule, m_store.scheduleActions, m_store.clock, L10nEnvironment::of(this),
                    {[this](const AgentSchedule& edited) { openSheet(edited); },
                     [this](const AgentSchedule& removed) { m_store.scheduleActions.deleteSchedule(removed.id); }, false});
                menu->popup(at);
            }));
    }
    const QString add = l10n.text(QStringLiteral("Add Schedule"), QStringLiteral("スケジュールを追加"));
    m_addFirst->setText(add);
    m_addMore->setText(add);
    // The two conditions are opposites, so exactly one add button is on offer at a time.
    m_addFirst->setVisible(schedules.isEmpty());
    m_addMore->setVisible(!schedules.isEmpty());
}

// isVisibleTo() asks whether the button would show if the card did, so the answer is right even
// while the card itself is hidden.
QAbstractButton* SchedulesCard::addButton() const
{
    return m_addFirst->isVisibleTo(this) ? static_cast<QAbstractButton*>(m_addFirst) : m_addMore;
}

// ScheduleCardRow has no Q_OBJECT macro, so qobject_cast cannot identify it and dynamic_cast is
// used.
QStringList SchedulesCard::rowTexts() const
{
    QStringList texts;
    for (int index = 0; index < m_rows->count(); ++index) {
        if (auto* row = dynamic_cast<ScheduleCardRow*>(m_rows->itemAt(index)->widget()))
            texts.append(row->text());
    }
    return texts;
}

// With a schedule the sheet edits it and gets no agent name; without one it creates a schedule for
// the selected agent.
void SchedulesCard::openSheet(const std::optional<AgentSchedule>& editing)
{
    const std::optional<Agent> agent = m_store.catalogues.selectedAgent();
    // A new schedule needs an agent. This return is also what makes agent->name valid below, where
    // it is read only when nothing is being edited.
    if (!editing && !agent)
        return;
    auto* sheet = new NewScheduleSheet(m_store.catalogues, m_store.scope, m_store.scheduleActions, m_store.clock,
                                       editing, editing ? std::nullopt : std::optional<QString>(agent->name), this);
    // Only a new schedule can be set up as a cloud one here; the form is left out when editing.
    if (!editing)
        sheet->setCloudForm(new CloudScheduleForm(m_store.cloudTriggers));
    // open() does not wait for the sheet, so the sheet frees itself on closing. Window modality
    // blocks this window only, not the application's others.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    sheet->open();
}

// The palette matters as well as the language, because the rows were built with fixed colours.
void SchedulesCard::changeEvent(QEvent* event)
{
    InspectorCard::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange)
        refresh();
}
