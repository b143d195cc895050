#pragma once
// The application's last word on a document file that was read and is about to replace the
// open document's contents (an e-diary's password checked again). The application provides it
// and registers it for its lifetime; without one every read document is accepted.
#include "framework/core/WinTypes.h"
#include "settings/RegisteredService.h"

class CDtpDocument;

class COpenedDocumentCheck : public RegisteredService<COpenedDocumentCheck> {
public:
    // FALSE keeps the open document as it was.
    virtual BOOL AcceptOpenedDocument(const CDtpDocument& read) = 0;

protected:
    ~COpenedDocumentCheck() = default;
};
