#pragma once

#include "FilePreview.h"

#include <memory>

class QPlainTextEdit;

// The preview until a rendered one exists: the tab's text, read-only, as plain text.
class PlainTextPreview : public FilePreview {
public:
    PlainTextPreview();
    ~PlainTextPreview() override;

    QWidget* widget() override;
    void show(const OpenFile& file, bool visible) override;

private:
    std::unique_ptr<QPlainTextEdit> m_view;
};
