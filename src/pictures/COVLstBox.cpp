/*
 * Turns an entry's name into a picture file, shapes a box to that picture's proportions and paints
 * it straight onto the list's window. DrawPreview runs the whole path: it derives the name, tries
 * the folders in turn, reads the size to shape the box, and leaves loading to a CDrawImage held in
 * m_pPreview. Each call drops the preceding preview before it looks for the next one.
 */
#include "pictures/COVLstBox.h"

#include "settings/ProgramFolders.h"
#include "framework/paths/DataPath.h"
#include "framework/wnd/CClientDC.h"
#include "pictures/CDrawImage.h"
#include "pictures/CImage.h"

#include <QFileInfo>
#include <QImageReader>

IMPLEMENT_DYNAMIC(COVLstBox, CListBox)

namespace {

constexpr int kPreviewSide = 100;
constexpr int kPreviewRaise = 9;

// The file as given, or in its folder in another case; empty when there is none.
QString existingFile(const QString& path)
{
    const QFileInfo info(path);
    if (info.isFile())
        return path;
    // For a bare file name QFileInfo gives "." as the folder, so the search then runs in the
    // current directory.
    if (path.isEmpty() || !QFileInfo(info.path()).isDir())
        return QString();
    return DataPath::FindCaseInsensitive(info.path(), info.fileName());
}

// The picture's size from its file header, or an empty size when it cannot be read.
QSize pictureSize(const QString& path)
{
    if (path.isEmpty())
        return QSize();
    QImageReader reader(path);
    const QSize size = reader.size();
    return size.isValid() && size.width() > 0 && size.height() > 0 ? size : QSize();
}

} // namespace

COVLstBox::~COVLstBox() { FreePreview(); }

void COVLstBox::FreePreview()
{
    delete m_pPreview;
    m_pPreview = nullptr;
}

CString COVLstBox::PreviewFileName(const CString& strName)
{
    const QString name = strName;
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0)
        return strName;
    return CString(name.left(dot) + QStringLiteral(".GIF"));
}

CSize COVLstBox::FitPreviewBox(int cx, int cy)
{
    // The cast drops the fraction: 300 by 200 gives 100 by 66. A square picture, or a size that is
    // not positive, keeps the full box.
    CSize box(kPreviewSide, kPreviewSide);
    if (cx <= 0 || cy <= 0)
        return box;
    if (cy < cx)
        box.cy = int(double(cy) / double(cx) * kPreviewSide);
    else
        box.cx = int(double(cx) / double(cy) * kPreviewSide);
    return box;
}

CRect COVLstBox::PlacePreview(const CRect& rcCell, const CSize& size)
{
    // Both halves are rounded down separately: a 100 by 66 box in a cell 120 wide and 140 high
    // lands 10 from its left and 70 - 33 - 9 = 28 from its top.
    const int left = rcCell.left + (rcCell.Width() / 2 - size.cx / 2);
    const int top = rcCell.top + (rcCell.Height() / 2 - size.cy / 2) - kPreviewRaise;
    return CRect(left, top, left + size.cx, top + size.cy);
}

void COVLstBox::DrawPreview(const CRect& rcCell, const CString& strName)
{
    FreePreview();
    const QString given = PreviewFileName(strName);

    // As given, else among the templates, else among the user's add-in templates.
    QString file = existingFile(given);
    QSize size = pictureSize(file);
    // Also true for a file that exists but whose size cannot be read, so such a file gives way to
    // one in the template folders.
    if (!size.isValid()) {
        file = DataPath::FindCaseInsensitive(g_strReadyDir, given);
        if (file.isEmpty())
            file = DataPath::FindCaseInsensitive(g_strAddInReadyDir, given);
        size = pictureSize(file);
    }

    CSize box(kPreviewSide, kPreviewSide);
    if (size.isValid()) {
        box = FitPreviewBox(size.width(), size.height());
        m_pPreview = new CDrawImage(CRect(0, 0, box.cx, box.cy), FALSE, 0);
        m_pPreview->m_strFileName = CString(file);
    } else {
        // With no readable file the object gets the entry's own name, not the ".GIF" one, and the
        // box stays 100 by 100.
        m_pPreview = new CDrawImage(rcCell, FALSE, 0);
        m_pPreview->m_strFileName = strName;
    }
    m_pPreview->ReloadSource();

    // The object is kept even when nothing can be drawn, so GetPreview may return a picture
    // without a source.
    if (!m_hWnd || !m_pPreview->GetSource())
        return;
    const CRect target = PlacePreview(rcCell, box);
    CClientDC dc(this);
    m_pPreview->GetSource()->Draw(&dc, target);
}
