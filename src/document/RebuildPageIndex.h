#pragma once
// The e-diary index rebuilt from the pages: each page that starts an entry opens a record that
// runs to the next entry start; a comic book gets its cover and its inner part. Other kinds
// get an empty index. Returns 1.
#include "framework/core/WinTypes.h"

class CDtpDocument;

BOOL RebuildPageIndex(CDtpDocument* pDoc);
