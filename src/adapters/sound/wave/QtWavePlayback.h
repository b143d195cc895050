#pragma once
// The sound module's playback of sampled sound through Qt Multimedia's media player.
#include "adapters/sound/WavePlayback.h"

#include <QAudioOutput>
#include <QMediaPlayer>

class QtWavePlayback final : public WavePlayback {
public:
    QtWavePlayback();

    void Play(const QString& path, bool bLoop) override;
    void Stop() override;
    bool IsPlaying() const override;
    qint64 PositionMs() const override;
    bool HasFailed() const override;

private:
    QMediaPlayer m_player;
    QAudioOutput m_output;
};
