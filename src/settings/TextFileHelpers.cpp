/*
 * Independent helpers for paths, numbers, NUL-separated lists and escaping. They keep no state
 * between calls, apart from the C locale that StringToReal creates once and reuses.
 */
#include "settings/TextFileHelpers.h"

#include "framework/collections/CStringList.h"

#include <QFile>

#include <algorithm>
#include <cstdlib>
#include <locale.h>
#include <string>
#include <sys/stat.h>

CString GetFileNameFromPath(const CString& path)
{
    // lastIndexOf gives -1 when a separator is absent, so with neither present cut + 1 is 0 and
    // the whole text is kept. For "C:\a/b.txt" the larger of 2 and 4 wins, leaving "b.txt".
    const qsizetype cut = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
    return CString(path.mid(cut + 1));
}

namespace {

bool IsBlank(char16_t ch)
{
    return ch == u' ' || ch == u'\t' || ch == u'\n' || ch == u'\v' || ch == u'\f' || ch == u'\r';
}

bool IsDigit(char16_t ch) { return ch >= u'0' && ch <= u'9'; }

// Created on the first call and kept for the life of the process; null if newlocale fails, which
// StringToReal checks.
locale_t CLocale()
{
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return loc;
}

} // namespace

// Picks out the number itself before calling strtod, which would also accept forms such as "inf"
// or hexadecimal.
double StringToReal(const CString& text)
{
    const char16_t* p = reinterpret_cast<const char16_t*>(text.utf16());
    const char16_t* const end = p + text.size();
    while (p < end && IsBlank(*p))
        ++p;

    // Collect the longest prefix that is a decimal number; only ASCII can belong to it.
    std::string number;
    if (p < end && (*p == u'+' || *p == u'-'))
        number += char(*p++);
    int digits = 0;
    while (p < end && IsDigit(*p)) {
        number += char(*p++);
        ++digits;
    }
    if (p < end && *p == u'.') {
        number += '.';
        ++p;
        while (p < end && IsDigit(*p)) {
            number += char(*p++);
            ++digits;
        }
    }
    // Digits on either side of the point count, so ".5" and "5." pass while "-" or "." alone gives
    // 0.
    if (digits == 0)
        return 0.0;
    if (p < end && (*p == u'e' || *p == u'E')) {
        // Looks ahead with a separate pointer, so an "e" without digits is dropped: "2e+" is read
        // as 2 and "12.5e3x" as 12500.
        const char16_t* q = p + 1;
        std::string exponent = "e";
        if (q < end && (*q == u'+' || *q == u'-'))
            exponent += char(*q++);
        if (q < end && IsDigit(*q)) {
            while (q < end && IsDigit(*q))
                exponent += char(*q++);
            number += exponent;
        }
    }
    const locale_t loc = CLocale();
    if (!loc)
        return std::strtod(number.c_str(), nullptr);
    return strtod_l(number.c_str(), nullptr, loc);
}

void SplitDoubleNulList(CStringList& list, const CString& text)
{
    qsizetype start = 0;
    for (;;) {
        const qsizetype nul = text.indexOf(QChar(u'\0'), start);
        if (nul < 0)
            return;
        // Two NULs in a row give an empty item, which is added like the others.
        CString item(text.mid(start, nul - start));
        item.MakeUpper();
        list.AddTail(item);
        start = nul + 1;
        if (start >= text.size())
            return;
    }
}

// Works in one pass over the source, so inserted quotes are not escaped again: a,b"c becomes
// a",b""c.
CString EscapeWebPrintText(const CString& text)
{
    CString escaped;
    escaped.reserve(text.size() + 8);
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t ch = text.at(i).unicode();
        switch (ch) {
        case u'"':
            escaped.append(u"\"\"");
            break;
        case u',':
            escaped.append(u"\",");
            break;
        case u'#':
            escaped.append(u"\"#");
            break;
        case u'\r':
            // Skips the LF of a CR LF pair, which would otherwise give a second '#'.
            if (i + 1 < n && text.at(i + 1) == u'\n')
                ++i;
            escaped.append(QChar(u'#'));
            break;
        case u'\n':
            escaped.append(QChar(u'#'));
            break;
        default:
            escaped.append(QChar(ch));
            break;
        }
    }
    return escaped;
}

BOOL FileExists(const CString& path)
{
    if (path.isEmpty())
        return FALSE;
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? TRUE : FALSE;
}
