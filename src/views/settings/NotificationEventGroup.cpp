#include "NotificationEventGroup.h"

#include "NotificationSound.h"
#include "controls/PointingHandCursor.h"
#include "SettingsGroup.h"
#include "SettingsRow.h"
#include "theme/SymbolIcon.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

NotificationEventGroup::NotificationEventGroup(const NotificationHooks& hooks, const QString& event, const Texts& texts,
                                               const L10n& l10n, QWidget* parent)
    : QWidget(parent),
      m_hooks(hooks),
      m_l10n(l10n),
      m_event(event),
      m_group(new SettingsGroup(texts.title)),
      m_enabled(new QCheckBox),
      m_messageField(new QLineEdit),
      m_soundPicker(new QComboBox),
      m_preview(new QToolButton),
      m_problem(new QLabel),
      m_defaultMessage(texts.defaultMessage)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_group);

    m_enabled->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_group->addWidget(new SettingsRow(l10n.text(QStringLiteral("Enabled"), QStringLiteral("有効")), m_enabled));

    m_messageField->setFixedWidth(200);
    m_messageField->setPlaceholderText(l10n.text(QStringLiteral("Notification message"), QStringLiteral("通知メッセージ")));
    m_messageRow = new SettingsRow(l10n.text(QStringLiteral("Message"), QStringLiteral("メッセージ")), m_messageField);
    m_group->addWidget(m_messageRow);

    m_soundPicker->setFixedWidth(140);
    m_soundPicker->addItem(l10n.text(QStringLiteral("None"), QStringLiteral("なし")), QString());
    for (const QString& name : NotificationSound::names())
        m_soundPicker->addItem(name, name);
    m_preview->setAutoRaise(true);
    m_preview->setIconSize(QSize(13, 13));
    m_preview->setToolTip(l10n.text(QStringLiteral("Preview sound"), QStringLiteral("サウンドをプレビュー")));
    PointingHandCursor::apply(m_preview);
    m_soundRow = new SettingsRow(l10n.text(QStringLiteral("Sound"), QStringLiteral("サウンド")), m_soundPicker);
    m_soundRow->addWidget(m_preview);
    m_group->addWidget(m_soundRow);
    m_group->addHelpText(texts.description);
    m_problem->setTextFormat(Qt::PlainText);
    m_problem->setWordWrap(true);
    m_problem->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(m_problem);

    showPreviewSymbol();
    m_group->setEnabled(false);
    showRows();

    connect(m_enabled, &QCheckBox::toggled, this, [this] {
        showRows();
        store();
    });
    // Each keystroke is not written: the typed message is stored once editing ends (Return, the field
    // losing focus, the group going away with its settings tab) or with the next switch or sound change.
    connect(m_messageField, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_message = text;
        m_messageEdited = true;
    });
    connect(m_messageField, &QLineEdit::editingFinished, this, &NotificationEventGroup::commitMessage);
    connect(m_soundPicker, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
        const QString chosen = m_soundPicker->itemData(index).toString();
        if (chosen == m_sound)
            return;
        m_sound = chosen;
        store();
    });
    connect(m_preview, &QToolButton::clicked, this, [this] { m_hooks.previewSound(m_sound); });
}

bool NotificationEventGroup::isEnabled() const
{
    return m_enabled->isChecked();
}

void NotificationEventGroup::showReading(const NotificationHooks::Reading& reading)
{
    m_problem->setText(reading.problem ? m_l10n.failure(*reading.problem) : QString());
    m_problem->setVisible(reading.problem.has_value());
    const bool stored = reading.stored;
    m_message = reading.message.value_or(m_defaultMessage);
    // A stored hook without a sound had its sound set to none.
    m_sound = reading.sound.value_or(stored ? QString() : NotificationSound::defaultName());
    m_messageEdited = false;
    {
        const QSignalBlocker quiet(m_enabled);
        m_enabled->setChecked(stored);
    }
    m_messageField->setText(m_message);
    // A stored sound that is not offered selects no entry; the preview still plays it.
    m_soundPicker->setCurrentIndex(m_soundPicker->findData(m_sound));
    showRows();
    m_group->setEnabled(true);
}

void NotificationEventGroup::reloadAfterFailure(const Failure& problem)
{
    // A message typed after the change that failed has not been stored yet: it stays in the field. It is
    // taken aside first, as disabling the group ends its editing, which would store it with the values
    // that just failed.
    const bool typing = m_messageEdited;
    const QString typed = m_message;
    m_messageEdited = false;
    m_group->setEnabled(false);
    m_hooks.read({m_event}, this, [this, problem, typing, typed](const NotificationHooks::Readings& readings) {
        showReading(readings.value(m_event));
        if (typing) {
            m_message = typed;
            m_messageEdited = true;
            m_messageField->setText(typed);
        }
        m_problem->setText(m_l10n.failure(problem));
        m_problem->setVisible(true);
    });
}

void NotificationEventGroup::commitMessage()
{
    if (m_messageEdited)
        store();
}

void NotificationEventGroup::hideEvent(QHideEvent* event)
{
    commitMessage();
    QWidget::hideEvent(event);
}

void NotificationEventGroup::store()
{
    m_messageEdited = false;
    const std::optional<QString> sound = m_sound.isEmpty() ? std::nullopt : std::optional<QString>(m_sound);
    // The controls keep what the user set while the file is written; what was not saved is not shown:
    // the group goes back to what the file holds, and says why.
    m_hooks.store(m_event, m_enabled->isChecked(), m_message, sound, this,
                  [this](const Failure& problem) { reloadAfterFailure(problem); });
}

void NotificationEventGroup::showRows()
{
    m_messageRow->setVisible(m_enabled->isChecked());
    m_soundRow->setVisible(m_enabled->isChecked());
}

void NotificationEventGroup::showPreviewSymbol()
{
    m_preview->setIcon(QIcon(SymbolIcon::tinted(QStringLiteral("speaker.wave.2"), palette().color(QPalette::ButtonText),
                                                13, devicePixelRatioF())));
}

void NotificationEventGroup::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        showPreviewSymbol();
}
