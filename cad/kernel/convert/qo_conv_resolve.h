// What the converters' node resolution and hatching translation call of the edit
// processes and of the hatching object. Both sit above the converter framework, so they
// reach it through these tables, which their code installs when it starts; until then
// Resolve resolves nothing (0) and no element becomes a hatching.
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

struct QoHatchingCalls {
    CQoHatching* (*Create)();
    void (*Destroy)(CQoHatching* h);
    // Loop -1 and element -1: every loop.
    void (*RemoveLoop)(CQoHatching* h, int loop, int elem);
    int (*AddLoopArc)(CQoHatching* h, const DtArc* arc);
    int (*AddLoopEllipse)(CQoHatching* h, const DtEllipse* ellipse);
    int (*AddLoopPolyLine)(CQoHatching* h, const DtPolyLine* polyline);
    // Closes the loop being built.
    int (*CloseLoop)(CQoHatching* h);
    int (*GetLoopCount)(const CQoHatching* h, int loop);
    int (*SetParam)(CQoHatching* h, const QoHatchParam* param);
    int (*SetLoopAttr)(CQoHatching* h, int loop, const QoHatchAttr* attr, unsigned option);
    // Writes the hatching as a new node: its record number, 0 or less on failure.
    long (*Build)(CQoHatching* h, CQoDtbCtrl* ctrl, int dtbNo);
    // A fill parameter as line hatching; 0 when it cannot be.
    int (*Fill2Line)(const QoHatchParam* in, QoHatchParam* out);
    // The definition inside a hatching node's own buffer, or null.
    QoHatchInfoHead* (*GetInfo)(const CQoDtbRecord* record, int flag);
    // Writes the hatching as a group of plain records (param null: no placement; draw
    // nonzero draws it): the group's record number, or -1.
    long (*Resolve)(const CQoHatching* h, CQoDtbCtrl* ctrl, int dtbNo, const ArrangeParam* param, int draw);
};

struct QoResolveCalls {
    // The edit processes' resolution of the composite nodes of one database.
    int (*Resolve)(const ArrangeParam* param, CQoFig* fig, CQoDtb* dtb);
    // Packs the figure's arrange database.
    int (*PackArrange)(CQoFig* fig);
};

// The tables in use for the process. Null takes the hatching calls away and puts the
// edit processes' resolution back.
void SetQoHatchingCalls(const QoHatchingCalls* calls);
const QoHatchingCalls* GetQoHatchingCalls();
void SetQoResolveCalls(const QoResolveCalls* calls);
const QoResolveCalls* GetQoResolveCalls();
// The edit processes' resolution, which the edit layer installs when the kernel library
// loads; it is in use until another table is set.
void SetQoEditResolveCalls(const QoResolveCalls* calls);
