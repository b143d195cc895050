#pragma once
// The Qt file dialog behind CFileDialog: its confirm step is handed to the owner, which runs
// the framework's checks and notifications before the dialog may close.
#include <QFileDialog>

class CFileDialog;

class FileDialogWidget : public QFileDialog {
public:
    FileDialogWidget(CFileDialog* owner, QWidget* parent);

    void accept() override;
    // Closes the dialog with "accepted" without running the checks again.
    void AcceptChecked();

private:
    CFileDialog* m_owner;
};
