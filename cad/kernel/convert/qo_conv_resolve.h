// What the converters' node resolution and hatching translation call of the edit
// processes and of the hatching object. Both sit above the converter framework and
// implement these interfaces; the converters reach them through the services of the
// figure they work on (FigServices::GetNodeResolution, GetHatchings).
//
// The hatching records are the stored layouts of the hatching definition: the fill
// parameter and the head of a hatching node's definition block.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cad/kernel/calc/records.h"
#include "platform/win/types.h"

class CQoDtb;
class CQoDtbCtrl;
class CQoDtbRecord;
class CQoFig;
class CQoHatching;
struct ArrangeParam;

struct VT_PACKED QoHatchAttr {
    std::uint8_t Pen;
    std::uint16_t ColorNo;
    std::uint8_t Style;
    std::uint8_t Reserve[3];
};

// The kind record of a fill (kind 0): Type 0 solid, 1 to 6 a pattern.
struct VT_PACKED QoHatchFill {
    std::uint32_t Option;
    QoHatchAttr Attr;
    std::int32_t Type;
    std::uint8_t Transparency;
    std::uint8_t Reserve[31];
};

struct VT_PACKED QoHatchParam {
    std::uint32_t Type;  // 0 fill, 1 lines, 2 pattern, 3 SXF lines, 4 one pattern, 5 area control
    std::uint32_t Option;
    std::uint32_t Layer;
    std::uint8_t Reserve[39];
    union {
        QoHatchFill Fill;
        std::uint8_t Kind[212];
    };
};

// The start of a hatching node's definition block.
struct VT_PACKED QoHatchInfoHead {
    std::uint32_t Version;
    QoHatchParam Param;
};

static_assert(sizeof(QoHatchAttr) == 7 && sizeof(QoHatchFill) == 47 && sizeof(QoHatchParam) == 263);
static_assert(offsetof(QoHatchParam, Fill) == 51 && offsetof(QoHatchFill, Type) == 11);
static_assert(offsetof(QoHatchInfoHead, Param) + offsetof(QoHatchParam, Fill) +
                  offsetof(QoHatchFill, Type) == 66);

// The hatching objects of the search floor (CQoHatching), made and worked through here.
class Hatchings {
public:
    virtual CQoHatching* Create() const = 0;
    virtual void Destroy(CQoHatching* h) const = 0;
    // Loop -1 and element -1: every loop.
    virtual void RemoveLoop(CQoHatching* h, int loop, int elem) const = 0;
    virtual int AddLoopArc(CQoHatching* h, const DtArc* arc) const = 0;
    virtual int AddLoopEllipse(CQoHatching* h, const DtEllipse* ellipse) const = 0;
    virtual int AddLoopPolyLine(CQoHatching* h, const DtPolyLine* polyline) const = 0;
    // Closes the loop being built.
    virtual int CloseLoop(CQoHatching* h) const = 0;
    virtual int GetLoopCount(const CQoHatching* h, int loop) const = 0;
    virtual int SetParam(CQoHatching* h, const QoHatchParam* param) const = 0;
    virtual int SetLoopAttr(CQoHatching* h, int loop, const QoHatchAttr* attr, unsigned option) const = 0;
    // Writes the hatching as a new node: its record number, 0 or less on failure.
    virtual long Build(CQoHatching* h, CQoDtbCtrl* ctrl, int dtbNo) const = 0;
    // A fill parameter as line hatching; 0 when it cannot be.
    virtual int Fill2Line(const QoHatchParam* in, QoHatchParam* out) const = 0;
    // The definition inside a hatching node's own buffer, or null.
    virtual QoHatchInfoHead* GetInfo(const CQoDtbRecord* record, int flag) const = 0;
    // Writes the hatching as a group of plain records (param null: no placement; draw
    // nonzero draws it): the group's record number, or -1.
    virtual long Resolve(const CQoHatching* h, CQoDtbCtrl* ctrl, int dtbNo, const ArrangeParam* param,
                         int draw) const = 0;

protected:
    Hatchings() = default;
    Hatchings(const Hatchings&) = default;
    Hatchings& operator=(const Hatchings&) = default;
    ~Hatchings() = default;
};

// The edit processes' resolution of composite nodes.
class NodeResolution {
public:
    // The composite nodes of one database resolved.
    virtual int ResolveNodes(const ArrangeParam* param, CQoFig* fig, CQoDtb* dtb) const = 0;
    // Packs the figure's arrange database.
    virtual int PackArrange(CQoFig* fig) const = 0;

protected:
    NodeResolution() = default;
    NodeResolution(const NodeResolution&) = default;
    NodeResolution& operator=(const NodeResolution&) = default;
    ~NodeResolution() = default;
};
