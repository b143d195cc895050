#pragma once
// One entry of the e-diary index (or the cover or inner part of a comic book): the entry's
// first page and page count, copies of its date and title texts, its weather and mood icons
// and the date style. Never stored; the index is rebuilt from the pages.
#include "framework/object/CObject.h"
#include "framework/strings/CString.h"

class CDrawText;
class CDtpPage;

class DiaryNode : public CObject {
public:
    // Date styles: how the date text is written.
    enum DateStyle { dateDash = 0, dateSlash = 1, dateDot = 2 };

    DiaryNode();
    ~DiaryNode() override;
    DiaryNode(const DiaryNode&) = delete;
    DiaryNode& operator=(const DiaryNode&) = delete;

    // Copies every field of pOther (nothing when it is null); the texts are copied into this
    // record's own text objects.
    void CopyFrom(const DiaryNode* pOther);
    // Copies a header text into a record's text: what CDtpObj::CopyFrom copies, and its place
    // (position and turning centre), which a record carries with it.
    static void CopyText(CDrawText* pTo, CDrawText* pFrom);

    CDtpPage* m_pFirstPage = nullptr;   // not owned
    int m_nPageCount = 1;
    CDrawText* m_pDateText = nullptr;   // owned
    CDrawText* m_pTitleText = nullptr;  // owned; its alignment is the header's layout
    CString m_strWeatherIcon;
    CString m_strMoodIcon;
    int m_nDateStyle = dateDash;
};
