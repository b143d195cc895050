/*
 * Defines shared constant strings. They lack constinit, so the compiler does not enforce constant
 * initialisation, and static initialisers in other files should not count on them. FRAME.CFG
 * stands under two names, which must be changed together to stay equal.
 */
#include "settings/FixedNames.h"

const CString g_strPreviewCategory(u"PREVIEW");
const CString g_strCfgFile(u"VELMETU.CFG");
const CString g_strGifTemplateCfgFile(u"GifTemplateU.cfg");
const CString g_strFrameCfgFile(u"FRAME.CFG");
const CString g_strDetailCatyCfgFile(u"DetailCatyU.cfg");
const CString g_strFrameCfgName(u"FRAME.CFG");
const CString g_strPagePrevTag(u"${{DEF_PAGE_PREV}}$");
const CString g_strPageNextTag(u"${{DEF_PAGE_NEXT}}$");
const CString g_strCtgyPrefix(u"CTGY");
const CString g_strRdmPrefix(u"RDM");
const CString g_strTypeDlgBmp(u"TypeDlg.BMP");
const CString g_strTypeDlgDownBmp(u"TypeDlgD.BMP");
const CString g_strBackgroundBmp(u"backgrnd.bmp");
const CString g_strNotExist(u"NotExist");
const CString g_strCtgy003(u"CTGY_003");
