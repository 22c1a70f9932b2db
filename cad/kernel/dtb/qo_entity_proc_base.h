// CQoEntityProc: the class of a record's main entity process. To the record slots of
// CQoSubEntityProc it adds what only the main process answers: the record's display name,
// the property-sheet exchange, whether it may be stretched or ungrouped, validity,
// resolution, extents, mask and hit tests, drawing and the layer-rule check. Its own
// answers are also what every plain record (point, line, arc, text, ellipse, polyline)
// gets, since a record without a named process falls back to the registered base
// instance.
//
// The slots that return int and are "not handled" by default (DoProperty, Resolve,
// GetMaxRect, MaskTest, the DistCheck family, DrawElem, TemplateCheck) answer 0: the
// caller then does its own default.
#pragma once

#include "cad/kernel/dtb/qo_sub_entity_proc.h"

struct ArrangeParam;
struct DtArc;
struct DtEllipse;
struct DtPolyLine;
struct MarkData;
class CQoDtbCtrl;
class CQoElemArray;
class CQoElemMask;
class CQoEntityProperty;
class SchHost;
class CQoViewCtrl;

class CQoEntityProc : public CQoSubEntityProc {
    VT_DECLARE_DYNCREATE(CQoEntityProc)

public:
    CQoEntityProc() = default;
    ~CQoEntityProc() override = default;

    // Transforms of the element data; 1. A text of a figure with text styles keeps its
    // style number only while the style still equals the transformed layout.
    int PrllRecord(CQoDtbRecord* rec, const DPoint* ofs) override;
    int RoteRecord(CQoDtbRecord* rec, const DPoint* centre, double angle) override;
    // Flag bit 0 scales text sizes too; without it a text moves its base point only.
    int ZoomRecord(CQoDtbRecord* rec, const DPoint* centre, const DPoint* factors,
                   unsigned long flags) override;
    int MirrRecord(CQoDtbRecord* rec, const DtLine* axis, unsigned long flags) override;
    // The parametric stretch of one element by ofs: a line or arc moves tip 0 (start) or
    // 1 (end), an elliptic arc becomes an arc first, a polyline moves the vertices inside
    // the window (or those its move-tip list names); 1, 0 when the ellipse's arc fails.
    int ParmRecord(CQoDtbRecord* rec, const DPoint* ofs, const DRect* window, int tip,
                   unsigned long flags) override;
    // Store the value in the record; 1. A text style goes only into a text (else 0).
    int SetLayNoRecord(CQoDtbRecord* rec, int layer) override;
    int SetPointAttrRecord(CQoDtbRecord* rec, const PntAttr* attr) override;
    int SetLineAttrRecord(CQoDtbRecord* rec, const LinAttr* attr) override;
    int SetCharStyleRecord(CQoDtbRecord* rec, int style, const ChrInfo* info) override;

    // The kind's name from the kernel's string table ("線", "円", "ユニオン", ...); null
    // for a null record or an unknown kind.
    virtual const char* GetName(CQoDtbRecord* rec) const;
    virtual int DoProperty(CQoDtbRecord*, CQoEntityProperty*, int, int) { return 0; }
    // Lines, polylines, arcs and ellipses that are not full, outside dimensions.
    virtual int CanParm(CQoDtbRecord* rec);
    // Nonzero when the node may be released.
    virtual int AskModifyType(CQoDtbRecord*, int) { return 1; }
    virtual int IsValid(CQoDtbRecord* rec);
    // Nonzero when the process wrote the resolved record itself.
    virtual int Resolve(CQoDtbRecord*, const ArrangeParam*, CQoDtbCtrl*, int) { return 0; }
    // Nonzero when out holds the record's extents.
    virtual int GetMaxRect(CQoDtbRecord*, const ArrangeParam*, int, CQoElemMask*, DRect*) {
        return 0;
    }
    // Nonzero when *verdict is final.
    virtual int MaskTest(CQoDtbRecord*, const CQoElemMask&, int*) { return 0; }
    // Hit tests for each search geometry: (geometry, record, nearest point out, search,
    // distance out, word out); nonzero counts as a hit.
    virtual int DistCheckPoint(const DPoint*, CQoDtbRecord*, const DPoint*, SchHost*, double*,
                               int*) {
        return 0;
    }
    virtual int DistCheckRect(const DRect*, CQoDtbRecord*, const DPoint*, SchHost*, double*,
                              int*) {
        return 0;
    }
    virtual int DistCheckLine(const DtLine*, CQoDtbRecord*, const DPoint*, SchHost*, double*,
                              int*) {
        return 0;
    }
    virtual int DistCheckArc(const DtArc*, CQoDtbRecord*, const DPoint*, SchHost*, double*,
                             int*) {
        return 0;
    }
    virtual int DistCheckCir(const DtArc*, CQoDtbRecord*, const DPoint*, SchHost*, double*,
                             int*) {
        return 0;
    }
    virtual int DistCheckEllipse(const DtEllipse*, CQoDtbRecord*, const DPoint*, SchHost*,
                                 double*, int*) {
        return 0;
    }
    virtual int DistCheckPolyLine(const DtPolyLine*, CQoDtbRecord*, const DPoint*, SchHost*,
                                  double*, int*) {
        return 0;
    }
    virtual int DistCheckElemArray(CQoElemArray*, CQoDtbRecord*, const DPoint*, SchHost*,
                                   double*, int*) {
        return 0;
    }
    virtual int DistCheckAll(CQoDtbRecord*, const DPoint*, SchHost*, double*, int*) { return 0; }
    // Nonzero when the process drew the record.
    virtual int DrawElem(CQoDtbRecord*, CQoViewCtrl*, int) { return 0; }
    // Nonzero when *violations was filled by the process.
    virtual int TemplateCheck(CQoDtbRecord*, unsigned long*, ArrangeParam*) { return 0; }
    // A standard line-end shape (1 to 15, with 0x40 for the mirrored form) at one end of
    // the record (end nonzero: its end), at p in the direction angle (degrees), when the
    // process builds it itself: the builder's shape class with the items in *out. -1 when
    // the views' standard shape is meant.
    virtual int GetTipShape(CQoDtbRecord*, int, int, const DPoint*, double, MarkData*) { return -1; }
};
