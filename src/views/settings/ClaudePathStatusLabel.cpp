/*
 * Turns a ClaudePathStatus into a symbol and a text. setStatus() stores the status and writes the
 * text, then applyColour() derives tone, colour and symbol from the stored status. A palette
 * change runs applyColour() alone, as the wording does not depend on light or dark. A new status
 * needs a case in toneOf(), symbolOf() and statusText().
 */
#include "ClaudePathStatusLabel.h"

#include "SettingsMetrics.h"
#include "theme/SymbolIcon.h"
#include "theme/TextColor.h"
#include "theme/UiFont.h"
#include "theme/AppColors.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

namespace {

enum class Tone { Good, Bad, Warning };

// Detecting gets a tone just to complete the mapping: it has neither symbol nor text, so its
// orange is not seen.
Tone toneOf(ClaudePathStatus status)
{
    switch (status) {
    case ClaudePathStatus::ValidExecutable:
    case ClaudePathStatus::AutoDetected: return Tone::Good;
    case ClaudePathStatus::NotExecutable: return Tone::Bad;
    case ClaudePathStatus::NotFound:
    case ClaudePathStatus::Detecting: return Tone::Warning;
    }
    // Reached just for a value outside the enumeration. As the switch has no default case, a
    // compiler can warn when a new status is left out.
    return Tone::Warning;
}

// Green, red and orange, dark enough on a light page and light enough on a dark one to read.
QColor toneColour(Tone tone, bool dark)
{
    switch (tone) {
    case Tone::Good: return dark ? QColor::fromRgbF(0.188, 0.820, 0.345) : QColor::fromRgbF(0.090, 0.459, 0.200);
    case Tone::Bad: return dark ? QColor::fromRgbF(1.000, 0.412, 0.380) : QColor::fromRgbF(0.769, 0.118, 0.102);
    case Tone::Warning: return dark ? QColor::fromRgbF(1.000, 0.624, 0.039) : QColor::fromRgbF(0.659, 0.333, 0.000);
    }
    return {};
}

QString symbolOf(ClaudePathStatus status)
{
    switch (status) {
    case ClaudePathStatus::ValidExecutable:
    case ClaudePathStatus::AutoDetected: return QStringLiteral("checkmark.circle");
    case ClaudePathStatus::NotExecutable: return QStringLiteral("xmark.circle");
    case ClaudePathStatus::NotFound: return QStringLiteral("exclamationmark.triangle");
    // An empty name stands for no symbol; applyColour() then clears the picture.
    case ClaudePathStatus::Detecting: return QString();
    }
    return QString();
}

}  // namespace

ClaudePathStatusLabel::ClaudePathStatusLabel(QWidget* parent)
    : QWidget(parent), m_symbol(new QLabel(this)), m_text(new QLabel(this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    // Set before the minimum height below is measured, which uses this label's font.
    m_text->setFont(UiFont::system(SettingsMetrics::captionFontSize));
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(m_symbol);
    row->addWidget(m_text, 1);
    // Keeps its height while empty, so the page does not jump when the lookup answers.
    setMinimumHeight(QFontMetrics(m_text->font()).height());
}

QString ClaudePathStatusLabel::statusText(ClaudePathStatus status, const std::optional<QString>& detectedPath,
                                          const L10n& l10n)
{
    switch (status) {
    case ClaudePathStatus::ValidExecutable:
        return l10n.text(QStringLiteral("Valid executable"), QStringLiteral("有効な実行ファイル"));
    case ClaudePathStatus::NotExecutable:
        return l10n.text(QStringLiteral("File not found or not executable"),
                         QStringLiteral("ファイルが見つからないか実行不可"));
    case ClaudePathStatus::AutoDetected:
        // Reads like "Auto-detected: /usr/local/bin/claude"; without a detected path the text ends
        // after the colon and space.
        return l10n.text(QStringLiteral("Auto-detected"), QStringLiteral("自動検出")) + QStringLiteral(": ")
            + detectedPath.value_or(QString());
    case ClaudePathStatus::NotFound:
        return l10n.text(QStringLiteral("claude binary not found"), QStringLiteral("claudeバイナリが見つかりません"));
    case ClaudePathStatus::Detecting: return QString();
    }
    return QString();
}

void ClaudePathStatusLabel::setStatus(ClaudePathStatus status, const std::optional<QString>& detectedPath,
                                      const L10n& l10n)
{
    // Stored before applyColour(), which reads it, and kept for later palette changes.
    m_status = status;
    m_text->setText(statusText(status, detectedPath, l10n));
    applyColour();
}

QString ClaudePathStatusLabel::text() const
{
    return m_text->text();
}

void ClaudePathStatusLabel::applyColour()
{
    // Works from m_status, so it can run again without a new setStatus(). For ValidExecutable on a
    // dark palette the tone is Good, the colour the lighter green and the symbol checkmark.circle.
    const QColor colour = toneColour(toneOf(m_status), AppColors::isDarkMode(palette()));
    const QString symbol = symbolOf(m_status);
    if (symbol.isEmpty())
        m_symbol->clear();
    else
        m_symbol->setPixmap(SymbolIcon::tinted(symbol, colour, 12, devicePixelRatioF()));
    TextColor::apply(m_text, colour);
}

void ClaudePathStatusLabel::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColour();
}
