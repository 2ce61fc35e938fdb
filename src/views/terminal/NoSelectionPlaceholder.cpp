/*
 * Builds a centred column of symbol, title and subtitle for a pane and keeps its wording and
 * colours current. The constructor only creates and places the labels; retranslate() then fills
 * them. Later changes take the same path: a switch between agent and skill wording, a language
 * change and a palette change all end in retranslate(), which sets texts, text colours and the
 * symbol's pixmap anew.
 */
#include "NoSelectionPlaceholder.h"

#include "language/L10nEnvironment.h"
#include "theme/SymbolIcon.h"
#include "TerminalThemeColor.h"
#include "theme/TextColor.h"
#include "theme/AppColors.h"
#include "theme/ColorContrast.h"
#include "theme/ThemedBackground.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr int kSymbolSize = 48;
}  // namespace

NoSelectionPlaceholder::NoSelectionPlaceholder(QWidget* parent) : QWidget(parent)
{
    // The palette argument is ignored: the colour comes from the terminal theme, the same source
    // retranslate() measures contrast against.
    ThemedBackground::install(this, [](const QPalette&) { return TerminalThemeColor::background(); });
    auto* column = new QVBoxLayout(this);
    column->setSpacing(12);
    column->addStretch(1);
    m_symbol = new QLabel(this);
    m_title = new QLabel(this);
    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    m_subtitle = new QLabel(this);
    column->addWidget(m_symbol, 0, Qt::AlignHCenter);
    column->addWidget(m_title, 0, Qt::AlignHCenter);
    column->addWidget(m_subtitle, 0, Qt::AlignHCenter);
    column->addStretch(1);
    // Must come after the three labels exist, since it dereferences them all.
    retranslate();
}

void NoSelectionPlaceholder::setAsksForSkill(bool asksForSkill)
{
    if (m_asksForSkill == asksForSkill)
        return;
    m_asksForSkill = asksForSkill;
    retranslate();
}

void NoSelectionPlaceholder::changeEvent(QEvent* event)
{
    // A palette change needs the full pass too, because the text colours and the symbol's tint are
    // worked out there and stored in the labels.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange)
        retranslate();
    QWidget::changeEvent(event);
}

void NoSelectionPlaceholder::retranslate()
{
    const L10n l10n = L10nEnvironment::of(this);
    if (m_asksForSkill) {
        m_title->setText(l10n.text(QStringLiteral("No skill selected"), QStringLiteral("スキル未選択")));
        m_subtitle->setText(l10n.text(QStringLiteral("Select a skill from the sidebar"),
                                      QStringLiteral("サイドバーからスキルを選択")));
    } else {
        m_title->setText(l10n.text(QStringLiteral("No agent selected"), QStringLiteral("エージェント未選択")));
        m_subtitle->setText(l10n.text(QStringLiteral("Select an agent from the sidebar to get started"),
                                      QStringLiteral("サイドバーからエージェントを選択して開始")));
    }
    // The placeholder sits on the terminal's background, which need not follow the window's
    // appearance: each colour is made readable against that surface.
    const QColor surface = TerminalThemeColor::background();
    // Text and icon pass different minimum contrasts. The lambda holds `surface` by reference, so
    // it must not outlive this call.
    const auto readable = [this, &surface](AppColors::Name name, double minimum) {
        return ColorContrast::readable(AppColors::color(name, this), surface, minimum);
    };
    TextColor::apply(m_title, readable(AppColors::AppMuted, ColorContrast::kText));
    TextColor::apply(m_subtitle, readable(AppColors::AppSubtle, ColorContrast::kText));
    m_symbol->setPixmap(SymbolIcon::tinted(QStringLiteral("terminal"),
                                           readable(AppColors::AppIconMuted, ColorContrast::kIcon), kSymbolSize,
                                           devicePixelRatioF()));
}
