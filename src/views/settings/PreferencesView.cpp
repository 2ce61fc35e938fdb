/*
 * Builds the two tabs of a small preferences window and ties their controls to the shared
 * settings. A theme choice travels one way round: the picker writes the setting, and an observer
 * on that setting brings the picker up to date, so a change made elsewhere shows here as well. The
 * path and font size fields are handed to binding objects instead. Both tabs must be built before
 * the observer, the tab icons and the show handling use their widgets.
 */
#include "PreferencesView.h"

#include "AppearanceMode.h"
#include "ClaudePathBinding.h"
#include "ClaudePathStatusLabel.h"
#include "FontSizeBinding.h"
#include "controls/SegmentedControl.h"
#include "SharedSettingKeys.h"
#include "theme/SymbolIcon.h"

#include <QEvent>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Fixed to English whatever the interface language is, to match the literal texts in this view.
const L10n kEnglish {AppLanguage::En};

}  // namespace

PreferencesView::PreferencesView(QWidget* parent) : QWidget(parent), m_tabs(new QTabWidget(this))
{
    auto* column = new QVBoxLayout(this);
    column->addWidget(m_tabs);
    m_tabs->addTab(makeGeneralTab(), QStringLiteral("General"));
    m_tabs->addTab(makeTerminalTab(), QStringLiteral("Terminal"));
    showTabSymbols();

    // Observing covers later changes; the direct call after it shows the value already stored.
    // Both need the picker that makeGeneralTab() creates.
    Settings::shared().observe(QLatin1String(SharedSettingKeys::appearanceMode.name), this, [this] { showTheme(); });
    showTheme();
}

QWidget* PreferencesView::makeGeneralTab()
{
    auto* tab = new QWidget;
    auto* column = new QVBoxLayout(tab);

    QGroupBox* appearance = new QGroupBox(QStringLiteral("Appearance"), tab);
    auto* themeRow = new QHBoxLayout(appearance);
    themeRow->addWidget(new QLabel(QStringLiteral("Theme"), appearance));
    m_themePicker = new SegmentedControl(300, appearance);
    QList<SegmentedControl::Option> modes;
    // Each option pairs an English label with the mode's raw value. The raw value is what the
    // picker reports and what gets stored, so the label can change without touching saved
    // settings.
    for (const AppearanceMode mode : allCases<AppearanceMode>())
        modes.append({displayName(mode, AppLanguage::En), toRaw(mode)});
    m_themePicker->setOptions(modes);
    connect(m_themePicker, &SegmentedControl::activated, this,
            [](const QString& value) { Settings::shared().setValue(SharedSettingKeys::appearanceMode, value); });
    themeRow->addWidget(m_themePicker);
    themeRow->addStretch(1);
    column->addWidget(appearance);

    QGroupBox* cli = new QGroupBox(QStringLiteral("Claude CLI"), tab);
    auto* cliColumn = new QVBoxLayout(cli);
    cliColumn->setSpacing(8);
    auto* pathRow = new QHBoxLayout;
    m_pathField = new QLineEdit(cli);
    m_pathField->setPlaceholderText(QStringLiteral("Path to claude binary (auto-detect if empty)"));
    m_browse = new QPushButton(QStringLiteral("Browse..."), cli);
    pathRow->addWidget(m_pathField, 1);
    pathRow->addWidget(m_browse);
    cliColumn->addLayout(pathRow);
    m_status = new ClaudePathStatusLabel(cli);
    cliColumn->addWidget(m_status);
    column->addWidget(cli);
    column->addStretch(1);

    // Made last, since it takes the finished field and status label; the browse button and
    // showEvent() then go through it.
    m_pathBinding = new ClaudePathBinding(m_pathField, m_status, kEnglish, this);
    connect(m_browse, &QPushButton::clicked, this, [this] { m_pathBinding->browse(this); });
    return tab;
}

QWidget* PreferencesView::makeTerminalTab()
{
    auto* tab = new QWidget;
    auto* column = new QVBoxLayout(tab);
    QGroupBox* font = new QGroupBox(QStringLiteral("Font"), tab);
    auto* row = new QHBoxLayout(font);
    row->addWidget(new QLabel(QStringLiteral("Font Size"), font));
    m_fontSlider = new QSlider(Qt::Horizontal, font);
    m_fontSlider->setAccessibleName(QStringLiteral("Font Size"));
    row->addWidget(m_fontSlider, 1);
    m_fontSizeText = new QLabel(font);
    // A fixed width keeps the slider beside it from changing length as the text changes.
    m_fontSizeText->setFixedWidth(40);
    m_fontSizeText->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    row->addWidget(m_fontSizeText);
    // No range, value or text is set here: both widgets are handed to the binding, and no pointer
    // to it is kept.
    new FontSizeBinding(m_fontSlider, m_fontSizeText, this);
    column->addWidget(font);
    column->addStretch(1);
    return tab;
}

void PreferencesView::showTheme()
{
    m_themePicker->setValue(Settings::shared().value(SharedSettingKeys::appearanceMode));
}

void PreferencesView::showTabSymbols()
{
    const QColor colour = palette().color(QPalette::WindowText);
    // Indexes 0 and 1 follow the order of the addTab() calls in the constructor, so reordering the
    // tabs means changing these too.
    m_tabs->setTabIcon(0, QIcon(SymbolIcon::tinted(QStringLiteral("gear"), colour, 16, devicePixelRatioF())));
    m_tabs->setTabIcon(1, QIcon(SymbolIcon::tinted(QStringLiteral("terminal"), colour, 16, devicePixelRatioF())));
}

void PreferencesView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. Detection runs only when the application itself shows the view, and so again on
    // each such reopening.
    if (!event->spontaneous())
        m_pathBinding->detect();
}

void PreferencesView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The tab icons are tinted with a palette colour when made, so a new palette needs new icons.
    if (event->type() == QEvent::PaletteChange)
        showTabSymbols();
}
