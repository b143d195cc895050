/*
 * Collects data by format and builds one QMimeData from it on demand. Text and pictures go to
 * members of their own, other ids to m_formats; CreateMimeData reads them all, and SetClipboard
 * passes its result to the clipboard. The caching methods check sizes before they store, so a
 * CMemoryException leaves the earlier content in place. Whatever is cached after SetClipboard
 * stays unseen by other programs until it is called again.
 */
#include "framework/clipboard/COleDataSource.h"

#include "framework/clipboard/ClipboardText.h"
#include "framework/dib/PackedDib.h"
#include "framework/except/CMemoryException.h"
#include "framework/except/COleException.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QThread>

#include <algorithm>

namespace {

void checkSize(qsizetype bytes)
{
    if (bytes > ClipboardFormats::kMaxDataBytes)
        throw CMemoryException();
}

bool isTextFormat(CLIPFORMAT cf)
{
    return cf == CF_TEXT || cf == CF_OEMTEXT || cf == CF_UNICODETEXT;
}

bool isPictureFormat(CLIPFORMAT cf)
{
    return cf == CF_DIB || cf == CF_BITMAP;
}

} // namespace

COleDataSource::COleDataSource() = default;

COleDataSource::~COleDataSource() = default;

void COleDataSource::CacheGlobalData(CLIPFORMAT cfFormat, const QByteArray& bytes)
{
    if (cfFormat == 0)
        return;
    checkSize(bytes.size());
    if (cfFormat == CF_UNICODETEXT) {
        // The optional is set even when the block decodes to empty text, so the format then counts
        // as cached.
        m_unicodeText = ClipboardText::FromUnicodeBlock(bytes);
        return;
    }
    if (cfFormat == CF_TEXT || cfFormat == CF_OEMTEXT) {
        m_ansiText = ClipboardText::FromAnsiBlock(bytes);
        return;
    }
    if (isPictureFormat(cfFormat)) {
        // The bytes are kept even if they do not parse. Empty bytes undo an earlier picture, since
        // IsCached tests m_dib alone.
        m_dib = bytes;
        m_image = PackedDib::Parse(bytes).ToQImage();
        return;
    }
    if (ClipboardFormats::MimeType(cfFormat).isEmpty())
        return; // an id nobody registered: nothing could name it on the clipboard
    auto it = std::find_if(m_formats.begin(), m_formats.end(), [&](const auto& f) { return f.first == cfFormat; });
    if (it != m_formats.end())
        it->second = bytes;
    else
        m_formats.emplace_back(cfFormat, bytes);
}

void COleDataSource::CacheText(const QString& text)
{
    checkSize(text.size() * qsizetype(2));
    // An ANSI text cached earlier stays in m_ansiText, but CreateMimeData prefers this one.
    m_unicodeText = ClipboardText::CutAtNull(text);
}

void COleDataSource::CacheImage(const QImage& image)
{
    if (image.isNull())
        return;
    // The pixels and the DIB are both measured before either member changes. They can differ: a
    // 100 x 100 image at 8 bits has 10000 bytes of pixels, its 24-bit form at least 30000.
    checkSize(image.sizeInBytes());
    const PackedDib dib = PackedDib::FromQImage(image, 24);
    if (dib.IsNull())
        throw CMemoryException();
    checkSize(dib.Size());
    m_dib = dib.Bytes();
    m_image = image;
}

void COleDataSource::Empty()
{
    m_formats.clear();
    m_unicodeText.reset();
    m_ansiText.reset();
    m_dib.clear();
    m_image = QImage();
}

bool COleDataSource::IsEmpty() const
{
    // m_image needs no test of its own, as it is only filled along with m_dib.
    return m_formats.empty() && !m_unicodeText && !m_ansiText && m_dib.isEmpty();
}

bool COleDataSource::IsCached(CLIPFORMAT cfFormat) const
{
    if (isTextFormat(cfFormat))
        return m_unicodeText || m_ansiText;
    if (isPictureFormat(cfFormat))
        return !m_dib.isEmpty();
    return std::any_of(m_formats.begin(), m_formats.end(), [&](const auto& f) { return f.first == cfFormat; });
}

QMimeData* COleDataSource::CreateMimeData() const
{
    auto* mime = new QMimeData;
    for (const auto& [cf, bytes] : m_formats)
        mime->setData(ClipboardFormats::MimeType(cf), bytes);
    if (m_unicodeText)
        mime->setText(*m_unicodeText);
    else if (m_ansiText)
        mime->setText(*m_ansiText);
    if (!m_dib.isEmpty()) {
        mime->setData(ClipboardFormats::MimeType(CF_DIB), m_dib);
        if (!m_image.isNull())
            mime->setImageData(m_image);
    }
    return mime;
}

void COleDataSource::SetClipboard()
{
    // A null qGuiApp gives a null clipboard, so the thread test below never dereferences it.
    QClipboard* clipboard = qGuiApp ? QGuiApplication::clipboard() : nullptr;
    if (!clipboard || QThread::currentThread() != qGuiApp->thread())
        throw COleException(CLIPBRD_E_CANT_OPEN);
    // The clipboard takes ownership of the new object, so it must not be deleted here.
    clipboard->setMimeData(CreateMimeData(), QClipboard::Clipboard);
}
