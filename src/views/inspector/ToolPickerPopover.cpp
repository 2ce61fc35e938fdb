/*
 * Offers tools to add in a popup window and reports the pick through toolChosen, whether it comes
 * from a listed button or from the text field. present() rebuilds the buttons at each opening, so
 * they follow the list it is given. Both ways of choosing hide the popup before they emit, so it
 * is already gone when the receivers run.
 */
#include "ToolPickerPopover.h"

#include "Catalogues.h"
#include "controls/DividerLine.h"
#include "language/L10nEnvironment.h"
#include "lists/FormText.h"
#include "controls/PointingHandCursor.h"
#include "theme/UiFont.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kWidth = 180;
}  // namespace

ToolPickerPopover::ToolPickerPopover(QWidget* parent)
    : QFrame(parent, Qt::Popup), m_toolColumn(new QVBoxLayout), m_custom(new QLineEdit(this)), m_add(new QPushButton(this))
{
    setFrameShape(QFrame::StyledPanel);
    setFixedWidth(kWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(6);
    m_toolColumn->setContentsMargins(0, 0, 0, 0);
    m_toolColumn->setSpacing(6);
    column->addLayout(m_toolColumn);
    column->addWidget(new DividerLine(Qt::Horizontal, this));
    auto* customRow = new QHBoxLayout;
    customRow->setSpacing(4);
    m_custom->setFont(UiFont::system(11));
    m_add->setFont(UiFont::system(11));
    customRow->addWidget(m_custom, 1);
    customRow->addWidget(m_add);
    column->addLayout(customRow);
    connect(m_custom, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_add->setEnabled(!FormText::withoutSurroundingSpacesAndTabs(text).isEmpty()); });
    connect(m_add, &QPushButton::clicked, this, &ToolPickerPopover::addCustomTool);
    // The field starts empty and textChanged has not fired yet, so the button's first state is set
    // by hand.
    m_add->setEnabled(false);
    m_add->setAutoDefault(false);
    retranslate();
}

void ToolPickerPopover::present(const QStringList& present, QWidget* anchor)
{
    // The old buttons are deleted at once, so this must not run from within a click on one of
    // them.
    qDeleteAll(m_toolButtons);
    m_toolButtons.clear();
    for (const QString& tool : Catalogues::standardTools()) {
        // The comparison is exact and case-sensitive: a tool that differs only in case is still
        // offered.
        if (present.contains(tool))
            continue;
        auto* button = new QPushButton(tool, this);
        button->setFlat(true);
        button->setFont(UiFont::system(12));
        button->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 2px 0; }"));
        PointingHandCursor::apply(button);
        // The name is captured by value because the loop variable is only a reference into the
        // list.
        connect(button, &QPushButton::clicked, this, [this, tool] {
            hide();
            emit toolChosen(tool);
        });
        m_toolColumn->addWidget(button);
        m_toolButtons.append(button);
    }
    // The width is fixed, so only the height follows the number of buttons.
    adjustSize();
    // A popup is placed in screen coordinates, hence the mapping of the anchor's lower left
    // corner. Without an anchor the position is left as it was.
    if (anchor)
        move(anchor->mapToGlobal(QPoint(0, anchor->height())));
    show();
}

void ToolPickerPopover::addCustomTool()
{
    const QString tool = FormText::withoutSurroundingSpacesAndTabs(m_custom->text());
    if (tool.isEmpty())
        return;
    // The text was read above. Clearing the field also fires textChanged, which disables the
    // button for the next opening.
    m_custom->clear();
    hide();
    emit toolChosen(tool);
}

void ToolPickerPopover::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void ToolPickerPopover::retranslate()
{
    const L10n l10n = L10nEnvironment::of(this);
    m_custom->setPlaceholderText(l10n.text(QStringLiteral("Custom"), QStringLiteral("カスタム")));
    m_add->setText(l10n.text(QStringLiteral("Add"), QStringLiteral("追加")));
}
