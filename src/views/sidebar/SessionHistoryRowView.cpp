/*
 * Lays out one past session as a row and calls back when it is clicked. The constructor builds the
 * row once from the record and has no way to refresh it, so a changed record needs a new row.
 * Icon, text and colour follow one precedence: saving memories, crashed, resumable, ended. Whether
 * the row can be clicked is decided separately, by the resume id alone, so a crashed session can
 * still be resumable.
 */
#include "SessionHistoryRowView.h"

#include "ElidedLabel.h"
#include "LocaleTime.h"
#include "PointingHandCursor.h"
#include "SymbolIcon.h"
#include "UiFont.h"
#include "theme/AppColors.h"
#include "theme/SystemColors.h"

#include <QFileInfo>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>
#include <QVBoxLayout>

namespace {

// Applied to the whole row, icon and texts alike, when it cannot be resumed.
constexpr qreal kEndedOpacity = 0.6;

// A small turning arc: work that has no known end.
class Spinner : public QWidget {
public:
    // Starts turning on construction and stops when the widget is destroyed, which also frees the
    // animation as its child.
    explicit Spinner(QWidget* parent) : QWidget(parent), m_turn(new QVariantAnimation(this))
    {
        setFixedSize(12, 12);
        // Integer ends make the animation deliver whole degrees, one full turn in 900 ms. A loop
        // count of -1 repeats it until it is stopped.
        m_turn->setStartValue(0);
        m_turn->setEndValue(360);
        m_turn->setDuration(900);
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
        // Qt takes arc angles in sixteenths of a degree, counted anticlockwise from three o'clock,
        // so the minus sign makes the arc turn clockwise. At an angle of 90 it starts at -1440,
        // which is six o'clock, and spans three quarters of a circle. The inset of 1.5 keeps the
        // 1.6 wide pen, half of which lies outside the path, within the widget.
        painter.drawArc(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), -m_angle * 16, 270 * 16);
    }

private:
    QVariantAnimation* m_turn;
    int m_angle = 0;
};

QLabel* symbolLabel(const QString& symbol, const QColor& color, int size, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setPixmap(SymbolIcon::tinted(symbol, color, size, parent->devicePixelRatioF()));
    return label;
}

QLabel* textLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    // Changes a copy of the label's palette, so its other colours stay as they were.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

std::optional<QString> folderName(const std::optional<QString>& projectPath)
{
    if (!projectPath || projectPath->isEmpty())
        return std::nullopt;
    // QFileInfo gives an empty file name for a path ending in a slash, so those are cut first:
    // "/home/me/app//" gives "app". The size check leaves "/" itself alone, whose name is empty.
    QString path = *projectPath;
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return QFileInfo(path).fileName();
}

}  // namespace

SessionHistoryRowView::SessionHistoryRowView(const SessionRecord& record, std::function<void()> onResume,
                                             bool isExtractingMemory, QWidget* parent)
    : QWidget(parent), m_record(record), m_onResume(std::move(onResume)), m_isExtractingMemory(isExtractingMemory)
{
    const QColor orange = SystemColors::color(SystemColors::Orange);
    // A record without an end time counts as crashed.
    const bool crashed = !record.endedAt.has_value();
    const QColor iconColor = crashed || isResumable() ? orange : AppColors::color(AppColors::AppIconMuted, this);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 6, 8, 6);
    row->setSpacing(8);
    // Same order of cases as in `stateText`; the two must change together, or icon and words would
    // disagree.
    if (isExtractingMemory)
        row->addWidget(new Spinner(this), 0, Qt::AlignVCenter);
    else if (crashed)
        row->addWidget(symbolLabel(QStringLiteral("exclamationmark.triangle.fill"), iconColor, 12, this), 0, Qt::AlignVCenter);
    else if (isResumable())
        row->addWidget(symbolLabel(QStringLiteral("arrow.clockwise.circle"), iconColor, 12, this), 0, Qt::AlignVCenter);
    else
        row->addWidget(symbolLabel(QStringLiteral("stop.circle"), iconColor, 12, this), 0, Qt::AlignVCenter);

    auto* column = new QVBoxLayout;
    column->setSpacing(1);
    auto* firstLine = new QHBoxLayout;
    firstLine->setSpacing(3);
    if (record.isScheduledSession)
        firstLine->addWidget(symbolLabel(QStringLiteral("clock.fill"), orange, 8, this));
    auto* name = new ElidedLabel(this);
    name->setFont(UiFont::system(12, QFont::Medium));
    name->setText(record.agentName);
    // The name takes the spare width, while the folder beside it has no stretch of its own.
    firstLine->addWidget(name, 1);
    if (const std::optional<QString> folder = folderName(record.projectPath)) {
        auto* folderLabel = new ElidedLabel(this);
        folderLabel->setFont(UiFont::system(10));
        folderLabel->setTextColor(AppColors::color(AppColors::AppTertiary, this));
        folderLabel->setText(*folder);
        firstLine->addWidget(folderLabel, 0);
    }
    column->addLayout(firstLine);
    if (record.initialPrompt) {
        auto* prompt = new ElidedLabel(this);
        prompt->setFont(UiFont::system(10));
        prompt->setTextColor(AppColors::color(AppColors::AppSecondary, this));
        prompt->setMaximumLines(3);
        prompt->setText(*record.initialPrompt);
        column->addWidget(prompt);
    }
    auto* lastLine = new QHBoxLayout;
    lastLine->setSpacing(4);
    // Purple goes with the spinner. Crashed and resumable share orange, so the words and the icon
    // tell them apart.
    const QColor stateColor = isExtractingMemory ? SystemColors::color(SystemColors::Purple)
        : crashed || isResumable()               ? orange
                                                 : AppColors::color(AppColors::AppSecondary, this);
    lastLine->addWidget(textLabel(stateText(), UiFont::system(9), stateColor, this));
    // A crashed session has no end to show, so its start time stands in. The time is converted to
    // the user's time zone before it is formatted.
    const QDateTime shown = record.endedAt.value_or(record.startedAt).toLocalTime();
    lastLine->addWidget(textLabel(LocaleTime::monthDayHourMinute(shown), UiFont::system(9),
                                  AppColors::color(AppColors::AppTertiary, this), this));
    lastLine->addStretch(1);
    column->addLayout(lastLine);
    row->addLayout(column, 1);

    // Asks only for the resume id. A crashed row with an id therefore has the warning triangle on
    // the left and the resume arrow on the right, while one without an id is dimmed.
    if (isResumable()) {
        row->addWidget(symbolLabel(QStringLiteral("arrow.clockwise"), orange, 10, this), 0, Qt::AlignVCenter);
        PointingHandCursor::apply(this);
    } else {
        auto* dimmed = new QGraphicsOpacityEffect(this);
        dimmed->setOpacity(kEndedOpacity);
        // The widget takes ownership of the effect.
        setGraphicsEffect(dimmed);
    }
}

QString SessionHistoryRowView::stateText() const
{
    // Memory saving is tested first because it can apply to a record in any of the other states
    // and hides them while it lasts.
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
    // The release must fall inside the row, so dragging off it cancels the click. An empty
    // callback is checked for because calling an empty std::function throws. The call comes last,
    // and nothing here touches the row after it.
    if (event->button() == Qt::LeftButton && rect().contains(event->pos()) && isResumable() && m_onResume)
        m_onResume();
}
