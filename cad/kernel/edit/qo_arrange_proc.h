// CQoArrangeProc: the entity process of arrange nodes (placed parts and symbols), named
// "CQoArrangeProc" in a node's extended attribute, which holds its _ArrangeExAttr (or
// _ArrangeExAttr2) and, with SMBCOND_ARRANGEAREA, the placed part's clip outline.
//
// The placed content is never copied into a placement: every operation reads the
// definition from the figure's arrange database through the node's Link. Record
// operations move every arrange node they reach, but angle, zoom and clip outline only of
// top-level placements (those outside the arrange database): nested ones move with their
// definition's content.
#pragma once

#include <cstdint>
#include <vector>

#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_sub_entity_proc.h"

class CQoAreaElemArray;
class CQoArrangeCtrl;
class CQoDtb;
class CQoDtbRecord;
class CQoElem;
class CDPointArray;

inline constexpr char kArrangeProcName[] = "CQoArrangeProc";

class CQoArrangeProc : public CQoEntityProc {
    VT_DECLARE_DYNCREATE(CQoArrangeProc)

public:
    // Leaves the process-wide zoom switch alone: callers set it around an operation, and
    // the registry may create the instance in the middle of one.
    CQoArrangeProc() = default;
    ~CQoArrangeProc() override = default;

    // Record operations: 0 for a record that is no arrange node, else 1.
    int PrllRecord(CQoDtbRecord* rec, const DPoint* d) override;
    int RoteRecord(CQoDtbRecord* rec, const DPoint* centre, double angle) override;
    // While the zoom switch is set, only positions (and Base) change.
    int ZoomRecord(CQoDtbRecord* rec, const DPoint* centre, const DPoint* scale, unsigned long) override;
    // The placed content is not mirrored: only the position and clip outline.
    int MirrRecord(CQoDtbRecord* rec, const DtLine* axis, unsigned long) override;
    using CQoEntityProc::ParmRecord;
    int ParmRecord(CQoDtbRecord*, const DPoint*, int, unsigned long) { return 1; }
    int Extend(CQoDtbRecord*, const DPoint*, const DPoint*) override { return 1; }
    int Divide(const CQoDtbRecord&, const DPoint*, CQoDtbRecord*, CQoDtbRecord*) override { return 1; }
    int Bind(const CQoDtbRecord&, const CQoDtbRecord&, CQoDtbRecord*, int, int) override { return 1; }
    int SetLayNoRecord(CQoDtbRecord* rec, int layNo) override;
    int SetPointAttrRecord(CQoDtbRecord*, const PntAttr*) override { return 1; }
    int SetLineAttrRecord(CQoDtbRecord*, const LinAttr*) override { return 1; }
    int SetCharStyleRecord(CQoDtbRecord*, int, const ChrInfo*) override { return 1; }
    // Brings the placement's definition (and those it uses, first) into the target
    // figure and relinks it there; colours and line styles through the converter.
    int CopyFigRecord(CQoDtbRecord* rec, CQoFigAttrConv* conv) override;
    int ChangeEasyNode(CQoDtbRecord*) override { return 1; }
    int DtbWrite(CQoDtbRecord*) override { return 1; }
    int DtbUpdate(CQoDtbRecord*) override { return 1; }
    int DtbDelete(CQoDtbRecord*) override { return 1; }
    // A symbol node gets SMBCOND_LAYER; 1. Other records 0.
    int TranslateRecord(CQoDtbRecord* rec) override;
    int AskModifyType(CQoDtbRecord*, int) override { return 1; }
    // A definition by the base rules; a placement when its Link reads a live top-level
    // definition that the base rules accept.
    int IsValid(CQoDtbRecord* rec) override;
    // A placement forcing a pen or colour that the mask lacks is excluded whole (1).
    int MaskTest(CQoDtbRecord* rec, const CQoElemMask& mask, int* verdict) override;
    // Checks the definition's content under the composed placement; 1. Otherwise lends
    // the record's layer and returns 0.
    int TemplateCheck(CQoDtbRecord* rec, unsigned long* violations, ArrangeParam* param) override;

    // Draws the definition's content under the view's running placement composed with
    // the node's (and level by level through the view's nested transform), clipped to the
    // placement's outline, in its forced pen and colour; then the outline when it is
    // shown. 1 (also for a hidden or deleted node), 0 for a missing definition.
    int DrawElem(CQoDtbRecord* rec, CQoViewCtrl* views, int color) override;
    // The extent of the placed content under param composed with the node's placement,
    // or of its outline (cut to the content when the outline is not shown); an excluded
    // placement gives the empty rectangle and 1, one on a layer below minCondition 0.
    int GetMaxRect(CQoDtbRecord* rec, const ArrangeParam* param, int minCondition, CQoElemMask* mask,
                   DRect* rect) override;
    // Hit tests (the search passes the node's layer scale): a placement with an area
    // answers for its area first; otherwise the definition's content is searched under
    // the composed placement. 1 when decided, 0 for a record that is no arrange node or a
    // missing definition. The polyline test answers polygon-area searches only.
    int DistCheckPoint(const DPoint* p, CQoDtbRecord* rec, const DPoint* scale, SchHost* sch, double* dist,
                       int* flags) override;
    int DistCheckRect(const DRect* r, CQoDtbRecord* rec, const DPoint* scale, SchHost* sch, double* dist,
                      int* flags) override;
    int DistCheckLine(const DtLine* l, CQoDtbRecord* rec, const DPoint* scale, SchHost* sch, double* dist,
                      int* flags) override;
    int DistCheckCir(const DtArc* c, CQoDtbRecord* rec, const DPoint* scale, SchHost* sch, double* dist,
                     int* flags) override;
    int DistCheckPolyLine(const DtPolyLine* pl, CQoDtbRecord* rec, const DPoint* scale, SchHost* sch,
                          double* dist, int* flags) override;
    int DistCheckAll(CQoDtbRecord* rec, const DPoint* scale, SchHost* sch, double* dist, int* flags) override;
    // The content test of the hit tests: the definition's children searched with the
    // composed placement, the masks opened for a pen or colour the placement forces.
    int DistCheck(CQoDtbRecord* rec, const DPoint* scale, SchHost* sch, double* dist, int* flags);

    // Writes the placed content, transformed, into database targetNo of target as one plain
    // group node ("BaseModule::Group::" and the part's name; a union lending the forced pen
    // and colour for an _ArrangeExAttr2 placement), only what lies inside the clip outline
    // when there is one. Resolved in place (a top-level placement into its own database),
    // the group takes the node's place and the change is one undo step. 1 when resolved;
    // 0 for a record that is no arrange node, a definition that cannot be read or a work
    // database that cannot be opened, and the node then stays.
    int Resolve(CQoDtbRecord* node, const ArrangeParam* param, CQoDtbCtrl* target, int targetDtbNo) override;

    // The clip of resolving: writes what of rec lies inside area into database targetNo of
    // target, pieces of curves cut at the outline; nodes in keep mode by how their extent
    // lies. 1, or 0 when a write failed.
    static int ResolveClipElem(CQoDtbRecord* rec, const CQoAreaElemArray& area, CQoDtbCtrl* target,
                               int targetNo, const ArrangeParam* param);
    // Even-odd test of a point against the outline (closed by its closing line): 1 inside,
    // 0 outside, onOutline for a point on it.
    static int AreaCheckPoint(const CQoAreaElemArray& area, const DPoint* p, int onOutline);
    // The crossings of a line, arc, ellipse or polyline with the outline, with the
    // element's ends, in order along it: 1 with the list; without a crossing, whether the
    // element's middle lies inside, and the list stays empty.
    static int AreaDivideElem(const CQoAreaElemArray& area, const CQoElem& elem, CDPointArray* out);

    // Enters a placement for extents and searches: param composed with the node's
    // placement (in the drawing's unit) and the definition read into def. A symbol's base
    // keeps its paper distance under the layer scale: the one given (the search's for the
    // node), else that of the placement's layer. 0 when the definition cannot be read.
    static int EnterPlacement(CQoDtbRecord* node, _ArrangeExAttr* attr, ArrangeParam* param, CQoDtbRecord* def,
                              const DPoint* symbolScale = nullptr);

    // The definition a placement names: record attr->Link of the arrange database of ctrl
    // read into def, when it is a live arrange node bearing the placement's own node name.
    // 0 otherwise: a definition found by number under another name is none.
    static int ReadLinkedDefinition(CQoDtbCtrl* ctrl, CQoDtbRecord* node, const _ArrangeExAttr* attr,
                                    CQoDtbRecord* def);
    // Outside the figure's arrange database.
    static int IsTopLevelArrange(CQoDtbRecord* rec);
    // Makes sure the definitions used inside node's definition exist in dest's figure,
    // the innermost first; 1 when the definition was read.
    static int CopyFigRecordChild(CQoDtbRecord* node, CQoArrangeCtrl* dest);
    // The database's open-node stack itself, outermost first; null without a database.
    static std::vector<NodeInfo>* GetNodeInfoArrayPtr(CQoDtb* dtb);

    static void SetCopyFigCheck(int on) { m_bCopyFigRecord = on; }
    static int GetCopyFigCheck() { return m_bCopyFigRecord; }
    static void SetZoomDisable(int on) { m_bZoomDisable = on; }
    static int GetZoomDisable() { return m_bZoomDisable; }

    // The node data of an arrange node (a record whose process is a CQoArrangeProc) that
    // holds a whole _ArrangeExAttr, pointing into the record's in-memory copy; null
    // otherwise. *size (may be null) gets the length of the node data.
    static _ArrangeExAttr* GetArrangeExAttr(CQoDtbRecord* record, std::uint32_t* size = nullptr);
    // The same attribute as the extended form when SMBCOND_EXATTR2 is set, the node data
    // of size bytes holds the whole of it and its signature is "AG2"; else null.
    static const _ArrangeExAttr2* GetArrangeExAttr2(const _ArrangeExAttr* attr, std::uint32_t size);
    // With SMBCOND_ARRANGEAREA, loads the clip outline stored after the attribute and
    // returns 1. 0 without it, when the length word promises more than the size bytes of
    // node data hold, or when the stored array is damaged.
    static int GetAreaElemArray(const _ArrangeExAttr* attr, std::uint32_t size, CQoAreaElemArray& area);
    // Stores the outline after the record's attribute (setting SMBCOND_ARRANGEAREA); the
    // result of storing the node data, 0 for a record that is no arrange node or an
    // outline that serialises to nothing.
    static int SetAreaElemArray(CQoDtbRecord& record, CQoAreaElemArray& area);
    // Composes one arrange level (the node and its attribute) into param.
    static void ArrangeParamInc(ArrangeParam* param, CQoDtbRecord* node, const _ArrangeExAttr* attr);

    // When set, zooms move placements but keep their Zoom (the unit change sets it).
    static int m_bZoomDisable;
    // 0 while a definition is copied between figures; read by the converters.
    static int m_bCopyFigRecord;
};

void qoArrangeSetZoomDisable(int on);
int qoArrangeGetZoomDisable();
