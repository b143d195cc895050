/*
 * Steps a widget's cursor through an animation. Play makes the QCursors and shows step 0; ShowStep
 * then arms the single-shot timer, whose timeout calls Advance, which shows the next step and so
 * arms it again.
 */
#include "framework/cursor/AniCursorPlayer.h"

#include "framework/cursor/AniCursor.h"

#include <QCursor>
#include <QTimer>
#include <QWidget>

AniCursorPlayer::AniCursorPlayer(QObject* timerParent) : m_timer(new QTimer(timerParent))
{
    m_timer->setSingleShot(true);
    m_timer->setTimerType(Qt::PreciseTimer);
    // The timer is also the connection's context, and the destructor deletes it, so the captured
    // this cannot be called afterwards.
    QObject::connect(m_timer.data(), &QTimer::timeout, m_timer.data(), [this] { Advance(); });
}

AniCursorPlayer::~AniCursorPlayer() { delete m_timer.data(); }

void AniCursorPlayer::Play(QWidget* target, std::shared_ptr<const AniCursor> ani)
{
    // Empties m_cursors too, so the frames pushed below start at index 0.
    Stop();
    if (!m_timer || !target || !ani || ani->IsNull())
        return;
    m_target = target;
    m_ani = std::move(ani);
    m_cursors.reserve(std::size_t(m_ani->FrameCount()));
    for (int i = 0; i < m_ani->FrameCount(); ++i)
        m_cursors.push_back(m_ani->Frame(i).ToQCursor());
    m_step = 0;
    ShowStep();
}

void AniCursorPlayer::Stop()
{
    if (m_timer)
        m_timer->stop();
    m_target = nullptr;
    m_ani.reset();
    m_cursors.clear();
    m_step = 0;
}

bool AniCursorPlayer::IsPlaying() const { return m_timer && m_ani && m_target; }

int AniCursorPlayer::CurrentInterval() const { return IsPlaying() ? m_timer->interval() : -1; }

void AniCursorPlayer::Advance()
{
    // The QPointer turns null when the widget is destroyed; this then releases the animation.
    if (!IsPlaying()) {
        Stop();
        return;
    }
    m_step = (m_step + 1) % m_ani->StepCount();
    ShowStep();
}

void AniCursorPlayer::ShowStep()
{
    m_target->setCursor(m_cursors[std::size_t(m_ani->StepFrame(m_step))]);
    m_timer->start(m_ani->StepMilliseconds(m_step));
}
