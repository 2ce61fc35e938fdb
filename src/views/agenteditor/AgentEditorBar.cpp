#include "AgentEditorBar.h"

#include "controls/ElidedLabel.h"
#include "controls/PointingHandCursor.h"
#include "theme/UiFont.h"
#include "theme/AppColors.h"
#include "theme/LiveLook.h"
#include "theme/RoundedFill.h"
#include "theme/SystemColors.h"
#include "theme/ThemedBackground.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

class AgentEditorBar::ColorMark : public QWidget {
public:
    explicit ColorMark(QWidget* parent) : QWidget(parent) { setFixedSize(3, 16); }
    void setColor(const QColor& color)
    {
        m_color = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override { RoundedFill::paint(*this, m_color, 1.5); }

private:
    QColor m_color;
};

AgentEditorBar::AgentEditorBar(QWidget* parent)
    : QWidget(parent),
      m_mark(new ColorMark(this)),
      m_name(new QLabel(this)),
      m_path(new ElidedLabel(this)),
      m_revert(new QPushButton(this)),
      m_save(new QPushButton(this))
{
    ThemedBackground::install(this, &AppColors::themedSurface);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(12);
    m_name->setFont(UiFont::system(12, QFont::Medium));
    m_path->setFont(UiFont::monospaced(10));
    // The file name at the end stays visible.
    m_path->setElideMode(Qt::ElideLeft);
    row->addWidget(m_mark);
    row->addWidget(m_name);
    row->addWidget(m_path, 1);
    row->addStretch(0);
    row->addWidget(m_revert);
    row->addWidget(m_save);
    m_save->setDefault(true);
    for (QPushButton* button : {m_revert, m_save}) {
        button->setAutoDefault(false);
        PointingHandCursor::apply(button);
    }
    connect(m_revert, &QPushButton::clicked, this, &AgentEditorBar::revertClicked);
    connect(m_save, &QPushButton::clicked, this, &AgentEditorBar::saveClicked);
    LiveLook::text(m_revert, QStringLiteral("Revert"), QStringLiteral("元に戻す"));
    LiveLook::text(m_save, QStringLiteral("Save"), QStringLiteral("保存"));
    LiveLook::textColor(m_path, AppColors::AppTertiary);
    setAgent(std::nullopt);
    setHasChanges(false);
}

void AgentEditorBar::setAgent(const std::optional<Agent>& agent)
{
    m_mark->setVisible(agent.has_value());
    m_name->setVisible(agent.has_value());
    m_path->setVisible(agent && !agent->filePath.isEmpty());
    if (!agent)
        return;
    m_mark->setColor(SystemColors::agent(agent->color));
    m_name->setText(agent->name);
    m_path->setText(agent->filePath);
}

void AgentEditorBar::setHasChanges(bool hasChanges)
{
    m_revert->setEnabled(hasChanges);
    m_save->setEnabled(hasChanges);
}
