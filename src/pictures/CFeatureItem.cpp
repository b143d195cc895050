/*
 * Turns category keys into ids and builds the numbered list of parts a category owns.
 */
#include "pictures/CFeatureItem.h"

#include "pictures/CThumbItem.h"

CFeatureItem::CFeatureItem() = default;

// The parts go with their category.
CFeatureItem::~CFeatureItem() = default;

int CFeatureItem::CategoryIdFor(int nMode, const CString& key)
{
    const QString& text = key;
    if (text.size() < 4)
        return -1;
    // Only the tail counts, so a longer key passes too: in mode 1 a key ending in "2003" gives 30
    // + 3 - 1 = 32.
    const QString tail = text.right(4).toUpper();
    // "1001".."1006" or "2001".."2008": the first digit names the set, the last three the place.
    const QLatin1Char setDigit(nMode == 1 ? '2' : '1');
    const int count = nMode == 1 ? 8 : 6;
    const int base = nMode == 1 ? 30 : 20;
    if (tail[0] != setDigit || tail[1] != u'0' || tail[2] != u'0')
        return -1;
    // A character that is no digit gives -1 here, which the range check turns away along with 0.
    const int n = tail[3].digitValue();
    return n >= 1 && n <= count ? base + n - 1 : -1;
}

CThumbItem* CFeatureItem::AddPart(const CString& file)
{
    auto part = std::make_unique<CThumbItem>();
    part->m_strPath = file;
    // Numbered before the append, so the first part becomes "001".
    part->m_strLabel = CString(QString::asprintf("%03d", int(m_parts.size()) + 1));
    part->SetFlags(part->GetFlags() | CThumbItem::kToLoad);
    m_parts.push_back(std::move(part));
    return m_parts.back().get();
}
