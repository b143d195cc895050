/*
 * Pairs two extension tables by index: each new extension is the old one plus "X", so entries must
 * be added or moved in both.
 */
#include "settings/DocumentExtensions.h"

const CString g_aOldDocExt[kDocExtCount] = {
    u".KVS", u".KVG", u".KVL", u".KVE", u".KVC", u".KVA", u".KVB", u".KVK",
    u".KVD", u".KVO", u".KVT", u".KVX", u".KVN", u".KVH", u".KVR", u".KVM",
};
const CString g_aNewDocExt[kDocExtCount] = {
    u".KVSX", u".KVGX", u".KVLX", u".KVEX", u".KVCX", u".KVAX", u".KVBX", u".KVKX",
    u".KVDX", u".KVOX", u".KVTX", u".KVXX", u".KVNX", u".KVHX", u".KVRX", u".KVMX",
};
