#pragma once
// A parent window for the control tests: it records what its controls tell it (WM_COMMAND
// notifications, WM_HSCROLL / WM_VSCROLL, WM_NOTIFY, WM_DRAWITEM) and can answer them.
#include "WndTestSupport.h"

#include "framework/ctrl/CtrlConst.h"

#include <QApplication>
#include <QStyle>
#include <QStyleOptionSlider>

#include <functional>
#include <vector>

namespace ctrltest {

struct Note {
    UINT message = 0;
    UINT id = 0;
    UINT code = 0;
    int pos = 0;
    HWND from;
};

class CtrlParent : public wndtest::LogWnd {
public:
    std::vector<Note> notes;
    // Answers a WM_NOTIFY (return value) when set.
    std::function<LRESULT(NMHDR*)> onNotify;
    std::function<void(DRAWITEMSTRUCT*)> onDrawItem;
    std::function<void(UINT message, UINT code, int pos)> onScroll;

    BOOL CreateParent(const CRect& rc = CRect(40, 40, 440, 340))
    {
        const BOOL ok = CreateTop(rc);
        if (ok)
            wndtest::activate(this);
        return ok;
    }

    // The codes of the recorded notes of one message (and control id, when not 0).
    std::vector<UINT> codes(UINT message, UINT id = 0) const
    {
        std::vector<UINT> out;
        for (const Note& n : notes)
            if (n.message == message && (id == 0 || n.id == id))
                out.push_back(n.code);
        return out;
    }
    int countCode(UINT message, UINT code, UINT id = 0) const
    {
        int n = 0;
        for (UINT c : codes(message, id))
            n += c == code ? 1 : 0;
        return n;
    }

    LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override
    {
        switch (m) {
        case WM_COMMAND:
            if (l)
                notes.push_back({m, LOWORD(DWORD(w)), HIWORD(DWORD(w)), 0, HWND::fromParam(UINT_PTR(l))});
            break;
        case WM_HSCROLL:
        case WM_VSCROLL:
            notes.push_back({m, 0, LOWORD(DWORD(w)), int(SHORT(HIWORD(DWORD(w)))), HWND::fromParam(UINT_PTR(l))});
            if (onScroll)
                onScroll(m, LOWORD(DWORD(w)), int(SHORT(HIWORD(DWORD(w)))));
            break;
        case WM_NOTIFY: {
            auto* hdr = reinterpret_cast<NMHDR*>(l);
            notes.push_back({m, UINT(hdr->idFrom), hdr->code, 0, hdr->hwndFrom});
            if (onNotify)
                return onNotify(hdr);
            break;
        }
        case WM_DRAWITEM:
            if (onDrawItem) {
                auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(l);
                notes.push_back({m, dis->CtlID, dis->itemAction, int(dis->itemState), dis->hwndItem});
                onDrawItem(dis);
                return TRUE;
            }
            break;
        default: break;
        }
        return wndtest::LogWnd::WindowProc(m, w, l);
    }
};

// The rectangle of a part of a Qt slider or scroll bar, in its own coordinates.
inline QRect sliderPart(QWidget* pSlider, QStyle::ComplexControl cc, QStyle::SubControl sc)
{
    QStyleOptionSlider opt;
    auto* s = static_cast<QAbstractSlider*>(pSlider);
    opt.initFrom(s);
    opt.orientation = s->orientation();
    opt.minimum = s->minimum();
    opt.maximum = s->maximum();
    opt.sliderPosition = s->sliderPosition();
    opt.sliderValue = s->value();
    opt.singleStep = s->singleStep();
    opt.pageStep = s->pageStep();
    // As QSlider and QScrollBar fill their own options.
    if (cc == QStyle::CC_Slider)
        opt.upsideDown = s->orientation() == Qt::Horizontal ? s->invertedAppearance() : !s->invertedAppearance();
    else
        opt.upsideDown = s->invertedAppearance();
    if (s->orientation() == Qt::Horizontal)
        opt.state |= QStyle::State_Horizontal;
    opt.subControls = QStyle::SC_All;
    return s->style()->subControlRect(cc, &opt, sc, s);
}

} // namespace ctrltest
