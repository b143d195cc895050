#pragma once
// The imported pictures whose copy into the web-print package failed while the package's
// description file was written (on the user-interface thread): the picture's section writer
// notes each, the package writer empties the list before it writes and refuses the package when
// the list is not empty afterwards.
#include "framework/strings/CString.h"

#include <vector>

class WebPrintCopyFailures {
public:
    static std::vector<CString>& List()
    {
        static std::vector<CString> list;
        return list;
    }
};
