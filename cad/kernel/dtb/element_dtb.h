// CQoElementDtb: loose geometric elements (point, line, arc, rectangle, ellipse,
// polyline) kept as variable-length records of a CQoVariableDtb, numbered in the order of
// writing; the record kind is the element kind. Record bytes: a point 16, a line 32, an arc
// 42 (five doubles and the Condition), a rectangle 32, an ellipse 58, a polyline 10 + 16 n
// (count, four zero bytes, Condition, the points unaligned from byte 10), so at most 4095
// points. Results: 1 done, 0 refused (wrong kind, number out of range or deleted, record
// too long, no memory). Not written to archives.
#pragma once

#include "cad/kernel/dtb/variable_dtb.h"
#include "cad/kernel/elem/qo_elem.h"

class CQoElementDtb : public CQoVariableDtb {
    VT_DECLARE_DYNCREATE(CQoElementDtb)

public:
    using LoopReadProc = int (*)(unsigned long n, CQoElem* e, long user);

    CQoElementDtb() : CQoVariableDtb(4096, 64) {}
    CQoElementDtb& operator=(const CQoElementDtb& o) {
        CQoVariableDtb::operator=(o);
        return *this;
    }

    int Write(const DPoint* p);
    int Write(const DtLine* l);
    int Write(const DtArc* a);
    int Write(const DRect* r);
    int Write(const DtEllipse* e);
    int Write(CDtPolyLine pl);
    // An empty element stores nothing and gives 1.
    int Write(const CQoElem& e);

    int Read(unsigned long n, DPoint* p) const;
    int Read(unsigned long n, DtLine* l) const;
    int Read(unsigned long n, DtArc* a) const;
    int Read(unsigned long n, DRect* r) const;
    int Read(unsigned long n, DtEllipse* e) const;
    // Of the stored Condition only the closed bit is carried over.
    int Read(unsigned long n, CDtPolyLine* pl) const;
    int Read(unsigned long n, CQoElem* e) const;

    int Update(unsigned long n, const DPoint* p);
    int Update(unsigned long n, const DtLine* l);
    int Update(unsigned long n, const DtArc* a);
    int Update(unsigned long n, const DRect* r);
    int Update(unsigned long n, const DtEllipse* e);
    // Refused when the record has no room for pl's points; a shorter polyline leaves the
    // bytes behind its points as they were.
    int Update(unsigned long n, const CDtPolyLine& pl);
    int Update(unsigned long n, const CQoElem& e);

    // compact nonzero: removed at once, later records renumbered; else only marked.
    int Delete(unsigned long n, int compact) { return compact ? RemoveAt(n) : Remove(n); }
    // Every readable record from start; a nonzero result of fn is kept, a negative one ends
    // the walk. The last nonzero result, or 0.
    int LoopRead(LoopReadProc fn, long user, int start = 0) const;

protected:
    static int ReadPolyLine(const void* bytes, unsigned long len, CDtPolyLine* pl);

private:
    int ReadRaw(unsigned long n, int kind, void* out, unsigned long len) const;
    int UpdateRaw(unsigned long n, int kind, const void* in, unsigned long len);
};
