#pragma once
// A picture's animation record: the kind of animation, the length of one period in seconds and
// how many periods play (-1 endlessly). Stored as 12 bytes inside the picture's record.
#include "framework/object/CObject.h"
#include "framework/object/RuntimeClassMacros.h"

class CArchive;

class CEffect : public CObject {
    DECLARE_SERIAL(CEffect)
public:
    CEffect() = default;
    CEffect(int nKind, float fSeconds) : m_nKind(nKind), m_fSeconds(fSeconds) {}
    CEffect(const CEffect& other) : CObject(), m_nKind(other.m_nKind), m_fSeconds(other.m_fSeconds), m_nRepeat(other.m_nRepeat) {}
    CEffect& operator=(const CEffect& other)
    {
        m_nKind = other.m_nKind;
        m_fSeconds = other.m_fSeconds;
        m_nRepeat = other.m_nRepeat;
        return *this;
    }

    // Kind, seconds and repeat, four bytes each. A length that is not a number, negative or
    // longer than a day is a damaged record.
    void Serialize(CArchive& ar) override;

    static constexpr float kMaxSeconds = 86400.f;

    int m_nKind = 0;
    float m_fSeconds = 1.f;
    int m_nRepeat = -1;
};
