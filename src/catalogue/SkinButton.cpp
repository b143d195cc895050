/*
 * Finds the skin folder, loads a button's three face pictures and hands them to the button code. A
 * face that did not load travels as a null pointer, through Describe when the button is created
 * and through SetFaces afterwards. Both rely on the order LoadFaces fills: up, down, hover.
 */
#include "catalogue/SkinButton.h"

#include "settings/ProgramFolders.h"
#include "framework/paths/DataPath.h"
#include "framework/ctrl/CtrlConst.h"
#include "framework/wnd/WinApi.h"
#include "framework/wnd/WinMessages.h"

QString SkinButton::PictureFolder()
{
    return g_strProgDir.isEmpty() ? QString() : DataPath::FindCaseInsensitive(g_strProgDir, QStringLiteral("Skin/png/"));
}

void SkinButton::LoadFaces(const QString& folder, const QString& name, Faces& faces)
{
    const char* suffixes[3] = {"U.png", "D.png", "H.png"};
    for (size_t i = 0; i < faces.size(); ++i) {
        // The old picture is freed before any test, so reusing the array leaves no face of the
        // previous name behind, even when the new one is missing.
        FreeKitBitmap(&faces[i]);
        if (folder.isEmpty() || name.isEmpty())
            continue;
        const QString path = DataPath::FindCaseInsensitive(folder, name + QString::fromLatin1(suffixes[i]));
        if (!path.isEmpty())
            KitLoadFile(&faces[i], path);
    }
}

const KitBitmap* SkinButton::FaceOrNull(const KitBitmap& face)
{
    return face.IsAllocated() ? &face : nullptr;
}

OlvenarButtonDesc SkinButton::Describe(CWnd* pParent, KitBitmap* pBackground, const Faces& faces, const CRect& rect,
                                       UINT nID, UINT nToolTip)
{
    OlvenarButtonDesc desc;
    desc.pParent = pParent;
    desc.left = rect.left;
    desc.top = rect.top;
    desc.right = rect.right;
    desc.bottom = rect.bottom;
    desc.pBackground = pBackground;
    // These point into the caller's array and are not copies, so faces must outlive the use of the
    // descriptor.
    desc.pUp = FaceOrNull(faces[0]);
    desc.pDown = FaceOrNull(faces[1]);
    desc.pHover = FaceOrNull(faces[2]);
    desc.nID = nID;
    desc.nToolTipId = nToolTip;
    desc.dwStyle = WS_CHILD | WS_VISIBLE | BS_OWNERDRAW;
    return desc;
}

void SkinButton::SetFaces(COlvenarButton& button, KitBitmap* pBackground, const Faces& faces)
{
    button.SetStateImages(pBackground, FaceOrNull(faces[0]), FaceOrNull(faces[1]), FaceOrNull(faces[2]));
}
