// SchHost: a search object (CQoSch) as the floors below the element search see it. The
// drag of the views walks what a search found; the entity processes' hit tests read and
// change the running search's state and recurse into their children through it; the
// bulk edits take their records from it. The search sits above them (it calls their hit
// tests) and implements this interface; they are handed it as this host.
#pragma once

#include <cstdint>

#include "cad/kernel/calc/records.h"
#include "cad/kernel/dtb/qo_dtb.h"  // DtbLoopProc
#include "cad/kernel/view/qo_sch_codes.h"

struct ArrangeParam;
struct DtbRecord;
class CQoArrangeParam;
class CQoDtb;
class CQoDtbRecord;
class CQoElemMask;
class CQoFig;
class CQoSch;

class SchHost {
public:
    using LoopReadFunc = int (*)(std::uint32_t flags, CQoDtbRecord* rec, long data);

    // The search object itself, for the floors above the search that know its class.
    virtual CQoSch* GetSearch() = 0;

    // ---- What the search found ----
    virtual CQoFig* GetSchFig() const = 0;
    virtual int GetSchElemCount() const = 0;
    virtual int SchElemLoopRead(std::uint32_t flags, LoopReadFunc fn, long data) = 0;
    virtual int SchElemLoopPtr(DtbLoopProc fn, long data) = 0;
    // CQoSch::NodeChildCheck for this search: the children of a node checked against it.
    virtual int ChildCheck(std::uint32_t flags, CQoDtb* dtb, std::uint32_t elemNo, const DtbRecord* rec,
                           double* dist, int* bits) = 0;

    // ---- The running search's state ----
    virtual DPoint GetDist() const = 0;
    virtual const DPoint& GetScale() const = 0;
    virtual int GetLayNo() const = 0;
    virtual std::uint32_t GetMode() const = 0;
    virtual std::uint32_t GetSchCond() const = 0;
    virtual void SetSchCond(std::uint32_t cond) = 0;
    virtual int IsPolygonAreaCheck() const = 0;
    virtual const CQoArrangeParam& GetArrangeParam() const = 0;
    virtual void SetArrangeParam(const ArrangeParam* param) = 0;
    virtual CQoElemMask& GetElemMask() = 0;
    virtual void SetElemMask(const CQoElemMask& mask) = 0;
    virtual CQoElemMask& GetDrawMask() = 0;
    virtual void SetDrawMask(const CQoElemMask& mask) = 0;

protected:
    SchHost() = default;
    SchHost(const SchHost&) = default;
    SchHost& operator=(const SchHost&) = default;
    ~SchHost() = default;
};
