/*
 * Shows skill usage for a chosen period, as two charts or as an empty state. The paths meet in
 * redraw(): it turns m_period and the clock's time into a start, asks SkillUsageState for the
 * entries and picks the page. The constructor, setPeriod() and the usageEntriesChanged signal lead
 * to it. Showing the dialog asks the state to reload, and a change is then drawn through that
 * signal. The build methods fill member pointers that redraw() uses without checks, so they must
 * run before it.
 */
#include "SkillUsageStatsSheet.h"

#include "RuntimeClock.h"
#include "SkillUsageState.h"
#include "ChartSection.h"
#include "DailyUsageChart.h"
#include "controls/DividerLine.h"
#include "language/L10nEnvironment.h"
#include "controls/PointingHandCursor.h"
#include "SkillTotalsChart.h"
#include "theme/SymbolIcon.h"
#include "theme/UiFont.h"
#include "controls/SegmentedControl.h"
#include "theme/AppColors.h"
#include "theme/LiveLook.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QShowEvent>
#include <QStackedWidget>
#include <QTimeZone>
#include <QToolButton>
#include <QVBoxLayout>

using SkillUsageStatistics::Period;

namespace {

constexpr int kPeriodPickerWidth = 220;
constexpr int kCloseSymbolSize = 16;
constexpr int kEmptySymbolSize = 28;

// The value is the key the picker holds and sends back, and it links the picker to the period in
// both directions. It is read as Latin-1, so it must stay plain ASCII; the labels are read as
// UTF-8.
struct PeriodOption {
    Period period;
    const char* value;
    const char* english;
    const char* japanese;
};

const PeriodOption kPeriods[] = {
    {Period::Week, "week", "7 days", "過去7日"},
    {Period::Month, "month", "30 days", "過去30日"},
    {Period::All, "all", "All time", "全期間"},
};

}  // namespace

SkillUsageStatsSheet::SkillUsageStatsSheet(SkillUsageState& skillUsage, RuntimeClock& clock, QWidget* parent)
    : QDialog(parent), m_skillUsage(skillUsage), m_clock(clock)
{
    const L10n l10n = L10nEnvironment::of(parent);
    // Set before makeHeader(), which copies windowTitle() into the header's label.
    setWindowTitle(l10n.text(QStringLiteral("Skill Usage"), QStringLiteral("スキル利用状況")));
    setWindowModality(Qt::WindowModal);
    setFixedSize(kWidth, kHeight);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(makeHeader());
    layout->addWidget(new DividerLine(Qt::Horizontal, this));
    m_content = new QStackedWidget(this);
    m_emptyState = makeEmptyState();
    m_content->addWidget(m_emptyState);
    // The charts must be the second page: redraw() selects them by index 1.
    m_content->addWidget(makeCharts());
    layout->addWidget(m_content, 1);

    connect(&m_skillUsage, &SkillUsageState::usageEntriesChanged, this, &SkillUsageStatsSheet::redraw);
    redraw();
}

QWidget* SkillUsageStatsSheet::makeHeader()
{
    const L10n l10n = L10nEnvironment::of(parentWidget());
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(16, 12, 16, 12);

    auto* title = new QLabel(windowTitle(), header);
    title->setFont(UiFont::system(14, QFont::DemiBold));
    row->addWidget(title);
    row->addStretch(1);

    m_periodPicker = new SegmentedControl(kPeriodPickerWidth, header);
    QList<SegmentedControl::Option> options;
    for (const PeriodOption& option : kPeriods)
        options.append({l10n.text(QString::fromUtf8(option.english), QString::fromUtf8(option.japanese)),
                        QString::fromLatin1(option.value)});
    m_periodPicker->setOptions(options);
    // Matches the Month that m_period starts with. It comes before the connect, so it cannot lead
    // to setPeriod() and redraw() while m_content is still null.
    m_periodPicker->setValue(QStringLiteral("month"));
    connect(m_periodPicker, &SegmentedControl::activated, this, [this](const QString& value) {
        for (const PeriodOption& option : kPeriods) {
            // A value that matches no option leaves the period as it is.
            if (value == QLatin1String(option.value))
                setPeriod(option.period);
        }
    });
    row->addWidget(m_periodPicker);

    // Escape closes the sheet as this button does: QDialog rejects on Escape.
    auto* closeButton = new QToolButton(header);
    closeButton->setAutoRaise(true);
    LiveLook::symbol(closeButton, QStringLiteral("xmark.circle.fill"), AppColors::AppSecondary, kCloseSymbolSize);
    closeButton->setIconSize(QSize(kCloseSymbolSize, kCloseSymbolSize));
    closeButton->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    PointingHandCursor::apply(closeButton);
    connect(closeButton, &QToolButton::clicked, this, &QDialog::reject);
    row->addWidget(closeButton);
    return header;
}

QWidget* SkillUsageStatsSheet::makeEmptyState()
{
    const L10n l10n = L10nEnvironment::of(parentWidget());
    auto* empty = new QWidget(this);
    auto* column = new QVBoxLayout(empty);
    column->setSpacing(8);
    column->addStretch(1);

    auto* symbol = new QLabel(empty);
    LiveLook::symbol(symbol, QStringLiteral("chart.bar.xaxis"), AppColors::AppTertiary, kEmptySymbolSize);
    symbol->setAlignment(Qt::AlignCenter);
    column->addWidget(symbol);

    auto* message = new QLabel(
        l10n.text(QStringLiteral("No usage recorded in this period."), QStringLiteral("この期間の利用記録はありません")), empty);
    message->setFont(UiFont::system(12, QFont::Medium));
    message->setAlignment(Qt::AlignCenter);
    LiveLook::textColor(message, AppColors::AppSecondary);
    column->addWidget(message);

    // Kept in a member because redraw() shows or hides it apart from the rest of the page.
    m_hintLabel = new QLabel(l10n.text(QStringLiteral("Enable Skill Usage Tracking in Settings to start recording."),
                                       QStringLiteral("設定の「スキル利用回数の記録」を有効にすると記録が始まります")),
                             empty);
    m_hintLabel->setFont(UiFont::system(11));
    m_hintLabel->setAlignment(Qt::AlignCenter);
    m_hintLabel->setWordWrap(true);
    LiveLook::textColor(m_hintLabel, AppColors::AppTertiary);
    column->addWidget(m_hintLabel);
    column->addStretch(1);
    return empty;
}

QWidget* SkillUsageStatsSheet::makeCharts()
{
    const L10n l10n = L10nEnvironment::of(parentWidget());
    auto* scroll = new QScrollArea(this);
    // The inner widget follows the viewport's width, so the charts are laid out to fit it and a
    // growing number of skills scrolls downwards.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* charts = new QWidget(scroll);
    auto* column = new QVBoxLayout(charts);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(20);
    m_bySkillChart = new SkillTotalsChart;
    column->addWidget(new ChartSection(l10n.text(QStringLiteral("By Skill"), QStringLiteral("スキル別合計")), m_bySkillChart, charts));
    m_dailyChart = new DailyUsageChart;
    column->addWidget(new ChartSection(l10n.text(QStringLiteral("Daily Activity"), QStringLiteral("日別推移")), m_dailyChart, charts));
    column->addStretch(1);
    scroll->setWidget(charts);
    return scroll;
}

void SkillUsageStatsSheet::setPeriod(Period period)
{
    m_period = period;
    // Moves the picker too, for calls that come from code and not from a click on it.
    for (const PeriodOption& option : kPeriods) {
        if (option.period == period)
            m_periodPicker->setValue(QString::fromLatin1(option.value));
    }
    redraw();
}

bool SkillUsageStatsSheet::showsEmptyState() const
{
    return m_content->currentWidget() == m_emptyState;
}

void SkillUsageStatsSheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Skipping them means that only a show from the program rereads the usage.
    if (!event->spontaneous())
        m_skillUsage.reloadUsage();
}

void SkillUsageStatsSheet::redraw()
{
    // One zone serves both the period's start and the daily totals, so the two agree on where a
    // day begins.
    const QTimeZone zone = QTimeZone::systemTimeZone();
    // The clock is read at each redraw, so a sheet left open for long works from the new time at
    // its next redraw.
    const QList<SkillUsageEntry> entries =
        m_skillUsage.usageEntries(SkillUsageStatistics::periodStart(m_period, m_clock.now(), zone));
    if (entries.isEmpty()) {
        // With the hook in place the period is merely empty and advice to enable tracking would
        // mislead, so the hint shows only without the hook.
        m_hintLabel->setVisible(!m_skillUsage.hasSkillUsageHook());
        m_content->setCurrentWidget(m_emptyState);
        // The charts keep their earlier totals here; they are hidden and get new ones before they
        // show again.
        return;
    }
    m_bySkillChart->setTotals(SkillUsageStatistics::skillTotals(entries));
    m_dailyChart->setTotals(SkillUsageStatistics::dailyTotals(entries, zone));
    m_content->setCurrentIndex(1);
}
