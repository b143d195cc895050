#pragma once
// Registered window messages: each name gets an id from 0xC000 up, the same id for the same
// name (compared without regard to case) for as long as the program runs. Thread-safe.
#include "framework/core/WinTypes.h"

class QString;

class MessageRegistry {
public:
    // 0 for an empty name or when the range is used up.
    static UINT Register(const QString& name);
    // The name of a registered id; empty when the id was not handed out.
    static QString NameOf(UINT id);
};
