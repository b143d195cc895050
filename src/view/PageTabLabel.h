#pragma once
// The label of a page's tab (and of the page panel's entry) in the document's kind: the faces of
// cards and postcards, the parts of a greeting card, a comic book's cover and cell pages, a photo
// story book's spreads, else "page n".
#include "framework/strings/CString.h"

class CDtpDocument;

CString PageTabLabel(CDtpDocument* pDoc, int nPage);
