#include "SettingsWindow.h"

#include <QVBoxLayout>

SettingsWindow::SettingsWindow(QWidget* parent) : QWidget(parent, Qt::Window), m_content(new QWidget(this))
{
    setWindowTitle(QStringLiteral("Settings"));
    setFixedSize(480, 320);
    m_content->setObjectName(QStringLiteral("settingsContentSlot"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_content);
}

void SettingsWindow::setContent(QWidget* content)
{
    delete layout()->replaceWidget(m_content, content);
    delete m_content;
    m_content = content;
}

void SettingsWindow::present()
{
    show();
    raise();
    activateWindow();
}
