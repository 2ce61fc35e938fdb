#pragma once

#include "theme/SystemColors.h"

#include <QString>
#include <QWidget>

#include <functional>

class ElidedLabel;
class QLabel;

// A row of the Agents tab's warning groups, tinted with its kind's colour: a symbol and either a file
// name over a one-line error and, when known, a line saying what is wrong and where (a definition
// that failed to load) or a message of up to two lines (a
// relation warning). A click runs the row's action, when it has one.
class AgentWarningRow : public QWidget {
    Q_OBJECT
public:
    AgentWarningRow(const QString& symbol, SystemColors::Name colour, QWidget* parent = nullptr);

    // A title line over a one-line detail and, when not empty, a one-line reason under it.
    void setTitledText(const QString& title, const QString& detail, const QString& reason = QString());
    // The message alone, cut after two lines.
    void setMessage(const QString& message);
    void setOnClick(std::function<void()> action) { m_onClick = std::move(action); }

    QString text() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyColours();

    QString m_symbol;
    SystemColors::Name m_colour;
    QLabel* m_icon;
    ElidedLabel* m_title;
    ElidedLabel* m_detail;
    ElidedLabel* m_reason;
    QLabel* m_message;
    std::function<void()> m_onClick;
};
