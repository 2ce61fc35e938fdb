/*
 * Lays out one past session as a row and resumes it on a click. The constructor creates just the
 * labels the record calls for and leaves the other pointers null; applyColours() then draws icons
 * and colours, and runs again whenever the palette changes. The wording, the icon and the colour
 * each derive from the same three facts: whether memories are being saved, whether an end time
 * exists and whether a resume id exists. The record is a copy taken at construction, so a changed
 * record needs a new row.
 */
#include "sessions/SessionHistoryRowView.h"

#include "controls/ElidedLabel.h"
#include "language/L10nEnvironment.h"
#include "language/LocaleTime.h"
#include "controls/PointingHandCursor.h"
#include "theme/SymbolIcon.h"
#include "theme/TextColor.h"
#include "theme/UiFont.h"
#include "theme/AppColors.h"
#include "theme/ColorContrast.h"
#include "theme/LiveLook.h"
#include "theme/SystemColors.h"

#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>
#include <QVBoxLayout>

namespace {

// A small turning arc: work that has no known end.
class Spinner : public QWidget {
public:
    explicit Spinner(QWidget* parent) : QWidget(parent), m_turn(new QVariantAnimation(this))
    {
        setFixedSize(12, 12);
        m_turn->setStartValue(0);
        // 360 degrees looks the same as 0, so the jump back at the end of each loop cannot be
        // seen.
        m_turn->setEndValue(360);
        m_turn->setDuration(900);
        // A loop count of -1 repeats without end. The animation is a child of the spinner and is
        // destroyed with it.
        m_turn->setLoopCount(-1);
        connect(m_turn, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            m_angle = value.toInt();
            update();
        });
        m_turn->start();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(palette().color(QPalette::WindowText), 1.6, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock, so the
        // minus sign makes the arc turn clockwise: at m_angle 90 it starts at -1440, which is six
        // o'clock. The span of 4320 is three quarters of a circle. The inset of 1.5 leaves a 9 by
        // 9 square, with room for half the 1.6 wide pen on each side.
        painter.drawArc(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), -m_angle * 16, 270 * 16);
    }

private:
    QVariantAnimation* m_turn;
    int m_angle = 0;
};

QLabel* textLabel(const QString& text, const QFont& font, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    return label;
}

// Gives the last part of the path, or nothing when there is no path, in which case the row has no
// folder label.
std::optional<QString> folderName(const std::optional<QString>& projectPath)
{
    if (!projectPath || projectPath->isEmpty())
        return std::nullopt;
    QString path = *projectPath;
    // QFileInfo::fileName() is empty for a path that ends in a slash, so "/work/demo//" is first
    // cut to "/work/demo" and gives "demo". The size check stops the loop from eating the root
    // "/".
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return QFileInfo(path).fileName();
}

}  // namespace

SessionHistoryRowView::SessionHistoryRowView(const SessionRecord& record, std::function<void()> onResume,
                                             bool isExtractingMemory, QWidget* parent)
    : QWidget(parent), m_record(record), m_onResume(std::move(onResume)), m_isExtractingMemory(isExtractingMemory)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 6, 8, 6);
    row->setSpacing(8);
    // While memories are being saved the spinner takes the icon's place and m_stateIcon stays
    // null, which applyColours() allows for.
    if (isExtractingMemory) {
        row->addWidget(new Spinner(this), 0, Qt::AlignVCenter);
    } else {
        m_stateIcon = new QLabel(this);
        row->addWidget(m_stateIcon, 0, Qt::AlignVCenter);
    }

    auto* column = new QVBoxLayout;
    column->setSpacing(1);
    auto* firstLine = new QHBoxLayout;
    firstLine->setSpacing(3);
    if (record.isScheduledSession) {
        m_scheduledIcon = new QLabel(this);
        firstLine->addWidget(m_scheduledIcon);
    }
    m_nameLabel = new ElidedLabel(this);
    m_nameLabel->setFont(UiFont::system(12, QFont::Medium));
    m_nameLabel->setText(record.agentName);
    // The name and the folder each take what they need; only when both cannot fit do they share.
    // An elided label ignores its width of its own accord, and beside the stretch it would get none.
    m_nameLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    firstLine->addWidget(m_nameLabel, 0);
    if (const std::optional<QString> folder = folderName(record.projectPath)) {
        m_folderLabel = new ElidedLabel(this);
        m_folderLabel->setFont(UiFont::system(10));
        m_folderLabel->setText(*folder);
        m_folderLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        firstLine->addWidget(m_folderLabel, 0);
    }
    firstLine->addStretch(1);
    column->addLayout(firstLine);
    if (record.initialPrompt) {
        m_promptLabel = new ElidedLabel(this);
        m_promptLabel->setFont(UiFont::system(10));
        m_promptLabel->setMaximumLines(3);
        // Read as running text: the line breaks and blank lines of what was typed would leave gaps in
        // three short lines.
        m_promptLabel->setText(record.initialPrompt->simplified());
        column->addWidget(m_promptLabel);
    }
    auto* lastLine = new QHBoxLayout;
    lastLine->setSpacing(4);
    m_stateLabel = textLabel(stateText(), UiFont::system(9), this);
    lastLine->addWidget(m_stateLabel);
    // A session without an end time shows when it started instead. The conversion to local time
    // happens once, here.
    const QDateTime shown = record.endedAt.value_or(record.startedAt).toLocalTime();
    m_timeLabel = textLabel(QString(), UiFont::system(9), this);
    // The label is created empty and gets its text from this callback, which looks up the locale
    // each time it runs instead of keeping the one from construction.
    LiveLook::follow(m_timeLabel, [label = m_timeLabel, shown] {
        label->setText(LocaleTime::monthDayHourMinute(shown, L10nEnvironment::locale(label)));
    });
    lastLine->addWidget(m_timeLabel);
    lastLine->addStretch(1);
    column->addLayout(lastLine);
    row->addLayout(column, 1);

    // The hand cursor is set under the same condition that mouseReleaseEvent() checks, so a row
    // without a resume id does not look clickable.
    if (isResumable()) {
        m_resumeIcon = new QLabel(this);
        row->addWidget(m_resumeIcon, 0, Qt::AlignVCenter);
        PointingHandCursor::apply(this);
    }
    // Has to come after the labels are created: it uses the name, state and time labels without a
    // null check and gives the icon labels their pixmaps.
    applyColours();
}

// Works out each colour afresh from the current palette, so it can be called any number of times.
void SessionHistoryRowView::applyColours()
{
    // The accents are deepened where they would not stand out from the sidebar's surface.
    const QColor surface = AppColors::themedSurface(palette());
    const QColor orange = SystemColors::color(SystemColors::Orange);
    const QColor orangeIcon = ColorContrast::readable(orange, surface, ColorContrast::kIcon);
    // A missing end time is what counts as a crash, here and in stateText().
    const bool crashed = !m_record.endedAt.has_value();
    const bool standsOut = crashed || isResumable();
    // The null check lets the calls below name icons this row may not have. The device pixel ratio
    // is passed along so that the pixmap suits the screen's scale.
    const auto tint = [this](QLabel* label, const QString& symbol, const QColor& color, int size) {
        if (label)
            label->setPixmap(SymbolIcon::tinted(symbol, color, size, devicePixelRatioF()));
    };
    // Crashed is tested before resumable, as in stateText(), so icon and wording agree for a
    // record that is both.
    tint(m_stateIcon,
         crashed         ? QStringLiteral("exclamationmark.triangle.fill")
         : isResumable() ? QStringLiteral("arrow.clockwise.circle")
                         : QStringLiteral("stop.circle"),
         standsOut ? orangeIcon : AppColors::color(AppColors::AppIconMuted, this), 12);
    tint(m_scheduledIcon, QStringLiteral("clock.fill"), orangeIcon, 8);
    tint(m_resumeIcon, QStringLiteral("arrow.clockwise"), orangeIcon, 10);
    // A row that can no longer be resumed steps back by its colours, each still readable on the surface.
    const auto text = [this, &surface](AppColors::Name name) {
        return ColorContrast::readable(AppColors::color(name, this), surface, ColorContrast::kText);
    };
    m_nameLabel->setTextColor(isResumable() ? QColor() : text(AppColors::AppSecondary));
    if (m_folderLabel)
        m_folderLabel->setTextColor(text(AppColors::AppTertiary));
    if (m_promptLabel)
        m_promptLabel->setTextColor(text(AppColors::AppSecondary));
    // Starts from the plain orange and not from orangeIcon, because text is adjusted below against
    // its own contrast level, kText, and not the one for icons.
    const QColor stateColor = m_isExtractingMemory ? SystemColors::color(SystemColors::Purple)
        : standsOut                                ? orange
                                                   : AppColors::color(AppColors::AppSecondary, this);
    TextColor::apply(m_stateLabel, ColorContrast::readable(stateColor, surface, ColorContrast::kText));
    TextColor::apply(m_timeLabel, text(AppColors::AppTertiary));
}

// The icons are finished pixmaps and the text colours fixed values, so neither would follow a
// switch between light and dark by itself.
void SessionHistoryRowView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColours();
}

// The order decides when several states hold. A record with a resume id but no end time reads
// "Crashed", although a click still resumes it; saving memories comes before both.
QString SessionHistoryRowView::stateText() const
{
    if (m_isExtractingMemory)
        return QStringLiteral("Saving memories...");
    if (!m_record.endedAt)
        return QStringLiteral("Crashed");
    if (isResumable())
        return QStringLiteral("Resumable");
    return QStringLiteral("Ended");
}

void SessionHistoryRowView::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    // Releasing outside the row does nothing, so a press can be called off by dragging away. The
    // callback is tested because calling an empty std::function throws. It runs last, so nothing
    // here touches the row if resuming leads to its removal.
    if (event->button() == Qt::LeftButton && rect().contains(event->pos()) && isResumable() && m_onResume)
        m_onResume();
}
