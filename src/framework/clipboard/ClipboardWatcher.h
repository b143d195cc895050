#pragma once
// Watches the system clipboard and keeps the "holds plain text" flag the editing view pastes
// by. At every change of the clipboard's content the flag is worked out as follows:
//   - a picture is offered (a bitmap, or a Windows or enhanced metafile): false;
//   - else text is offered: true when the text is not empty, false when it is;
//   - else a TIFF picture is offered: false;
//   - else (nothing, or only other formats such as the program's own objects): unchanged.
// The flag starts false and the clipboard is examined once when the watcher is made. After
// each change the watcher emits clipboardChanged and calls its callback, whether or not the
// flag moved, as a clipboard-change notice would arrive.
//
// Make and use it on the application's thread; without a GUI application it watches nothing.
#include <QObject>

#include <functional>

class COleDataObject;

class ClipboardWatcher : public QObject {
    Q_OBJECT
public:
    enum class TextState { HasText, NoText, Unchanged };

    explicit ClipboardWatcher(QObject* parent = nullptr);
    ~ClipboardWatcher() override;

    // The rule above for what a data object offers.
    static TextState Examine(const COleDataObject& data);
    // The flag after one change: Unchanged keeps previous.
    static bool Apply(TextState state, bool previous);

    bool HasText() const { return m_bHasText; }
    // Examines the clipboard now and reports, as a change does.
    void Refresh();
    // Called after every change with the new flag; replaces the previous callback.
    void SetCallback(std::function<void(bool hasText)> callback);

signals:
    void clipboardChanged(bool hasText);

private:
    void Update();

    bool m_bHasText = false;
    std::function<void(bool)> m_callback;
};
