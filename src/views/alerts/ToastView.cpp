/*
 * Shows the store's short message in a capsule that slides up from the host's bottom edge while
 * fading in, then goes back down. follow() turns store changes into text and an animation, whose
 * m_progress, 0 when hidden and 1 at rest, sets both opacity and position. The timer does not hide
 * the toast itself: it clears the store's message, and the resulting signal makes follow() run the
 * way out.
 */
#include "alerts/ToastView.h"

#include "RuntimeClock.h"
#include "theme/AppColors.h"
#include "theme/SymbolIcon.h"
#include "WindowState.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVariantAnimation>

namespace {

const QString kSymbol = QStringLiteral("checkmark.circle.fill");
constexpr int kIconSize = 14;
constexpr qreal kCornerRadius = 10;
constexpr int kShadowRadius = 8;
// The shadow reaches 8 pixels out, shifted 4 down: 12 below, 4 above and 8 at the sides, which
// fits the outer margins of 14, 6 and 12.
constexpr int kShadowOffset = 4;

QColor systemGreen(const QPalette& palette)
{
    return AppColors::isDarkMode(palette) ? QColor(0x30, 0xD1, 0x58) : QColor(0x34, 0xC7, 0x59);
}

// The rounded, slightly see-through body of the toast.
class Capsule : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = palette().color(QPalette::Button);
        fill.setAlphaF(0.96);
        // Half a pixel in on each side puts the one-pixel border on whole pixels: at a width of
        // 100 it runs from 0.5 to 99.5 and covers the first and last columns.
        const QRectF body = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(AppColors::color(AppColors::AppBorder, this), 1));
        painter.setBrush(fill);
        painter.drawRoundedRect(body, kCornerRadius, kCornerRadius);
    }
};

}  // namespace

ToastView::ToastView(WindowState& state, RuntimeClock& clock, QWidget* host)
    : QWidget(host),
      m_state(state),
      m_capsule(new Capsule(this)),
      m_icon(new QLabel(m_capsule)),
      m_text(new QLabel(m_capsule)),
      m_animation(new QVariantAnimation(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* outer = new QHBoxLayout(this);
    // Room for the shadow around the capsule.
    outer->setContentsMargins(12, 6, 12, 14);
    outer->addWidget(m_capsule);

    auto* row = new QHBoxLayout(m_capsule);
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(8);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    row->addWidget(m_text, 0, Qt::AlignVCenter);
    QFont font = m_text->font();
    font.setPixelSize(13);
    font.setWeight(QFont::Medium);
    m_text->setFont(font);
    m_icon->setFixedSize(kIconSize, kIconSize);
    updateIcon();

    auto* opacity = new QGraphicsOpacityEffect(this);
    opacity->setOpacity(0.0);
    setGraphicsEffect(opacity);

    m_animation->setDuration(300);
    m_animation->setEasingCurve(QEasingCurve::InOutQuad);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this, opacity](const QVariant& value) {
        m_progress = value.toDouble();
        opacity->setOpacity(m_progress);
        place();
    });
    connect(m_animation, &QVariantAnimation::finished, this, [this] {
        // A new message may have arrived during the fade-out, so only a toast that is still meant
        // to be gone is hidden.
        if (!m_showing)
            hide();
    });

    m_dismissTimer = clock.makeTimer(RuntimeTimer::Mode::SingleShot, [this] { m_state.setToastMessage(std::nullopt); });

    host->installEventFilter(this);
    connect(&m_state, &WindowState::toastMessageChanged, this, &ToastView::follow);
    // Hidden explicitly, or the toast would appear along with the host; follow() may show it at
    // once if a message is waiting.
    hide();
    follow();
}

QString ToastView::message() const
{
    return m_text->text();
}

int ToastView::remainingDisplayTime() const
{
    return m_dismissTimer->remainingMs();
}

bool ToastView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}

void ToastView::changeEvent(QEvent* event)
{
    // The pixmap is coloured when made, so a new palette needs a new one.
    if (event->type() == QEvent::PaletteChange)
        updateIcon();
    QWidget::changeEvent(event);
}

void ToastView::paintEvent(QPaintEvent*)
{
    // A soft shadow under the capsule, drawn here rather than as an effect on it: the toast's own
    // fade is an effect already, and effects inside effects do not draw.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QColor layer = AppColors::color(AppColors::AppShadow, this);
    // Eight layers at an eighth of the alpha pile up: the pixels next to the shifted capsule shape
    // get all eight, the outermost just one, which gives the soft fall-off.
    layer.setAlphaF(layer.alphaF() / kShadowRadius);
    painter.setBrush(layer);
    const QRectF capsule = QRectF(m_capsule->geometry()).translated(0, kShadowOffset);
    for (int spread = kShadowRadius; spread > 0; --spread) {
        const qreal radius = kCornerRadius + spread;
        painter.drawRoundedRect(capsule.adjusted(-spread, -spread, spread, spread), radius, radius);
    }
}

void ToastView::follow()
{
    const std::optional<QString>& message = m_state.toastMessage();
    if (message) {
        m_text->setText(*message);
        adjustSize();
        place();
        // A message that replaces one already shown changes text and size but does not restart the
        // timer or the animation.
        if (!m_showing) {
            m_showing = true;
            m_dismissTimer->start(displayTime);
            show();
            raise();
            animateTo(1.0);
        }
        return;
    }
    if (!m_showing)
        return;
    m_showing = false;
    // Keeps a pending timeout from clearing a later message.
    m_dismissTimer->stop();
    animateTo(0.0);
}

void ToastView::place()
{
    const QWidget* host = parentWidget();
    const QSize size = sizeHint();
    resize(size);
    // The capsule rests `bottomMargin` above the host's bottom edge; hidden, it lies below that edge.
    const int capsuleBottomInset = layout()->contentsMargins().bottom();
    // The widget's height includes the layout's bottom margin, so it is added back to measure from
    // the capsule itself.
    const int restingY = host->height() - bottomMargin - size.height() + capsuleBottomInset;
    const int hiddenY = host->height();
    // With a host 600 high and a resting y of 520, progress 0.5 gives 560.
    const int y = hiddenY + qRound((restingY - hiddenY) * m_progress);
    move((host->width() - size.width()) / 2, y);
}

void ToastView::animateTo(double end)
{
    m_animation->stop();
    // Starts from where the toast is now, so a change of direction midway does not jump.
    m_animation->setStartValue(m_progress);
    m_animation->setEndValue(end);
    m_animation->start();
}

void ToastView::updateIcon()
{
    m_icon->setPixmap(SymbolIcon::tinted(kSymbol, systemGreen(palette()), kIconSize, devicePixelRatioF()));
}
