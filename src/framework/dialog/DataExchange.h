#pragma once
// Dialog data exchange and validation: each DDX_ function moves one member to its control
// (UpdateData(FALSE)) or back (UpdateData(TRUE)); the DDV_ functions check the value just
// read. Text that is not a number, or out of range, is refused with the framework's message
// box, the control gets the focus (an edit's text selected) and the exchange fails.
//
// Numbers are written as the framework writes them: %d, %u, and %.*g with 6 digits
// for float and 15 for double. Reading accepts blanks around the number and nothing else.
// Dates go through the text "yyyy/MM/dd".
#include "framework/core/WinTypes.h"
#include "framework/dialog/CDataExchange.h"
#include "framework/strings/CString.h"

class CWnd;
class QDate;

// ---- texts --------------------------------------------------------------------------------------
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value); // UINT and DWORD alike
void DDX_Text(CDataExchange* pDX, int nIDC, long& value);
void DDX_Text(CDataExchange* pDX, int nIDC, float& value);
void DDX_Text(CDataExchange* pDX, int nIDC, double& value);
void DDX_Text(CDataExchange* pDX, int nIDC, QDate& value);

// ---- buttons ------------------------------------------------------------------------------------
// 0 unchecked, 1 checked, 2 indeterminate.
void DDX_Check(CDataExchange* pDX, int nIDC, int& value);
// nIDC is the first radio button of a WS_GROUP group; value is the index of the checked
// one among the group's radio buttons, -1 for none.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value);

// ---- lists --------------------------------------------------------------------------------------
void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index);
void DDX_LBString(CDataExchange* pDX, int nIDC, CString& value);
void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index);
// Saving reads the edit text (or the selected item); loading selects the first item that
// begins with the value, else puts the value into the edit.
void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value);
// Loading selects the item that equals the value (no case), else puts it into the edit.
void DDX_CBStringExact(CDataExchange* pDX, int nIDC, CString& value);

// ---- positions ----------------------------------------------------------------------------------
void DDX_Scroll(CDataExchange* pDX, int nIDC, int& value);
void DDX_Slider(CDataExchange* pDX, int nIDC, int& value);

// Attaches rControl to the control with the id (recreating it as rControl's class) the
// first time; nothing afterwards.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);

// ---- validation (after the DDX_Text of the same control) ------------------------------------------
// Loading limits the edit to nChars; saving refuses a longer text.
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars);
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal);
void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal);
void DDV_MinMaxLong(CDataExchange* pDX, long value, long minVal, long maxVal);
void DDV_MinMaxDWord(CDataExchange* pDX, DWORD value, DWORD minVal, DWORD maxVal);
void DDV_MinMaxFloat(CDataExchange* pDX, float value, float minVal, float maxVal);
void DDV_MinMaxDouble(CDataExchange* pDX, double value, double minVal, double maxVal);
