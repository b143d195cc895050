#pragma once
// The sound module's music: a WAV or MP3 file played through Qt Multimedia, once or looping; a
// MIDI file played once by an installed software synthesiser (fluidsynth with a sound font, or
// timidity), started as an argument list. Without a synthesiser MIDI cannot be played.
// Playing again replaces what plays; the player stops when destroyed.
#include <QString>

#include <memory>

class MusicPlayer {
public:
    enum Kind { kNone = 0, kMidi = 1, kWave = 2 };

    MusicPlayer();
    ~MusicPlayer();
    MusicPlayer(const MusicPlayer&) = delete;
    MusicPlayer& operator=(const MusicPlayer&) = delete;

    // The kind a file's name gives: ".mid" MIDI; ".wav" and ".mp3" sampled sound; else none.
    static Kind KindOfPath(const QString& path);
    // Whether a synthesiser for MIDI files is installed.
    static bool CanPlayMidi();

    // Starts path (loop: again and again, sampled sound only); false when it cannot start.
    bool Play(const QString& path, bool bLoop);
    void Stop();
    // Whether the player is playing (a synthesiser still running counts).
    bool IsPlaying() const;
    // What is playing, kNone when nothing.
    Kind PlayingKind() const;
    // How far sampled sound has played, in milliseconds (0 for MIDI and when nothing plays).
    qint64 PositionMs() const;
    // Whether the last sampled sound could not be read or decoded.
    bool HasFailed() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
