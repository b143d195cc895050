/*
 * Builds a modeless progress window by hand and turns its Cancel button or closing into one flag
 * that the caller polls. The constructor disables the owner, shows the window and centres it; the
 * destructor undoes the disabling and deletes the window. Clicks and repaints happen only while
 * events run, so SetPage needs Pump calls between pages.
 */
#include "framework/printloop/CPrintingDialog.h"

#include "framework/printloop/PrintLoopText.h"
#include "framework/wnd/CWnd.h"

#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>

CPrintingDialog::CPrintingDialog(CWnd* pOwner, const CString& strDocName) : m_pOwner(pOwner)
{
    // No Qt parent: disabling the owner would disable a child window and its Cancel button too.
    m_pDialog = new QDialog;
    m_pDialog->setObjectName(QString::fromLatin1(kObjectName));
    m_pDialog->setWindowTitle(QString::fromUtf8(PrintLoopText::kPrintingCaption));
    m_pDialog->setAttribute(Qt::WA_DeleteOnClose, false);
    auto* pLayout = new QVBoxLayout(m_pDialog);
    pLayout->addWidget(new QLabel(QString::fromUtf8(PrintLoopText::kPrinting), m_pDialog));
    auto* pName = new QLabel(strDocName, m_pDialog);
    // Keeps a document name that holds markup characters from being drawn as rich text.
    pName->setTextFormat(Qt::PlainText);
    pLayout->addWidget(pName);
    m_pPage = new QLabel(m_pDialog);
    pLayout->addWidget(m_pPage);
    auto* pCancel = new QPushButton(QString::fromUtf8(PrintLoopText::kCancel), m_pDialog);
    pLayout->addWidget(pCancel, 0, Qt::AlignHCenter);
    QObject::connect(pCancel, &QPushButton::clicked, m_pDialog, [this] { m_bCancelled = true; });
    // Closing the window cancels too.
    QObject::connect(m_pDialog, &QDialog::rejected, m_pDialog, [this] { m_bCancelled = true; });
    // EnableWindow returns whether the window was disabled before, so an owner that was already
    // disabled is left so by the destructor.
    if (m_pOwner && m_pOwner->m_hWnd)
        m_bOwnerWasEnabled = !m_pOwner->EnableWindow(FALSE);
    QWidget* pOwnerWidget = pOwner ? pOwner->GetWidget() : nullptr;
    // Forces the native window into being; without it windowHandle() could still be null before
    // show().
    m_pDialog->winId();
    if (pOwnerWidget && pOwnerWidget->window()->windowHandle() && m_pDialog->windowHandle())
        m_pDialog->windowHandle()->setTransientParent(pOwnerWidget->window()->windowHandle());
    m_pDialog->show();
    if (pOwnerWidget) {
        const QRect rcOwner = pOwnerWidget->window()->frameGeometry();
        m_pDialog->move(rcOwner.center() - m_pDialog->rect().center());
    }
}

CPrintingDialog::~CPrintingDialog()
{
    // The owner is enabled before the dialog goes, so it can already take input when the dialog
    // disappears.
    if (m_pOwner && m_pOwner->m_hWnd && m_bOwnerWasEnabled)
        m_pOwner->EnableWindow(TRUE);
    delete m_pDialog.data();
}

void CPrintingDialog::SetPage(UINT nPage)
{
    if (m_pPage)
        m_pPage->setText(QString::fromUtf8(PrintLoopText::kPrintingPage).arg(nPage));
}

bool CPrintingDialog::Pump()
{
    QCoreApplication::processEvents();
    return m_bCancelled;
}
