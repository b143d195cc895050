#pragma once
// The caption of a floating control bar's small window: the bar's caption in the small caption
// font and one close button, as narrow as that, so a narrow bar (two columns of tool buttons)
// shows its whole caption. Mouse presses it does not use go on to the dock widget, which moves
// the window on a drag and docks it again on a double click.
#include <QWidget>

class QDockWidget;
class QToolButton;

class MiniFrameCaption : public QWidget {
public:
    // The small caption font's pixel height, and the close button's side.
    static constexpr int kFontPixels = 12;
    static constexpr int kButtonSide = 14;
    static constexpr int kMargin = 3;

    explicit MiniFrameCaption(QDockWidget* pDock);

    // The caption shown: the dock widget's window title.
    QString Caption() const;
    QToolButton* CloseButton() const { return m_pClose; }
    // The font the caption is drawn in.
    static QFont CaptionFont();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    QDockWidget* m_pDock;
    QToolButton* m_pClose;
};
