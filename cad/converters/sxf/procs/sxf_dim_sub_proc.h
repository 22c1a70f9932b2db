// The marks that the SXF dimension readers leave on the records of a kernel dimension: a
// sub-entity entry under one of eight class names holding the part's class bits (4 bytes)
// or the SXF layout of the whole dimension (sxf_dim_param.h). Any edit of a marked record
// other than a null move, turn or zoom removes its mark, and through the chain of parent
// nodes the marks of the enclosing nodes, so a writer never takes SXF values that no
// longer match the drawing. The key is the class name of the object the call is made on.
#pragma once

#include <cstdint>

#include "cad/converters/sxf/procs/sxf_dim_param.h"
#include "cad/kernel/dtb/qo_sub_entity_proc.h"

class CQoSxfDimEntitySubProc : public CQoSubEntityProc {
    VT_DECLARE_DYNCREATE(CQoSxfDimEntitySubProc)

public:
    int PrllRecord(CQoDtbRecord* rec, const DPoint* ofs) override;
    int RoteRecord(CQoDtbRecord* rec, const DPoint* centre, double angle) override;
    int ZoomRecord(CQoDtbRecord* rec, const DPoint* centre, const DPoint* factors, unsigned long flags) override;
    int MirrRecord(CQoDtbRecord* rec, const DtLine* axis, unsigned long flags) override;
    int ParmRecord(CQoDtbRecord* rec, const DPoint* ofs, const DRect* window, int tip, unsigned long flags) override;
    int DtbUpdate(CQoDtbRecord* rec) override;

    // Drops this process's mark and, when one went, updates the parent so that its own
    // mark goes too.
    virtual void ReleaseSubEntity(CQoDtbRecord* rec);

    // The stored data under this object's class name, or null.
    const void* GetSubExAttr(const CQoDtbRecord* rec) const;
    // Stores the integer (the part's class bits); the kernel's result.
    int SetSubEntity(CQoDtbRecord* rec, std::int32_t value) const;

protected:
    const char* Key() const { return GetRuntimeClass()->m_lpszClassName; }
    template <class B>
    int GetBlock(const CQoDtbRecord* rec, B* out) const;
    template <class B>
    int SetBlock(CQoDtbRecord* rec, const B* block) const;
};

#define SXF_DIM_SUB_PROC(Class, Block)                                                      \
    class Class : public CQoSxfDimEntitySubProc {                                          \
        VT_DECLARE_DYNCREATE(Class)                                                        \
                                                                                           \
    public:                                                                                \
        using CQoSxfDimEntitySubProc::GetSubExAttr;                                        \
        using CQoSxfDimEntitySubProc::SetSubEntity;                                        \
        int GetSubExAttr(const CQoDtbRecord* rec, Block* out) const { return GetBlock(rec, out); } \
        int SetSubEntity(CQoDtbRecord* rec, const Block* block) const { return SetBlock(rec, block); } \
    };

SXF_DIM_SUB_PROC(CQoSxfDimLinearSubProc, SxfDimLinearParam)
SXF_DIM_SUB_PROC(CQoSxfDimAngularSubProc, SxfDimAngularParam)
SXF_DIM_SUB_PROC(CQoSxfDimRadiusSubProc, SxfDimRadiusParam)
SXF_DIM_SUB_PROC(CQoSxfDimDiameterSubProc, SxfDimDiameterParam)
SXF_DIM_SUB_PROC(CQoSxfDimLabelSubProc, SxfDimLabelParam)
SXF_DIM_SUB_PROC(CQoSxfDimBalloonSubProc, SxfDimBalloonParam)
SXF_DIM_SUB_PROC(CQoSxfDimCurveSubProc, SxfDimAngularParam)

#undef SXF_DIM_SUB_PROC

// The registered instance of a mark class (its Key is its class name).
template <class P>
const P& SxfDimSub() {
    static const P instance;
    return instance;
}
