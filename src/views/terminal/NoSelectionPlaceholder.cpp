#include "NoSelectionPlaceholder.h"

#include "L10nEnvironment.h"
#include "SymbolIcon.h"
#include "TerminalThemeColor.h"
#include "theme/AppColors.h"
#include "theme/ThemedBackground.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

NoSelectionPlaceholder::NoSelectionPlaceholder(QWidget* parent) : QWidget(parent)
{
    ThemedBackground::install(this, [](const QPalette&) { return TerminalThemeColor::background(); });
    auto* column = new QVBoxLayout(this);
    column->setSpacing(12);
    column->addStretch(1);
    m_symbol = new QLabel(this);
    m_symbol->setPixmap(SymbolIcon::get(QStringLiteral("terminal")).pixmap(48, 48, QIcon::Disabled));
    m_title = new QLabel(this);
    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    m_subtitle = new QLabel(this);
    column->addWidget(m_symbol, 0, Qt::AlignHCenter);
    column->addWidget(m_title, 0, Qt::AlignHCenter);
    column->addWidget(m_subtitle, 0, Qt::AlignHCenter);
    column->addStretch(1);
    retranslate();
}

void NoSelectionPlaceholder::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange)
        retranslate();
    QWidget::changeEvent(event);
}

void NoSelectionPlaceholder::retranslate()
{
    const L10n l10n = L10nEnvironment::of(this);
    m_title->setText(l10n.text(QStringLiteral("No agent selected"), QStringLiteral("エージェント未選択")));
    m_subtitle->setText(l10n.text(QStringLiteral("Select an agent from the sidebar to get started"),
                                  QStringLiteral("サイドバーからエージェントを選択して開始")));
    const auto colored = [this](AppColors::Name name) {
        return QStringLiteral("color: %1").arg(AppColors::color(name, this).name(QColor::HexArgb));
    };
    m_title->setStyleSheet(colored(AppColors::AppMuted));
    m_subtitle->setStyleSheet(colored(AppColors::AppSubtle));
}
