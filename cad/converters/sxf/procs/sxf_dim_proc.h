// The entity processes of SXF dimensions. CQoSxfDimEntProc travels with a dimension line,
// half line, extension line or leader that carries arrow tips and keeps their SXF sizes
// and directions; the six node processes keep the whole SXF dimension on its node record,
// follow it through moves, turns, uniform zooms and (but the angular one) mirrors, and
// mark it detached otherwise, after which the next update drops it. Every block is the
// record's extended attribute under the process's class name (sxf_dim_param.h).
#pragma once

#include "cad/converters/sxf/procs/sxf_dim_param.h"
#include "cad/kernel/dtb/qo_entity_proc_base.h"

struct ArrangeParam;
class CQoDtbCtrl;

class CQoSxfDimEntProc : public CQoEntityProc {
    VT_DECLARE_DYNCREATE(CQoSxfDimEntProc)

public:
    // 0 for a null block, no block under the name or a version other than 1.
    int GetDimParam(const CQoDtbRecord* rec, SxfDimEntParam* out) const;
    // The tips become records of their own beside the record without tips.
    int Resolve(CQoDtbRecord* rec, const ArrangeParam* a, CQoDtbCtrl* target, int dtbNo) override;
    // Draws a line, arc or polyline with tips at their stored size factors.
    int DrawElem(CQoDtbRecord* rec, CQoViewCtrl* views, int mode) override;
};

// What the six node processes share. Not registered: only its subclasses are stored.
class CQoSxfDimNodeProc : public CQoEntityProc {
    VT_DECLARE_DYNAMIC(CQoSxfDimNodeProc)

public:
    int PrllRecord(CQoDtbRecord* rec, const DPoint* ofs) override;
    int RoteRecord(CQoDtbRecord* rec, const DPoint* centre, double angle) override;
    int ZoomRecord(CQoDtbRecord* rec, const DPoint* centre, const DPoint* factors, unsigned long flags) override;
    int MirrRecord(CQoDtbRecord* rec, const DtLine* axis, unsigned long flags) override;
    int ParmRecord(CQoDtbRecord* rec, const DPoint* ofs, const DRect* window, int tip, unsigned long flags) override;
    // A detached block (any version) goes with the record's whole extended attribute.
    int DtbUpdate(CQoDtbRecord* rec) override;
    const char* GetName(CQoDtbRecord* rec) const override;
    // The node without its SXF behaviour into the target, then its children.
    int Resolve(CQoDtbRecord* rec, const ArrangeParam* a, CQoDtbCtrl* target, int dtbNo) override;

    // One edit of the stored geometry.
    struct Edit {
        enum Kind { Move, Turn, Scale, Mirror, Detach } kind;
        DPoint point{};   // offset, centre or base
        DPoint factors{};
        double angle = 0.0;
        const DtLine* axis = nullptr;
    };

protected:
    const char* Key() const { return GetRuntimeClass()->m_lpszClassName; }
    // 1 when the record's block reads as version 1.
    virtual int HasBlock(const CQoDtbRecord* rec) const = 0;
    // Applies the edit to a readable, attached block and stores it back.
    virtual void EditBlock(CQoDtbRecord* rec, const Edit& edit) const = 0;
    virtual unsigned NameId() const = 0;

    template <class B>
    int ReadBlock(const CQoDtbRecord* rec, B* out) const;
    template <class B>
    int WriteBlock(CQoDtbRecord* rec, const B* block) const;
    template <class B>
    void Apply(CQoDtbRecord* rec, const Edit& edit) const;
};

#define SXF_DIM_NODE_PROC(Class, Block)                                            \
    class Class : public CQoSxfDimNodeProc {                                      \
        VT_DECLARE_DYNCREATE(Class)                                               \
                                                                                  \
    public:                                                                       \
        int GetDimParam(const CQoDtbRecord* rec, Block* out) const {              \
            return ReadBlock(rec, out);                                           \
        }                                                                         \
        /* Only an existing block of version 1 is overwritten; none is made. */   \
        int SetDimParam(CQoDtbRecord* rec, const Block* block) const {            \
            return WriteBlock(rec, block);                                        \
        }                                                                         \
                                                                                  \
    protected:                                                                    \
        int HasBlock(const CQoDtbRecord* rec) const override {                    \
            Block b;                                                              \
            return ReadBlock(rec, &b);                                            \
        }                                                                         \
        void EditBlock(CQoDtbRecord* rec, const Edit& edit) const override {      \
            Apply<Block>(rec, edit);                                              \
        }                                                                         \
        unsigned NameId() const override;                                         \
    };

SXF_DIM_NODE_PROC(CQoSxfDimLinearProc, SxfDimLinearParam)
SXF_DIM_NODE_PROC(CQoSxfDimAngularProc, SxfDimAngularParam)
SXF_DIM_NODE_PROC(CQoSxfDimRadiusProc, SxfDimRadiusParam)
SXF_DIM_NODE_PROC(CQoSxfDimDiameterProc, SxfDimDiameterParam)
SXF_DIM_NODE_PROC(CQoSxfDimLabelProc, SxfDimLabelParam)
SXF_DIM_NODE_PROC(CQoSxfDimBalloonProc, SxfDimBalloonParam)

#undef SXF_DIM_NODE_PROC

inline constexpr char kSxfDimEntProcName[] = "CQoSxfDimEntProc";
