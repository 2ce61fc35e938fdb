#pragma once

#include <QWidget>

class QLabel;
class QToolButton;

// One sub-agent of the inspector's tool card: its name and a button that removes it.
class SubAgentRow : public QWidget {
    Q_OBJECT
public:
    SubAgentRow(const QString& name, QWidget* parent = nullptr);

    QString name() const { return m_name; }
    QToolButton* removeButton() const { return m_remove; }

signals:
    void removeClicked(const QString& name);

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyColours();

    QString m_name;
    QLabel* m_icon;
    QToolButton* m_remove;
};
