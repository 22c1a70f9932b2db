// CQoPolygon: closed polygon contours in device coordinates, drawn as one figure. Holes
// are further contours of the same polygon. Filled with the even-odd or winding rule,
// also semi-transparently, outlined, turned into a region or selected as a DC's clip.
#pragma once

#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/mfc/object.h"

class CQoPolygon : public CObject {
    VT_DECLARE_DYNCREATE(CQoPolygon)

public:
    CQoPolygon();
    CQoPolygon(const CQoPolygon& other);
    CQoPolygon& operator=(const CQoPolygon& other);
    ~CQoPolygon() override = default;

    // Adds points to the open contour and returns its point count; a null pointer closes
    // it and returns its index, or -1 when it had fewer than 3 points and was dropped.
    // -1 once the polygon has overflowed.
    int Add(const POINT* points, int n);
    int Remove();
    int IsValid() const;
    // A region of every closed contour (ALTERNATE or WINDING), owned by the caller.
    HRGN CreateRgn(int fillMode) const;
    int SelectClip(HDC hdc, int on, int fillMode, int regionMode);
    // contour: one closed contour by index, or all when negative. The DC's selected pen
    // and brush draw.
    int DrawFill(HDC hdc, int contour, int fillMode, int transparency) const;
    int DrawFrame(HDC hdc, int contour) const;

    int GetContourCount() const { return m_nOpen; }
    const std::vector<POINT>& GetPoints() const { return m_aPoint; }
    const std::vector<int>& GetCounts() const { return m_aCount; }

private:
    // The points of the closed contours, or of the one asked for; false when the index
    // names no closed contour.
    bool Closed(int contour, std::vector<POINT>* points, std::vector<INT>* counts) const;

    int m_bOverflow = 0;
    int m_nTotal = 0;
    std::vector<POINT> m_aPoint;
    int m_nOpen = 0;  // index of the open contour = number of closed ones
    std::vector<int> m_aCount;
    int m_nSavedDC = 0;
    int m_bWinNT = 1;
};
