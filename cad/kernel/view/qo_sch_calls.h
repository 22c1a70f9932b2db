// How the floors below the element search reach a search object (CQoSch). The drag of the
// views walks what a search found; the entity processes' hit tests read and change the
// running search's state and recurse into their children through it; the bulk edits take
// their records from it. The element search sits above them (it calls their hit tests),
// so they hold it by pointer only and ask it through this table of calls, which the search
// installs when the kernel library loads (search/qo_sch_calls.cpp). A caller holding a
// search finds the table installed.
#pragma once

#include <cstdint>

#include "cad/kernel/calc/records.h"
#include "cad/kernel/dtb/qo_dtb.h"  // DtbLoopProc
#include "cad/kernel/util/call_table.h"
#include "cad/kernel/view/qo_sch_codes.h"

struct ArrangeParam;
struct DtbRecord;
class CQoArrangeParam;
class CQoDtb;
class CQoDtbRecord;
class CQoElemMask;
class CQoFig;
class CQoSch;

struct SchCalls {
    using LoopReadFunc = int (*)(std::uint32_t flags, CQoDtbRecord* rec, long data);

    // ---- What the search found ----
    CQoFig* (*GetFig)(const CQoSch* sch);
    int (*GetSchElemCount)(const CQoSch* sch);
    int (*SchElemLoopRead)(CQoSch* sch, std::uint32_t flags, LoopReadFunc fn, long data);
    int (*SchElemLoopPtr)(CQoSch* sch, DtbLoopProc fn, long data);
    // CQoSch::NodeChildCheck: the children of a node checked against the running search.
    int (*NodeChildCheck)(std::uint32_t flags, CQoDtb* dtb, std::uint32_t elemNo,
                          const DtbRecord* rec, CQoSch* sch, double* dist, int* bits);

    // ---- The running search's state ----
    DPoint (*GetDist)(const CQoSch* sch);
    DPoint (*GetScale)(const CQoSch* sch);
    int (*GetLayNo)(const CQoSch* sch);
    std::uint32_t (*GetMode)(const CQoSch* sch);
    std::uint32_t (*GetSchCond)(const CQoSch* sch);
    void (*SetSchCond)(CQoSch* sch, std::uint32_t cond);
    int (*IsPolygonAreaCheck)(const CQoSch* sch);
    const CQoArrangeParam& (*GetArrangeParam)(const CQoSch* sch);
    void (*SetArrangeParam)(CQoSch* sch, const ArrangeParam* param);
    CQoElemMask& (*GetElemMask)(CQoSch* sch);
    void (*SetElemMask)(CQoSch* sch, const CQoElemMask& mask);
    CQoElemMask& (*GetDrawMask)(CQoSch* sch);
    void (*SetDrawMask)(CQoSch* sch, const CQoElemMask& mask);
};

// The table in use for the process; null takes it away.
inline void SetSchCalls(const SchCalls* calls) {
    QoCallTable<SchCalls>::Set(calls);
}
inline const SchCalls* GetSchCalls() {
    return QoCallTable<SchCalls>::Get();
}
// The installed table, for callers that hold a search.
inline const SchCalls& qoSchCalls() {
    return *QoCallTable<SchCalls>::Get();
}
