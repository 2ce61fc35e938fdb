/*
 * Fills a column of controls from the agent that WorkingCopies is editing and sends each user
 * change back through the matching setAgentMemory setter. Values come the other way only when
 * refresh() reads editingAgent() again; the section does not subscribe to the copy, so its owner
 * has to call refresh() after a change. Filling a control must not count as an edit, so switches
 * and pickers are set with their signals blocked, and the handlers of the pickers and the limit
 * field listen to signals that only user input raises.
 */
#include "MemorySettingsSection.h"

#include "controls/DividerLine.h"
#include "language/L10nEnvironment.h"
#include "MemoryInjectLimit.h"
#include "controls/PointingHandCursor.h"
#include "theme/AppColors.h"
#include "theme/LiveLook.h"
#include "theme/UiFont.h"
#include "WorkingCopies.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

constexpr int kPickerWidth = 100;
constexpr int kLimitWidth = 40;

QLabel* rowLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFont(UiFont::system(11));
    return label;
}

// The returned layout has no parent yet. The caller must add it to a layout or set it on a widget,
// which then owns it. The stretch keeps the control at the right edge whatever the label's length.
QHBoxLayout* settingRow(QLabel* label, QWidget* control)
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(label);
    row->addStretch(1);
    row->addWidget(control);
    return row;
}

QCheckBox* smallSwitch(QWidget* parent)
{
    auto* toggle = new QCheckBox(parent);
    PointingHandCursor::apply(toggle);
    return toggle;
}

// QCheckBox emits toggled for changes made by code too, and toggled is wired straight to
// WorkingCopies. Without the blocker, showing a copy's value would write it back as an edit.
void setChecked(QCheckBox* toggle, bool checked)
{
    const QSignalBlocker blocker(toggle);
    toggle->setChecked(checked);
}

// Looks the item up by the enum value stored as its data, not by its position, so the items can be
// reordered freely. A value without an item gives index -1, which leaves the picker with nothing
// selected.
void setPicked(QComboBox* picker, int value)
{
    const QSignalBlocker blocker(picker);
    picker->setCurrentIndex(picker->findData(value));
}

}  // namespace

// The initialisers run in the order the header declares the members. m_storage takes m_storageRow
// as its parent, so the row must stay declared before it.
MemorySettingsSection::MemorySettingsSection(WorkingCopies& copies, QWidget* parent)
    : QWidget(parent),
      m_copies(copies),
      m_storageLabel(rowLabel(QString(), this)),
      m_storageRow(new QWidget(this)),
      m_storage(new QComboBox(m_storageRow)),
      m_ownership(new QComboBox(this)),
      m_limit(new QLineEdit(this)),
      m_layersTitle(new QLabel(this)),
      m_extraction(smallSwitch(this)),
      m_dbSync(smallSwitch(this)),
      m_embedding(smallSwitch(this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(new DividerLine(Qt::Horizontal, this));

    // Each item carries its enum value as data, and the handlers below cast that data back. The
    // visible text plays no part in what is stored.
    m_storage->addItem(QStringLiteral("Shared"), static_cast<int>(MemoryStorage::Shared));
    m_storage->addItem(QStringLiteral("Private"), static_cast<int>(MemoryStorage::Private));
    m_storage->setFixedWidth(kPickerWidth);
    // The label is created before its row exists and so starts as a child of the section. As a
    // child of the row it is shown and hidden together with the picker.
    m_storageLabel->setParent(m_storageRow);
    m_storageRow->setLayout(settingRow(m_storageLabel, m_storage));
    column->addWidget(m_storageRow);

    m_ownership->addItem(QStringLiteral("Agent"), static_cast<int>(MemoryOwnership::Agent));
    m_ownership->addItem(QStringLiteral("Global"), static_cast<int>(MemoryOwnership::Global));
    m_ownership->setFixedWidth(kPickerWidth);
    column->addLayout(settingRow(rowLabel(QStringLiteral("Ownership"), this), m_ownership));

    m_limit->setFont(UiFont::system(11));
    m_limit->setAlignment(Qt::AlignRight);
    m_limit->setFixedWidth(kLimitWidth);
    column->addLayout(settingRow(rowLabel(QStringLiteral("Inject limit"), this), m_limit));

    column->addWidget(new DividerLine(Qt::Horizontal, this));
    m_layersTitle->setText(QStringLiteral("Layers").toUpper());
    m_layersTitle->setFont(UiFont::system(10, QFont::Medium));
    column->addWidget(m_layersTitle);
    column->addWidget(layerRow(QStringLiteral("Extraction"), QStringLiteral("LLM-based memory extraction"), m_extraction));
    column->addWidget(layerRow(QStringLiteral("DB Sync"), QStringLiteral("FTS5 full-text search"), m_dbSync));
    column->addWidget(layerRow(QStringLiteral("Embedding"), QStringLiteral("Vector semantic search"), m_embedding));

    // activated is raised by the user's choice and not by setCurrentIndex, so refresh() does not
    // trigger these two handlers.
    connect(m_storage, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        m_copies.setAgentMemoryStorage(static_cast<MemoryStorage>(m_storage->itemData(index).toInt()));
    });
    connect(m_ownership, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        m_copies.setAgentMemoryOwnership(static_cast<MemoryOwnership>(m_ownership->itemData(index).toInt()));
    });
    // editingFinished comes with Return or the loss of focus, so a number is committed once, not
    // at each keystroke.
    connect(m_limit, &QLineEdit::editingFinished, this, &MemorySettingsSection::commitLimit);
    connect(m_extraction, &QCheckBox::toggled, &copies, &WorkingCopies::setAgentMemoryExtractionEnabled);
    connect(m_dbSync, &QCheckBox::toggled, &copies, &WorkingCopies::setAgentMemoryDbSyncEnabled);
    connect(m_embedding, &QCheckBox::toggled, &copies, &WorkingCopies::setAgentMemoryEmbeddingEnabled);
    // The storage label has no text and the Layers title no colour of its own until retranslate()
    // runs. The Storage row starts hidden until a caller reports a project agent.
    retranslate();
    refresh(false);
}

// The switch already exists as a child of the section, because the constructor's initialisers make
// it. This moves it into the new row, which then owns it.
QWidget* MemorySettingsSection::layerRow(const QString& title, const QString& description, QCheckBox* toggle)
{
    auto* row = new QWidget(this);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    auto* text = new QVBoxLayout;
    text->setSpacing(1);
    text->addWidget(rowLabel(title, row));
    auto* detail = new QLabel(description, row);
    detail->setFont(UiFont::system(9));
    LiveLook::textColor(detail, AppColors::AppTertiary);
    text->addWidget(detail);
    line->addLayout(text);
    line->addStretch(1);
    toggle->setParent(row);
    line->addWidget(toggle);
    return row;
}

// Without an editing copy a default-constructed Agent supplies the values, so the controls show
// defaults instead of the previous agent's settings.
void MemorySettingsSection::refresh(bool isProjectAgent)
{
    m_storageRow->setVisible(isProjectAgent);
    const Agent shown = m_copies.editingAgent().value_or(Agent());
    setPicked(m_storage, static_cast<int>(shown.memoryStorage));
    setPicked(m_ownership, static_cast<int>(shown.memoryOwnership));
    // A refresh during typing must not replace the half-entered number. commitLimit() rewrites the
    // text once editing ends.
    if (!m_limit->hasFocus())
        m_limit->setText(QLocale().toString(MemoryInjectLimit::shown(shown.memoryLimit)));
    setChecked(m_extraction, shown.memoryExtractionEnabled);
    setChecked(m_dbSync, shown.memoryDbSyncEnabled);
    setChecked(m_embedding, shown.memoryEmbeddingEnabled);
}

// Parses with the same default locale that formats the number, so in an English locale "1,000" is
// read as 1000. Empty text, letters or a number too large for an int leave the copy untouched, and
// the field returns to the stored limit.
void MemorySettingsSection::commitLimit()
{
    bool isNumber = false;
    const int entered = QLocale().toInt(m_limit->text().trimmed(), &isNumber);
    if (isNumber)
        m_copies.setAgentMemoryLimit(entered);
    // Read after the setter, so the field ends up showing what the copy holds, not what was typed.
    const std::optional<Agent>& copy = m_copies.editingAgent();
    m_limit->setText(QLocale().toString(MemoryInjectLimit::shown(copy ? copy->memoryLimit : std::nullopt)));
}

// retranslate() also sets the title's colour, hence the palette case. It changes the palette of a
// child label, not of this widget, so it does not bring the handler back here.
void MemorySettingsSection::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange)
        retranslate();
}

void MemorySettingsSection::retranslate()
{
    const L10n l10n = L10nEnvironment::of(this);
    m_storageLabel->setText(l10n.text(QStringLiteral("Storage"), QStringLiteral("保存先")));
    // Starts from the label's current palette and replaces only the role a QLabel draws its text
    // with.
    QPalette palette = m_layersTitle->palette();
    palette.setColor(QPalette::WindowText, AppColors::color(AppColors::AppSecondary, this));
    m_layersTitle->setPalette(palette);
}
