/*
 * Edits a copy of one memory in a form and hands the result to the memory store, which answers
 * through a callback. Save passes through save(), which locks the form, and finishSave(), which
 * unlocks it and then either shows the reason for a failure or emits saved() and closes. m_saving
 * marks the time between the two and is one of the conditions updateSaveEnabled() checks. The
 * sheet may be closed and deleted before the answer comes, so the callback holds only a guarded
 * pointer to it.
 */
#include "MemoryEditSheet.h"

#include "controls/DialogButtons.h"
#include "language/L10nEnvironment.h"
#include "MemoryState.h"
#include "controls/PointingHandCursor.h"
#include "theme/UiFont.h"
#include "theme/AppColors.h"
#include "theme/LiveLook.h"
#include "theme/SystemColors.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kSheetWidth = 560;
constexpr int kSheetMinimumHeight = 520;

// The types the picker offers, in its order. The names are not translated, and the list is built
// once, on first use.
const QList<std::pair<AgentMemoryType, QString>>& typeEntries()
{
    static const QList<std::pair<AgentMemoryType, QString>> entries {
        {AgentMemoryType::User, QStringLiteral("User")},
        {AgentMemoryType::Feedback, QStringLiteral("Feedback")},
        {AgentMemoryType::Project, QStringLiteral("Project")},
        {AgentMemoryType::Reference, QStringLiteral("Reference")},
        {AgentMemoryType::Learned, QStringLiteral("Learned")},
    };
    return entries;
}

// A caption over its control, 3 pt apart.
QVBoxLayout* captioned(const QString& caption, QWidget* control, QWidget* parent)
{
    auto* column = new QVBoxLayout;
    column->setSpacing(3);
    auto* label = new QLabel(caption, parent);
    label->setFont(UiFont::system(10));
    // The colour is handed to LiveLook rather than set once, as this sheet has no changeEvent() of
    // its own to renew it.
    LiveLook::textColor(label, AppColors::AppSecondary);
    column->addWidget(label);
    column->addWidget(control);
    return column;
}

}  // namespace

MemoryEditSheet::MemoryEditSheet(MemoryState& memories, const AgentMemory& memory, const Agent& agent, QWidget* parent)
    : QDialog(parent),
      m_memories(memories),
      m_memory(memory),
      m_agent(agent),
      m_name(new QLineEdit(memory.name, this)),
      m_type(new QComboBox(this)),
      m_description(new QLineEdit(memory.description, this)),
      m_content(new QPlainTextEdit(memory.content, this)),
      m_error(new QLabel(this)),
      m_cancel(new QPushButton(this)),
      m_save(new QPushButton(this))
{
    // The language is looked up once from the parent, and the form's texts are set from it here
    // only.
    const L10n l10n = L10nEnvironment::of(parent);
    const QString title = l10n.text(QStringLiteral("Edit Memory"), QStringLiteral("メモリを編集"));
    setWindowTitle(title);
    setWindowModality(Qt::WindowModal);
    setFixedWidth(kSheetWidth);
    setMinimumHeight(kSheetMinimumHeight);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(16);

    auto* header = new QHBoxLayout;
    auto* heading = new QLabel(title, this);
    heading->setFont(UiFont::system(13, QFont::DemiBold));
    header->addWidget(heading);
    header->addStretch(1);
    auto* close = new QToolButton(this);
    close->setAutoRaise(true);
    close->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0; }"));
    close->setIconSize(QSize(16, 16));
    LiveLook::symbol(close, QStringLiteral("xmark.circle.fill"), AppColors::AppSecondary, 16);
    PointingHandCursor::apply(close);
    header->addWidget(close);
    layout->addLayout(header);

    auto* fields = new QVBoxLayout;
    fields->setSpacing(12);
    m_name->setFont(UiFont::system(12));
    m_name->setPlaceholderText(l10n.text(QStringLiteral("memory_name"), QStringLiteral("メモリ名")));
    fields->addLayout(captioned(l10n.text(QStringLiteral("Name"), QStringLiteral("名前")), m_name, this));

    for (const auto& [type, text] : typeEntries())
        m_type->addItem(text, static_cast<int>(type));
    // Finds the entry by the number stored beside its text, not by position, so the entries can be
    // reordered. A new type needs an entry too: findData() gives -1 for a missing one and the
    // picker would show nothing.
    m_type->setCurrentIndex(m_type->findData(static_cast<int>(memory.type)));
    auto* typeRow = new QHBoxLayout;
    typeRow->setSpacing(12);
    typeRow->addLayout(captioned(l10n.text(QStringLiteral("Type"), QStringLiteral("タイプ")), m_type, this));
    typeRow->addStretch(1);
    fields->addLayout(typeRow);

    m_description->setFont(UiFont::system(12));
    m_description->setPlaceholderText(l10n.text(QStringLiteral("One-line description"), QStringLiteral("一行の説明")));
    fields->addLayout(captioned(l10n.text(QStringLiteral("Description"), QStringLiteral("説明")), m_description, this));

    QFont monospaced = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    monospaced.setPointSize(11);
    m_content->setFont(monospaced);
    m_content->setMinimumHeight(120);
    // The stretch here and on the fields' layout below gives extra height to the content editor
    // when the sheet is made taller; the other fields keep theirs.
    fields->addLayout(captioned(l10n.text(QStringLiteral("Content"), QStringLiteral("内容")), m_content, this), 1);
    layout->addLayout(fields, 1);

    m_error->setWordWrap(true);
    m_error->setFont(UiFont::system(11));
    QPalette errorPalette = m_error->palette();
    errorPalette.setColor(QPalette::WindowText, SystemColors::color(SystemColors::Red));
    m_error->setPalette(errorPalette);
    m_error->hide();
    layout->addWidget(m_error);

    m_cancel->setText(DialogButtons::cancelText(l10n));
    // An auto-default button becomes the dialog's default when it has the focus. Turning that off
    // leaves Return with Save.
    m_cancel->setAutoDefault(false);
    m_save->setText(l10n.text(QStringLiteral("Save"), QStringLiteral("保存")));
    m_save->setDefault(true);
    layout->addLayout(DialogButtons::trailingRow(m_cancel, m_save));

    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_save, &QPushButton::clicked, this, &MemoryEditSheet::save);
    connect(m_name, &QLineEdit::textChanged, this, &MemoryEditSheet::updateSaveEnabled);
    connect(m_content, &QPlainTextEdit::textChanged, this, &MemoryEditSheet::updateSaveEnabled);
    // The fields were filled before the signals were connected, so the first state of Save has to
    // be worked out here.
    updateSaveEnabled();
}

void MemoryEditSheet::updateSaveEnabled()
{
    // Blanks count as text: only a field left truly empty holds the save back.
    m_save->setEnabled(!m_saving && !m_name->text().isEmpty() && !m_content->toPlainText().isEmpty());
}

void MemoryEditSheet::holdFields(bool held)
{
    // Set before updateSaveEnabled() runs at the end, which reads it: holding turns Save off, and
    // releasing turns it on again only if name and content have text.
    m_saving = held;
    m_name->setReadOnly(held);
    m_description->setReadOnly(held);
    m_content->setReadOnly(held);
    // A combo box that is not editable has no read-only state, so it is disabled instead.
    m_type->setEnabled(!held);
    updateSaveEnabled();
}

void MemoryEditSheet::save()
{
    // Starts from the memory the sheet was opened with, so whatever the form does not offer, such
    // as the pin, goes back unchanged.
    AgentMemory edited = m_memory;
    edited.name = m_name->text();
    edited.description = m_description->text();
    edited.type = static_cast<AgentMemoryType>(m_type->currentData().toInt());
    edited.content = m_content->toPlainText();
    // The file is written off the GUI thread; the sheet waits for the answer with its save held back.
    if (m_saving)
        return;
    // The form is locked before the request goes out, so the answer always finds a held form to
    // release.
    holdFields(true);
    // Cancel and the close button still work during the write. If the sheet has been deleted by
    // then, this pointer is null and the answer is dropped, though the write itself is not called
    // back.
    QPointer<MemoryEditSheet> sheet(this);
    m_memories.saveEditedMemory(edited, m_agent, [sheet](const Result<void>& saved) {
        if (sheet)
            sheet->finishSave(saved);
    });
}

void MemoryEditSheet::finishSave(const Result<void>& written)
{
    // Released first for both outcomes, so that after a failure the fields can be edited and saved
    // again.
    holdFields(false);
    if (!written.ok()) {
        const L10n l10n = L10nEnvironment::of(this);
        m_error->setText(l10n.text(QStringLiteral("The memory could not be saved: %1. Your edits are kept; check the "
                                                  "memory folder can be written and save again."),
                                   QStringLiteral("メモリを保存できませんでした: %1。編集内容は残っています。"
                                                  "メモリフォルダに書き込めるか確認して、もう一度保存してください。"))
                             .arg(l10n.failure(written.reason())));
        m_error->show();
        return;
    }
    // Listeners hear of the save before accept() closes the sheet.
    emit saved();
    accept();
}
