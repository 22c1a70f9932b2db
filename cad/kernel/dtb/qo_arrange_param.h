// The placement of parts and symbols: ArrangeParam, the running transform composed from
// every placement between a drawing and the element in hand (with the drawing unit and
// the layer, pen and colour a placement forces on its content), and the placement records
// _ArrangeExAttr and _ArrangeExAttr2 that an arrange node stores as its node data. The
// three layouts are read and written byte for byte by the converters, so their offsets are
// fixed. Only the first 84 bytes of ArrangeParam are ever stored.
//
// Placements map zoom first, then rotation (degrees, counter-clockwise), then translation
// by Pos - Base.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cad/kernel/calc/records.h"
#include "cad/kernel/calc/tolerance.h"
#include "platform/win/types.h"

class FigHost;
class CQoDtb;
class CQoDtbRecord;
class CQoAreaElemArray;
class CStringList;

// Bits of the Cond word of a parameter and of a placement record.
inline constexpr std::uint32_t SMBCOND_ZOOMCHAR = 0x1;
inline constexpr std::uint32_t SMBCOND_RESOLVEKEEP = 0x80;
inline constexpr std::uint32_t SMBCOND_NOSCALE = 0x100;
inline constexpr std::uint32_t SMBCOND_EXATTR2 = 0x200;
inline constexpr std::uint32_t SMBCOND_UNIT = 0x400;
inline constexpr std::uint32_t SMBCOND_ARRANGEAREA = 0x800;
inline constexpr std::uint32_t SMBCOND_FIXZOOM = 0x1000;
inline constexpr std::uint32_t SMBCOND_FIXANGLE = 0x2000;
inline constexpr std::uint32_t SMBCOND_LAYER = 0x4000;
inline constexpr std::uint32_t SMBCOND_DTBPARAM = 0x10000000;
inline constexpr std::uint32_t SMBCOND_REPLACE = 0x40000000;
inline constexpr std::uint32_t SMBCOND_STOP = 0x80000000;

inline constexpr std::size_t kArrangeParamStoredBytes = 84;

struct VT_PACKED ArrangeParam {
    std::uint32_t Cond;
    std::uint16_t LayNo;  // layer forced on the content; 0xFFFF none
    std::uint8_t Level;   // arrange levels composed into the record
    std::uint8_t Reserve;
    DPoint Pos;
    DPoint Base;
    double Angle;  // degrees
    DPoint Zoom;
    double Unit;           // drawing unit of the target coordinates
    std::int32_t Pen;      // -1 none
    std::int32_t Color;    // -1 none, 0 the forced pen's colour, n colour number n
    // Id of a caller's list of entity-process class names whose records a resolve keeps
    // whole (CQoResolveKeepList); 0 none. Ids die with the list and a file always holds
    // 0, so a loaded value is never taken for a list.
    std::uint32_t ResolveKeep;
    // In memory only: the kind bits and node name of a nested-transform element.
    std::uint32_t TransKind;
    char NodeName[64];
};
static_assert(offsetof(ArrangeParam, LayNo) == 4 && offsetof(ArrangeParam, Level) == 6 &&
              offsetof(ArrangeParam, Pos) == 8 && offsetof(ArrangeParam, Base) == 24 &&
              offsetof(ArrangeParam, Angle) == 40 && offsetof(ArrangeParam, Zoom) == 48 &&
              offsetof(ArrangeParam, Unit) == 64 && offsetof(ArrangeParam, Pen) == 72 &&
              offsetof(ArrangeParam, Color) == 76 && offsetof(ArrangeParam, ResolveKeep) == 80 &&
              offsetof(ArrangeParam, TransKind) == kArrangeParamStoredBytes);

// The node data of an arrange node (node data stored under "CQoArrangeProc").
struct VT_PACKED _ArrangeExAttr {
    DPoint Pos;   // placement point in the parent's coordinates
    DPoint Base;  // rotated with the part, not zoomed
    double Angle;
    DPoint Zoom;  // in a definition with SMBCOND_UNIT: the unit it was made in
    std::uint32_t Cond;
    std::uint32_t Link;  // record number of the definition in "ARRANGE DTB"; 0 none
    platform::win::SYSTEMTIME Time;  // time stamp of the definition
    char Path[260];      // the file the definition came from
};
static_assert(sizeof(_ArrangeExAttr) == 340 && offsetof(_ArrangeExAttr, Cond) == 56 &&
              offsetof(_ArrangeExAttr, Link) == 60 && offsetof(_ArrangeExAttr, Time) == 64 &&
              offsetof(_ArrangeExAttr, Path) == 80);

// The extended form: pen and colour forced on the whole placed part. Only a record with
// SMBCOND_EXATTR2 and the signature "AG2" is one.
struct VT_PACKED _ArrangeExAttr2 {
    _ArrangeExAttr ExAttr;
    char Sign[4];  // "AG2" and a zero byte
    std::uint8_t Reserve344[4];
    std::int32_t Pen;    // -1 none
    std::int32_t Color;  // -1 none, 0 by pen, n colour n
    std::uint8_t Reserve356[40];
};
static_assert(sizeof(_ArrangeExAttr2) == 396 && offsetof(_ArrangeExAttr2, Sign) == 340 &&
              offsetof(_ArrangeExAttr2, Pen) == 348 && offsetof(_ArrangeExAttr2, Color) == 352);

// The parameter with its operations; it adds no data (and no virtual table) to the
// record, so the stored bytes of a database's parameter are the object's own.
class CQoArrangeParam : public ArrangeParam {
public:
    CQoArrangeParam() : ArrangeParam{} { Init(nullptr, nullptr, nullptr); }
    CQoArrangeParam(const ArrangeParam& p) : ArrangeParam(p) {}  // NOLINT: copies the record
    explicit CQoArrangeParam(const ArrangeParam* p) : ArrangeParam(*p) {}
    CQoArrangeParam(const CQoArrangeParam&) = default;
    CQoArrangeParam& operator=(const CQoArrangeParam&) = default;
    CQoArrangeParam& operator=(const ArrangeParam& p) {
        static_cast<ArrangeParam&>(*this) = p;
        return *this;
    }

    // The identity (layer 0xFFFF, zoom and unit 1, pen and colour -1); with a figure its
    // unit; with a database whose own parameter is valid that one, its placement points
    // divided per axis by scale unless it has SMBCOND_NOSCALE.
    void Init(const FigHost* fig, const CQoDtb* dtb, const DPoint* scale);
    int operator==(const ArrangeParam& other) const;
    int operator!=(const ArrangeParam& other) const { return operator==(other) ? 0 : 1; }
    // Differs from the identity: a real placement.
    int IsValid() const;
    // The placement of p alone, its condition, forced layer, pen and colour left aside:
    // whether a database placed so is drawn through it. Asked for every record that is
    // written: the identity's geometry is told here, the rest within the tolerance.
    static int IsPlacement(const ArrangeParam& p) {
        if (p.Pos.x - p.Base.x == 0 && p.Pos.y - p.Base.y == 0 && p.Zoom.x == 1 && p.Zoom.y == 1 &&
            p.Angle == 0 && qoCalErrDistGet() > 0) {
            return 0;
        }
        return IsNearPlacement(p);
    }
    // Anything but the identity translation, zoom and angle.
    int IsTranslate() const;
    // Maps the point in place; with inverse the way back. A zero zoom or scale factor has
    // no way back: the inverse then leaves the point unchanged and returns 0.
    int Translate(DPoint* point, const DPoint* scale, int inverse) const;

private:
    // IsPlacement for a geometry that is not exactly the identity's.
    static int IsNearPlacement(const ArrangeParam& p);
};
static_assert(sizeof(CQoArrangeParam) == sizeof(ArrangeParam));

// A caller's list of entity-process class names for ArrangeParam::ResolveKeep: while the
// object lives, its id names the list; the id then names nothing, and 0 or an id from a
// file never names a list. The ids come from the process-wide handle table.
class CQoResolveKeepList {
public:
    explicit CQoResolveKeepList(const CStringList& names);
    CQoResolveKeepList(const CQoResolveKeepList&) = delete;
    CQoResolveKeepList& operator=(const CQoResolveKeepList&) = delete;
    ~CQoResolveKeepList();

    std::uint32_t GetId() const { return m_dwId; }
    // The list of a live id, else null.
    static const CStringList* Find(std::uint32_t id);

private:
    std::uint32_t m_dwId;
};
