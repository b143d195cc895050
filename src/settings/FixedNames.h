#pragma once
// Names the program uses as they stand: settings files, categories, page tags and pictures.
#include "framework/strings/CString.h"

extern const CString g_strPreviewCategory;   // "PREVIEW"
extern const CString g_strCfgFile;           // "VELMETU.CFG"
extern const CString g_strGifTemplateCfgFile; // "GifTemplateU.cfg"
extern const CString g_strFrameCfgFile;      // "FRAME.CFG"
extern const CString g_strDetailCatyCfgFile; // "DetailCatyU.cfg"
extern const CString g_strFrameCfgName;      // "FRAME.CFG"
extern const CString g_strPagePrevTag;       // "${{DEF_PAGE_PREV}}$"
extern const CString g_strPageNextTag;       // "${{DEF_PAGE_NEXT}}$"
extern const CString g_strCtgyPrefix;        // "CTGY"
extern const CString g_strRdmPrefix;         // "RDM"
extern const CString g_strTypeDlgBmp;        // "TypeDlg.BMP"
extern const CString g_strTypeDlgDownBmp;    // "TypeDlgD.BMP"
extern const CString g_strBackgroundBmp;     // "backgrnd.bmp"
extern const CString g_strNotExist;          // "NotExist"
extern const CString g_strCtgy003;           // "CTGY_003"
