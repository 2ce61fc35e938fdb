#pragma once

#include <QFrame>
#include <QStringList>

class QLineEdit;
class QPushButton;
class QVBoxLayout;

// The popover of "Add Tool": the standard tools the agent does not have yet, and a field for a tool
// of the user's own. The typed text is kept between openings until it is added.
class ToolPickerPopover : public QFrame {
    Q_OBJECT
public:
    explicit ToolPickerPopover(QWidget* parent = nullptr);

    // Shows the standard tools missing from `present`, below `anchor`.
    void present(const QStringList& present, QWidget* anchor);
    QList<QPushButton*> toolButtons() const { return m_toolButtons; }
    QLineEdit* customField() const { return m_custom; }
    QPushButton* addButton() const { return m_add; }


signals:
    void toolChosen(const QString& tool);

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    void addCustomTool();

    QVBoxLayout* m_toolColumn;
    QList<QPushButton*> m_toolButtons;
    QLineEdit* m_custom;
    QPushButton* m_add;
};
