// What a record does with a node and with placed records: the children's geometry,
// resolving into plain records, and the checks against the rules of its layer and a mask.
#include <atomic>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/extents.h"
#include "cad/kernel/calc/record_transforms.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/calc/transforms.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/dtb_record_visit.h"
#include "cad/kernel/dtb/elem_mask.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_dtb_edit_internal.h"
#include "cad/kernel/dtb/qo_entity_proc_base.h"
#include "cad/kernel/dtb/text_outline.h"
#include "cad/kernel/dtb/fig_host.h"
#include "cad/kernel/elem/qo_elem_array.h"
#include "cad/kernel/geom/dt_arc_line.h"
#include "cad/kernel/util/debug_output.h"
#include "cad/kernel/util/time_print.h"

namespace {

using cad::dtb::detail::SubProcs;

// Places records by an arrange parameter and then writes, checks or measures them. Resolve and
// GetMaxRect pass through Place, which changes the record itself, and both ask the record's entity
// process first and fall back to the built-in handling when it returns 0. Nodes hand the same
// parameter on to their children through Walk, so the recursion runs from record to child and
// back. The controller's functions at the end start these record methods for whole databases and
// gather one result from the walk.
constexpr std::uint16_t kNoLayer = 0xFFFF;
constexpr DPoint kOrigin{0.0, 0.0};

// The walks hand their state through the callback's long.
template <class F>
int Walk(const CQoDtbRecord& node, bool attrs, std::uint32_t flags, F& visit) {
    // The thunk captures nothing, because the loops take a plain function pointer; the visitor's
    // address travels in the long instead. That needs a long wide enough for a pointer, and a
    // visitor that lives until the loop returns, which holds here because the caller's local is
    // still in scope.
    const auto thunk = [](std::uint32_t, CQoDtbRecord* rec, long data) {
        return (*reinterpret_cast<F*>(data))(rec);
    };
    const long data = reinterpret_cast<long>(&visit);
    return attrs ? node.LoopAttrLink(flags, thunk, data) : node.LoopChildLink(flags, thunk, data);
}

// The arcs an ellipse is drawn with: 16 for each whole quarter turn of its span (less the
// angle tolerance on its long radius), at least 16.
int EllipseArcCount(const DtEllipse& e) {
    double s;
    double t;
    qoCalElpArcAngleCCW(&e, &s, &t);
    // The tolerance keeps an exact multiple of 90 just under the next quarter: a full turn of 360
    // gives 3.99..., cut to 3, so 48 arcs; a span of 180 is cut to 1 and gets the minimum of 16.
    const int quarters = static_cast<int>((t - s - EPD(e.Rl)) / 90.0);
    return std::max(16, 16 * quarters);
}

bool IsNodeKind(int kind) {
    return kind == kEtypeNode;
}

// Node types 2 to 5 (dimension, symbol, hatching, picture) have the admission bits 16 to 19.
std::uint32_t NodeTypeBit(int type) {
    // Type 2 gives 1 << 16 and type 5 gives 1 << 19. A result of 0 means the type has no bit, and
    // the callers test for that before they apply a rule.
    return type >= 2 && type <= 5 ? 1u << (14 + type) : 0u;
}

// A rule of 0 sets no restriction. Otherwise one common bit is enough: the rule 0x30000 admits
// node types 2 and 3 but not type 4, whose bit is 0x40000.
bool Admits(std::uint32_t rule, std::uint32_t bits) {
    return rule == 0 || (rule & bits) != 0;
}

// Also clears the bit when the check passes, so a later check overrides what an earlier one left
// in the same bit.
void SetBit(unsigned long& result, unsigned long bit, bool on) {
    result = on ? (result | bit) : (result & ~bit);
}

CQoArrangeParam DefaultParam(const CQoDtbRecord& rec) {
    CQoArrangeParam p;
    p.Init(rec.GetFigHost(), nullptr, nullptr);
    return p;
}

// The layer table of a record's figure (null: no figure) answers these.
QoLayerScale LayerScale(const FigHost* fig, int layer) {
    return fig != nullptr ? fig->GetLayerScale(layer) : QoLayerScale{};
}

// The rules of the table's layer into *out; null when there is no such layer.
const QoLayerRules* LayerRules(const FigHost* fig, int layer, QoLayerRules* out) {
    return fig != nullptr && fig->GetLayerRules(layer, out) != 0 ? out : nullptr;
}

int IsLayerActive(const FigHost* fig, int layer) {
    return fig != nullptr ? fig->IsLayerActive(layer) : 1;
}

// An extent leaves out what lies on a layer that is not active and whose condition is
// below the level.
bool BelowLevel(const FigHost* fig, int layer, int level) {
    // Both conditions must hold. A layer without rules in the table is kept, and so is one whose
    // condition equals the level. Without a figure each layer counts as active, so nothing is left
    // out.
    if (IsLayerActive(fig, layer)) return false;
    QoLayerRules rules;
    const QoLayerRules* table = LayerRules(fig, layer, &rules);
    return table != nullptr && table->GetCondition() < level;
}

// Places a record by the parameter: the layer it takes and that layer's scale, the
// placement point in the layer's units, then the transform (and with SMBCOND_NOSCALE the
// layer scale undone).
void Place(CQoDtbRecord* rec, const CQoArrangeParam& p, const FigHost* fig,
           CQoEntityProc* proc) {
    const bool forceLayer = (p.Cond & SMBCOND_LAYER) != 0;
    const bool noLayer = rec->GetLayNo() == kNoLayer;
    // The scale has to come from the layer the record will end up on, so this is settled before
    // anything is moved: the parameter's layer if it is forced or the record has none, else the
    // record's own.
    const int layer = forceLayer || noLayer ? p.LayNo : static_cast<int>(rec->GetLayNo());
    const QoLayerScale scale = LayerScale(fig, layer);
    // Changes go into a copy because the callers pass the untouched parameter on to the children,
    // which work out their own layer and scale from it.
    CQoArrangeParam copy = p;
    // Here the record has its own layer, while the division further down needs a record without
    // one, so a position is never divided twice. With a layer scale of 2, a Pos.x of 10 becomes 5.
    if (copy.LayNo == kNoLayer && copy.Level != 0 && !noLayer) {
        copy.Pos.x /= scale.x;
        copy.Pos.y /= scale.y;
    }
    // A node without a layer stays without one unless the layer is forced; its children then take
    // the parameter's layer one by one.
    const bool takesLayer = forceLayer || (noLayer && !IsNodeKind(rec->GetEtype()));
    if ((p.Cond & SMBCOND_NOSCALE) != 0) {
        if (takesLayer) rec->SetLayNo(copy.LayNo);
        // With the layer removed from the copy, ArrangeRecord gets no target layer; the scale is
        // taken out afterwards by the zoom with 1 / scale, about the origin.
        copy.LayNo = kNoLayer;
        CQoDtbRecord::ArrangeRecord(rec, &copy, proc);
        const DPoint back{1.0 / scale.x, 1.0 / scale.y};
        // The process zooms the record when there is one, and only without it is the raw record
        // zoomed, so the factor is applied once. The sub processes then get the same zoom for what
        // they hold.
        if (proc != nullptr) {
            proc->ZoomRecord(rec, &kOrigin, &back, 0);
        } else {
            qoZoomDtbRecord(&kOrigin, &back, 0, rec->GetDtbRecordPtr());
        }
        for (CQoSubEntityProc* sub : SubProcs(*rec)) sub->ZoomRecord(rec, &kOrigin, &back, 0);
        return;
    }
    if (takesLayer) {
        // A record that had no layer is moved onto a scaled one, so the base point has to be
        // brought into the layer's units along with the position.
        if (noLayer && layer != kNoLayer) {
            copy.Pos.x /= scale.x;
            copy.Pos.y /= scale.y;
            copy.Base.x /= scale.x;
            copy.Base.y /= scale.y;
        }
        rec->SetLayNo(layer);
    }
    CQoDtbRecord::ArrangeRecord(rec, &copy, proc);
}

// Only x is compared. The inverted start values used below, such as Min 1 and Max -1, count as
// empty, while a vertical line with equal x values does not.
bool IsEmpty(const DRect& r) {
    return r.Max.x < r.Min.x;
}

// The rectangle zoomed about the origin like a segment from Min to Max.
void ZoomRect(DRect* r, const QoLayerScale& s) {
    const DPoint f{s.x, s.y};
    DtLine l{r->Min, r->Max};
    qoZoomDtLine(&kOrigin, &f, &l);
    *r = DRect{l.Start, l.End};
}

}  // namespace

// Joins the children's lines, arcs, ellipses and polylines into one chain in link order; other
// kinds are passed over. Returns 0 if the walk fails or nothing was added, and then leaves *layer
// and *attr alone, though the chain has already been emptied and may be partly filled.
int CQoDtbRecord::GetChildElem(CDtArcLine* chain, int recursive, int* layer, LinAttr* attr) const {
    chain->SetCount(0);
    bool contributed = false;
    bool visited = false;
    int firstLayer = 0;
    LinAttr firstAttr{};
    auto visit = [&](CQoDtbRecord* child) {
        // The layer comes from the first child visited, whatever its kind, but the attributes come
        // from the first one that added geometry. With a text on layer 4 followed by a line on
        // layer 2, the layer is 4 and the attributes are the line's.
        if (!visited) {
            visited = true;
            firstLayer = static_cast<int>(child->GetLayNo());
        }
        const bool added = DispatchEtype(
            child->GetEtype(), DtbEtypeCases{[&](DtbEtype<kEtypeLine>) {
                                                 CDtLine l(DtLine(*child->GetDtLine()));
                                                 chain->AddDtLine(l, 1, 0, 1, 0.0);
                                                 return true;
                                             },
                                             [&](DtbEtype<kEtypeArc>) {
                                                 CDtArc a(*child->GetDtArc());
                                                 chain->AddDtArc(a, 1, 0, 1, 0.0);
                                                 return true;
                                             },
                                             [&](DtbEtype<kEtypeEllipse>) {
                                                 const DtEllipse e = *child->GetDtEllipse();
                                                 CDtArcLine arcs;
                                                 arcs.DivideEllipse(e, EllipseArcCount(e));
                                                 // Appended as the open run of its arcs; the chain
                                                 // closes once at the end.
                                                 if (arcs.IsClose()) arcs.SetClose(0);
                                                 chain->AddDt(arcs);
                                                 return true;
                                             },
                                             [&](DtbEtype<kEtypePolyLine>) {
                                                 CDtPolyLine pl;
                                                 child->GetDtPolyLine(&pl);
                                                 chain->AddDt(pl);
                                                 return true;
                                             },
                                             [](auto) { return false; }});
        if (added && !contributed) {
            contributed = true;
            firstAttr = *child->GetLineAttr();
        }
        return 0;
    };
    if (Walk(*this, false, recursive ? kLoopDescend : 0, visit) < 0) return 0;
    chain->CheckClose();
    if (!contributed) return 0;
    if (layer != nullptr) *layer = firstLayer;
    if (attr != nullptr) *attr = firstAttr;
    return 1;
}

// Unlike the chain version this one keeps the elements separate and takes points as well. The
// output pointers may be null, and they are written only when at least one element was found.
int CQoDtbRecord::GetChildElem(CQoElemArray* elems, int recursive, int* layer,
                               LinAttr* attr) const {
    elems->SetCount(0);
    // kElemOwnAttr is a marker compared by address, not a place to write to. It asks for each
    // element's own pen, colour and style in its param, and therefore *attr must not be written at
    // the end.
    const bool own = attr == kElemOwnAttr;
    bool visited = false;
    bool attrTaken = false;
    int firstLayer = 0;
    LinAttr firstAttr{};
    auto visit = [&](CQoDtbRecord* child) {
        if (!visited) {
            visited = true;
            firstLayer = static_cast<int>(child->GetLayNo());
        }
        long param = 0;
        if (own) {
            const PntAttr a{static_cast<std::uint8_t>(child->GetPen()),
                            static_cast<std::uint16_t>(child->GetColorNo()),
                            static_cast<std::uint8_t>(child->GetEtype() == kEtypePoint
                                                          ? child->GetPointStyle()
                                                          : child->GetLineStyle())};
            // The attributes are packed bytewise into the long that goes with the element, so
            // PntAttr must not grow larger than a long. The bytes left over stay 0 from the
            // initialisation.
            std::memcpy(&param, &a, sizeof a);
        }
        // A point is added without line attributes to take.
        const bool lineKind = VisitDtbRecord(
            *child->GetDtbRecordPtr(),
            DtElemCases{[&](const DPoint& p) {
                            elems->AddDt(&p, param);
                            return false;
                        },
                        [&](const DtPolyLine&) {
                            DtPolyLine pl;
                            child->GetDtPolyLine(&pl);
                            elems->AddDt(&pl, param);
                            return true;
                        },
                        // A line, an arc or an ellipse.
                        [&](const auto& g) {
                            elems->AddDt(&g, param);
                            return true;
                        },
                        [](const DtbRecChar&) { return false; }, [](DtNoElem) { return false; }});
        // Points fill the array but leave attrTaken false, so a later line can still supply the
        // attributes. If there are only points, *attr receives the zero-initialised LinAttr.
        if (!lineKind) return 0;
        if (!attrTaken) {
            attrTaken = true;
            firstAttr = *child->GetLineAttr();
        }
        return 0;
    };
    if (Walk(*this, false, recursive ? kLoopDescend : 0, visit) < 0) return 0;
    if (elems->GetCount() == 0) return 0;
    elems->CheckClose(0);
    if (layer != nullptr) *layer = firstLayer;
    if (attr != nullptr && !own) *attr = firstAttr;
    return 1;
}

// Replaces the children of a node by the given elements and returns what the controller's Write
// reports. A node that has no children yet is refused with 0, as is a record without a database or
// controller.
long CQoDtbRecord::SetChildElem(const CQoElemArray* elems, int layer, const LinAttr* attr) {
    CQoDtb* dtb = GetDtb();
    CQoDtbCtrl* ctrl = GetDtbCtrl();
    if (GetEtype() != kEtypeNode || dtb == nullptr || ctrl == nullptr || GetLinkChild() == 0)
        return 0;
    // The element numbers are collected first and deleted after the walk, so that the links are
    // not changed while the loop is still following them.
    std::vector<std::uint32_t> children;
    auto collect = [&](CQoDtbRecord* child) {
        children.push_back(child->GetElemNo());
        return 0;
    };
    Walk(*this, false, 0, collect);
    if (children.empty()) return 0;
    // Deleting marks each child with its whole subtree.
    for (std::uint32_t n : children) dtb->DelRecord(n);
    const int no = GetDtbNo();
    // The elements are written between NodeBegin and NodeEnd for this node's number, and NodeEnd
    // must get the context that NodeBegin returned.
    const int context = ctrl->NodeBegin(no, GetElemNo());
    if (context <= 0) return 0;
    const long written = ctrl->Write(no, layer, *elems, attr);
    ctrl->NodeEnd(no, context);
    return written;
}

// Follows the fathers only to make sure that the chain can be read to its top; nothing from them
// enters the parameter, which is initialised from the record's figure and database. On 0 *param is
// untouched, and the callers use DefaultParam instead. A record without a father needs no
// controller.
int CQoDtbRecord::GetArrangeParamFather(const CQoDtbRecord* rec, ArrangeParam* param) {
    CQoDtbCtrl* ctrl = rec->GetDtbCtrl();
    std::uint32_t father = rec->GetLinkFather();
    const std::uint32_t count = rec->GetRecordCount();
    // Damaged links could loop: no chain is longer than the database.
    for (std::uint32_t steps = 0; father != 0; ++steps) {
        CQoDtbRecord up;
        if (ctrl == nullptr || steps > count || ctrl->Read(rec->GetDtbNo(), father, &up) < 0)
            return 0;
        father = up.GetLinkFather();
    }
    CQoArrangeParam p;
    p.Init(rec->GetFigHost(), rec->GetDtb(), nullptr);
    *param = p;
    return 1;
}

namespace {

// Compares the name of the object's actual runtime class, so a process derived from the named
// class does not match. A null process matches no name.
bool NameIs(const CObject* proc, const char* name) {
    return proc != nullptr && std::strcmp(proc->GetRuntimeClass()->m_lpszClassName, name) == 0;
}

// A resolve inside a kept node: a hidden part node of the arrange process stays whole, as
// does any other process's node except hatchings and markers.
bool KeepsWholeInNode(const CQoDtbRecord& rec, const CQoEntityProc* proc) {
    if (NameIs(proc, "CQoArrangeProc")) {
        // The name only has to begin with kPart; taking 1 off sizeof drops the terminating zero
        // from the comparison. A part that is not hidden is resolved like other records.
        const char* name = rec.GetDtNode();
        static const char kPart[] = "BaseModule::Symbol::Hatching::";
        return (rec.GetCondition() & kElemHidden) != 0 && name != nullptr &&
               std::strncmp(name, kPart, sizeof kPart - 1) == 0;
    }
    return !NameIs(proc, "CQoHatchingProc") && !NameIs(proc, "CQoSxfMarkerProc");
}

// The caller's list of process names whose records stay whole. The parameter holds the
// list as an id that names it only while the caller's list lives.
bool InKeepList(const ArrangeParam& param, const CQoEntityProc* proc) {
    const CStringList* names = CQoResolveKeepList::Find(param.ResolveKeep);
    // When the id names no living list, nothing is kept and the record is resolved.
    if (names == nullptr || proc == nullptr) return false;
    for (POSITION at = names->GetHeadPosition(); at != nullptr;)
        if (NameIs(proc, names->GetNext(at))) return true;
    return false;
}

}  // namespace

// Loop callback behind a ResolveContext. It counts failures and returns 0 each time, so one record
// that cannot be resolved does not stop the others.
int CQoDtbRecord::ResolveFunc(std::uint32_t, CQoDtbRecord* rec, long data) {
    auto* c = reinterpret_cast<ResolveContext*>(data);
    // Without a shared parameter, a keep list still has to reach Resolve, so one is built for each
    // record from its own figure. With neither, Resolve gets null and works out its parameter
    // itself.
    if (c->Param == nullptr && c->Keep != 0) {
        CQoArrangeParam own;
        own.Init(rec->GetFigHost(), nullptr, nullptr);
        own.ResolveKeep = c->Keep;
        if (rec->Resolve(c->Target, c->DtbNo, &own) == 0) ++c->Failures;
        return 0;
    }
    if (rec->Resolve(c->Target, c->DtbNo, c->Param) == 0) ++c->Failures;
    return 0;
}

// Turns this record, and a node's children with it, into placed records in the target. A null
// target and a negative dtbNo mean the record's own controller and database. Returns 0 for a
// deleted record or a failure. The record object itself is placed on the way, so it no longer
// holds the old geometry afterwards.
int CQoDtbRecord::Resolve(CQoDtbCtrl* target, int dtbNo, const ArrangeParam* param) {
    if (IsDelete()) return 0;
    CQoArrangeParam p;
    if (param != nullptr) {
        p = *param;
    } else if (!GetArrangeParamFather(this, &p)) {
        p = DefaultParam(*this);
    }
    CQoDtbCtrl* own = GetDtbCtrl();
    if (target == nullptr) target = own;
    if (dtbNo < 0) dtbNo = GetDtbNo();
    if (target == nullptr) return 0;
    // In place the record is updated under its existing number; otherwise a new one is written,
    // even when the target is another database of the same controller.
    const bool inPlace = target == own && dtbNo == GetDtbNo();

    CQoEntityProc* proc = GetQoEntityProc(0);
    if (proc != nullptr) {
        bool whole;
        if ((p.Cond & SMBCOND_RESOLVEKEEP) != 0) {
            whole = KeepsWholeInNode(*this, proc);
            const CQoDtb* dtb = GetDtb();
            // The result is ignored on purpose of the flow: the dimension process counts as whole
            // under this flag, so the record is still kept, or placed and written, below.
            if (NameIs(proc, "CQoDimEntityProc") && dtb != nullptr &&
                std::strcmp(dtb->GetName(), "ARRANGE DTB") == 0)
                proc->Resolve(this, &p, target, dtbNo);
        } else {
            whole = InKeepList(p, proc);
        }
        // A record kept in its own database is already where it belongs, so it is neither placed
        // nor updated.
        if (whole && inPlace) return 1;
        if (!whole) {
            // A nonzero answer means the process has done the work and its result stands. With 0
            // the record goes on to the general placing below.
            if (const int done = proc->Resolve(this, &p, target, dtbNo)) return done;
        } else if (NameIs(proc, "CQoHatchingProc")) {
            // Reached only through the keep list and for another target, since under
            // SMBCOND_RESOLVEKEEP hatchings are not whole. The flag goes into a copy, so the
            // children resolved below do not see it.
            CQoArrangeParam kept = p;
            kept.Cond |= SMBCOND_RESOLVEKEEP;
            proc->Resolve(this, &kept, target, dtbNo);
        }
    }
    // The record names a process but none could be obtained. It is given up before Place, and so
    // stays unchanged.
    if ((GetCondition() & kElemEntityProc) != 0 && GetEntityProcName() != nullptr &&
        proc == nullptr)
        return 0;

    Place(this, p, target->GetFigHost(), proc);

    return DispatchEtype(
        GetEtype(), DtbEtypeCases{[&](DtbEtype<kEtypeNode>) {
                                      // The node is stored before its children are resolved, and
                                      // the context is closed even if some of them fail, so that
                                      // later writes do not land inside this node.
                                      if (inPlace) {
                                          if (target->Update(*this) <= 0) return 0;
                                          const int context = target->NodeBegin(dtbNo, GetElemNo());
                                          const int result = ResolveChildElem(target, dtbNo, &p, 1);
                                          target->NodeEnd(dtbNo, context);
                                          return result;
                                      }
                                      const long written = target->Write(dtbNo, *this);
                                      if (written < 1) return 0;
                                      // The new node's number comes from Write, and the children
                                      // are resolved while that node is open in the target
                                      // database. EndNode runs only if BeginNode gave a context.
                                      CQoDtb* dtb = target->GetPtr(dtbNo);
                                      const int context =
                                          dtb != nullptr
                                              ? dtb->BeginNode(static_cast<std::uint32_t>(written))
                                              : -1;
                                      const int result = ResolveChildElem(target, dtbNo, &p, 1);
                                      if (context >= 0 && dtb != nullptr) dtb->EndNode(context);
                                      return result;
                                  },
                                  [](DtbNoEtype) { return 0; },
                                  [&](auto) {
                                      // A negative pen or colour means that the record keeps its
                                      // own; 0 is a real value and is set.
                                      if ((p.Cond & SMBCOND_EXATTR2) != 0) {
                                          if (p.Pen >= 0) SetPen(p.Pen);
                                          if (p.Color >= 0) SetColorNo(p.Color);
                                      }
                                      if (inPlace) return target->Update(*this) > 0 ? 1 : 0;
                                      return target->Write(dtbNo, *this) < 1 ? 0 : 1;
                                  }});
}

// Resolves the direct children, and with withAttr the attribute records too. Nested levels are
// reached because each child's Resolve calls this again for its own children, which is why the
// walk does not ask for kLoopDescend. A failure is counted and the remaining children are still
// resolved; one is enough for the result 0.
int CQoDtbRecord::ResolveChildElem(CQoDtbCtrl* target, int dtbNo, const ArrangeParam* param,
                                   int withAttr) {
    int failures = 0;
    auto visit = [&](CQoDtbRecord* child) {
        if (!child->Resolve(target, dtbNo, param)) ++failures;
        return 0;
    };
    if (Walk(*this, false, kLoopFullRead, visit) < 0) ++failures;
    if (withAttr && Walk(*this, true, kLoopFullRead, visit) < 0) ++failures;
    return failures == 0 ? 1 : 0;
}

// Returns the violated layer rules as bits: 0x01 element type, 0x10 pen, 0x20 colour, 0x40 line
// style, and 0 when none is broken. nodeType is the type of the outermost typed node above the
// record, or 0. The parameter is copied because both the process and the node branch may change
// it.
unsigned long CQoDtbRecord::TemplateCheck(int nodeType, const ArrangeParam* param) {
    CQoArrangeParam copy = param != nullptr ? CQoArrangeParam(*param) : DefaultParam(*this);
    const FigHost* fig = GetFigHost();
    QoLayerRules rules;
    // The pointer it returns refers to the shared variable rules, so the next lookup overwrites
    // what an earlier one delivered.
    auto layerOf = [&](const CQoArrangeParam& p) -> const QoLayerRules* {
        const int n = (p.Cond & SMBCOND_LAYER) != 0 ? p.LayNo : static_cast<int>(GetLayNo());
        return n != kNoLayer ? LayerRules(fig, n, &rules) : nullptr;
    };
    unsigned long result = 0;
    if (CQoEntityProc* proc = GetQoEntityProc(0)) {
        if (proc->TemplateCheck(this, &result, &copy) != 0) {
            const QoLayerRules* layer = layerOf(copy);
            if (layer == nullptr) return result;
            // The layer's rules refine the answer of the process. A bit is touched only if there
            // is something to compare, that is a node type with a bit or a pen or colour of 0 or
            // more; otherwise the process's own bit stands.
            if (NodeTypeBit(nodeType) != 0 && layer->GetRuleElemType() != 0)
                SetBit(result, 0x01, !Admits(layer->GetRuleElemType(), NodeTypeBit(nodeType)));
            if (copy.Pen >= 0)
                SetBit(result, 0x10, layer->IsRulePen() && layer->GetRulePen() != copy.Pen);
            if (copy.Color >= 0)
                SetBit(result, 0x20,
                       layer->IsRuleColorNo() && layer->GetRuleColorNo() != copy.Color);
            return result;
        }
    }
    const int kind = GetEtype();
    if (kind == kEtypeNode) {
        const int own = GetNodeType();
        // A dimension, symbol, hatching or picture is judged as a unit: its layer is forced on the
        // children unless one is forced already, and its type goes down with them. An outer type
        // is not replaced, so a symbol inside a dimension still hands down type 2.
        if (NodeTypeBit(own) != 0) {
            if (GetLayNo() != kNoLayer && (copy.Cond & SMBCOND_LAYER) == 0) {
                copy.LayNo = static_cast<std::uint16_t>(GetLayNo());
                copy.Cond |= SMBCOND_LAYER;
            }
            if (nodeType == 0) nodeType = own;
        }
        auto visit = [&](CQoDtbRecord* child) {
            result |= child->TemplateCheck(nodeType, &copy);
            return result != 0 ? -1 : 0;  // the first violation is the answer
        };
        Walk(*this, false, kLoopFullRead, visit);
        if (result != 0) return result;
    }
    // Having passed its children, a node is still checked itself, against its own type bit.
    const int layerNo =
        (copy.Cond & SMBCOND_LAYER) != 0 ? copy.LayNo : static_cast<int>(GetLayNo());
    if (layerNo == kNoLayer) return 0;
    const QoLayerRules* layer = LayerRules(fig, layerNo, &rules);
    if (layer == nullptr) return result;
    const std::uint32_t rule = layer->GetRuleElemType();
    auto checkPenColour = [&](int pen, int colour) {
        SetBit(result, 0x10, layer->IsRulePen() && layer->GetRulePen() != pen);
        SetBit(result, 0x20, layer->IsRuleColorNo() && layer->GetRuleColorNo() != colour);
    };
    DispatchEtype(static_cast<std::uint16_t>(kind), [&](auto k) {
        using K = decltype(k);
        if constexpr (IsEtype<K, kEtypePoint, kEtypeChar>) {
            // For elements the type number itself serves as the admission bit, unlike nodes, whose
            // bit comes from NodeTypeBit. A pen or colour given in the parameter counts before the
            // record's own.
            SetBit(result, 0x01, !Admits(rule, static_cast<std::uint32_t>(kind)));
            checkPenColour(copy.Pen >= 0 ? copy.Pen : GetPen(),
                           copy.Color >= 0 ? copy.Color : GetColorNo());
        } else if constexpr (IsEtype<K, kEtypeLine, kEtypeArc, kEtypeEllipse, kEtypePolyLine>) {
            SetBit(result, 0x01, !Admits(rule, static_cast<std::uint32_t>(kind)));
            checkPenColour(GetPen(), GetColorNo());
            SetBit(result, 0x40,
                   layer->IsRuleLineStyle() && layer->GetRuleLineStyleNo() != GetLineStyle());
        } else if constexpr (IsEtype<K, kEtypeNode>) {
            if (NodeTypeBit(GetNodeType()) != 0)
                SetBit(result, 0x01, !Admits(rule, NodeTypeBit(GetNodeType())));
        }
    });
    return result;
}

int CQoDtbRecord::MaskTest(const CQoElemMask& mask) {
    if (CQoEntityProc* proc = GetQoEntityProc(0)) {
        // The process's return value says whether it decided; the verdict counts only then.
        // Otherwise the mask tests the raw record.
        int verdict = 0;
        if (proc->MaskTest(this, mask, &verdict) != 0) return verdict;
    }
    return mask.Test(m_pRec);
}

namespace cad::dtb {
namespace {

// Set by the kernel's start, read by any thread after.
std::atomic<TextOutlineFn> g_unboundTextOutline{nullptr};

}  // namespace

void HandDownTextOutline(TextOutlineFn outline) noexcept {
    // Release here pairs with acquire in the reader, so a thread that sees the function also sees
    // what was written before it was handed down. A later call replaces the function, and null
    // takes it away.
    g_unboundTextOutline.store(outline, std::memory_order_release);
}

TextOutlineFn UnboundTextOutline() noexcept {
    return g_unboundTextOutline.load(std::memory_order_acquire);
}

}  // namespace cad::dtb

// Returns 1 if something was measured. The record is placed, and with scaled also zoomed, before
// it is measured, and nothing restores it, so a second call on the same object starts from the
// moved geometry. rect is extended by points and texts rather than set, so the callers pass an
// inverted rectangle.
int CQoDtbRecord::GetMaxRect(DRect* rect, int level, int scaled, CQoElemMask* mask,
                             const ArrangeParam* param) {
    CQoArrangeParam p;
    if (param != nullptr) {
        p = *param;
    } else if (!GetArrangeParamFather(this, &p)) {
        p = DefaultParam(*this);
    }
    const FigHost* fig = GetFigHost();
    CQoEntityProc* proc = GetQoEntityProc(0);
    // The layer whose scale a process's extent is given in.
    auto scaleByLayer = [&](DRect* r) {
        if (!scaled || (p.Cond & SMBCOND_LAYER) != 0) return;
        // Without a layer of its own the record counts in the parameter's layer, unless
        // SMBCOND_NOSCALE is set. A forced layer or an unscaled request leaves the process's
        // rectangle as it is.
        const bool own = GetLayNo() != kNoLayer || (p.Cond & SMBCOND_NOSCALE) != 0;
        ZoomRect(r, LayerScale(fig, own ? static_cast<int>(GetLayNo()) : p.LayNo));
    };
    if (proc != nullptr) {
        // The mask comes first, so a rejected record costs no placing. The process may decide; if
        // it does not, the mask tests the raw record.
        if (mask != nullptr) {
            int verdict = 0;
            if (proc->MaskTest(this, *mask, &verdict) == 0) verdict = mask->Test(m_pRec);
            if (verdict == 0) return 0;
        }
        // A node's process is asked before Place and gets the parameter along with the unplaced
        // record; for other kinds it is asked further down, after placing. If it returns 0, the
        // children or the geometry are measured instead.
        if (GetEtype() == kEtypeNode && proc->GetMaxRect(this, &p, level, mask, rect) != 0) {
            scaleByLayer(rect);
            return IsEmpty(*rect) ? 0 : 1;
        }
    } else if (mask != nullptr && mask->Test(m_pRec) == 0) {
        return 0;
    }
    Place(this, p, fig, proc);
    // Read again only after Place, because that may have given the record its layer.
    const int layerNo = static_cast<int>(GetLayNo());
    if (GetLayerCtrl() != nullptr && BelowLevel(fig, layerNo, level)) return 0;
    if (proc != nullptr && GetEtype() != kEtypeNode &&
        proc->GetMaxRect(this, &p, level, mask, rect) != 0) {
        scaleByLayer(rect);
        return IsEmpty(*rect) ? 0 : 1;
    }
    if (scaled) {
        const QoLayerScale s = LayerScale(fig, layerNo);
        const DPoint f{s.x, s.y};
        qoZoomDtbRecord(&kOrigin, &f, static_cast<int>(p.Cond & SMBCOND_ZOOMCHAR), m_pRec);
    }
    // Taken after placing and zooming, so that it describes the final shape. A kind of 0 means
    // there is no line geometry, which leaves points, texts and nodes to the branch below.
    const cad::dtb::detail::Geometry g = cad::dtb::detail::Geometry::Of(*this);
    if (g.kind != 0)
        return g.Visit(DtbEtypeCases{[&](const CDtLine& line) {
                                         const DtLine l = line;
                                         qoComLmnx(rect, &l);
                                         return 1;
                                     },
                                     [&](const auto& m) {
                                         m.GetMaxRect(rect);
                                         return 1;
                                     },
                                     [](DtbNoEtype) { return 0; }});
    return DispatchEtype(
        GetEtype(), DtbEtypeCases{[&](DtbEtype<kEtypePoint>) {
                                      const DPoint pt = *GetDtPoint();
                                      qoComPmnx(rect, &pt);
                                      return 1;
                                  },
                                  [&](DtbEtype<kEtypeChar>) {
                                      // The text is laid out above this library: by the
                                      // record's figure, else by the layout handed down.
                                      DPoint base;
                                      ChrInfo info;
                                      int style = 0;
                                      GetDtChar(&base, &info, &style);
                                      std::uint32_t length = 0;
                                      const char* text = GetDtCharString(&length);
                                      // A text without a string has no extent, and neither has one
                                      // for which neither the figure nor a handed-down function
                                      // supplies a layout.
                                      if (text == nullptr) return 0;
                                      DPoint corners[4];
                                      const DPoint unit{1.0, 1.0};
                                      int laid = 0;
                                      if (fig != nullptr) {
                                          laid = fig->GetTextOutline(&unit, &base, &info, text,
                                                                     corners);
                                      } else if (const cad::dtb::TextOutlineFn unbound =
                                                     cad::dtb::UnboundTextOutline()) {
                                          laid = unbound(&unit, &base, &info, text, corners);
                                      }
                                      if (laid == 0) return 0;
                                      // All four corners are taken, since two opposite ones do not
                                      // bound a text that is turned.
                                      for (const DPoint& c : corners) qoComPmnx(rect, &c);
                                      return 1;
                                  },
                                  [&](DtbEtype<kEtypeNode>) {
                                      // Such a node has passed the level check with its own layer,
                                      // so its children are measured with level 0 instead of being
                                      // sorted out by the caller's level.
                                      const int childLevel =
                                          IsNodeTypeUni() && GetLayNo() != kNoLayer ? 0 : level;
                                      return GetMaxRectChildElem(rect, childLevel, scaled, mask,
                                                                 &p);
                                  },
                                  [](auto) { return 0; }});
}

// Unites the extents of the direct children in *rect; deeper nodes answer through their own
// GetMaxRect. Returns 0 if the walk fails or no child has an extent.
int CQoDtbRecord::GetMaxRectChildElem(DRect* rect, int level, int scaled, CQoElemMask* mask,
                                      const ArrangeParam* param) {
    bool any = false;
    auto visit = [&](CQoDtbRecord* child) {
        DRect r{{1.0, 1.0}, {-1.0, -1.0}};
        // Children are measured scaled whatever the caller asked, because they may lie on layers
        // with different scales and can only be united in common units.
        if (child->GetMaxRect(&r, level, 1, mask, param) && !IsEmpty(r)) {
            qoComPmnx(rect, &r.Min);
            qoComPmnx(rect, &r.Max);
            any = true;
        }
        return 0;
    };
    if (Walk(*this, false, kLoopFullRead, visit) < 0 || !any || IsEmpty(*rect)) return 0;
    if (scaled) return 1;
    // For an unscaled request the union is taken back into the units of this node's layer: with a
    // scale of 2, 10 to 20 becomes 5 to 10. This zooms everything in *rect, so it should hold
    // nothing else on entry.
    const QoLayerScale s = LayerScale(GetFigHost(), static_cast<int>(GetLayNo()));
    ZoomRect(rect, QoLayerScale{1.0 / s.x, 1.0 / s.y});
    return 1;
}

// ---- The controller's extents and resolving ---------------------------------------------

namespace {

struct ExtentWalk {
    DRect* rect;
    int level;
    int scaled;
    CQoElemMask* mask;
    const ArrangeParam* param;
    const FigHost* fig;
};

// Adds one record's extent to the shared rectangle and returns 0 each time, so the walk goes on
// past records left out. The extent is first measured into a rectangle of its own, so a rejected
// one leaves no trace in the total. The limit is written as a negated comparison so that a NaN,
// for which each comparison is false, is rejected too.
int MeasureRecord(std::uint32_t, CQoDtbRecord* rec, long data) {
    const ExtentWalk& w = *reinterpret_cast<const ExtentWalk*>(data);
    const bool forced = w.param != nullptr && (w.param->Cond & SMBCOND_LAYER) != 0;
    const int layer = forced ? w.param->LayNo : static_cast<int>(rec->GetLayNo());
    // Tested with the layer the record will have after placing, to save measuring it at all.
    if (BelowLevel(w.fig, layer, w.level)) return 0;
    DRect own{{1.0, 1.0}, {-1.0, -1.0}};
    if (rec->GetMaxRect(&own, w.level, w.scaled, w.mask, w.param) == 0 || IsEmpty(own)) return 0;
    // A record whose extent runs off to the far values of a damaged record is left out.
    for (const double v : {own.Min.x, own.Min.y, own.Max.x, own.Max.y})
        if (!(std::fabs(v) < 1e50)) return 0;
    qoComPmnx(w.rect, &own.Min);
    qoComPmnx(w.rect, &own.Max);
    return 0;
}

// Inverted, so that a walk that adds nothing can be told from a real result: Max.x - Min.x is
// -200.
constexpr DRect kNoExtent{{100.0, 100.0}, {-100.0, -100.0}};

// A point or a vertical extent is one too.
int HasExtent(const DRect& r) {
    // A vertical line at x = 5 has a width of 0 and passes by ZERO; the untouched start value with
    // its -200 does not.
    return r.Max.x > r.Min.x || ZERO(r.Max.x - r.Min.x) ? 1 : 0;
}

}  // namespace

int CQoDtbCtrl::MeasureDtb(CQoDtb* dtb, DRect* rect, int level, int scaled, CQoElemMask* mask,
                           const ArrangeParam* param) {
    const FigHost* fig = GetFigHost();
    // A null mask does not mean unfiltered: the figure's draw mask is used if there is a figure.
    if (mask == nullptr && fig != nullptr) mask = fig->GetDrawMask();
    const ExtentWalk walk{rect, level, scaled, mask, param, fig};
    // In a work database the walk itself descends to the nested records; in the others it visits
    // the top level, and the nodes there measure their children.
    const std::uint32_t flags = dtb->IsWorkDtb() != 0 ? kLoopFullRead | kLoopDescend
                                                      : kLoopFullRead | kLoopTopLevel;
    return LoopRead(dtb->GetDtbNo(), flags, MeasureRecord, reinterpret_cast<long>(&walk));
}

int CQoDtbCtrl::GetMaxRect(int no, DRect* rect, int level, int scaled, CQoElemMask* mask,
                           const ArrangeParam* param) {
    CQoDtb* dtb = GetPtr(no);
    if (rect == nullptr) return 0;
    *rect = kNoExtent;
    if (dtb == nullptr) return 0;
    MeasureDtb(dtb, rect, level, scaled, mask, param);
    return HasExtent(*rect);
}

// One rectangle collects the extents of all databases that dtbFlags selects; it is emptied once
// here and not between databases, which is why MeasureDtb does not reset it.
int CQoDtbCtrl::GetMaxRect(DRect* rect, int level, int scaled, std::uint32_t dtbFlags,
                           CQoElemMask* mask, const ArrangeParam* param) {
    if (rect == nullptr) return 0;
    *rect = kNoExtent;
    const std::int64_t start = qoGetTickCount();
    // Carries the arguments through the loop's long. The local name hides the Walk template inside
    // this function.
    struct Walk {
        CQoDtbCtrl* ctrl;
        DRect* rect;
        int level;
        int scaled;
        CQoElemMask* mask;
        const ArrangeParam* param;
    } walk{this, rect, level, scaled, mask, param};
    DtbLoop(
        dtbFlags,
        [](CQoDtb* dtb, long data) {
            const Walk& w = *reinterpret_cast<const Walk*>(data);
            w.ctrl->MeasureDtb(dtb, w.rect, w.level, w.scaled, w.mask, w.param);
            return 0;
        },
        reinterpret_cast<long>(&walk));
    CString line;
    // The difference is divided by 1e6 to give seconds, so 2500000 prints as 2.500.
    line.Format("CQoDtbCtrl::RecordRect  Time = %.3lf sec\n",
                static_cast<double>(qoDiffTickCount(0, start)) / 1e6);
    cad::util::DebugOutput(line.str());
    return HasExtent(*rect);
}

int CQoDtbCtrl::Resolve(CStringList* names) {
    // The identity with nothing forced; the caller's processes stay whole.
    CQoArrangeParam param;
    // Clears whatever the constructor set, after which the fields whose neutral value is not 0 are
    // filled in: a zoom of 1, no layer, and -1 for a pen and colour to be left alone.
    static_cast<ArrangeParam&>(param) = ArrangeParam{};
    param.Zoom = {1.0, 1.0};
    param.LayNo = kNoLayer;
    param.Pen = -1;
    param.Color = -1;
    // Declared outside the if so that the list stays registered during the whole walk; the
    // parameter carries only its id, and once the list is gone InKeepList would find nothing to
    // keep.
    std::optional<CQoResolveKeepList> keep;
    if (names != nullptr) {
        keep.emplace(*names);
        param.ResolveKeep = keep->GetId();
    }
    // Every database: work, hidden and unrecognised ones too.
    constexpr std::uint32_t kEveryDtb = 0x307;
    const int walked = DtbLoopRead(
        kEveryDtb, kLoopFullRead,
        [](std::uint32_t, CQoDtbRecord* rec, long data) {
            // Only records that name an entity process are resolved, in place, since a null target
            // and -1 stand for the record's own controller and database.
            if (rec->GetEntityProcName() != nullptr)
                rec->Resolve(nullptr, -1, reinterpret_cast<const ArrangeParam*>(data));
            return 0;
        },
        reinterpret_cast<long>(&param));
    // Reports whether the walk itself succeeded; records that could not be resolved do not change
    // the result.
    return walked >= 0 ? 1 : 0;
}
