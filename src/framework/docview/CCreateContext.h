#pragma once
// What a frame needs to make its view: the view class to create, the document it shows and
// the template that made them. Passed through LoadFrame to OnCreateClient and CreateView, and
// to the view's OnCreate as the creation parameter.
struct CRuntimeClass;
class CDocument;
class CDocTemplate;
class CFrameWnd;
class CView;

struct CCreateContext {
    const CRuntimeClass* m_pNewViewClass = nullptr;
    CDocument* m_pCurrentDoc = nullptr;
    CDocTemplate* m_pNewDocTemplate = nullptr;
    CView* m_pLastView = nullptr;
    CFrameWnd* m_pCurrentFrame = nullptr;
};
