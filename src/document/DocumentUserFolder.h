#pragma once
// The seam of the documents' user data folder: one of their own in place of the program's
// (empty: the program's). CDtpDocument::UserDir reads it.
#include "framework/strings/CString.h"

struct DocumentUserFolder {
    using Value = CString;
};
