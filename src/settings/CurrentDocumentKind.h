#pragma once
// The kind of the document being edited and its layout variant (0 at load).

extern int g_nDocType;
extern int g_nLayoutVariant;
