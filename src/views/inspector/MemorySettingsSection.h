#pragma once

#include <QWidget>

class WorkingCopies;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

// The memory card's settings behind its gear: where a project agent's memories are stored, their
// ownership, the inject limit and the three memory layers. Every control shows and edits the
// store's editing copy; without one it shows the defaults and drops changes.
class MemorySettingsSection : public QWidget {
    Q_OBJECT
public:
    MemorySettingsSection(WorkingCopies& copies, QWidget* parent = nullptr);

    QWidget* storageRow() const { return m_storageRow; }
    QComboBox* storagePicker() const { return m_storage; }
    QComboBox* ownershipPicker() const { return m_ownership; }
    QLineEdit* injectLimitField() const { return m_limit; }
    QCheckBox* extractionSwitch() const { return m_extraction; }
    QCheckBox* dbSyncSwitch() const { return m_dbSync; }
    QCheckBox* embeddingSwitch() const { return m_embedding; }

    // Shows the editing copy's settings (or the defaults); the Storage row only for a project agent.
    void refresh(bool isProjectAgent);

protected:
    void changeEvent(QEvent* event) override;

private:
    QWidget* layerRow(const QString& title, const QString& description, QCheckBox* toggle);
    void commitLimit();
    void retranslate();

    WorkingCopies& m_copies;
    QLabel* m_storageLabel;
    QWidget* m_storageRow;
    QComboBox* m_storage;
    QComboBox* m_ownership;
    QLineEdit* m_limit;
    QLabel* m_layersTitle;
    QCheckBox* m_extraction;
    QCheckBox* m_dbSync;
    QCheckBox* m_embedding;
};
