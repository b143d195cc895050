#include "framework/commondlg/FileDialogWidget.h"

#include "framework/commondlg/CFileDialog.h"
#include "framework/commondlg/FileListTexts.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QFileInfo>
#include <QLineEdit>

FileDialogWidget::FileDialogWidget(CFileDialog* owner, QWidget* parent)
    : QFileDialog(parent), m_owner(owner)
{
    setOption(QFileDialog::DontUseNativeDialog, true);
    // The owner asks before replacing a file, with its own text.
    setOption(QFileDialog::DontConfirmOverwrite, true);
    FileListTexts::Install(*this);
}

void FileDialogWidget::accept()
{
    const QStringList files = selectedFiles();
    if (files.isEmpty())
        return;
    // A folder typed or selected is opened, as the dialog always does.
    if (files.size() == 1 && QFileInfo(files.front()).isDir()) {
        setDirectory(files.front());
        if (auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
            edit->clear();
            // The completions offered for the typed folder are no longer what the field holds.
            if (QCompleter* completer = edit->completer(); completer && completer->popup())
                completer->popup()->hide();
        }
        return;
    }
    if (m_owner->ValidateAndAccept(files))
        AcceptChecked();
}

void FileDialogWidget::AcceptChecked()
{
    QDialog::accept();
}
