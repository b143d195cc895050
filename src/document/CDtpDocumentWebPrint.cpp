// The document's web-printing calls as the main window uses them. The export and the package
// are made by the publishing code; until it is in the program nothing is prepared, the pages
// keep their size and the calls answer FALSE, so the partner hears that the step failed.
#include "document/CDtpDocument.h"

BOOL CDtpDocument::ExportForWebPrint(CString& path, int& value, int)
{
    path.Empty();
    value = 0;
    m_bPagesResized = FALSE;
    return FALSE;
}

BOOL CDtpDocument::MakeWebPrintPackage(CString&)
{
    return FALSE;
}
