#pragma once

#include "OpenFile.h"

class QWidget;

// The rendered form of a file tab (a Markdown or HTML page, an image, a video, a sound) as the file
// editor pane shows it. The pane owns one per tab it shows and tells it every change of the tab.
class FilePreview {
public:
    virtual ~FilePreview() = default;
    // The widget the pane places; owned by the preview.
    virtual QWidget* widget() = 0;
    // The tab's current state: its file, text and whether the preview is the side shown.
    virtual void show(const OpenFile& file, bool visible) = 0;
};
