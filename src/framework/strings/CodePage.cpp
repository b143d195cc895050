/*
 * Converts text between bytes in a Windows code page and UTF-16 by way of iconv. Calls in either
 * direction end in decode or encode, which borrow a descriptor from the calling thread's cache,
 * reset it, and build the whole result in a growing buffer, putting a substitute where iconv
 * stops. The Windows-style calls compare that finished result with the destination's size, so a
 * size query costs a full conversion and returns the same count as the real call. The ANSI code
 * page is one process-wide atomic.
 */
#include "framework/strings/CodePage.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <string>

namespace CodePage {

namespace {

constexpr DWORD MB_ERR_INVALID_CHARS = 0x0008;
constexpr DWORD WC_ERR_INVALID_CHARS = 0x0080;
constexpr UINT CP_OEMCP = 1;
constexpr UINT CP_THREAD_ACP = 3;

// Relaxed access is enough: the number stands alone and no other data is published through it.
std::atomic<UINT> g_ansiCodePage{950};

UINT resolve(UINT codePage)
{
    // The three aliases give the configured page. SetAnsiCodePage refuses them as values, so the
    // result is never an alias itself.
    if (codePage == CP_ACP || codePage == CP_OEMCP || codePage == CP_THREAD_ACP)
        return g_ansiCodePage.load(std::memory_order_relaxed);
    return codePage;
}

bool isDoubleByte(UINT codePage)
{
    // For these pages decode may skip two bytes as one bad character, and a default character may
    // be two bytes long.
    return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950;
}

// The iconv name of a Windows code page; empty for code pages these calls do not take.
std::string iconvName(UINT codePage)
{
    switch (codePage) {
    case CP_UTF8:
        return "UTF-8";
    case 1200:
    case 1201:
    case 12000:
    case 12001:
        // An empty name makes ConverterCache::get return invalid(), so the conversion fails.
        return {};
    case 20127:
        return "ASCII";
    case 20936:
        return "GB2312";
    case 28591:
    case 28592:
    case 28593:
    case 28594:
    case 28595:
    case 28596:
    case 28597:
    case 28598:
    case 28599:
        // For example 28592 - 28590 = 2 gives "ISO-8859-2".
        return "ISO-8859-" + std::to_string(codePage - 28590);
    case 28605:
        return "ISO-8859-15";
    case 54936:
        return "GB18030";
    default:
        // For example 950 gives "CP950". Whether such a page exists is left to iconv_open.
        return "CP" + std::to_string(codePage);
    }
}

// Conversion descriptors are costly to open and not safe to share, so each thread keeps the
// few it uses.
class ConverterCache {
public:
    ~ConverterCache()
    {
        for (Entry& e : m_entries) {
            if (e.cd != invalid())
                iconv_close(e.cd);
        }
    }

    // toWide: from the code page to UTF-16LE; else the other way. Returns invalid() when the
    // code page is unknown.
    iconv_t get(UINT codePage, bool toWide)
    {
        for (Entry& e : m_entries) {
            if (e.cd != invalid() && e.codePage == codePage && e.toWide == toWide)
                return e.cd;
        }
        const std::string name = iconvName(codePage);
        if (name.empty())
            return invalid();
        iconv_t cd = toWide ? iconv_open("UTF-16LE", name.c_str()) : iconv_open(name.c_str(), "UTF-16LE");
        // A failed open is not remembered and costs no slot; the next call with that page tries
        // again.
        if (cd == invalid())
            return cd;
        // Slots are reused in turn: the seventh descriptor opened closes the first. A returned
        // descriptor is therefore good only until later get calls replace it, so callers must not
        // keep it across conversions.
        Entry& slot = m_entries[m_next];
        m_next = (m_next + 1) % kSlots;
        if (slot.cd != invalid())
            iconv_close(slot.cd);
        slot = Entry{codePage, toWide, cd};
        return cd;
    }

    static iconv_t invalid() { return reinterpret_cast<iconv_t>(-1); }

private:
    static constexpr int kSlots = 6;
    struct Entry {
        UINT codePage = 0;
        bool toWide = false;
        iconv_t cd = invalid();
    };
    Entry m_entries[kSlots];
    int m_next = 0;
};

thread_local ConverterCache t_converters;

char16_t readLE16(const unsigned char* p)
{
    // Putting the unit together from bytes gives the same value on hosts of either byte order:
    // 0x2D, 0x4E becomes 0x4E2D.
    return char16_t(p[0] | (p[1] << 8));
}

// Bytes in codePage to UTF-16. Invalid or unmappable input becomes '?' (U+FFFD for UTF-8)
// unless failOnInvalid, which makes the call fail. Returns false on failure.
bool decode(UINT codePage, const char* src, size_t length, bool failOnInvalid, std::u16string& out)
{
    iconv_t cd = t_converters.get(codePage, true);
    if (cd == ConverterCache::invalid())
        return false;
    // The descriptor is reused, and an earlier call may have left it in the middle of a
    // conversion; this returns it to its initial state.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    const char16_t replacement = codePage == CP_UTF8 ? u'\xFFFD' : u'?';
    out.clear();
    out.reserve(length);

    char* in = const_cast<char*>(src);
    size_t inLeft = length;
    unsigned char chunk[512];
    while (inLeft > 0) {
        char* outPtr = reinterpret_cast<char*>(chunk);
        size_t outLeft = sizeof chunk;
        const size_t r = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        // Saved at once, because push_back may allocate and change errno.
        const int err = errno;
        // Whatever was converted before iconv stopped is taken first, so a replacement lands in
        // its right place.
        for (const unsigned char* p = chunk; p + 1 < reinterpret_cast<unsigned char*>(outPtr); p += 2)
            out.push_back(readLE16(p));
        if (r != size_t(-1))
            continue;
        // Only the chunk is full. iconv has already advanced in and inLeft, so the next round
        // carries on with an empty chunk.
        if (err == E2BIG)
            continue;
        // EILSEQ is an invalid sequence and EINVAL one cut off at the end of the input; both can
        // be replaced. Other errors end the call.
        if (err != EILSEQ && err != EINVAL)
            return false;
        if (failOnInvalid)
            return false;
        out.push_back(replacement);
        // A lead byte with a byte of the trail range after it stands for one character.
        size_t skip = 1;
        // iconv leaves in at the start of the rejected sequence. If it rejects 0x81 0x40 in page
        // 950, both bytes go and one '?' remains; with 0x81 0x20 only the first goes, and the
        // space is converted in the next round.
        const auto lead = static_cast<unsigned char>(in[0]);
        if (isDoubleByte(codePage) && lead >= 0x81 && lead <= 0xFE && inLeft >= 2) {
            const auto trail = static_cast<unsigned char>(in[1]);
            if (trail >= 0x40 && trail <= 0xFE && trail != 0x7F)
                skip = 2;
        }
        in += skip;
        inLeft -= skip;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    return true;
}

// UTF-16 to bytes in codePage. A unit that cannot be converted becomes defaultChar (and sets
// *usedDefault); for UTF-8 a lone surrogate becomes U+FFFD, or fails with failOnInvalid.
bool encode(UINT codePage, const char16_t* src, size_t length, const QByteArray& defaultChar, bool failOnInvalid,
            QByteArray& out, bool* usedDefault)
{
    iconv_t cd = t_converters.get(codePage, false);
    if (cd == ConverterCache::invalid())
        return false;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    out.clear();
    out.reserve(qsizetype(length));
    if (usedDefault)
        *usedDefault = false;

    // The descriptor reads UTF-16LE, so the units are laid out low byte first whatever the host's
    // order.
    std::string le;
    le.resize(length * 2);
    for (size_t i = 0; i < length; ++i) {
        le[2 * i] = char(src[i] & 0xFF);
        le[2 * i + 1] = char(src[i] >> 8);
    }
    char* in = le.data();
    size_t inLeft = le.size();
    char chunk[512];
    while (inLeft > 0) {
        char* outPtr = chunk;
        size_t outLeft = sizeof chunk;
        const size_t r = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        const int err = errno;
        out.append(chunk, qsizetype(outPtr - chunk));
        if (r != size_t(-1))
            continue;
        if (err == E2BIG)
            continue;
        if (err != EILSEQ && err != EINVAL)
            return false;
        if (codePage == CP_UTF8) {
            if (failOnInvalid)
                return false;
            // U+FFFD in UTF-8. This branch leaves *usedDefault alone, which is why ToAnsi looks
            // for lone surrogates itself.
            out.append("\xEF\xBF\xBD", 3);
        } else {
            out.append(defaultChar);
            if (usedDefault)
                *usedDefault = true;
        }
        // One UTF-16 unit at a time, so a pair the code page lacks gives two default characters.
        const size_t skip = std::min<size_t>(2, inLeft);
        in += skip;
        inLeft -= skip;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    return true;
}

} // namespace

UINT AnsiCodePage()
{
    return g_ansiCodePage.load(std::memory_order_relaxed);
}

void SetAnsiCodePage(UINT codePage)
{
    // Storing an alias would make resolve return that alias instead of a real page.
    if (codePage == CP_ACP || codePage == CP_OEMCP || codePage == CP_THREAD_ACP)
        return;
    g_ansiCodePage.store(codePage, std::memory_order_relaxed);
}

int MultiByteToWideChar(UINT codePage, DWORD flags, const char* src, int cbSrc, WCHAR* dst, int cchDst)
{
    if (!src || cbSrc == 0 || cbSrc < -1 || cchDst < 0 || (cchDst > 0 && !dst))
        return 0;
    // With -1 the terminator counts as input: "AB" gives length 3, and the result is terminated
    // too. With an explicit length nothing adds a terminator.
    const size_t length = cbSrc == -1 ? std::strlen(src) + 1 : size_t(cbSrc);
    std::u16string wide;
    if (!decode(resolve(codePage), src, length, (flags & MB_ERR_INVALID_CHARS) != 0, wide))
        return 0;
    if (wide.size() > size_t(INT32_MAX))
        return 0;
    if (cchDst == 0)
        return int(wide.size());
    // Checked before the copy, so a destination that is too small stays untouched.
    if (wide.size() > size_t(cchDst))
        return 0;
    std::memcpy(dst, wide.data(), wide.size() * sizeof(WCHAR));
    return int(wide.size());
}

int WideCharToMultiByte(UINT codePage, DWORD flags, const WCHAR* src, int cchSrc, char* dst, int cbDst,
                        const char* defaultChar, BOOL* usedDefaultChar)
{
    if (!src || cchSrc == 0 || cchSrc < -1 || cbDst < 0 || (cbDst > 0 && !dst))
        return 0;
    const UINT cp = resolve(codePage);
    // UTF-8 has no default character.
    if (cp == CP_UTF8 && (defaultChar || usedDefaultChar))
        return 0;
    size_t length = 0;
    if (cchSrc == -1) {
        while (src[length])
            ++length;
        ++length;
    } else {
        length = size_t(cchSrc);
    }

    QByteArray fallback("?");
    // A null or empty default character falls back to "?".
    if (defaultChar && defaultChar[0]) {
        const auto lead = static_cast<unsigned char>(defaultChar[0]);
        // The second byte is taken only after a lead byte in a double-byte page; otherwise just
        // the first byte of defaultChar is used.
        const bool pair = isDoubleByte(cp) && lead >= 0x81 && defaultChar[1];
        fallback = QByteArray(defaultChar, pair ? 2 : 1);
    }
    QByteArray bytes;
    bool used = false;
    if (!encode(cp, src, length, fallback, (flags & WC_ERR_INVALID_CHARS) != 0, bytes, &used))
        return 0;
    // Set before the size checks, so a size query or a call with too small a destination reports
    // it as well.
    if (usedDefaultChar)
        *usedDefaultChar = used ? TRUE : FALSE;
    if (bytes.size() > qsizetype(INT32_MAX))
        return 0;
    if (cbDst == 0)
        return int(bytes.size());
    if (bytes.size() > qsizetype(cbDst))
        return 0;
    std::memcpy(dst, bytes.constData(), size_t(bytes.size()));
    return int(bytes.size());
}

QByteArray ToAnsi(const QString& text, bool* lossy)
{
    QByteArray bytes;
    bool used = false;
    if (!text.isEmpty()) {
        const UINT cp = AnsiCodePage();
        if (!encode(cp, reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size()), QByteArray("?"), false,
                    bytes, &used)) {
            // A failed conversion gives empty bytes and counts as lossy, unlike an empty text,
            // which gives empty bytes without loss.
            bytes.clear();
            used = true;
        }
        if (cp == CP_UTF8) {
            // Lone surrogates became U+FFFD: a loss as well.
            for (QChar c : text) {
                if (c.isSurrogate()) {
                    // The check covers the whole text, so the first surrogate found settles it:
                    // proper pairs are no loss, a lone one is.
                    used = !QStringView(text).isValidUtf16();
                    break;
                }
            }
        }
    }
    if (lossy)
        *lossy = used;
    return bytes;
}

QString FromAnsi(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return {};
    std::u16string wide;
    if (!decode(AnsiCodePage(), bytes.constData(), size_t(bytes.size()), false, wide))
        return {};
    return QString::fromUtf16(wide.data(), qsizetype(wide.size()));
}

} // namespace CodePage
