/*
 * Draws one memory as a clickable row and reports clicks by signal, with the memory itself as the
 * argument; it changes nothing on its own. setMemory() is the single way in for data, used by the
 * constructor and for every reuse of the row: it stores the memory, sets the texts and ends in
 * applyColours(). A palette change runs only that last step, from the stored memory, because icons
 * and badge styles hold fixed colours.
 */
#include "MemoryRow.h"

#include "controls/ElidedLabel.h"
#include "controls/PointingHandCursor.h"
#include "theme/SymbolIcon.h"
#include "theme/UiFont.h"
#include "theme/AppColors.h"
#include "theme/ColorContrast.h"
#include "theme/FillStyle.h"
#include "theme/RoundedFill.h"
#include "theme/SystemColors.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr qreal kCornerRadius = 5;
constexpr int kPinSize = 9;
constexpr int kDeleteSize = 8;

struct TypeBadge {
    QString text;
    QColor colour;
};

TypeBadge typeBadge(AgentMemoryType type)
{
    switch (type) {
    case AgentMemoryType::User:
        return {QStringLiteral("User"), SystemColors::color(SystemColors::Blue)};
    case AgentMemoryType::Feedback:
        return {QStringLiteral("Feedback"), SystemColors::color(SystemColors::Orange)};
    case AgentMemoryType::Project:
        return {QStringLiteral("Project"), SystemColors::color(SystemColors::Purple)};
    case AgentMemoryType::Reference:
        return {QStringLiteral("Reference"), SystemColors::color(SystemColors::Cyan)};
    case AgentMemoryType::Learned:
        break;
    }
    // Learned leaves the switch by its break and shares this return with any value outside the
    // enumeration, so the function has a result for every input. Without a default label, a
    // compiler can still warn about a type with no case.
    return {QStringLiteral("Learned"), SystemColors::color(SystemColors::Green)};
}

// Writes a colour in style sheet form: red 10, green 20, blue 30 at opacity 0.15 gives
// "rgba(10,20,30,0.15)". The colour's own alpha is not used.
QString rgba(const QColor& colour, qreal opacity)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(colour.red()).arg(colour.green()).arg(colour.blue()).arg(opacity);
}

QToolButton* plainButton(QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0; }"));
    PointingHandCursor::apply(button);
    return button;
}

}  // namespace

MemoryRow::MemoryRow(const AgentMemory& memory, bool showsStorage, QWidget* parent)
    : QWidget(parent),
      m_memory(memory),
      m_pin(plainButton(this)),
      m_typeBadge(new QLabel(this)),
      m_storageBadge(new QLabel(this)),
      m_description(new ElidedLabel(this)),
      m_date(new QLabel(this)),
      m_delete(plainButton(this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 5, 8, 5);
    row->setSpacing(6);
    m_pin->setIconSize(QSize(kPinSize, kPinSize));
    m_delete->setIconSize(QSize(kDeleteSize, kDeleteSize));
    row->addWidget(m_pin);

    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    auto* badges = new QHBoxLayout;
    badges->setSpacing(4);
    m_typeBadge->setFont(UiFont::system(9, QFont::Medium));
    badges->addWidget(m_typeBadge);
    m_storageBadge->setFont(UiFont::system(8, QFont::Medium));
    badges->addWidget(m_storageBadge);
    badges->addStretch(1);
    text->addLayout(badges);
    m_description->setFont(UiFont::system(11));
    m_description->setElideMode(Qt::ElideRight);
    text->addWidget(m_description);
    row->addLayout(text, 1);

    m_date->setFont(UiFont::system(9));
    row->addWidget(m_date);
    row->addWidget(m_delete);

    PointingHandCursor::apply(this);
    // The memory is read at the click, not captured here, so a row that has been given another
    // memory reports the new one.
    connect(m_pin, &QToolButton::clicked, this, [this] { emit pinClicked(m_memory); });
    connect(m_delete, &QToolButton::clicked, this, [this] { emit deleteClicked(m_memory); });
    // Has to come last, as it fills widgets that must already exist with their fonts set.
    setMemory(memory, showsStorage);
}

void MemoryRow::setMemory(const AgentMemory& memory, bool showsStorage)
{
    // Stored before anything is coloured, since applyColours() takes the type, storage and pin
    // from m_memory and not from the argument.
    m_memory = memory;
    m_typeBadge->setText(typeBadge(memory.type).text.toUpper());
    m_storageBadge->setVisible(showsStorage);
    m_storageBadge->setText(memory.storage == MemoryStorage::Private ? QStringLiteral("Private")
                                                                     : QStringLiteral("Shared"));
    m_description->setText(memory.description);
    m_description->setToolTip(memory.description);
    // Converted first so that the day is the user's: a change late in the evening UTC already
    // shows the next day in Japan.
    m_date->setText(memory.updatedAt.toLocalTime().toString(QStringLiteral("MM/dd")));
    applyColours();
}

QString MemoryRow::typeBadgeText() const
{
    return m_typeBadge->text();
}

QString MemoryRow::storageBadgeText() const
{
    // isHidden() is true only if the badge itself was hidden. isVisible() would also be false
    // while the row's window is not on screen, and the text would seem to be missing.
    return m_storageBadge->isHidden() ? QString() : m_storageBadge->text();
}

void MemoryRow::paintEvent(QPaintEvent*)
{
    RoundedFill::paint(*this, FillStyle::color(FillStyle::Quaternary, palette()), kCornerRadius);
}

void MemoryRow::mouseReleaseEvent(QMouseEvent* event)
{
    // A press that is dragged off the row and let go outside opens nothing. Clicks on the pin and
    // delete buttons are taken by those buttons and do not open the memory.
    if (event->button() == Qt::LeftButton && rect().contains(event->pos()))
        emit openRequested(m_memory);
}

void MemoryRow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColours();
}

// Contrast needs an opaque background, so the translucent fill is first blended over the card,
// channel by channel. A fill channel of 0 at alpha 0.25 over a card channel of 1 gives 0 * 0.25 +
// 1 * 0.75 = 0.75.
QColor MemoryRow::readableOnRow(const QColor& colour) const
{
    // The badge texts are small: they keep text contrast against the row's own fill over the card.
    const QColor fill = FillStyle::color(FillStyle::Quaternary, palette());
    const QColor card = AppColors::themedSurface(palette());
    const qreal alpha = fill.alphaF();
    const QColor under = QColor::fromRgbF(fill.redF() * alpha + card.redF() * (1 - alpha),
                                          fill.greenF() * alpha + card.greenF() * (1 - alpha),
                                          fill.blueF() * alpha + card.blueF() * (1 - alpha));
    return ColorContrast::readable(colour, under, ColorContrast::kText);
}

void MemoryRow::applyColours()
{
    const qreal ratio = devicePixelRatioF();
    const QColor tertiary = AppColors::color(AppColors::AppTertiary, this);
    const QColor pinColour = m_memory.pinned ? palette().color(QPalette::Highlight) : tertiary;
    // A pinned memory differs in both shape and colour: filled in the highlight colour, against an
    // outline in the tertiary one.
    m_pin->setIcon(SymbolIcon::tinted(m_memory.pinned ? QStringLiteral("pin.fill") : QStringLiteral("pin"), pinColour,
                                      kPinSize, ratio));
    m_delete->setIcon(SymbolIcon::tinted(QStringLiteral("xmark"), AppColors::color(AppColors::AppSecondary, this),
                                         kDeleteSize, ratio));
    QPalette datePalette = m_date->palette();
    datePalette.setColor(QPalette::WindowText, tertiary);
    m_date->setPalette(datePalette);
    // name() writes the colour as #rrggbb, a form style sheets accept.
    m_typeBadge->setStyleSheet(QStringLiteral("color: %1;").arg(readableOnRow(typeBadge(m_memory.type).colour).name()));
    const bool isPrivate = m_memory.storage == MemoryStorage::Private;
    const QColor storage = SystemColors::color(isPrivate ? SystemColors::Orange : SystemColors::Green);
    // Text and background share one hue: the text adjusted to be readable, the background the
    // plain colour at 15 percent.
    m_storageBadge->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 2px; padding: 1px 3px;")
                                      .arg(readableOnRow(storage).name(), rgba(storage, 0.15)));
}
