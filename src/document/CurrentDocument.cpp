/*
 * Walks the templates and their documents in order and stops at the first CDtpDocument, skipping
 * documents of other classes.
 */
#include "document/CurrentDocument.h"

#include "document/CDtpDocument.h"
#include "framework/docview/CDocTemplate.h"
#include "framework/docview/CWinApp.h"

CDtpDocument* FindCurrentDocument(const CWinApp* pApp)
{
    if (!pApp)
        return nullptr;
    POSITION templatePos = pApp->GetFirstDocTemplatePosition();
    while (templatePos) {
        CDocTemplate* pTemplate = pApp->GetNextDocTemplate(templatePos);
        // A null template gives a null position, which skips the inner loop.
        POSITION pos = pTemplate ? pTemplate->GetFirstDocPosition() : nullptr;
        while (pos) {
            if (auto* pDoc = dynamic_cast<CDtpDocument*>(pTemplate->GetNextDoc(pos)))
                return pDoc;
        }
    }
    return nullptr;
}
