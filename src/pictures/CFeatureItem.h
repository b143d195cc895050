#pragma once
// One category of the character-parts bar: its profile key, its category id (the part type the
// view gives the pictures of this category) and its part pictures, one thumbnail entry each.
// The bar keeps one per entry of its category combo box.
#include "framework/object/CObject.h"
#include "framework/strings/CString.h"

#include <memory>
#include <vector>

class CThumbItem;

class CFeatureItem : public CObject {
public:
    CFeatureItem();
    ~CFeatureItem() override;
    CFeatureItem(const CFeatureItem&) = delete;
    CFeatureItem& operator=(const CFeatureItem&) = delete;

    // The category id of a category key in a parts mode, from the key's last four characters
    // (any case): in mode 1 "2001".."2008" give 30..37; in any other mode "1001".."1006" give
    // 20..25; -1 for anything else (a shorter key too).
    static int CategoryIdFor(int nMode, const CString& key);

    // Appends a part entry: the file as its path, its number ("%03d", from 1) as its label,
    // the to-load bit set.
    CThumbItem* AddPart(const CString& file);

    int m_nCategoryId = -1;
    CString m_strKey;                                   // upper case
    std::vector<std::unique_ptr<CThumbItem>> m_parts;   // in profile order
};
