/*
 * Lists the tools a skill's working copy allows as chips and edits that list through
 * WorkingCopies. A chip's removal request goes straight to removeSkillTool(), while a typed name
 * goes from the popup through addTool() to addSkillTool(). These edits do not touch the chips
 * themselves: refresh() sets them from the working copy. Within this class refresh() runs only in
 * the constructor, so a caller has to run it after a later change.
 */
#include "SkillToolsSection.h"

#include "inspector/TagListView.h"
#include "language/L10nEnvironment.h"
#include "controls/PointingHandCursor.h"
#include "theme/SymbolIcon.h"
#include "theme/AppColors.h"
#include "theme/LiveLook.h"
#include "theme/UiFont.h"
#include "WorkingCopies.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Blanks and tabs only: a line break typed into the name stays part of it.
QString trimmedOfBlanks(const QString& text)
{
    const auto isBlank = [](QChar character) { return character == QLatin1Char(' ') || character == QLatin1Char('\t'); };
    int start = 0;
    int end = text.size();
    // For two blanks, "Bash" and a tab, 7 characters in all, start stops at 2 and end at 6, so
    // mid(2, 4) gives "Bash". With blanks alone start reaches end, the second loop does not run
    // and the result is empty.
    while (start < end && isBlank(text[start]))
        ++start;
    while (end > start && isBlank(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

}  // namespace

SkillToolsSection::SkillToolsSection(WorkingCopies& copies, QWidget* parent) : QWidget(parent), m_copies(copies)
{
    const L10n l10n = L10nEnvironment::of(parent ? parent : this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    m_empty = new QLabel(this);
    LiveLook::text(m_empty, QStringLiteral("No tools configured"), QStringLiteral("ツール未設定"));
    m_empty->setFont(UiFont::system(11));
    LiveLook::textColor(m_empty, AppColors::AppTertiary);
    column->addWidget(m_empty);
    m_chips = new TagListView(this);
    column->addWidget(m_chips);

    const QString addText = l10n.text(QStringLiteral("Add Tool"), QStringLiteral("ツールを追加"));
    m_add = new QPushButton(SymbolIcon::get(QStringLiteral("plus")), addText, this);
    LiveLook::text(m_add, QStringLiteral("Add Tool"), QStringLiteral("ツールを追加"));
    m_add->setFlat(true);
    m_add->setFont(UiFont::system(11));
    m_add->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; text-align: left; }"));
    // The link colour: the highlight is a fill colour and too dark for text on a dark card.
    LiveLook::textColor(m_add, QPalette::Link);
    PointingHandCursor::apply(m_add);
    column->addWidget(m_add, 0, Qt::AlignLeft);

    // Qt::Popup makes the frame a window of its own that closes on a click outside it, although
    // this widget still owns it.
    m_picker = new QFrame(this, Qt::Popup);
    m_picker->setFrameShape(QFrame::StyledPanel);
    auto* pickerColumn = new QVBoxLayout(m_picker);
    pickerColumn->setContentsMargins(12, 12, 12, 12);
    pickerColumn->setSpacing(8);
    m_toolName = new QLineEdit(m_picker);
    m_toolName->setPlaceholderText(addText);
    m_toolName->setFont(UiFont::system(12));
    m_toolName->setFixedWidth(200);
    pickerColumn->addWidget(m_toolName);
    auto* confirmRow = new QHBoxLayout;
    confirmRow->addStretch(1);
    m_confirm = new QPushButton(l10n.text(QStringLiteral("Add"), QStringLiteral("追加")), m_picker);
    m_confirm->setDefault(true);
    confirmRow->addWidget(m_confirm);
    pickerColumn->addLayout(confirmRow);

    connect(m_chips, &TagListView::removeRequested, &m_copies, &WorkingCopies::removeSkillTool);
    connect(m_add, &QPushButton::clicked, this, &SkillToolsSection::showPicker);
    // The same trimming as in addTool() decides here, so the button is enabled exactly for the
    // names addTool() accepts.
    connect(m_toolName, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_confirm->setEnabled(!trimmedOfBlanks(text).isEmpty()); });
    connect(m_toolName, &QLineEdit::returnPressed, this, &SkillToolsSection::addTool);
    connect(m_confirm, &QPushButton::clicked, this, &SkillToolsSection::addTool);
    // The field starts empty and has sent no textChanged yet, so the first state is set by hand.
    m_confirm->setEnabled(false);
    refresh();
}

void SkillToolsSection::refresh()
{
    // Having no skill in editing is handled like a skill with no tools.
    const std::optional<Skill>& skill = m_copies.editingSkill();
    const QStringList tools = skill ? skill->allowedTools : QStringList();
    m_empty->setVisible(tools.isEmpty());
    m_chips->setVisible(!tools.isEmpty());
    m_chips->setTags(tools, true);
}

void SkillToolsSection::showPicker()
{
    m_picker->adjustSize();
    // The popup is a window, so the button's lower left corner has to be turned into screen
    // coordinates.
    m_picker->move(m_add->mapToGlobal(QPoint(0, m_add->height())));
    m_picker->show();
    m_toolName->setFocus();
}

void SkillToolsSection::addTool()
{
    const QString name = trimmedOfBlanks(m_toolName->text());
    // Return reaches this even while the confirm button is disabled, so the name is checked again.
    if (name.isEmpty())
        return;
    m_copies.addSkillTool(name);
    // Clearing also fires textChanged, which disables the confirm button for the next opening.
    m_toolName->clear();
    m_picker->hide();
}
