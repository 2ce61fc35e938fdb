#pragma once

#include "L10n.h"

#include <QWidget>

class QVBoxLayout;
class SettingsGroup;

// The frame of one tab of the settings page: a bold heading, optionally a line under it, then the
// tab's groups, one under the other. A section is built afresh each time its tab is shown, in the
// interface language of that moment.
class SettingsSection : public QWidget {
    Q_OBJECT
public:
    SettingsSection(const L10n& l10n, QWidget* parent = nullptr);

protected:
    const L10n& l10n() const { return m_l10n; }
    void addHeading(const QString& title, const QString& subtitle = QString());
    SettingsGroup* addGroup(const QString& title);
    void addWidget(QWidget* widget);

private:
    L10n m_l10n;
    QVBoxLayout* m_column;
};
