#pragma once
// Dialog template of the QR business-card dialog (415 "建立 QR Code 條碼").
#include "framework/core/WinTypes.h"

class DialogTemplate;

constexpr UINT IDD_CREATE_QRCODE = 415;

// Control ids of template 415.
constexpr UINT IDC_QR_BIRTH_YEAR = 1252;
constexpr UINT IDC_QR_BIRTH_MONTH = 1253;
constexpr UINT IDC_QR_BIRTH_DAY = 1254;
constexpr UINT IDC_QR_PHONE1 = 1028;
constexpr UINT IDC_QR_PHONE2 = 1029;
constexpr UINT IDC_QR_EMAIL = 1370;
constexpr UINT IDC_QR_WEB = 1371;
constexpr UINT IDC_QR_ADDRESS = 1372;
constexpr UINT IDC_QR_COMPANY = 1373;
constexpr UINT IDC_QR_LAST_NAME = 1374;
constexpr UINT IDC_QR_FIRST_NAME = 1375;
constexpr UINT IDC_QR_PREVIEW_AREA = 1376;
constexpr UINT IDC_QR_PREVIEW = 1377;
constexpr UINT IDC_QR_PREVIEW_GROUP = 1378;
constexpr UINT IDC_QR_BIRTH_LABEL = 1379;
constexpr UINT IDC_QR_YEAR_LABEL = 1380;
constexpr UINT IDC_QR_MONTH_LABEL = 1381;
constexpr UINT IDC_QR_DAY_LABEL = 1382;
constexpr UINT IDC_QR_ADDRESS_LABEL = 1383;
constexpr UINT IDC_QR_COMPANY_LABEL = 1384;
constexpr UINT IDC_QR_NOTE = 1385;
constexpr UINT IDC_QR_PHONE1_LABEL = 1386;
constexpr UINT IDC_QR_PHONE2_LABEL = 1387;

// "建立 QR Code 條碼": the form (last and first name, two phones, e-mail, web address, the
// birthday's year, month and day lists, address, company, the note on required fields) on the
// left, the preview group with its picture area and the hidden placeholder of its button on the
// right, and the hidden OK and Cancel placeholders.
const DialogTemplate& CreateQrCodeDialogTemplate();

// Registers the template above (again: replaced).
void RegisterQrCardDialogs();
