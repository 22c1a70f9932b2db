// CQoGrid: the drawing grid of a figure and its walk. Every grid point, or every grid line
// and circle, that covers a rectangle of world coordinates is handed to a callback. Three
// kinds: 0 an oblique rectangular grid, 1 a grid whose second axis is vertical, 2 a polar
// grid (origin = centre, pitch = angular step in degrees and radial pitch).
#pragma once

#include <cstddef>
#include <cstdint>

#include "cad/kernel/calc/records.h"

class CQoView;

// The figure's grid settings as stored (the figure's settings block); CQoGrid has its layout.
struct tagDtGrid;

#pragma pack(push, 4)
class CQoGrid {
public:
// The callback's record is no stored form: naturally aligned, so that its points can be
// read where a list holds it.
#pragma pack(push, 8)
    struct GridTranslate {
        const CQoGrid* grid;
        std::int32_t first;
        std::int32_t second;
        std::int32_t family;  // 3 points of a rectangular grid, 1 or 2 its line families, 1 polar
        std::int32_t kind;    // 0 point, 1 line, 2 circle
        union {
            DPoint point;
            DtLine line;
            DtArc arc;
        } geom;
    };
#pragma pack(pop)
    using Callback = int (*)(GridTranslate* item, unsigned long user);

    CQoGrid();
    explicit CQoGrid(const tagDtGrid& settings);
    CQoGrid(int kind, unsigned flags, const DPoint& origin, const DPoint& pitch, double angle, int value, int sepX,
            int sepY);
    CQoGrid(const CQoGrid&) = default;
    CQoGrid& operator=(const CQoGrid&) = default;

    static int LimitSeparatorNum(int n) { return n < 0 ? 0 : n > 255 ? 255 : n; }

    int Translate(const DRect* rect, Callback callback, unsigned long user) const;
    int Translate(const CQoView* view, Callback callback, unsigned long user) const;
    int IsTranslate(const CQoView* view) const;
    int FindPointXY(const DPoint* point, DPoint* out) const;
    // 1 when p lies inside the rectangle, edges included.
    static int Clipping(const DRect* rect, const DPoint* p);

    tagDtGrid GetDtGrid() const;

    std::int32_t nKind;
    std::uint16_t wFlags;
    std::uint8_t bSepX;
    std::uint8_t bSepY;
    DPoint ptOrg;
    DPoint ptPitch;
    double dAngle;
    std::int32_t nValue;

private:
    // The two axis steps of the rectangular kinds; 0 when degenerate.
    int Axes(DPoint* u, DPoint* v) const;
    int TranslateRect(const DRect* rect, Callback callback, unsigned long user) const;
    int TranslatePolar(const DRect* rect, Callback callback, unsigned long user) const;
};
#pragma pack(pop)
static_assert(sizeof(CQoGrid) == 52 && offsetof(CQoGrid, ptOrg) == 8 && offsetof(CQoGrid, dAngle) == 40 &&
              offsetof(CQoGrid, nValue) == 48);
