#include "SettingsWindow.h"

#include <QKeySequence>
#include <QShortcut>
#include <QVBoxLayout>

SettingsWindow::SettingsWindow(QWidget* parent) : QWidget(parent, Qt::Window), m_content(new QWidget(this))
{
    setWindowTitle(QStringLiteral("Settings"));
    setFixedSize(480, 320);
    m_content->setObjectName(QStringLiteral("settingsContentSlot"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_content);
    // Escape and Ctrl+W close it as they close other small windows; closing only hides it, so it opens again as left.
    for (const QKeySequence& keys : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)})
        connect(new QShortcut(keys, this), &QShortcut::activated, this, &QWidget::close);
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
