#pragma once
// Sampled sound (WAV, MP3) played through Qt Multimedia. The playback lives in a module of its
// own (wave/QtWavePlayback), opened when sound is first played, so that Qt Multimedia and the
// sound system's libraries are not loaded at the program's start.
#include <QString>
#include <QtGlobal>

#include <memory>

class WavePlayback {
public:
    virtual ~WavePlayback() = default;

    // Starts path (an absolute path), again and again when bLoop.
    virtual void Play(const QString& path, bool bLoop) = 0;
    virtual void Stop() = 0;
    virtual bool IsPlaying() const = 0;
    virtual qint64 PositionMs() const = 0;
    virtual bool HasFailed() const = 0;

    // A new playback from the module; nullptr when the module cannot be opened.
    static std::unique_ptr<WavePlayback> Create();
};

// The module's entry point: a new playback, owned by the caller.
extern "C" using MakeWavePlaybackFn = WavePlayback* (*)();
