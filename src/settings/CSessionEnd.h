#pragma once
// What the program does when the desktop session ends while it runs: its exit steps, then the
// process ends. The application provides it and registers it for its lifetime; the main
// window calls it when told the session is ending.
#include "settings/RegisteredService.h"

class CSessionEnd : public RegisteredService<CSessionEnd> {
public:
    virtual void EndWithSession() = 0;

protected:
    ~CSessionEnd() = default;
};
