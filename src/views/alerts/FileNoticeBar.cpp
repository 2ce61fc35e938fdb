/*
 * Shows the store's notices as one block of text in a tinted band with a Dismiss button. follow()
 * copies the notices on each change and hides the band when the list is empty. The button only
 * tells the store to dismiss; the band goes once the store's change signal comes back.
 */
#include "alerts/FileNoticeBar.h"

#include "FileNoticeState.h"
#include "language/L10nEnvironment.h"
#include "theme/SymbolIcon.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace {

constexpr int kIconSize = 16;

}  // namespace

FileNoticeBar::FileNoticeBar(FileNoticeState& notices, QWidget* parent)
    : QWidget(parent), m_notices(notices), m_icon(new QLabel(this)), m_text(new QLabel(this)), m_dismiss(new QPushButton(this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(10);
    row->addWidget(m_icon, 0, Qt::AlignTop);
    // The messages hold file names and the system's words: never markup.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(m_text, 1);
    row->addWidget(m_dismiss, 0, Qt::AlignTop);
    connect(m_dismiss, &QPushButton::clicked, &m_notices, &FileNoticeState::dismissAll);
    connect(&m_notices, &FileNoticeState::noticesChanged, this, &FileNoticeBar::follow);
    setTexts();
    follow();
}

void FileNoticeBar::follow()
{
    m_text->setText(m_notices.notices().join(QLatin1Char('\n')));
    setVisible(!m_notices.notices().isEmpty());
}

void FileNoticeBar::setTexts()
{
    const L10n l10n = L10nEnvironment::of(this);
    m_dismiss->setText(l10n.text(QStringLiteral("Dismiss"), QStringLiteral("閉じる")));
    m_icon->setPixmap(SymbolIcon::tinted(QStringLiteral("exclamationmark.triangle.fill"), QColor(0xFF, 0x9F, 0x0A),
                                         kIconSize, devicePixelRatioF()));
}

void FileNoticeBar::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The button's words and the icon's pixmap are fixed when set, so a new language or palette
    // needs them made again.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange)
        setTexts();
}

void FileNoticeBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QColor tint(0xFF, 0x9F, 0x0A);
    tint.setAlphaF(0.16);
    // The window colour goes first because the tint is only 16% opaque: on white, the two blend to
    // about (255, 240, 216).
    painter.fillRect(rect(), palette().color(QPalette::Window));
    painter.fillRect(rect(), tint);
}
