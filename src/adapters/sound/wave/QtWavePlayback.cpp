/*
 * Puts one QMediaPlayer and its audio output behind the WavePlayback interface;
 * WavePlayback::Create gets its instances through the exported function at the end.
 */
#include "adapters/sound/wave/QtWavePlayback.h"

#include <QUrl>

QtWavePlayback::QtWavePlayback() { m_player.setAudioOutput(&m_output); }

void QtWavePlayback::Play(const QString& path, bool bLoop)
{
    m_player.setSource(QUrl::fromLocalFile(path));
    m_player.setLoops(bLoop ? QMediaPlayer::Infinite : 1);
    m_player.play();
}

void QtWavePlayback::Stop() { m_player.stop(); }

bool QtWavePlayback::IsPlaying() const { return m_player.playbackState() == QMediaPlayer::PlayingState; }

qint64 QtWavePlayback::PositionMs() const { return m_player.position(); }

bool QtWavePlayback::HasFailed() const { return m_player.error() != QMediaPlayer::NoError; }

// C linkage keeps the name unmangled, so Create's lookup by string finds it.
extern "C" __attribute__((visibility("default"))) WavePlayback* velmet_make_wave_playback()
{
    return new QtWavePlayback();
}
