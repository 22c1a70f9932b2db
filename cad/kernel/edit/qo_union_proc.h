// Unions: node records ("BaseModule::Union::" + a name) that group child elements and
// lend them their own layer, pen, colour, line style and font style. A child that leaves
// an attribute open is drawn, searched, filtered and checked against layer rules with the
// union's value. CQoUnionProc is the entity process of such nodes; the union attribute is
// the node's entity-process data.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cad/kernel/dtb/qo_entity_proc_base.h"

// The 36 stored bytes of a union (little-endian); -1 in a field lends nothing.
struct _UnionExAttr {
    std::int32_t Version;  // 10
    std::int32_t Pen;
    std::int32_t ColorNo;
    std::int32_t LineStyle;
    std::int32_t FontStyle;
    std::uint8_t Reserve[16];  // zero
};
static_assert(sizeof(_UnionExAttr) == 36 && offsetof(_UnionExAttr, FontStyle) == 16 &&
              offsetof(_UnionExAttr, Reserve) == 20);

class CQoUnionProc : public CQoEntityProc {
    VT_DECLARE_DYNCREATE(CQoUnionProc)

public:
    // The node's union attribute when its main process (named or super, no fallback) is
    // a CQoUnionProc or derived from it; else null.
    static _UnionExAttr* GetExAttr(const CQoDtbRecord* rec);

    // The node has no geometry of its own (its children move as records): 0.
    int PrllRecord(CQoDtbRecord*, const DPoint*) override { return 0; }
    // Pen, colour and style into the union attribute; 0 without one, else 1.
    int SetLineAttrRecord(CQoDtbRecord* rec, const LinAttr* attr) override;
    // The lent line style (font style) marked used when it exists; 0 without an
    // attribute, else 1.
    int SetUseStyle(CQoDtbRecord* rec, CQoLineStyleCtrl* styles) override;
    int SetUseStyle(CQoDtbRecord* rec, CQoFontStyleCtrl* styles) override;
    using CQoEntityProc::SetUseStyle;
    // "ユニオン".
    const char* GetName(CQoDtbRecord* rec) const override;
    int CanParm(CQoDtbRecord*) override { return 1; }
    // Decides (1) whenever the node has a union attribute: the mask must pass union
    // nodes and every attribute the union lends.
    int MaskTest(CQoDtbRecord* rec, const CQoElemMask& mask, int* verdict) override;
    // Lends the layer, pen and colour to the parameter and returns 0, so that the layer
    // rules are checked on the children under them.
    int TemplateCheck(CQoDtbRecord* rec, unsigned long* violations, ArrangeParam* param) override;
    // The hit tests: the children are searched with the union's layer, pen and colour lent
    // to the search's placement parameter (its masks then pass every pen or colour lent);
    // the search gets back its parameter and masks. 1, or 0 without a union attribute.
    int DistCheck(const void* shape, CQoDtbRecord* rec, const DPoint* nearest, SchHost* sch, double* dist,
                  int* bits);
    int DistCheckPoint(const DPoint* p, CQoDtbRecord* rec, const DPoint* nearest, SchHost* sch, double* dist,
                       int* bits) override {
        return DistCheck(p, rec, nearest, sch, dist, bits);
    }
    int DistCheckRect(const DRect* r, CQoDtbRecord* rec, const DPoint* nearest, SchHost* sch, double* dist,
                      int* bits) override {
        return DistCheck(r, rec, nearest, sch, dist, bits);
    }
    int DistCheckPolyLine(const DtPolyLine* p, CQoDtbRecord* rec, const DPoint* nearest, SchHost* sch,
                          double* dist, int* bits) override {
        return DistCheck(p, rec, nearest, sch, dist, bits);
    }
    int DistCheckAll(CQoDtbRecord* rec, const DPoint* nearest, SchHost* sch, double* dist, int* bits) override {
        return DistCheck(nullptr, rec, nearest, sch, dist, bits);
    }
    // Draws the children with the lent layer, colour and pen width, locked so that the
    // children cannot change them; 1 (also for a deleted or hidden node), 0 without a
    // union attribute.
    int DrawElem(CQoDtbRecord* rec, CQoViewCtrl* views, int colour) override;

    // What a union lends to a placement parameter of its children: its layer (unless the
    // parameter forces one), and pen and colour where the parameter has none.
    static void LendTo(const CQoDtbRecord* rec, const _UnionExAttr& u, ArrangeParam* param);
};

// Draws node's children with a colour (lentColour, -1 none) and the width of pen (-1 none)
// forced on them, as far as the draw lock does not already force them and the caller
// passes no colour of its own; the draw mask then passes every colour and pen. With bold,
// a caller's bold colour puts the bold width on. The result of the drawing.
int qoDrawChildElemLent(CQoViewCtrl* views, CQoDtbRecord* node, int colour, int lentColour, int pen, bool bold);

