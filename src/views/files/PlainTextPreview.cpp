#include "PlainTextPreview.h"

#include "theme/UiFont.h"

#include <QPlainTextEdit>

PlainTextPreview::PlainTextPreview() : m_view(std::make_unique<QPlainTextEdit>())
{
    m_view->setReadOnly(true);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setFont(UiFont::monospaced(12));
}

PlainTextPreview::~PlainTextPreview() = default;

QWidget* PlainTextPreview::widget()
{
    return m_view.get();
}

void PlainTextPreview::show(const OpenFile& file, bool visible)
{
    if (visible && m_view->toPlainText() != file.content)
        m_view->setPlainText(file.content);
}
