/*
 * Answers format queries against one QMimeData held through a QPointer, which turns null when that
 * data is freed, so a null result from Data() is treated as nothing offered. GetGlobalData asks
 * IsDataAvailable first, then branches to text, picture or raw bytes, and GetFileData wraps its
 * result in a memory file. ExactDib serves both GetGlobalData and GetImage, which is why the
 * private DIB bytes are preferred to the ordinary image in either. Attach data before reading;
 * until then the reads come back empty.
 */
#include "framework/clipboard/COleDataObject.h"

#include "framework/clipboard/ClipboardText.h"
#include "framework/dib/PackedDib.h"
#include "framework/file/CMemFile.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QThread>

namespace {

bool isTextFormat(CLIPFORMAT cf)
{
    return cf == CF_TEXT || cf == CF_OEMTEXT || cf == CF_UNICODETEXT;
}

bool isPictureFormat(CLIPFORMAT cf)
{
    return cf == CF_DIB || cf == CF_BITMAP;
}

// The limit is inclusive: 268435456 bytes pass, one more does not.
bool acceptable(const QByteArray& bytes)
{
    return bytes.size() <= ClipboardFormats::kMaxDataBytes;
}

} // namespace

COleDataObject::COleDataObject() = default;

COleDataObject::~COleDataObject() = default;

bool COleDataObject::AttachClipboard()
{
    // Released first, so a failed attach leaves the object detached instead of still reading
    // earlier data.
    Release();
    if (!qGuiApp || QThread::currentThread() != qGuiApp->thread())
        return false;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    // The clipboard owns this data. It may also be null, so true means that a clipboard was
    // reached, not that it holds anything.
    m_pData = clipboard->mimeData(QClipboard::Clipboard);
    return true;
}

void COleDataObject::Attach(const QMimeData* pData)
{
    m_pData = pData;
}

void COleDataObject::Release()
{
    m_pData = nullptr;
}

bool COleDataObject::IsAttached() const
{
    return !m_pData.isNull();
}

const QMimeData* COleDataObject::Data() const
{
    return m_pData.data();
}

bool COleDataObject::IsDataAvailable(CLIPFORMAT cfFormat) const
{
    const QMimeData* data = Data();
    if (!data || cfFormat == 0)
        return false;
    if (isTextFormat(cfFormat))
        return data->hasText();
    // Either source is enough: GetGlobalData can turn an image into a DIB, and GetImage can parse
    // a DIB into an image.
    if (isPictureFormat(cfFormat))
        return data->hasImage() || data->hasFormat(ClipboardFormats::MimeType(CF_DIB));
    const QString mime = ClipboardFormats::MimeType(cfFormat);
    return !mime.isEmpty() && data->hasFormat(mime);
}

QByteArray COleDataObject::ExactDib() const
{
    const QMimeData* data = Data();
    const QString mime = ClipboardFormats::MimeType(CF_DIB);
    if (!data || !data->hasFormat(mime))
        return {};
    QByteArray bytes = data->data(mime);
    // An oversized DIB reads as empty, which sends both callers on to the ordinary image.
    return acceptable(bytes) ? bytes : QByteArray();
}

QByteArray COleDataObject::GetGlobalData(CLIPFORMAT cfFormat) const
{
    if (!IsDataAvailable(cfFormat))
        return {};
    if (isTextFormat(cfFormat)) {
        // Rejected text gives no bytes at all, while accepted empty text still gives a block: two
        // zero bytes for CF_UNICODETEXT.
        const std::optional<QString> text = AcceptedText();
        if (!text)
            return {};
        return cfFormat == CF_UNICODETEXT ? ClipboardText::ToUnicodeBlock(*text) : ClipboardText::ToAnsiBlock(*text);
    }
    if (isPictureFormat(cfFormat)) {
        QByteArray exact = ExactDib();
        if (!exact.isEmpty())
            return exact;
        const QImage image = GetImage();
        if (image.isNull())
            return {};
        const PackedDib dib = PackedDib::FromQImage(image, 24);
        // Measured again because conversion changes the size: an 8-bit image takes about three
        // times the room at 24 bits.
        return dib.Size() <= ClipboardFormats::kMaxDataBytes ? dib.Bytes() : QByteArray();
    }
    // Data() is not null here, since IsDataAvailable has just found the format in it.
    QByteArray bytes = Data()->data(ClipboardFormats::MimeType(cfFormat));
    return acceptable(bytes) ? bytes : QByteArray();
}

CFile* COleDataObject::GetFileData(CLIPFORMAT cfFormat) const
{
    if (!IsDataAvailable(cfFormat))
        return nullptr;
    const QByteArray bytes = GetGlobalData(cfFormat);
    // A format offered with zero bytes gives null, the same as one not offered.
    if (bytes.isEmpty())
        return nullptr;
    return new CMemFile(bytes);
}

std::optional<QString> COleDataObject::AcceptedText() const
{
    const QMimeData* data = Data();
    if (!data || !data->hasText())
        return std::nullopt;
    const QString text = data->text();
    // Counts UTF-16 bytes of the whole text, before the cut at NUL, so a long tail behind a NUL
    // still gets the text rejected.
    if (text.size() * qsizetype(2) > ClipboardFormats::kMaxDataBytes)
        return std::nullopt;
    return ClipboardText::CutAtNull(text);
}

QString COleDataObject::GetText() const
{
    return AcceptedText().value_or(QString());
}

QImage COleDataObject::GetImage() const
{
    const QMimeData* data = Data();
    if (!data)
        return {};
    const QByteArray exact = ExactDib();
    if (!exact.isEmpty()) {
        QImage image = PackedDib::Parse(exact).ToQImage();
        // ExactDib limits only the packed bytes, so the decoded pixels are measured too. A DIB
        // that fails here falls through to the clipboard's own image.
        if (!image.isNull() && image.sizeInBytes() <= ClipboardFormats::kMaxDataBytes)
            return image;
    }
    if (!data->hasImage())
        return {};
    QImage image = qvariant_cast<QImage>(data->imageData());
    if (image.isNull() || image.sizeInBytes() > ClipboardFormats::kMaxDataBytes)
        return {};
    return image;
}
