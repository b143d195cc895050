#pragma once
// A window class whose object deletes itself after its window is gone (controls that a
// template or a dialog makes with new and nobody else holds).
#include "framework/wnd/CWnd.h"

template <class T>
class AutoDeleteWnd final : public T {
protected:
    void PostNcDestroy() override
    {
        T::PostNcDestroy();
        delete this;
    }
};
