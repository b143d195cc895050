#include "view/CPageControlDlg.h"

CPageControlDlg::CPageControlDlg(CDtpDocument* pDocument) : m_pDocument(pDocument) {}

CPageControlDlg::~CPageControlDlg() = default;

BOOL CPageControlDlg::Create() { return FALSE; }

void CPageControlDlg::UpdateTree(int) { ++m_nUpdates; }
