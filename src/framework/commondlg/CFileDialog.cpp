/*
 * Runs a Qt file dialog modally for opening or saving, with the options and results held in m_ofn.
 * DoModal sets the dialog up, and while it runs the Note methods record the current file and type,
 * then call the matching hooks. ValidateAndAccept completes and checks the names and stores them
 * in m_paths, which the path getters and the POSITION walk read afterwards. During a run
 * GetPathName answers from m_current instead, so m_dlg being set or null decides where the name
 * getters look.
 */
#include "framework/commondlg/CFileDialog.h"

#include "framework/commondlg/CommonDlgText.h"
#include "framework/commondlg/FileDialogWidget.h"
#include "framework/commondlg/FileFilterList.h"

#include <QComboBox>
#include <QPointer>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>

namespace {

// The width of the file type box, in characters.
constexpr int kTypeBoxCharacters = 40;

// A path ending in a slash gives an empty name.
QString FileNamePart(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? path : path.mid(slash + 1);
}

// Position of the extension's dot in a file name, or -1. A leading dot (".profile") is no
// extension.
qsizetype ExtDot(const QString& name)
{
    // The last dot counts: "a.tar.gz" gives 5, so the extension is "gz" and the title "a.tar".
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? dot : -1;
}

// Names handed in by callers may still use '\\'; names the Qt dialog gives back are kept as
// they are (a backslash is a legal character in a file name here).
QString FromCaller(const QString& path)
{
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return p;
}

} // namespace

CFileDialog::CFileDialog(BOOL bOpenFileDialog, const CString& defExt, const CString& fileName,
                         DWORD flags, const CString& filter, QWidget* parent)
    : m_bOpenFileDialog(bOpenFileDialog), m_parent(parent)
{
    // No dialog is made until DoModal, so m_ofn can still be changed after construction.
    m_ofn.Flags = flags | OFN_EXPLORER;
    m_ofn.lpstrDefExt = defExt;
    m_ofn.lpstrFile = fileName;
    m_ofn.lpstrFilter = filter;
}

CFileDialog::~CFileDialog()
{
    // This object owns the panel: DoModal leaves it without a parent, so no Qt parent would delete
    // it.
    delete m_panel;
}

QFileDialog* CFileDialog::GetQtDialog() const
{
    return m_dlg;
}

void CFileDialog::SetCustomPanel(QWidget* panel)
{
    // Setting the same panel again must stop here, or the delete below would destroy the panel
    // being set.
    if (panel == m_panel)
        return;
    delete m_panel;
    m_panel = panel;
    if (m_panel && m_dlg) {
        // In a grid the panel gets a new row at the bottom, and the column span of -1 stretches it
        // to the right edge. Outside a run it is only remembered, and DoModal places it later.
        if (auto* grid = qobject_cast<QGridLayout*>(m_dlg->layout()))
            grid->addWidget(m_panel, grid->rowCount(), 0, 1, -1);
        else if (m_dlg->layout())
            m_dlg->layout()->addWidget(m_panel);
        // Needed because a widget added to a visible dialog does not appear by itself, and DoModal
        // hides the panel after each run.
        m_panel->show();
    }
}

void CFileDialog::SetFileNameText(const CString& text)
{
    if (!m_dlg)
        return;
    // The name box is found by its Qt object name; if there is no such child, nothing happens.
    if (auto* edit = m_dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        edit->setText(text);
}

CString CFileDialog::GetFileNameText() const
{
    if (!m_dlg)
        return {};
    if (auto* edit = m_dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        return edit->text();
    return {};
}

CString CFileDialog::GetPathName() const
{
    // After a run the first accepted path is returned. Before one, or after a cancel, m_paths is
    // empty and the name in m_ofn.lpstrFile is used.
    if (m_dlg)
        return m_current;
    return m_paths.isEmpty() ? FromCaller(m_ofn.lpstrFile) : m_paths.front();
}

CString CFileDialog::GetFileName() const
{
    return FileNamePart(GetPathName());
}

CString CFileDialog::GetFileExt() const
{
    const QString name = GetFileName();
    const qsizetype dot = ExtDot(name);
    return dot < 0 ? QString() : name.mid(dot + 1);
}

CString CFileDialog::GetFileTitle() const
{
    const QString name = GetFileName();
    const qsizetype dot = ExtDot(name);
    return dot < 0 ? name : name.left(dot);
}

CString CFileDialog::GetFolderPath() const
{
    const QString path = GetPathName();
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return {};
    // "/a/b.txt" gives "/a", while "/b.txt" gives "/" rather than an empty string; a bare name
    // gives an empty folder.
    return slash == 0 ? QStringLiteral("/") : path.left(slash);
}

POSITION CFileDialog::GetStartPosition() const
{
    // A position here is not an address but an index plus one, which leaves null free to mean
    // "none".
    return m_paths.isEmpty() ? nullptr : reinterpret_cast<POSITION>(std::uintptr_t(1));
}

CString CFileDialog::GetNextPathName(POSITION& pos) const
{
    // With two paths, position 1 returns index 0 and becomes 2, which returns index 1 and becomes
    // null. A null position gives index -1, and so an empty string.
    const auto index = qsizetype(reinterpret_cast<std::uintptr_t>(pos)) - 1;
    if (index < 0 || index >= m_paths.size()) {
        pos = nullptr;
        return {};
    }
    pos = index + 1 < m_paths.size() ? reinterpret_cast<POSITION>(std::uintptr_t(index + 2))
                                     : nullptr;
    return m_paths.at(index);
}

// With the default extension "txt", "notes" becomes "notes.txt", "notes.doc" stays as it is and
// "notes." becomes "notes".
QString CFileDialog::ApplyDefaultExt(const QString& path) const
{
    QString defExt = m_ofn.lpstrDefExt;
    while (defExt.startsWith(QLatin1Char('.')))
        defExt.remove(0, 1);
    const QString name = FileNamePart(path);
    // A name ending in a dot asks for no extension at all.
    if (name.endsWith(QLatin1Char('.')) && name.size() > 1) {
        QString p = path;
        // Strips all trailing dots but keeps at least one character of the name, so the folder
        // part is never touched.
        while (p.endsWith(QLatin1Char('.')) && FileNamePart(p).size() > 1)
            p.chop(1);
        return p;
    }
    // An empty default extension turns the completion off, even when the selected type names one.
    if (ExtDot(name) >= 0 || defExt.isEmpty())
        return path;
    // The selected type's own extension wins over the default one, when it names one.
    const FileFilterList filters = FileFilterList::Parse(m_ofn.lpstrFilter);
    // nFilterIndex counts from 1 and the parsed list from 0, so type 2 asks for entry 1.
    const QString typeExt = filters.GetDefaultExt(int(m_ofn.nFilterIndex) - 1);
    return path + QLatin1Char('.') + (typeExt.isEmpty() ? defExt : typeExt);
}

// Completes and checks every name before storing any, so a refusal leaves m_paths and m_current as
// they were. False means the names were refused by a check, by the user or by OnFileNameOK.
bool CFileDialog::ValidateAndAccept(const QStringList& typed)
{
    QStringList paths;
    for (const QString& raw : typed) {
        const QString& p = raw;
        QString withExt = ApplyDefaultExt(p);
        // Opening: the name as typed is taken when no file with the extension added exists.
        if (m_bOpenFileDialog && withExt != p && !QFileInfo::exists(withExt) && QFileInfo::exists(p))
            withExt = p;
        paths.append(withExt);
    }

    const QString title = m_dlg ? m_dlg->windowTitle() : QString();
    for (const QString& p : paths) {
        const QFileInfo info(p);
        // Saving always needs an existing folder; opening needs one only when either must-exist
        // flag is set.
        if ((!m_bOpenFileDialog || (m_ofn.Flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)))
            && !info.absoluteDir().exists()) {
            QMessageBox::warning(m_dlg, title,
                                 QString::fromUtf8(CommonDlgText::kPathNotFound).arg(p));
            return false;
        }
        if (m_bOpenFileDialog && (m_ofn.Flags & OFN_FILEMUSTEXIST) && !info.exists()) {
            QMessageBox::warning(m_dlg, title,
                                 QString::fromUtf8(CommonDlgText::kFileNotFound).arg(info.fileName()));
            return false;
        }
        if (!m_bOpenFileDialog && (m_ofn.Flags & OFN_OVERWRITEPROMPT) && info.exists()) {
            const auto answer = QMessageBox::warning(
                m_dlg, title, QString::fromUtf8(CommonDlgText::kOverwritePrompt).arg(info.fileName()),
                QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
            // Anything but Yes refuses, including closing the box; No is the default button, so
            // Enter does not overwrite.
            if (answer != QMessageBox::Yes)
                return false;
        }
    }

    const QStringList before = m_paths;
    const QString beforeCurrent = m_current;
    // The new names go in before OnFileNameOK, so that an override sees them through GetPathName
    // and the POSITION walk. A nonzero return from the hook refuses them, and the old values are
    // put back.
    m_paths = paths;
    m_current = paths.value(0);
    if (OnFileNameOK()) {
        m_paths = before;
        m_current = beforeCurrent;
        return false;
    }
    return true;
}

void CFileDialog::NoteFilterChanged(const QString& qtFilter)
{
    const qsizetype index = m_qtFilters.indexOf(qtFilter);
    if (index < 0)
        return;
    // Stored before the hook runs, so OnTypeChange sees the new type. A string that is not in the
    // list is ignored, and of equal entries the first is taken.
    m_ofn.nFilterIndex = DWORD(index + 1);
    OnTypeChange();
}

void CFileDialog::NoteCurrentChanged(const QString& path)
{
    m_current = path;
    OnFileNameChange();
}

INT_PTR CFileDialog::DoModal()
{
    // Made on the heap: when the parent goes while the dialog runs (the session ends and the
    // main window is closed), the dialog goes with it and the run ends as cancelled.
    const QPointer<FileDialogWidget> guard = new FileDialogWidget(this, m_parent);
    FileDialogWidget& dlg = *guard;
    dlg.setWindowTitle(!m_ofn.lpstrTitle.isEmpty()
                           ? QString(m_ofn.lpstrTitle)
                           : QString::fromUtf8(m_bOpenFileDialog ? CommonDlgText::kOpenTitle
                                                                 : CommonDlgText::kSaveTitle));
    dlg.setAcceptMode(m_bOpenFileDialog ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dlg.setLabelText(QFileDialog::LookIn, QString::fromUtf8(CommonDlgText::kLookIn));
    dlg.setLabelText(QFileDialog::FileName, QString::fromUtf8(CommonDlgText::kFileName));
    dlg.setLabelText(QFileDialog::FileType,
                     QString::fromUtf8(m_bOpenFileDialog ? CommonDlgText::kOpenFileType
                                                         : CommonDlgText::kSaveFileType));
    dlg.setLabelText(QFileDialog::Accept,
                     QString::fromUtf8(m_bOpenFileDialog ? CommonDlgText::kOpenButton
                                                         : CommonDlgText::kSaveButton));
    dlg.setLabelText(QFileDialog::Reject, QString::fromUtf8(CommonDlgText::kCancelButton));
    // Single open stays "any file" so a missing name reaches our must-exist message.
    dlg.setFileMode(m_bOpenFileDialog && (m_ofn.Flags & OFN_ALLOWMULTISELECT)
                        ? QFileDialog::ExistingFiles
                        : QFileDialog::AnyFile);

    const FileFilterList filters = FileFilterList::Parse(m_ofn.lpstrFilter);
    // Kept as a member because NoteFilterChanged looks the picked string up in it to recover the
    // index.
    m_qtFilters = filters.ToQtFilters();
    if (!m_qtFilters.isEmpty()) {
        dlg.setNameFilters(m_qtFilters);
        // An index out of range, 0 included, falls back to the first type.
        if (m_ofn.nFilterIndex < 1 || m_ofn.nFilterIndex > DWORD(m_qtFilters.size()))
            m_ofn.nFilterIndex = 1;
        dlg.selectNameFilter(m_qtFilters.at(qsizetype(m_ofn.nFilterIndex) - 1));
        // A type whose pattern list is long (every picture format) would widen the dialog past
        // the screen: the type box keeps an ordinary width and shows the start of the entry.
        if (auto* types = dlg.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))) {
            types->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            types->setMinimumContentsLength(kTypeBoxCharacters);
        }
    } else {
        m_ofn.nFilterIndex = 0;
    }

    const QString initialFile = FromCaller(m_ofn.lpstrFile);
    // The start folder is lpstrInitialDir, or else the folder of the initial file if that has a
    // slash; when the result is empty or no folder, the current directory is used.
    QString dir = FromCaller(m_ofn.lpstrInitialDir);
    if (dir.isEmpty() && initialFile.contains(QLatin1Char('/')))
        dir = QFileInfo(initialFile).absolutePath();
    if (dir.isEmpty() || !QFileInfo(dir).isDir())
        dir = QDir::currentPath();
    dlg.setDirectory(dir);
    if (!initialFile.isEmpty())
        dlg.selectFile(FileNamePart(initialFile));

    // Connected after the starting type and file are set, so that setup does not call OnTypeChange
    // or OnFileNameChange.
    QObject::connect(&dlg, &QFileDialog::filterSelected, &dlg,
                     [this](const QString& f) { NoteFilterChanged(f); });
    QObject::connect(&dlg, &QFileDialog::currentChanged, &dlg,
                     [this](const QString& p) { NoteCurrentChanged(p); });

    // From here the getters and SetCustomPanel work on the running dialog, which OnInitDialog may
    // rely on.
    m_dlg = &dlg;
    m_paths.clear();
    m_current = initialFile;
    if (QWidget* panel = m_panel) {
        // Cleared first, or SetCustomPanel would see the same pointer and return without placing
        // the panel.
        m_panel = nullptr;
        SetCustomPanel(panel);
    }
    int result = QDialog::Rejected;
    if (OnInitDialog())
        result = dlg.exec();
    m_dlg = nullptr;
    // The panel outlives the run: callers read their controls afterwards.
    if (m_panel) {
        m_panel->hide();
        // Must come before the dialog is deleted, because Qt deletes child widgets with their
        // parent.
        m_panel->setParent(nullptr);
    }
    // Null if the parent has already destroyed the dialog, and deleting null does nothing.
    delete guard.data();

    if (result != QDialog::Accepted) {
        // With no paths left, GetPathName falls back to m_ofn.lpstrFile, which a cancelled run
        // does not change.
        m_paths.clear();
        return IDCANCEL;
    }
    // Holds only the first path; the others of a multiple selection are reached through
    // GetStartPosition and GetNextPathName.
    m_ofn.lpstrFile = m_paths.value(0);
    return IDOK;
}
