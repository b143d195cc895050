/*
 * Picks one stem and one branch by the year's place in the 60-year cycle.
 */
#include "text/SexagenaryYearName.h"

CString SexagenaryYearName(int nYear)
{
    static constexpr char16_t kStems[] = u"甲乙丙丁戊己庚辛壬癸";
    static constexpr char16_t kBranches[] = u"子丑寅卯辰巳午未申酉戌亥";
    if (nYear < 0)
        return CString();
    // Year 4 starts a cycle, and the added 60 keeps years 0 to 3 from going negative; 2013 gives
    // 2009 % 60 = 29, so stem 9 and branch 5.
    const int n = (nYear < 4 ? nYear + 60 - 4 : nYear - 4) % 60;
    CString name;
    name += QChar(kStems[n % 10]);
    name += QChar(kBranches[n % 12]);
    return name;
}
