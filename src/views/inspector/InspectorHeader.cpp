/*
 * Shows one agent as a row of colour bar, name over description, and model badge. The header keeps
 * its own copy of the agent, and refresh() rebuilds every part from that copy, so a language or
 * palette change can redraw without the agent being handed in again. The two nested widgets paint
 * their own rounded fills.
 */
#include "InspectorHeader.h"

#include "controls/ElidedLabel.h"
#include "language/L10nEnvironment.h"
#include "theme/UiFont.h"
#include "theme/AppColors.h"
#include "theme/FillStyle.h"
#include "theme/RoundedFill.h"
#include "theme/SystemColors.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

class InspectorHeader::ColorBar : public QWidget {
public:
    explicit ColorBar(QWidget* parent) : QWidget(parent) { setFixedSize(4, 32); }
    void setColor(const QColor& color)
    {
        m_color = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override { RoundedFill::paint(*this, m_color, 2); }

private:
    QColor m_color;
};

class InspectorHeader::Badge : public QLabel {
public:
    explicit Badge(QWidget* parent) : QLabel(parent)
    {
        setFont(UiFont::system(10, QFont::Medium));
        setContentsMargins(6, 3, 6, 3);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        // The fill goes down first because QLabel draws its text over it; the other way round the
        // fill would cover the text. The colour is taken from the palette at each paint, so none
        // is stored.
        RoundedFill::paint(*this, FillStyle::color(FillStyle::Tertiary, palette()), 4);
        QLabel::paintEvent(event);
    }
};

InspectorHeader::InspectorHeader(QWidget* parent)
    : QWidget(parent),
      m_colorBar(new ColorBar(this)),
      m_name(new QLabel(this)),
      m_description(new ElidedLabel(this)),
      m_badge(new Badge(this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(10);
    row->addWidget(m_colorBar);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_name->setFont(UiFont::system(15, QFont::DemiBold));
    m_description->setFont(UiFont::system(11));
    m_description->setMaximumLines(2);
    texts->addWidget(m_name);
    texts->addWidget(m_description);
    row->addLayout(texts, 1);
    row->addWidget(m_badge, 0, Qt::AlignVCenter);
    refresh();
}

void InspectorHeader::setAgent(const std::optional<Agent>& agent)
{
    m_agent = agent;
    refresh();
}

QString InspectorHeader::modelBadgeText() const
{
    return m_badge->text();
}

QString InspectorHeader::modelBadge(const Agent& agent, const L10n& l10n)
{
    // Inheriting is tested first, since it gets a translated word; any other model is named with
    // the help of the agent's default provider.
    if (agent.model == AgentModel::inherit())
        return l10n.text(QStringLiteral("Default"), QStringLiteral("デフォルト"));
    return agent.model.displayName(agent.defaultProvider);
}

void InspectorHeader::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange)
        refresh();
}

void InspectorHeader::refresh()
{
    // Without an editing copy the header stays empty.
    for (QWidget* part : std::initializer_list<QWidget*> {m_colorBar, m_name, m_description, m_badge})
        part->setVisible(m_agent.has_value());
    if (!m_agent)
        return;
    m_colorBar->setColor(SystemColors::agent(m_agent->color));
    m_name->setText(m_agent->name);
    m_description->setText(m_agent->description);
    m_description->setTextColor(AppColors::color(AppColors::AppSecondary, this));
    // The loop above has just shown the description with the other parts, so an empty one must be
    // hidden after it, or the column would keep a blank line.
    m_description->setVisible(!m_agent->description.isEmpty());
    m_badge->setText(modelBadge(*m_agent, L10nEnvironment::of(this)));
}
