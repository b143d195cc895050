#pragma once
// Makes sure a folder exists before files are written into it: a missing folder is created
// (one level); one that can be neither found nor made is replaced by the user data folder.
// The path then ends with "/".
#include "framework/strings/CString.h"

void EnsureFolderPath(CString& path);
