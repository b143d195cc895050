#pragma once
// Puts a picture file on the view's page as a new picture object: 1 when the file loaded (the
// object then lies centred on the page at half its width and height, is selected and shown);
// 0 when there is no page or the file does not load (nothing changes).
#include "framework/core/WinTypes.h"
#include "framework/strings/CString.h"

class CDtpView;

int InsertPictureFile(CDtpView* pView, const CString& path);
