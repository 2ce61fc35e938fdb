#pragma once

#include <QWidget>

class QLabel;
class QMediaPlayer;
class QSlider;
class QToolButton;

// Play and pause, the position as a slider, and the time played of the duration, for one player.
class MediaPlayerControls : public QWidget {
    Q_OBJECT
public:
    explicit MediaPlayerControls(QWidget* parent = nullptr);

    // The player the controls drive; none leaves them idle.
    void setPlayer(QMediaPlayer* player);

    // "1:05 / 3:20": minutes and seconds, with hours once a duration reaches an hour.
    static QString timeText(qint64 positionMs, qint64 durationMs);

private:
    void refresh();

    QMediaPlayer* m_player = nullptr;
    QToolButton* m_playPause;
    QSlider* m_position;
    QLabel* m_time;
    bool m_seeking = false;
};
