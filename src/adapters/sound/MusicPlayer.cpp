/*
 * Plays one piece of music at a time by two routes: sampled sound goes to a WavePlayback from a
 * separately loaded module, MIDI to an external synthesiser process. Play stops what runs, picks
 * the route from the file name's ending and records it in Impl::kind, which IsPlaying and
 * PositionMs use to choose whom to ask. The wave player is kept for later calls once made, while
 * each MIDI start makes a new process that Stop ends and discards.
 */
#include "adapters/sound/MusicPlayer.h"

#include "adapters/sound/WavePlayback.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

// A General MIDI sound font from Debian's packages, or empty.
QString FindSoundFont()
{
    for (const QString& folder : {QStringLiteral("/usr/share/sounds/sf2"), QStringLiteral("/usr/share/soundfonts")}) {
        // Sorted by name, so the same font is picked each time; the second folder counts only when
        // the first has none.
        const QFileInfoList fonts = QDir(folder).entryInfoList({QStringLiteral("*.sf2")}, QDir::Files, QDir::Name);
        if (!fonts.isEmpty())
            return fonts.first().absoluteFilePath();
    }
    return QString();
}

// The synthesiser's program and the arguments that play file once; empty when none is there.
bool SynthesiserCommand(const QString& file, QString& program, QStringList& arguments)
{
    const QString fluidsynth = QStandardPaths::findExecutable(QStringLiteral("fluidsynth"));
    const QString font = FindSoundFont();
    if (!fluidsynth.isEmpty() && !font.isEmpty()) {
        program = fluidsynth;
        // With -i fluidsynth opens no command shell, so it ends after the file instead of waiting
        // for input.
        arguments = {QStringLiteral("-i"), QStringLiteral("-q"), font, file};
        return true;
    }
    const QString timidity = QStandardPaths::findExecutable(QStringLiteral("timidity"));
    if (!timidity.isEmpty()) {
        program = timidity;
        arguments = {QStringLiteral("-idq"), file};
        return true;
    }
    return false;
}

} // namespace

struct MusicPlayer::Impl {
    std::unique_ptr<WavePlayback> player;
    std::unique_ptr<QProcess> synth;
    Kind kind = kNone;
};

MusicPlayer::MusicPlayer() : m_impl(std::make_unique<Impl>()) {}

MusicPlayer::~MusicPlayer() { Stop(); }

MusicPlayer::Kind MusicPlayer::KindOfPath(const QString& path)
{
    // Four characters, dot included: "SONG.MID" gives ".mid", but "song.midi" gives "midi" and so
    // kNone.
    const QString tail = path.right(4).toLower();
    if (tail == QStringLiteral(".mid"))
        return kMidi;
    if (tail == QStringLiteral(".wav") || tail == QStringLiteral(".mp3"))
        return kWave;
    return kNone;
}

bool MusicPlayer::CanPlayMidi()
{
    QString program;
    QStringList arguments;
    // The name only fills the argument list; no file is opened and nothing is started.
    return SynthesiserCommand(QStringLiteral("x.mid"), program, arguments);
}

bool MusicPlayer::Play(const QString& path, bool bLoop)
{
    // Comes before the checks, so a Play that fails leaves silence, not the earlier music.
    Stop();
    const QFileInfo info(path);
    if (!info.isFile())
        return false;
    const Kind kind = KindOfPath(path);
    if (kind == kWave) {
        if (!m_impl->player)
            m_impl->player = WavePlayback::Create();
        if (!m_impl->player)
            return false;
        m_impl->player->Play(info.absoluteFilePath(), bLoop);
        m_impl->kind = kWave;
        return true;
    }
    if (kind == kMidi) {
        QString program;
        QStringList arguments;
        if (!SynthesiserCommand(info.absoluteFilePath(), program, arguments))
            return false;
        m_impl->synth = std::make_unique<QProcess>();
        m_impl->synth->setStandardOutputFile(QProcess::nullDevice());
        m_impl->synth->setStandardErrorFile(QProcess::nullDevice());
        m_impl->synth->start(program, arguments);
        // Blocks the caller for up to five seconds; a process that did not start is dropped, and
        // kind stays kNone.
        if (!m_impl->synth->waitForStarted(5000)) {
            m_impl->synth.reset();
            return false;
        }
        m_impl->kind = kMidi;
        return true;
    }
    return false;
}

void MusicPlayer::Stop()
{
    if (m_impl->player)
        m_impl->player->Stop();
    if (m_impl->synth) {
        if (m_impl->synth->state() != QProcess::NotRunning) {
            m_impl->synth->terminate();
            // A polite request first, then force: the caller can wait about four seconds in all.
            if (!m_impl->synth->waitForFinished(2000)) {
                m_impl->synth->kill();
                m_impl->synth->waitForFinished(2000);
            }
        }
        m_impl->synth.reset();
    }
    m_impl->kind = kNone;
}

bool MusicPlayer::IsPlaying() const
{
    if (m_impl->kind == kWave)
        return m_impl->player && m_impl->player->IsPlaying();
    if (m_impl->kind == kMidi)
        return m_impl->synth && m_impl->synth->state() != QProcess::NotRunning;
    return false;
}

// The kind stays set when a piece ends by itself, so it counts only while IsPlaying agrees.
MusicPlayer::Kind MusicPlayer::PlayingKind() const { return IsPlaying() ? m_impl->kind : kNone; }

qint64 MusicPlayer::PositionMs() const
{
    return m_impl->kind == kWave && m_impl->player ? m_impl->player->PositionMs() : 0;
}

// Does not look at kind, so the wave player can still be asked after Stop.
bool MusicPlayer::HasFailed() const { return m_impl->player && m_impl->player->HasFailed(); }
