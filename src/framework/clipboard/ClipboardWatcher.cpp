/*
 * Turns Qt's clipboard signal into a remembered flag. Update attaches a temporary COleDataObject,
 * Examine classifies what it offers and Apply merges the answer with the previous flag. Refresh
 * runs Update and then notifies; the constructor calls Update alone, so the first examination
 * notifies nobody.
 */
#include "framework/clipboard/ClipboardWatcher.h"

#include "framework/clipboard/COleDataObject.h"

#include <QClipboard>
#include <QGuiApplication>

#include <utility>

ClipboardWatcher::ClipboardWatcher(QObject* parent) : QObject(parent)
{
    if (!qGuiApp)
        return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    connect(clipboard, &QClipboard::dataChanged, this, &ClipboardWatcher::Refresh);
    Update();
}

ClipboardWatcher::~ClipboardWatcher() = default;

ClipboardWatcher::TextState ClipboardWatcher::Examine(const COleDataObject& data)
{
    // Tested before text, so text that accompanies a picture does not count.
    if (data.IsDataAvailable(CF_BITMAP) || data.IsDataAvailable(CF_METAFILEPICT)
        || data.IsDataAvailable(CF_ENHMETAFILE))
        return TextState::NoText;
    // Text over the size limit is still offered but reads as empty, and so gives NoText.
    if (data.IsDataAvailable(CF_UNICODETEXT))
        return data.GetText().isEmpty() ? TextState::NoText : TextState::HasText;
    if (data.IsDataAvailable(CF_TIFF))
        return TextState::NoText;
    return TextState::Unchanged;
}

bool ClipboardWatcher::Apply(TextState state, bool previous)
{
    switch (state) {
    case TextState::HasText: return true;
    case TextState::NoText: return false;
    case TextState::Unchanged: break;
    }
    return previous;
}

void ClipboardWatcher::Update()
{
    COleDataObject data;
    // A failed attach keeps the old flag.
    if (data.AttachClipboard())
        m_bHasText = Apply(Examine(data), m_bHasText);
}

void ClipboardWatcher::Refresh()
{
    Update();
    // A slot may refresh again during the emit; the local keeps both notices of this change alike.
    const bool hasText = m_bHasText;
    emit clipboardChanged(hasText);
    // A copy, so that a callback may replace itself.
    if (const std::function<void(bool)> callback = m_callback)
        callback(hasText);
}

void ClipboardWatcher::SetCallback(std::function<void(bool hasText)> callback)
{
    m_callback = std::move(callback);
}
