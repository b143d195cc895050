#pragma once
// The user's message for an error code of the imaging kit (ImageKitError): loading, saving,
// scanning or drawing a picture shows it in an OK box when the kit fails. Codes with no text
// of their own, and any code outside -90 to -1, give the generic internal-error text.
#include "framework/strings/CString.h"

CString GetImageErrorText(int nCode);
