/*
 * Picks one folder with Qt's own file dialog in directory mode. DoModal builds the dialog on its
 * stack, exposes it through m_dlg only while exec runs, and leaves the result in m_folder.
 * BrowseForFolder reads that result only after IDOK, so a cancel comes back as an empty string.
 */
#include "framework/commondlg/CFolderDialog.h"

#include "framework/commondlg/CommonDlgText.h"
#include "framework/commondlg/FileListTexts.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

CFolderDialog::CFolderDialog(const CString& title, const CString& initialFolder, QWidget* parent)
    : m_title(title), m_initial(initialFolder), m_parent(parent)
{
}

INT_PTR CFolderDialog::DoModal()
{
    QFileDialog dlg(m_parent);
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    dlg.setOption(QFileDialog::ShowDirsOnly, true);
    dlg.setFileMode(QFileDialog::Directory);
    // Needs DontUseNativeDialog set first: the list widget it looks up exists only in Qt's own
    // dialog.
    FileListTexts::Install(dlg);
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setWindowTitle(m_title.isEmpty() ? QString::fromUtf8(CommonDlgText::kFolderTitle)
                                         : QString(m_title));
    dlg.setLabelText(QFileDialog::LookIn, QString::fromUtf8(CommonDlgText::kLookIn));
    dlg.setLabelText(QFileDialog::Accept, QString::fromUtf8(CommonDlgText::kChooseFolderButton));
    dlg.setLabelText(QFileDialog::Reject, QString::fromUtf8(CommonDlgText::kCancelButton));
    QString initial = m_initial;
    initial.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // A path that is missing or names a file falls back to the home folder.
    dlg.setDirectory(!initial.isEmpty() && QFileInfo(initial).isDir() ? initial : QDir::homePath());

    m_dlg = &dlg;
    const int result = dlg.exec();
    m_dlg = nullptr;
    // Cleared before the result is checked, so a cancel does not keep an earlier run's folder.
    m_folder.clear();
    if (result != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return IDCANCEL;
    QString folder = dlg.selectedFiles().front();
    // The root "/" already ends in a slash and stays as it is.
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    m_folder = folder;
    return IDOK;
}

CString BrowseForFolder(QWidget* parent, const CString& title, const CString& initialFolder)
{
    CFolderDialog dlg(title, initialFolder, parent);
    return dlg.DoModal() == IDOK ? dlg.GetFolderPath() : CString();
}
