/*
 * Keeps a button, a slider and a time label in step with a player owned elsewhere. The player's
 * state, position and duration signals all lead to refresh(), which reads everything anew from the
 * player, while clicks and a released slider go straight to it.
 */
#include "MediaPlayerControls.h"

#include "controls/PointingHandCursor.h"
#include "theme/SymbolIcon.h"
#include "theme/UiFont.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMediaPlayer>
#include <QSlider>
#include <QToolButton>

namespace {

// Whole seconds, rounded down, with a negative time taken as 0: 65000 ms gives "1:05", or
// "0:01:05" with hours.
QString clockText(qint64 ms, bool withHours)
{
    const qint64 seconds = std::max<qint64>(0, ms) / 1000;
    if (withHours)
        return QStringLiteral("%1:%2:%3").arg(seconds / 3600).arg(seconds / 60 % 60, 2, 10, QLatin1Char('0')).arg(seconds % 60, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace

MediaPlayerControls::MediaPlayerControls(QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(8);
    m_playPause = new QToolButton(this);
    m_playPause->setAutoRaise(true);
    m_playPause->setIconSize(QSize(16, 16));
    PointingHandCursor::apply(m_playPause);
    m_position = new QSlider(Qt::Horizontal, this);
    m_position->setRange(0, 0);
    m_time = new QLabel(this);
    m_time->setTextFormat(Qt::PlainText);
    m_time->setFont(UiFont::monospaced(10));
    row->addWidget(m_playPause);
    row->addWidget(m_position, 1);
    row->addWidget(m_time);
    connect(m_playPause, &QToolButton::clicked, this, [this] {
        if (!m_player)
            return;
        if (m_player->state() == QMediaPlayer::PlayingState)
            m_player->pause();
        else
            m_player->play();
    });
    // A drag only moves the handle; the player seeks once, on release.
    connect(m_position, &QSlider::sliderPressed, this, [this] { m_seeking = true; });
    connect(m_position, &QSlider::sliderReleased, this, [this] {
        m_seeking = false;
        if (m_player)
            m_player->setPosition(m_position->value());
    });
    refresh();
}

void MediaPlayerControls::setPlayer(QMediaPlayer* player)
{
    // Without this the old player's signals would go on calling refresh().
    if (m_player)
        disconnect(m_player, nullptr, this, nullptr);
    m_player = player;
    if (m_player) {
        connect(m_player, &QMediaPlayer::stateChanged, this, &MediaPlayerControls::refresh);
        connect(m_player, &QMediaPlayer::positionChanged, this, &MediaPlayerControls::refresh);
        connect(m_player, &QMediaPlayer::durationChanged, this, &MediaPlayerControls::refresh);
        // The pointer is not owned, so it has to be cleared before refresh() can read it again.
        connect(m_player, &QObject::destroyed, this, [this] {
            m_player = nullptr;
            refresh();
        });
    }
    refresh();
}

QString MediaPlayerControls::timeText(qint64 positionMs, qint64 durationMs)
{
    // The duration decides for both times, so their form stays the same throughout playback.
    const bool hours = durationMs >= 3600 * 1000;
    return clockText(positionMs, hours) + QStringLiteral(" / ") + clockText(durationMs, hours);
}

void MediaPlayerControls::refresh()
{
    const bool playing = m_player && m_player->state() == QMediaPlayer::PlayingState;
    m_playPause->setIcon(SymbolIcon::get(playing ? QStringLiteral("pause.fill") : QStringLiteral("play.fill")));
    m_playPause->setEnabled(m_player);
    const qint64 duration = m_player ? m_player->duration() : 0;
    const qint64 position = m_player ? m_player->position() : 0;
    // The slider counts in int, so longer times are capped. The range goes first because
    // setValue() clamps to it.
    m_position->setRange(0, int(std::min<qint64>(duration, std::numeric_limits<int>::max())));
    // During a drag, playback must not pull the handle away from the pointer.
    if (!m_seeking)
        m_position->setValue(int(std::min<qint64>(position, std::numeric_limits<int>::max())));
    m_time->setText(timeText(position, duration));
}
