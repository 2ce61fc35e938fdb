/*
 * Lays out a titled card: a small upper-case title above a container that paints its own rounded
 * background and border. Rows and help texts go into the card's layout in the order they are
 * added, and the card becomes their parent. The colours are looked up at each paint, so the card
 * keeps no colour of its own.
 */
#include "SettingsGroup.h"

#include "SecondaryTextLabel.h"
#include "SettingsMetrics.h"
#include "theme/UiFont.h"
#include "theme/AppColors.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// The card: a rounded rectangle a step apart from the page, with a hairline border.
class GroupCard : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The inset is half the pen's width, so the border centred on this outline stays inside
        // the widget. In a card 100 wide the outline runs from 0.25 to 99.75 and the stroke covers
        // 0 to 100.
        const QRectF outline = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
        QPainterPath path;
        path.addRoundedRect(outline, 10, 10);
        // Lifted off the page, and never the colour of the text fields it holds.
        const bool dark = AppColors::isDarkMode(palette());
        painter.fillPath(path, palette().color(dark ? QPalette::AlternateBase : QPalette::Base));
        QColor border = AppColors::color(AppColors::AppBorder, this);
        // Scales the alpha the colour already has rather than setting a fixed one: 0.8 becomes
        // 0.4.
        border.setAlphaF(border.alphaF() * 0.5);
        painter.setPen(QPen(border, 0.5));
        painter.drawPath(path);
    }
};

}  // namespace

SettingsGroup::SettingsGroup(const QString& title, QWidget* parent)
    : QWidget(parent), m_titleLabel(new SecondaryTextLabel(QString(), this)), m_card(new GroupCard(this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    QFont titleFont = UiFont::system(SettingsMetrics::groupTitleFontSize, QFont::Medium);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    m_titleLabel->setFont(titleFont);
    column->addWidget(m_titleLabel);
    column->addWidget(m_card);
    m_cardLayout = new QVBoxLayout(m_card);
    m_cardLayout->setContentsMargins(16, 16, 16, 16);
    m_cardLayout->setSpacing(10);
    // The label was created empty; going through setTitle() gives the first title the same
    // upper-casing as later ones.
    setTitle(title);
}

void SettingsGroup::setTitle(const QString& title)
{
    // Kept as given, because the original letters cannot be recovered from the upper-case text.
    m_title = title;
    m_titleLabel->setText(title.toUpper());
}

void SettingsGroup::addWidget(QWidget* widget)
{
    m_cardLayout->addWidget(widget);
}

SecondaryTextLabel* SettingsGroup::addHelpText(const QString& text)
{
    // The indent is 110 + 8 = 118 pixels, the label column and the gap after it. The label has no
    // parent yet; adding it to the card's layout gives it one, and the label then works out its
    // colour again.
    auto* label = SecondaryTextLabel::caption(text, SettingsMetrics::controlIndent);
    addWidget(label);
    return label;
}
