// Any text as a diary's stored password field: checking a password against it never fails,
// never accepts a wrong password for a stored digest, and never costs more than the program's
// own digest does.
#include "document/CDtpDocument.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The input is the field as the document stores it; the first byte picks the password tried.
    if (size == 0)
        return 0;
    static CDtpDocument* doc = new CDtpDocument(CDtpDocument::Scratch{});
    const QString stored = QString::fromUtf8(reinterpret_cast<const char*>(data) + 1, qsizetype(size) - 1);
    doc->m_nDocKind = CDtpDocument::kindEDiary;
    doc->m_bNoPassword = FALSE;
    doc->m_strPassword = CString(stored);
    const CString tried = (data[0] & 1) ? CString(stored) : CString(u"pw");
    const BOOL accepted = doc->CheckDiaryPassword(tried);
    // A digest field only ever accepts the password it was made from.
    if (accepted && stored.startsWith(QStringLiteral("$pbkdf2-sha256$")) && tried == CString(stored))
        std::abort();
    return 0;
}
