/*
 * Builds a column with an optional notice above a read-only text editor, and copies a file's
 * content into the editor when it is shown. The outer Host widget is the Qt parent of both, so
 * releasing m_host deletes them too. Host also reacts to its own change events to keep the notice
 * in the current language.
 */
#include "PlainTextPreview.h"

#include "language/L10nEnvironment.h"
#include "theme/AppColors.h"
#include "theme/LiveLook.h"
#include "theme/UiFont.h"

#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

QString reasonText(PlainTextPreview::Reason reason, const L10n& l10n)
{
    switch (reason) {
    case PlainTextPreview::Reason::RunningAsRoot:
        return l10n.text(QStringLiteral("Shown as text: the web engine that draws previews does not run as root with its "
                                        "sandbox on. Run Brindlow as your own user to see the page drawn."),
                         QStringLiteral("テキストで表示しています。プレビューを描画する Web エンジンは、サンドボックスを有効にしたまま"
                                        " root では動作しません。ページを描画して表示するには、通常のユーザーで Brindlow を実行してください。"));
    case PlainTextPreview::Reason::None: break;
    }
    return QString();
}

}  // namespace

// Sets the notice's text again when the language changes.
class PlainTextPreview::Host : public QWidget {
public:
    Host(PlainTextPreview& preview, Reason reason) : m_preview(preview), m_reason(reason) {}

    void applyTexts()
    {
        // Without a reason there is no notice, and a change event can also arrive before the
        // constructor has made it.
        if (m_preview.m_notice)
            m_preview.m_notice->setText(reasonText(m_reason, L10nEnvironment::of(this)));
    }

protected:
    void changeEvent(QEvent* event) override
    {
        // The language is looked up starting from this widget, so a new parent can change the
        // answer just as a language change can.
        if (event->type() == QEvent::LanguageChange || event->type() == QEvent::ParentChange)
            applyTexts();
        QWidget::changeEvent(event);
    }

private:
    PlainTextPreview& m_preview;
    Reason m_reason;
};

PlainTextPreview::PlainTextPreview(Reason reason)
{
    // The typed pointer is kept for applyTexts, which m_host cannot reach as a plain QWidget.
    auto* host = new Host(*this, reason);
    m_host.reset(host);
    auto* column = new QVBoxLayout(host);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (reason != Reason::None) {
        m_notice = new QLabel(host);
        m_notice->setTextFormat(Qt::PlainText);
        m_notice->setWordWrap(true);
        m_notice->setContentsMargins(12, 8, 12, 8);
        m_notice->setFont(UiFont::system(12));
        LiveLook::textColor(m_notice, AppColors::AppSecondary);
        column->addWidget(m_notice);
        host->applyTexts();
    }
    m_view = new QPlainTextEdit(host);
    m_view->setReadOnly(true);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setFont(UiFont::monospaced(12));
    column->addWidget(m_view, 1);
}

// Defined here because the header only declares QWidget, and deleting m_host needs the complete
// type.
PlainTextPreview::~PlainTextPreview() = default;

QWidget* PlainTextPreview::widget()
{
    return m_host.get();
}

void PlainTextPreview::show(const OpenFile& file, bool visible)
{
    // Setting equal text again would lose the reader's cursor and scroll position. While hidden,
    // the editor keeps its old text until a call with `visible` true.
    if (visible && m_view->toPlainText() != file.content)
        m_view->setPlainText(file.content);
}
