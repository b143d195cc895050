#pragma once
// The document kinds' file extensions: the same index names the same kind in both tables.
#include "framework/strings/CString.h"

constexpr int kDocExtCount = 16;
extern const CString g_aOldDocExt[kDocExtCount]; // ".KVS" ... ".KVM"
extern const CString g_aNewDocExt[kDocExtCount]; // ".KVSX" ... ".KVMX"
