#pragma once

#include "FilePreview.h"

#include <memory>

class QLabel;
class QPlainTextEdit;
class QWidget;

// The preview until a rendered one exists: the tab's text, read-only, as plain text. When a page
// cannot be rendered for a reason the user can change, a line above the text says why.
class PlainTextPreview : public FilePreview {
public:
    enum class Reason {
        // Nothing to say: the kind of file has no rendered form here.
        None,
        // The app runs as root, where the web engine does not start with its sandbox on.
        RunningAsRoot,
    };

    explicit PlainTextPreview(Reason reason = Reason::None);
    ~PlainTextPreview() override;

    QWidget* widget() override;
    void show(const OpenFile& file, bool visible) override;

    // The line saying why the page is shown as text; none without a reason.
    QLabel* notice() const { return m_notice; }

private:
    class Host;

    std::unique_ptr<QWidget> m_host;
    QPlainTextEdit* m_view;
    QLabel* m_notice = nullptr;
};
