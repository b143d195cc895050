// The reader's picture section: the backing and shadow sections it writes before its own, and
// the processed picture it makes in the resource folder.
#include "publishing/CWebCLP.h"

#include "adapters/imaging/KitFileInfo.h"
#include "framework/core/Seam.h"
#include "framework/strings/CodePage.h"
#include "pictures/CDrawImage.h"
#include "pictures/CLeadTool.h"
#include "pictures/PictureFileInfo.h"

#include <QFileInfo>

#include <algorithm>
#include <cstdio>

namespace {

// Positions in m_EFT. A nonzero value there makes Write put extra sections before the picture's
// own.
constexpr int kShadow = 9;
constexpr int kBacking = 10;

// name with tag inserted before its extension.
QByteArray Tagged(const QByteArray& name, const QByteArray& tag)
{
    const int dot = name.lastIndexOf('.');
    const int slash = std::max(name.lastIndexOf('/'), name.lastIndexOf('\\'));
    // A dot before the last slash belongs to a folder: "a.b/c" with "_U" becomes "a.b/c_U", while
    // "c.jpg" becomes "c_U.jpg".
    if (dot < 0 || dot < slash)
        return name + tag;
    return name.left(dot) + tag + name.mid(dot);
}

} // namespace

QString CWebCLP::MaskedFileName(const CDrawImage& picture, const QString& target)
{
    const auto* pRaster = dynamic_cast<const CLeadTool*>(picture.GetSource());
    if (!pRaster || pRaster->m_strFileName.IsEmpty())
        return target;
    // Only a file the export made in the resource folder.
    const QFileInfo made{QString(pRaster->m_strFileName)};
    // The source's file counts only when it lies in the target's folder; otherwise the picture
    // still refers to some other file and the target name stands.
    return made.absolutePath() == QFileInfo(target).absolutePath() ? made.filePath() : target;
}

void CWebCLP::ParseKey(const QByteArray& line)
{
    const QByteArray key = KeyOf(line);
    const QByteArray value = ValueOf(line);
    ReadField(key, value, {{"REP", &m_nREP}, {"OLT", &m_nOLT}}, {{"FNM", &m_FNM}, {"MKP", &m_MKP}, {"SPE", &m_SPE}});
    if (key == "OLP")
        ReadInts(value, m_OLP, 4);
    else if (key == "EFT")
        ReadInts(value, m_EFT, 12);
    else if (key == "RAT") {
        // Takes up to four numbers and leaves the rest of m_RAT unchanged when the text ends
        // early. For "0.1,0.2" the second pass finds no comma, reads to the end and sets start to
        // 8, past the size of 7, so the third pass stops.
        int start = 0;
        for (double& r : m_RAT) {
            if (start > value.size())
                break;
            int comma = value.indexOf(',', start);
            if (comma < 0)
                comma = int(value.size());
            r = ReadReal(value.mid(start, comma - start));
            start = comma + 1;
        }
    }
    // The base class sees every line, including those whose key was handled above.
    CWebObj::ParseKey(line);
}

void CWebCLP::WritePictureKeys(CFile* pFile, const QByteArray& fileName, bool bWithSpe)
{
    WriteKey(pFile, "FNM", fileName);
    WriteInt(pFile, "REP", m_nREP);
    WriteInt(pFile, "OLT", m_nOLT);
    WriteRect(pFile, "OLP", m_OLP);
    QByteArray effects;
    for (const int v : m_EFT)
        effects += QByteArray::number(v) + ',';
    WriteKey(pFile, "EFT", effects);
    WriteKey(pFile, "MKP", m_MKP);
    char text[160];
    std::snprintf(text, sizeof text, "%f,%f,%f,%f", m_RAT[0], m_RAT[1], m_RAT[2], m_RAT[3]);
    WriteKey(pFile, "RAT", text);
    if (bWithSpe)
        WriteKey(pFile, "SPE", m_SPE);
}

// Writes the sections from back to front: backing, three shadow copies, then the picture. m_pos is
// changed along the way and stays changed, so each later part starts from the rectangle the
// earlier one left. Only the last section carries SPE.
void CWebCLP::Write(CFile* pFile)
{
    if (m_EFT[kBacking]) {
        WriteSectionStart(pFile, "[CLP]");
        // A rectangle 0,0,320,320 gives d = 10 and becomes 10,10,310,310.
        const int d = std::max(1, (m_pos[2] - m_pos[0]) / 32);
        m_pos[0] += d, m_pos[1] += d, m_pos[2] -= d, m_pos[3] -= d;
        WritePictureKeys(pFile, Tagged(m_FNM, "_U"), false);
        // Cleared so that the EFT keys of the sections that follow no longer ask for a backing.
        m_EFT[kBacking] = 0;
    }
    if (m_EFT[kShadow]) {
        // Continuing with 10,10,310,310: d = 3 gives 13,13,307,307, then up = 4 moves it to
        // 9,9,303,303. That is where the picture itself ends up.
        const int d = std::max(1, (m_pos[2] - m_pos[0]) / 100);
        m_pos[0] += d, m_pos[1] += d, m_pos[2] -= d, m_pos[3] -= d;
        const int up = std::max(1, (m_pos[2] - m_pos[0]) / 64);
        m_pos[0] -= up, m_pos[1] -= up, m_pos[2] -= up, m_pos[3] -= up;
        int kept[4];
        std::copy(m_pos, m_pos + 4, kept);
        const int step = std::max(1, (m_pos[2] - m_pos[0]) / 150);
        // The copy with the largest offset comes first: with step 1 the offsets are 3, 2 and 1,
        // named _S1, _S2 and _S3. Each is counted from kept, so the offsets do not add up.
        for (int k = 3, n = 1; k >= 1; --k, ++n) {
            for (int i = 0; i < 4; ++i)
                m_pos[i] = kept[i] + k * step;
            WriteSectionStart(pFile, "[CLP]");
            WritePictureKeys(pFile, Tagged(m_FNM, "_S" + QByteArray::number(n)), false);
        }
        std::copy(kept, kept + 4, m_pos);
    }
    WriteSectionStart(pFile, "[CLP]");
    WritePictureKeys(pFile, m_FNM, true);
}

// Ends with m_FNM naming a file in the resource folder, or empty when none could be made. The base
// class's part runs on every path.
void CWebCLP::MakeResources()
{
    // A name from the file is only ever a bare name: in the package's import folder, in the
    // clip-art library, or a file the reader made in the resource folder.
    const QString name = BaseName(m_FNM);
    if (!name.isEmpty() && !m_strResourceFolder.isEmpty() && QFileInfo(m_strResourceFolder + name).isFile()) {
        m_FNM = CodePage::ToAnsi(m_strResourceFolder + name);
        CWebObj::MakeResources();
        return;
    }
    // The name as read is kept for ShareResource, which compares against it. m_FNM stays empty
    // unless the export below succeeds.
    m_sourceName = m_FNM;
    m_FNM.clear();
    if (name.isEmpty() || m_strResourceFolder.isEmpty()) {
        CWebObj::MakeResources();
        return;
    }
    CString source = m_nKND == 1 ? CString(m_strParseFolder + QStringLiteral("import/") + name) : CString(name);
    KitFileInfo info;
    const bool found = GetPictureFileInfo(source, &info) == 1;
    QString target = name;
    if (found && info.nBitsPerPixel == 32 && (info.nFormat == 75 || info.nFormat == 4)) {
        const int dot = target.lastIndexOf(u'.');
        target = (dot < 0 ? target : target.left(dot)) + QStringLiteral(".PNG");
    }
    QString path = m_strResourceFolder + target;
    const int dot = target.lastIndexOf(u'.');
    const QString stem = dot < 0 ? target : target.left(dot), ext = dot < 0 ? QString() : target.mid(dot);
    // Finds a free name so that no existing file is overwritten: when cat.jpg is taken, cat1.jpg
    // is tried, then cat2.jpg. If the numbers run out, the check below skips the export.
    for (int n = 1; QFileInfo::exists(path) && n < 100000; ++n)
        path = m_strResourceFolder + stem + QString::number(n) + ext;
    bool written = false;
    if (found && !QFileInfo::exists(path)) {
        // An export function set in the seam replaces the built-in processing completely.
        if (const ExportFn& pictureExport = Seam<PictureExport>::Get()) {
            written = pictureExport(QString(source), path, *this);
        } else {
            CDrawImage picture(CRect(0, 0, 40, 40), FALSE, 0);
            const COLORREF tint = RGB(BYTE(m_EFT[6]), BYTE(m_EFT[7]), BYTE(m_EFT[8]));
            const QString mask = BaseName(m_MKP);
            // m_RAT holds two corners, while the call takes a corner and a size: 0.1 and 0.9 are
            // passed as 0.1 and 0.8.
            written = picture.ExportProcessedPicture(source, CString(path), 0, m_EFT[0], tint, m_EFT[1],
                                                     m_EFT[5], m_EFT[4], m_EFT[2], m_EFT[3], m_nFlipV == 1,
                                                     m_nFlipH == 1, m_EFT[kShadow], m_EFT[kBacking], m_EFT[11],
                                                     CString(mask), float(m_RAT[0]), float(m_RAT[1]),
                                                     float(m_RAT[2] - m_RAT[0]), float(m_RAT[3] - m_RAT[1]),
                                                     CString(CodePage::FromAnsi(m_SPE)))
                == 1;
            // A masked raster picture is written with its transparency under a name of its own
            // (a PNG beside the target): the made source knows which.
            if (written && !mask.isEmpty())
                path = MaskedFileName(picture, path);
        }
    }
    // The name is taken over only when the file is really there, whatever the export reported.
    if (written && QFileInfo(path).isFile())
        m_FNM = CodePage::ToAnsi(path);
    CWebObj::MakeResources();
}

// Reuses the file another picture has already made from the same source instead of exporting it
// again. It has to run while m_FNM still holds the name as read, since MakeResources replaces it.
// m_FPN is taken from the other object whatever its type.
void CWebCLP::ShareResource(CWebObj* pOther)
{
    auto* pPicture = dynamic_cast<CWebCLP*>(pOther);
    if (pPicture && m_nREP == 0 && pPicture->m_sourceName == m_FNM) {
        m_sourceName = m_FNM;
        m_FNM = pPicture->m_FNM;
    }
    if (pOther)
        m_FPN = pOther->m_FPN;
}
