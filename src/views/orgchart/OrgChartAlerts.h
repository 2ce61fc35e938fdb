#pragma once

#include "Agent.h"

#include <QObject>
#include <QMessageBox>
#include <QPointer>

#include <functional>

class Catalogues;

class QWidget;

// The org chart's confirmations, window-modal over the chart: deleting an agent, and a relation that
// crosses projects or runs from a user agent to a project agent. Cancel is the default of each.
class OrgChartAlerts : public QObject {
    Q_OBJECT

public:
    OrgChartAlerts(Catalogues& catalogues, QWidget* host);

    void confirmDeletion(const Agent& agent);
    void confirmCrossScopeRelation(const Agent& parent, const Agent& child);
    void confirmCrossProjectRelation(const Agent& parent, const Agent& child);

    static QString deletionMessage(const Agent& agent);
    static QString crossScopeMessage(const Agent& parent, const Agent& child);
    static QString crossProjectMessage(const Agent& parent, const Agent& child);

    // The confirmation on screen, if any.
    QMessageBox* box() const { return m_box; }

private:
    void present(const QString& title, const QString& message, const QString& confirmText, bool destructive,
                 std::function<void()> confirm);

    Catalogues& m_catalogues;
    QWidget* m_host;
    QPointer<QMessageBox> m_box;
};
