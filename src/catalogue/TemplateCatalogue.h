#pragma once
// The template catalogue: which section of the main CFG lists the sub-kinds of a document kind,
// where a template file is found (the template folder first, then the user's add-in template
// folder, any letter case), its thumbnail, and the names of the pictures that go with it. The
// catalogue keeps nothing of its own: every call reads the profiles and folders as they are.
#include "controls/DibHelpers.h"
#include "framework/strings/CString.h"

#include <QStringList>

class CProgramProfiles;

// "RDM" and the kind's letter: [RDMS] for posters, flyers and unknown kinds, [RDMG] for cards ...
CString GetCatalogueSection(int nKind);

// The sub-kinds of a kind: the keys of its section in the main CFG (upper case, in file order)
// and their display names.
void ReadSubKinds(CProgramProfiles* pProfiles, int nKind, QStringList* pCodes, QStringList* pNames);

// The template's full path: in the template folder when there, else in the add-in template
// folder. A file in neither (or a name that is not a bare file name) gives an empty path and,
// when bReport, the message naming the template folder and the file.
CString ResolveTemplatePath(const CString& fileName, BOOL bReport = TRUE);

// The thumbnail of a template, from the picture packs and files of the template folder, then
// those of the add-in template folder; none when it is nowhere. The caller frees it (FreeDib).
HDIB LoadTemplateThumbnail(const CString& fileName);

// The names of a template's thumbnail (ABC.KVGX gives ABC.BMP) and of its animation picture
// (ABC.GIF).
CString TemplateThumbnailName(const CString& fileName);
CString TemplateAnimationName(const CString& fileName);

// The own-templates list [RDMZ_001] and the number the next own template gets: one more than
// the number in the list's last key ("UserTemp5.KVGX" gives 6), 1 for an empty list.
constexpr const char16_t* kUserTemplateSection = u"RDMZ_001";
int NextUserTemplateNumber(CProgramProfiles* pProfiles);
