// Node resolution and the translation of fills into hatchings, for target formats with a
// simpler element model.
#include "cad/kernel/convert/qo_conv_resolve.h"

#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "cad/kernel/calc/dtb_etype.h"
#include "cad/kernel/calc/dtb_etype_set.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/fig_services.h"
#include "cad/kernel/figure/qo_converter.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"
#include "platform/mfc/list.h"

namespace {

// Gates the conversion of plain elements. Without this bit FillElem2Hatching refuses every record,
// and a translation can only change hatching nodes that already exist.
constexpr unsigned long kHatchFillElems = 0x1;
constexpr unsigned long kHatchOnlyPattern = 0x2;
constexpr unsigned long kHatchFill2Line = 0x10;
// Read only for existing hatching nodes: with 0x10 alone a fill of Type 0 is turned into lines
// too, with 0x30 it stays as it is. Plain elements of style 0 are kept out of the line conversion
// without this bit.
constexpr unsigned long kHatchLineOnlyPattern = 0x20;
constexpr std::uint32_t kDtbResolved = 0x2;
constexpr std::uint32_t kHatchKindFill = 0;
// Every part of the figure but its views.
constexpr unsigned kDuplicateNoViews = static_cast<unsigned>(-65);

// Handed to TranslateHatchingFunc as a long. It owns nothing, so the hatching and the controller
// must outlive the walk over the records.
struct HatchContext {
    const Hatchings* hatchings;
    CQoHatching* hatching;
    unsigned long flags;
    CQoDtbCtrl* ctrl;
    int dtbNo;
};

// The hatching of the figure a database controller or a record belongs to; null for one
// of no figure, which has no services to hatch with.
const Hatchings* HatchingsOf(const CQoFig* fig) {
    return fig != nullptr ? &fig->GetServices().GetHatchings() : nullptr;
}

}  // namespace

// Works in place on the active database. The answer 0 comes before anything is changed: no figure,
// no controller or no active database.
int CQoConverter::Resolve(CQoFig* fig, const CStringList* names) {
    CQoDtbCtrl* ctrl = fig != nullptr ? fig->GetDtbCtrl() : nullptr;
    if (ctrl == nullptr) return 0;
    const int active = ctrl->GetActiveDtbNo();
    CQoDtb* dtb = ctrl->GetPtr(active);
    if (dtb == nullptr) return 0;
    const NodeResolution& resolution = fig->GetServices().GetNodeResolution();
    // Set before the nodes are resolved, so the resolution already sees the mark on the database.
    // It is not taken back afterwards.
    ctrl->SetCondition(active, ctrl->GetCondition(active) | kDtbResolved);

    // Value initialisation leaves the angle and the other members at zero, which is neutral for
    // them but not for a scale, so the zoom is set to 1 by hand.
    ArrangeParam param{};
    param.Zoom = {1.0, 1.0};
    param.Unit = fig->GetFigInt() != nullptr ? fig->GetFigInt()->GetUnit() : 1.0;
    // Declared outside the branch because the parameter carries only the list's id: the list
    // itself has to live until ResolveNodes has returned.
    std::optional<CQoResolveKeepList> keep;
    if (names != nullptr) {
        keep.emplace(*names);
        param.ResolveKeep = keep->GetId();
    }
    resolution.ResolveNodes(&param, fig, dtb);
    ctrl->Pack(-1);
    resolution.PackArrange(fig);
    if (fig->GetLayerCtrl() != nullptr) fig->GetLayerCtrl()->Modify(-1);
    return 1;
}

// The caller owns the returned figure. When Resolve answers 0 the unique_ptr deletes the
// duplicate, so a failure leaves no extra figure behind.
CQoFig* CQoConverter::ResolveCopy(CQoFig* fig, const CStringList* names) {
    if (fig == nullptr) return nullptr;
    std::unique_ptr<CQoFig> copy(fig->Duplicate(kDuplicateNoViews));
    if (copy == nullptr || Resolve(copy.get(), names) == 0) return nullptr;
    return copy.release();
}

// Answers 1 only when loops, parameter and boundary are all set. A refusal ahead of RemoveLoop
// leaves the hatching as it was; a later one may leave it half filled, so it must not be built
// after a 0.
int CQoConverter::FillElem2Hatching(const CQoDtbRecord& record, CQoHatching* hatching,
                                    unsigned long flags) {
    if (hatching == nullptr || (flags & kHatchFillElems) == 0) return 0;
    const Hatchings* services = HatchingsOf(record.GetFig());
    if (services == nullptr) return 0;
    const Hatchings& hatchings = *services;
    const LinAttr* attr = record.GetLineAttr();
    if (attr == nullptr) return 0;
    // FillNo holds the colour in its low 12 bits and the style in the top 4: 0x2005 gives colour 5
    // and style 2, 0x0005 gives colour 5 and style 0.
    const int fillColor = attr->FillNo & 0x0FFF;
    const int fillStyle = (attr->FillNo >> 12) & 0xF;
    if ((flags & kHatchOnlyPattern) != 0 && fillStyle == 0) return 0;

    // One hatching object serves a whole walk, so the loops of the record before must go first.
    hatchings.RemoveLoop(hatching, -1, -1);
    int added = 0;
    // Kinds without a branch here, and elements lacking their area bit, leave added at 0 and are
    // refused below.
    DispatchEtype(record.GetEtype(), [&](auto tag) {
        using Tag = decltype(tag);
        if constexpr (IsEtype<Tag, kEtypeArc>) {
            if (const DtArc* a = record.GetDtArc(); a != nullptr && (a->Condition & kDtArea) != 0)
                added = hatchings.AddLoopArc(hatching, a);
        } else if constexpr (IsEtype<Tag, kEtypeEllipse>) {
            if (const DtEllipse* e = record.GetDtEllipse();
                e != nullptr && (e->Condition & kDtArea) != 0)
                added = hatchings.AddLoopEllipse(hatching, e);
        } else if constexpr (IsEtype<Tag, kEtypePolyLine>) {
            if (const DtPolyLine* p = record.GetDtPolyLine();
                p != nullptr && (p->Condition & kDtPolyArea) != 0)
                added = hatchings.AddLoopPolyLine(hatching, p);
        }
    });
    if (added == 0) return 0;
    hatchings.CloseLoop(hatching);
    if (hatchings.GetLoopCount(hatching, -1) <= 0) return 0;

    QoHatchParam param{};
    param.Type = kHatchKindFill;
    param.Layer = record.GetLayNo();
    param.Fill.Attr.Pen = attr->Pen;
    // Colour 0 means no fill colour of its own: FillNo 0x2000 on a line of colour 9 gives a
    // pattern in colour 9.
    param.Fill.Attr.ColorNo = static_cast<std::uint16_t>(fillColor != 0 ? fillColor : attr->ColorNo);
    param.Fill.Type = fillStyle;
    if ((flags & kHatchFill2Line) != 0 && fillStyle != 0) {
        QoHatchParam line{};
        if (hatchings.Fill2Line(&param, &line) == 0) return 0;
        param = line;
    }
    if (hatchings.SetParam(hatching, &param) == 0) return 0;
    const QoHatchAttr boundary{attr->Pen, attr->ColorNo, attr->Style, {}};
    return hatchings.SetLoopAttr(hatching, -1, &boundary, 1) != 0 ? 1 : 0;
}

// A negative answer stops the walk in TranslateHatching: -1 without a hatching to work with, -2
// when the node cannot be built. A record that is merely unsuitable answers 0 and the walk goes
// on.
int CQoConverter::TranslateHatchingFunc(std::uint32_t, CQoDtbRecord* record, long context) {
    const auto* c = reinterpret_cast<const HatchContext*>(context);
    if (c == nullptr || c->hatching == nullptr) return -1;
    const Hatchings& hatchings = *c->hatchings;
    if (record->IsNodeTypeHat() != 0) {
        QoHatchInfoHead* info = hatchings.GetInfo(record, 1);
        if (info != nullptr && info->Param.Type == kHatchKindFill && (c->flags & kHatchFill2Line) != 0 &&
            ((c->flags & kHatchLineOnlyPattern) == 0 || info->Param.Fill.Type != 0)) {
            QoHatchParam line{};
            if (hatchings.Fill2Line(&info->Param, &line) != 0) {
                // The info points into the record's own buffer, so this assignment changes the
                // record in memory and Update is needed to store it.
                info->Param = line;
                c->ctrl->Update(*record);
            }
        }
        return 0;
    }
    const int kind = record->GetEtype();
    if (!IsEtypeIn<kEtypeArc, kEtypeEllipse, kEtypePolyLine>(kind)) return 0;
    if ((c->flags & kHatchFillElems) == 0 || FillElem2Hatching(*record, c->hatching, c->flags) == 0)
        return 0;
    // The new node is written before the element is touched, so a failed build leaves the element
    // in the database.
    const long node = hatchings.Build(c->hatching, c->ctrl, c->dtbNo);
    if (node <= 0) return -2;
    const std::uint32_t n = record->GetElemNo();
    const std::uint32_t newNode = static_cast<std::uint32_t>(node);
    // The hatching takes the element's place among its father's children, or in the
    // drawing order.
    if (record->GetLinkFather() != 0)
        c->ctrl->InsertLink(c->dtbNo, record->GetLinkFather(), static_cast<long>(n), newNode);
    else
        c->ctrl->MoveElemOrder(c->dtbNo, 1, &newNode, static_cast<long>(n));
    // Read afresh, because the record passed in was read before the links or the drawing order
    // changed.
    CQoDtbRecord current;
    if (c->ctrl->Read(c->dtbNo, n, &current) >= 0) c->ctrl->Delete(current);
    return 0;
}

// Answers 1 also when there is nothing to do. A negative number walks the databases and stops at
// the first failure; what was converted until then stays converted.
int CQoConverter::TranslateHatching(CQoDtbCtrl* ctrl, int dtbNo, unsigned long flags) {
    if (ctrl == nullptr || flags == 0) return 1;
    if (dtbNo < 0) {
        for (int no = 0; no < ctrl->GetDtbCount(); ++no) {
            const CQoDtb* dtb = ctrl->GetCPtr(no);
            // Work databases are passed over only in this walk; one given by its number is
            // translated.
            if (dtb == nullptr || dtb->IsWorkDtb() != 0) continue;
            const int r = TranslateHatching(ctrl, no, flags);
            if (r == 0) return r;
        }
        return 1;
    }
    const Hatchings* services = HatchingsOf(ctrl->GetFig());
    if (services == nullptr) return 0;
    const Hatchings& hatchings = *services;
    // A hatching moved into the drawing order renumbers the records behind it, so the
    // records are taken from the last to the first: those still to come keep their numbers.
    std::vector<std::uint32_t> numbers;
    // Only numbers are gathered here, as converting would change the records under the running
    // loop. The vector's address travels as a long, which must therefore be as wide as a pointer.
    const int listed = ctrl->LoopRead(
        dtbNo, 0,
        [](std::uint32_t, CQoDtbRecord* rec, long list) {
            reinterpret_cast<std::vector<std::uint32_t>*>(list)->push_back(rec->GetElemNo());
            return 0;
        },
        reinterpret_cast<long>(&numbers));
    if (listed < 0) return 0;
    // If this gives null, the first record handled answers -1 and the result is 0; an empty
    // database still answers 1.
    CQoHatching* hatching = hatchings.Create();
    HatchContext context{&hatchings, hatching, flags, ctrl, dtbNo};
    int r = 0;
    for (auto n = numbers.rbegin(); n != numbers.rend() && r >= 0; ++n) {
        CQoDtbRecord rec;
        // A skipped record leaves r alone, so it neither stops the walk nor hides a failure.
        if (ctrl->Read(dtbNo, *n, &rec) < 0 || rec.IsDelete() != 0) continue;
        r = TranslateHatchingFunc(kLoopFullRead, &rec, reinterpret_cast<long>(&context));
    }
    if (hatching != nullptr) hatchings.Destroy(hatching);
    return r >= 0 ? 1 : 0;
}
