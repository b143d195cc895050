#pragma once
// Plays an animated cursor on one widget: shows each step's frame as the widget's cursor for
// the step's time, looping, driven by a single-shot QTimer on the UI thread. The frames'
// QCursors are made once when playing starts. Playing stops when the widget goes away.
#include <QPointer>

#include <memory>
#include <vector>

class AniCursor;
class QCursor;
class QObject;
class QTimer;
class QWidget;

class AniCursorPlayer {
public:
    // timerParent: an object that outlives every use of the player and deletes the timer with
    // itself (the application, for a player kept for the life of the program); after that the
    // player does nothing.
    explicit AniCursorPlayer(QObject* timerParent = nullptr);
    ~AniCursorPlayer();
    AniCursorPlayer(const AniCursorPlayer&) = delete;
    AniCursorPlayer& operator=(const AniCursorPlayer&) = delete;

    // Shows step 0 on the widget at once and starts the timer. A null widget or animation
    // stops playing.
    void Play(QWidget* target, std::shared_ptr<const AniCursor> ani);
    // Stops the timer; the widget keeps the cursor it shows.
    void Stop();

    bool IsPlaying() const;
    QWidget* Target() const { return m_target.data(); }
    const AniCursor* Animation() const { return m_ani.get(); }
    int CurrentStep() const { return m_step; }
    // The timer's interval for the step shown, in milliseconds; -1 when not playing.
    int CurrentInterval() const;

    // Moves on to the next step now (what the timer does when it fires).
    void Advance();

private:
    void ShowStep();

    QPointer<QTimer> m_timer;
    QPointer<QWidget> m_target;
    std::shared_ptr<const AniCursor> m_ani;
    std::vector<QCursor> m_cursors; // one per frame
    int m_step = 0;
};
