#pragma once
// Dialog templates of the HTML settings dialog and the mail's recipient dialog.
#include "framework/core/WinTypes.h"

class DialogTemplate;

// "Html 設定": the template group 1346 with list 1339; the music group 1347 with edit 1341,
// "開啟" 1342, the loop box 1349 and "播放" 1344; the folder group 1348 with edit 1343 and
// "瀏覽" 1045; the background box 1390 with the colour button 1391; "預覽" 1340, OK, Cancel.
constexpr UINT IDD_HTML_TEMP = 396;
const DialogTemplate& HtmlTempDialogTemplate();
// "選擇收件者": the name combo 1000 under label 1354, the column combo 1252, the read-only
// address edit 1340, OK and Cancel.
constexpr UINT IDD_RECEIVER = 400;
const DialogTemplate& ReceiverDialogTemplate();
void RegisterPublishDialogs();
