// The class library's device-context object: a wrapper of a DC handle that callers hand
// around in place of the bare handle. It owns nothing; the DC stays the caller's.
#pragma once

#include "platform/gdi/gdi.h"

class CDC {
public:
    CDC() = default;
    explicit CDC(HDC dc) : m_hDC(dc) {}
    HDC GetSafeHdc() const { return m_hDC; }

    HDC m_hDC = nullptr;
};
