#pragma once
// The scanner module's device list: every device SANE found, the current one selected.
// OK (or a double click) takes the selected device.
#include "framework/dialog/CDialog.h"
#include "framework/listctrl/CListBox.h"

#include <QString>
#include <QStringList>

class DialogTemplate;

class CScanSourceDlg : public CDialog {
public:
    static constexpr UINT kIdList = 1000;

    // devices: the names; labels: what the list shows for each (the name when missing).
    CScanSourceDlg(const QStringList& devices, const QStringList& labels, const QString& current,
                   CWnd* pParent = nullptr);
    ~CScanSourceDlg() override;

    // The device chosen by OK; empty after Cancel or with nothing selected.
    const QString& GetChoice() const { return m_choice; }

    static const DialogTemplate& Template();

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnListDblClk();

    DECLARE_MESSAGE_MAP()

private:
    QStringList m_devices;
    QStringList m_labels;
    QString m_current;
    QString m_choice;
    CListBox m_list;
};
