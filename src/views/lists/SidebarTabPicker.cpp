/*
 * Draws the sidebar's tab strip from two inputs, the stored tab order and the window's current
 * tab, and writes back to both when the user picks a tab. The strip is never patched in place: a
 * change of the tab, the order, the language or the palette runs rebuild(), which throws the
 * buttons and the menu away and makes new ones. The static functions turn the stored string into a
 * full order and back, and the shown and menu tabs are the two halves of that order, cut at
 * shownTabCount.
 */
#include "lists/SidebarTabPicker.h"

#include "language/L10nEnvironment.h"
#include "controls/PointingHandCursor.h"
#include "theme/SymbolIcon.h"
#include "theme/TextColor.h"
#include "theme/UiFont.h"
#include "ViewSettingKeys.h"
#include "theme/AppColors.h"
#include "theme/RoundedFill.h"
#include "WindowState.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The room a tab's name keeps from either edge of its highlight.
constexpr int kLabelInset = 4;

// The default order, and the source of the tabs a stored order lacks. A new tab has to be added
// here, or it appears only for users whose stored order already names it.
const QList<SidebarTab> kTabsInOrder {SidebarTab::Sessions,  SidebarTab::Agents, SidebarTab::Skills,
                                      SidebarTab::Schedules, SidebarTab::Files,  SidebarTab::Shells};

// One tab: its symbol over its name, the name shown only while hovered or selected.
class TabButton : public QWidget {
public:
    TabButton(SidebarTab tab, const QString& label, bool selected, std::function<void()> onClick, QWidget* parent)
        : QWidget(parent), m_tab(tab), m_selected(selected), m_onClick(std::move(onClick))
    {
        // Without this attribute Qt sends no HoverEnter or HoverLeave, and event() below would
        // never show the name.
        setAttribute(Qt::WA_Hover);
        setToolTip(label);
        PointingHandCursor::apply(this);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 4, 0, 4);
        column->setSpacing(2);
        m_symbol = new QLabel(this);
        m_symbol->setFixedSize(28, 20);
        m_symbol->setAlignment(Qt::AlignCenter);
        column->addWidget(m_symbol, 0, Qt::AlignHCenter);
        m_label = new QLabel(label, this);
        m_label->setFont(UiFont::system(8, QFont::Medium));
        m_label->setAlignment(Qt::AlignCenter);
        column->addWidget(m_label);
        // The highlight is the whole tab: a name longer than the usual width widens it.
        setFixedWidth(std::max(48, QFontMetrics(m_label->font()).horizontalAdvance(label) + 2 * kLabelInset));
        // Comes last because it writes to both labels, which must exist by now.
        render();
    }

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave) {
            m_hovered = event->type() == QEvent::HoverEnter;
            render();
        }
        return QWidget::event(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Letting go outside the button takes the click back.
        if (event->button() != Qt::LeftButton || !rect().contains(event->pos()))
            return;
        // The click changes the window's tab, which rebuilds the strip and schedules this button
        // for deletion. The local copy keeps the callable alive for the whole call, whatever
        // becomes of the member.
        const std::function<void()> onClick = m_onClick;
        onClick();
    }
    void paintEvent(QPaintEvent*) override
    {
        if (!m_selected)
            return;
        RoundedFill::paint(*this, RoundedFill::highlight(*this, 0.15), 6);
    }

private:
    void render()
    {
        // The colours are worked out here and baked into the pixmap and the label, so they do not
        // follow a later palette change by themselves; changeEvent() of the picker makes new
        // buttons for that.
        const QColor color = m_selected ? palette().color(QPalette::WindowText)
                                        : AppColors::color(AppColors::AppSecondary, this);
        m_symbol->setPixmap(SymbolIcon::tinted(SidebarTabPicker::tabSymbol(m_tab), color, 13, devicePixelRatioF()));
        QColor labelColor = color;
        // The name keeps its space while hidden, so the strip never changes height.
        if (!m_selected && !m_hovered)
            labelColor.setAlpha(0);
        TextColor::apply(m_label, labelColor);
    }

    SidebarTab m_tab;
    bool m_selected;
    bool m_hovered = false;
    std::function<void()> m_onClick;
    QLabel* m_symbol;
    QLabel* m_label;
};

}  // namespace

SidebarTabPicker::SidebarTabPicker(WindowState& window, QWidget* parent) : QWidget(parent), m_window(window)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addSpacing(8);
    // The tab buttons get a layout of their own so that rebuild() can empty it without touching
    // the overflow button or the spacing around it.
    m_buttons = new QHBoxLayout;
    m_buttons->setSpacing(4);
    row->addLayout(m_buttons);
    m_overflowButton = new QToolButton(this);
    m_overflowButton->setAutoRaise(true);
    m_overflowButton->setPopupMode(QToolButton::InstantPopup);
    // The button draws its own chevron, so Qt's menu arrow is hidden.
    m_overflowButton->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
    m_overflowButton->setFixedSize(28, 28);
    PointingHandCursor::apply(m_overflowButton);
    row->addWidget(m_overflowButton);
    row->addSpacing(8);
    row->addStretch(1);

    // A button's selected state is fixed when it is made, so moving the highlight takes a rebuild.
    connect(&m_window, &WindowState::sidebarTabChanged, this, &SidebarTabPicker::rebuild);
    Settings::shared().observe(QLatin1String(ViewSettingKeys::sidebarTabOrder.name), this, [this] { rebuild(); });
    rebuild();
}

// Unknown names are dropped and a repeated name counts once, at its first place. A value naming
// Files, Agents, Files gives Files, Agents, Sessions, Skills, Schedules, Shells, so the result
// holds each tab exactly once.
QList<SidebarTab> SidebarTabPicker::allOrderedTabs(const QString& storedOrder)
{
    QList<SidebarTab> order;
    for (const QString& piece : storedOrder.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const std::optional<SidebarTab> tab = fromRaw<SidebarTab>(piece);
        if (tab && !order.contains(*tab))
            order.append(*tab);
    }
    for (const SidebarTab tab : kTabsInOrder) {
        if (!order.contains(tab))
            order.append(tab);
    }
    return order;
}

QList<SidebarTab> SidebarTabPicker::promotedOrder(const QString& storedOrder, SidebarTab tab)
{
    QList<SidebarTab> order = allOrderedTabs(storedOrder);
    order.removeOne(tab);
    // In the default order, promoting Shells leaves Sessions, Agents, Skills, Schedules, Files,
    // and inserting at index 3 gives Sessions, Agents, Skills, Shells, Schedules, Files. A tab
    // that is already shown moves to the fourth slot too, and the shown ones after it shift left.
    order.insert(shownTabCount - 1, tab);
    return order;
}

QString SidebarTabPicker::storedForm(const QList<SidebarTab>& order)
{
    QStringList names;
    for (const SidebarTab tab : order)
        names.append(toRaw(tab));
    return names.join(QLatin1Char(','));
}

void SidebarTabPicker::promoteToVisible(SidebarTab tab)
{
    // Only stores the order; the observer set up in the constructor redraws the strip.
    Settings::shared().setValue(ViewSettingKeys::sidebarTabOrder, storedForm(promotedOrder(Settings::shared().value(ViewSettingKeys::sidebarTabOrder), tab)));
}

QString SidebarTabPicker::tabLabel(SidebarTab tab, const L10n& l10n)
{
    switch (tab) {
    case SidebarTab::Sessions: return l10n.text(QStringLiteral("Sessions"), QStringLiteral("セッション"));
    case SidebarTab::Agents: return l10n.text(QStringLiteral("Agents"), QStringLiteral("エージェント"));
    case SidebarTab::Skills: return l10n.text(QStringLiteral("Skills"), QStringLiteral("スキル"));
    case SidebarTab::Schedules: return l10n.text(QStringLiteral("Schedules"), QStringLiteral("スケジュール"));
    case SidebarTab::Files: return l10n.text(QStringLiteral("Files"), QStringLiteral("ファイル"));
    case SidebarTab::Shells: return l10n.text(QStringLiteral("Shells"), QStringLiteral("シェル"));
    }
    return QString();
}

QString SidebarTabPicker::tabSymbol(SidebarTab tab)
{
    switch (tab) {
    case SidebarTab::Sessions: return QStringLiteral("bubble.left.and.bubble.right");
    case SidebarTab::Agents: return QStringLiteral("person.2");
    case SidebarTab::Skills: return QStringLiteral("book.closed");
    case SidebarTab::Schedules: return QStringLiteral("clock");
    case SidebarTab::Files: return QStringLiteral("folder");
    case SidebarTab::Shells: return QStringLiteral("terminal");
    }
    return QStringLiteral("bubble.left.and.bubble.right");
}

QList<SidebarTab> SidebarTabPicker::displayedTabs() const
{
    // With six tabs this takes the first four, and overflowTabs() takes the remaining two from the
    // same order, so no tab is in both.
    return allOrderedTabs(Settings::shared().value(ViewSettingKeys::sidebarTabOrder)).mid(0, shownTabCount);
}

QList<SidebarTab> SidebarTabPicker::overflowTabs() const
{
    return allOrderedTabs(Settings::shared().value(ViewSettingKeys::sidebarTabOrder)).mid(shownTabCount);
}

void SidebarTabPicker::rebuild()
{
    const L10n l10n = L10nEnvironment::of(this);
    // takeAt() hands the item over to the caller, hence the delete below; deleting the item does
    // not delete its widget.
    while (QLayoutItem* item = m_buttons->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // Deletion waits for the event loop, since this may run inside the old button's own
            // click. Hiding it now keeps it from showing beside its replacement until then.
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    // The callbacks capture this reference and so refer to the WindowState itself, not to a local
    // that ends with this function.
    WindowState& window = m_window;
    for (const SidebarTab tab : displayedTabs()) {
        m_buttons->addWidget(new TabButton(tab, tabLabel(tab, l10n), window.sidebarTab() == tab,
                                           [&window, tab] { window.setSidebarTab(tab); }, this));
    }

    const QList<SidebarTab> overflow = overflowTabs();
    m_overflowButton->setVisible(!overflow.isEmpty());
    m_overflowButton->setIcon(QIcon(SymbolIcon::tinted(QStringLiteral("chevron.down"),
                                               AppColors::color(AppColors::AppSecondary, this), 11,
                                               devicePixelRatioF())));
    auto* menu = new QMenu(m_overflowButton);
    for (const SidebarTab tab : overflow) {
        menu->addAction(QIcon(SymbolIcon::tinted(SidebarTabPicker::tabSymbol(tab), palette().color(QPalette::WindowText), 14,
                                                 devicePixelRatioF())),
                        tabLabel(tab, l10n), this, [this, &window, tab] {
                            // The order is stored before the tab is selected, so the rebuild that
                            // the selection causes finds the tab among the shown ones and can
                            // highlight it. The other way round, it would first draw a strip with
                            // no selected button.
                            promoteToVisible(tab);
                            window.setSidebarTab(tab);
                        });
    }
    // setMenu() takes no ownership, so the old menu has to be disposed of here or one would pile
    // up with each rebuild. It is deleted later because this may run from one of its own actions.
    if (QMenu* previous = m_overflowButton->menu())
        previous->deleteLater();
    m_overflowButton->setMenu(menu);
}

void SidebarTabPicker::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Names and tinted icons are fixed when the buttons and the menu are made, so both kinds of
    // change need new ones.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange)
        rebuild();
}
