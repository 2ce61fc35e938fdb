/*
 * Builds its widgets once and afterwards only shows, hides and refills them. Each signal of the
 * shared state leads to showState(), which derives the whole display from the state again;
 * language and palette changes lead to applyTexts() instead. Presses and menu choices go the other
 * way, as calls on the state, whose signals then bring the result back to the screen. The state is
 * held by reference and has to outlive the section.
 */
#include "CloudTriggerSection.h"

#include "BusyIndicator.h"
#include "CloudTriggerListView.h"
#include "CloudTriggerState.h"
#include "language/L10nEnvironment.h"
#include "Settings.h"
#include "theme/SymbolIcon.h"
#include "theme/UiFont.h"
#include "ViewSettingKeys.h"
#include "lists/ReloadButton.h"
#include "theme/AppColors.h"

#include <QDesktopServices>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QUrl>
#include <QVBoxLayout>

namespace {

QLabel* plainLabel(const QFont& font, QWidget* parent)
{
    auto* label = new QLabel(parent);
    // QLabel's default would render text that looks like markup as rich text; error messages have
    // to appear literally.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    return label;
}

void setTextColour(QLabel* label, const QColor& colour)
{
    // Only the one role changes in the label's palette. The change event this causes goes to the
    // label and not to the section, so applyTexts() does not trigger itself through changeEvent().
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

}  // namespace

CloudTriggerSection::CloudTriggerSection(CloudTriggerState& state, QWidget* parent) : QWidget(parent), m_state(state)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(2, 0, 0, 0);
    header->setSpacing(4);
    auto* symbol = new QLabel(this);
    QColor blue(0, 122, 255);
    blue.setAlphaF(0.7);
    symbol->setPixmap(SymbolIcon::tinted(QStringLiteral("cloud.fill"), blue, 9, devicePixelRatioF()));
    header->addWidget(symbol);
    m_title = plainLabel(UiFont::system(10, QFont::Medium), this);
    header->addWidget(m_title);
    header->addStretch(1);
    m_headerBusy = new BusyIndicator(this);
    header->addWidget(m_headerBusy);
    m_reload = new ReloadButton([this] { m_state.fetch(); }, this);
    header->addWidget(m_reload);
    column->addLayout(header);

    m_error = plainLabel(UiFont::system(10), this);
    m_error->setWordWrap(true);
    m_error->setContentsMargins(4, 0, 4, 0);
    column->addWidget(m_error);

    // The rows get the same state object as the section, so showState() does not have to hand
    // triggers over; it looks at them only to choose the lines around the list.
    m_list = new CloudTriggerListView(m_state, this);
    column->addWidget(m_list);
    connect(m_list, &CloudTriggerListView::triggerPressed, this, &CloudTriggerSection::select);
    connect(m_list, &CloudTriggerListView::menuRequested, this, &CloudTriggerSection::showContextMenu);

    m_statusLine = new QWidget(this);
    auto* status = new QHBoxLayout(m_statusLine);
    status->setContentsMargins(4, 2, 4, 2);
    status->setSpacing(6);
    m_statusBusy = new BusyIndicator(m_statusLine);
    status->addWidget(m_statusBusy);
    m_status = plainLabel(UiFont::system(10), m_statusLine);
    status->addWidget(m_status, 1);
    column->addWidget(m_statusLine);

    // One slot serves all four signals: it reads everything anew, so their order and number do not
    // matter.
    connect(&m_state, &CloudTriggerState::triggersChanged, this, &CloudTriggerSection::showState);
    connect(&m_state, &CloudTriggerState::isLoadingChanged, this, &CloudTriggerSection::showState);
    connect(&m_state, &CloudTriggerState::errorChanged, this, &CloudTriggerSection::showState);
    connect(&m_state, &CloudTriggerState::hasFetchedChanged, this, &CloudTriggerSection::showState);
    // These two come last because they use the labels, busy marks and button created above.
    // showState() also picks up a state that was filled earlier. If it emits
    // visibleContentChanged() here nobody can be connected yet, so the owner has to ask
    // hasVisibleContent() once itself.
    applyTexts();
    showState();
}

bool CloudTriggerSection::hasVisibleContent() const
{
    // The "No cloud schedules" line does not count: a fetch that ended without triggers or error
    // gives false although that line is shown.
    return !m_state.triggers().isEmpty() || m_state.isLoading() || m_state.error().has_value();
}

const std::optional<QString>& CloudTriggerSection::selectedTriggerId() const
{
    return m_list->selectedId();
}

void CloudTriggerSection::clearSelection()
{
    // Does not emit triggerSelected(), so a caller that is just moving the selection elsewhere is
    // not called back.
    m_list->setSelectedId(std::nullopt);
}

void CloudTriggerSection::showState()
{
    const QList<CloudTrigger>& triggers = m_state.triggers();
    const bool loading = m_state.isLoading();
    m_headerBusy->setVisible(loading);
    m_reload->setVisible(!loading);
    m_error->setVisible(m_state.error().has_value());
    m_error->setText(m_state.error().value_or(QString()));

    // The line appears only while there are no triggers. Loading wins over the empty text, and
    // before the first fetch neither is shown; a reload with rows already listed is marked in the
    // header alone.
    const bool showsLoadingLine = loading && triggers.isEmpty();
    const bool showsEmptyLine = !showsLoadingLine && triggers.isEmpty() && m_state.hasFetched();
    m_statusLine->setVisible(showsLoadingLine || showsEmptyLine);
    m_statusBusy->setVisible(showsLoadingLine);
    m_status->setText(showsLoadingLine ? QStringLiteral("Loading cloud schedules\u2026")
                                       : QStringLiteral("No cloud schedules"));

    // Emits on a change only. Loading in an empty section turns false into true and emits once;
    // triggers that arrive during the loading keep it true and emit nothing. The flag is stored
    // before the signal, so a slot that leads back here finds it up to date.
    if (hasVisibleContent() != m_hadVisibleContent) {
        m_hadVisibleContent = hasVisibleContent();
        emit visibleContentChanged();
    }
}

void CloudTriggerSection::applyTexts()
{
    const L10n l10n = L10nEnvironment::of(this);
    m_title->setText(l10n.text(QStringLiteral("Cloud"), QStringLiteral("クラウド")).toUpper());
    // Colours are set again along with the title because the theme ones depend on the palette in
    // force.
    setTextColour(m_title, AppColors::color(AppColors::AppSecondary, this));
    setTextColour(m_error, QColor(255, 59, 48));
    setTextColour(m_status, AppColors::color(AppColors::AppTertiary, this));
}

void CloudTriggerSection::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange)
        applyTexts();
    QWidget::changeEvent(event);
}

void CloudTriggerSection::select(const CloudTrigger& trigger)
{
    // The highlight is set before triggerSelected() goes out, so a listener already sees the new
    // selection. A press on the row that is highlighted already runs all three steps again. The
    // trigger is read once more at the end, so the reference has to stay valid until then.
    m_list->setSelectedId(trigger.id);
    emit triggerSelected();
    m_state.openInEditor(trigger);
}

void CloudTriggerSection::showContextMenu(const CloudTrigger& shown, const QPoint& globalPosition)
{
    // The menu's actions outlive the list's rows.
    const CloudTrigger trigger = shown;
    const L10n l10n = L10nEnvironment::of(this);
    QMenu menu(this);
    menu.addAction(l10n.text(QStringLiteral("Run Now"), QStringLiteral("今すぐ実行")), this,
                   [this, id = trigger.id] { m_state.run(id, this, {}); });
    menu.addSeparator();
    // The label names the opposite of the state copied when the menu opened, and toggle() receives
    // that same copy. The active pane is asked for only when the action is chosen.
    menu.addAction(trigger.enabled ? l10n.text(QStringLiteral("Disable"), QStringLiteral("無効化"))
                                   : l10n.text(QStringLiteral("Enable"), QStringLiteral("有効化")),
                   this, [this, trigger] { m_state.toggle(trigger, m_state.activePaneId(), this, {}); });
    // Goes through select(), so editing from the menu also highlights the row and emits
    // triggerSelected().
    menu.addAction(l10n.text(QStringLiteral("Edit"), QStringLiteral("編集")), this, [this, trigger] { select(trigger); });
    menu.addSeparator();
    const QString webPage = Settings::shared().value(ViewSettingKeys::cloudScheduleWebPage);
    QAction* deleteOnWeb = menu.addAction(l10n.text(QStringLiteral("Delete on Web..."), QStringLiteral("Webで削除...")),
                                          this, [webPage] { QDesktopServices::openUrl(QUrl(webPage)); });
    // Without a configured page the entry stays visible but cannot be chosen, so no empty address
    // is opened.
    deleteOnWeb->setEnabled(!webPage.isEmpty());
    // Blocks in its own event loop until the menu closes, which is why a menu on the stack is
    // enough. The state can change meanwhile.
    menu.exec(globalPosition);
}
