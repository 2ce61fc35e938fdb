#pragma once

#include <QWidget>

class ElidedLabel;
class QLabel;
class QProgressBar;

// The header row of a tool card: the tool's symbol and label, an optional badge, a one-line summary,
// a check mark or a small spinner, and a chevron. Clicking anywhere on it opens or closes the card.
class ToolCardHeader : public QWidget {
    Q_OBJECT

public:
    // `iconColour` empty: the secondary text colour.
    ToolCardHeader(const QString& symbol, const QColor& iconColour, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    // Shown only when not empty.
    void setBadge(const QString& badge);
    void setSummary(const QString& summary, Qt::TextElideMode elide);
    void setComplete(bool complete);
    void setExpanded(bool expanded);

    QString title() const;
    QString badge() const;
    QString summary() const;
    bool showsCheckMark() const;
    bool showsSpinner() const;
    bool isExpanded() const { return m_expanded; }

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void paintChevron();

    QLabel* m_icon;
    QLabel* m_title;
    QLabel* m_badge;
    ElidedLabel* m_summary;
    QLabel* m_check;
    QProgressBar* m_spinner;
    QLabel* m_chevron;
    bool m_expanded = false;
};
