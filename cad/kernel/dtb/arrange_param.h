// ArrangeParam: the placement of a database or of a placed part. Its first 84 bytes are
// the stored form that a database block keeps; the record goes on in memory with the list
// of entity-process class names whose nodes stay whole when resolving.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cad/kernel/calc/records.h"

class CStringList;
class CQoDtb;

inline constexpr std::size_t kArrangeParamStoredBytes = 84;

struct VT_PACKED ArrangeParam {
    // Bit 0 zoom flag for texts, 0x80 nodes left whole, 0x100 scale back by the inverse
    // layer scale, 0x200 pen and colour overrides apply, 0x4000 layer override.
    std::uint32_t Flags;
    std::uint16_t LayNo;  // 0xFFFF none
    std::uint8_t Level;   // non-zero: the placement point is in paper units
    std::uint8_t Reserve;
    DPoint Point;  // placement point
    DPoint Base;   // base point
    double Angle;  // degrees
    double ScaleX;
    double ScaleY;
    double Unit;
    std::int32_t PenNo;    // -1 none
    std::int32_t ColorNo;  // -1 none
    std::uint32_t Reserve2;
    CStringList* pWholeProcs;  // may be null; not owned
};

static_assert(offsetof(ArrangeParam, Point) == 8 && offsetof(ArrangeParam, Base) == 24 &&
              offsetof(ArrangeParam, Angle) == 40 && offsetof(ArrangeParam, ScaleX) == 48 &&
              offsetof(ArrangeParam, Unit) == 64 && offsetof(ArrangeParam, PenNo) == 72 &&
              offsetof(ArrangeParam, ColorNo) == 76 &&
              offsetof(ArrangeParam, pWholeProcs) == kArrangeParamStoredBytes);

// The parameter with its operations; it adds no data to the record.
class CQoArrangeParam : public ArrangeParam {
public:
    CQoArrangeParam() : ArrangeParam{} {}
    explicit CQoArrangeParam(const ArrangeParam& p) : ArrangeParam(p) {}

    // Clears the whole record and sets the identity placement (layer 0xFFFF, scales and
    // unit 1, pen and colour -1). When a database with a valid parameter of its own is
    // given, that one is copied instead and, unless its flag 0x100 is set, the x and y of
    // its placement and base points are divided by scale's x and y (each only when the
    // factor differs from 1 beyond the error distance). The figure's unit is not known
    // here; callers holding a figure set Unit after Init.
    void Init(const CQoDtb* dtb, const DPoint* scale);
    // 0 when the placement point equals the base point, both scales are 1 and the angle
    // is 0, else 1.
    int IsTranslate() const;
    // Whether the parameter changes anything: a transform, flags, a layer, pen or colour.
    int IsValid() const;
};
static_assert(sizeof(CQoArrangeParam) == sizeof(ArrangeParam));
