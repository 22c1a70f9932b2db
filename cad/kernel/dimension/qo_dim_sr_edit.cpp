// The progressive dimension rebuilt for a new setting, and recovered after a read from its
// parts (the older layout included).
#include <vector>

#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dimension/qo_dim_sr.h"
#include "cad/kernel/dimension/qo_dim_sr_geom.h"
#include "cad/kernel/dimension/qo_dim_sr_part.h"
#include "cad/kernel/dimension/qo_dim_text.h"
#include "cad/kernel/dimension/qo_dim_text_proc.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/geom/dt_polyline.h"

using dimsr::Add;
using dimsr::Dir;
using dimsr::Same;
using dimsr::TakeTextPlace;

namespace {

// The same bits as in qo_dim_sr.cpp, where FindOrigin searches by them. The two must stay equal,
// or the part found after a read would not be found by later edits.
constexpr unsigned long kOriginMark = DIMATTR_DIMENSION | DIMATTR_FIRST;
constexpr unsigned long kLeaderRole = DIMATTR_LEADER | DIMATTR_TEXTLINE;

// Unlike ValidChildren this also returns invalid parts, so callers that care test IsValid
// themselves. Children of other types are left out.
std::vector<CQoDimSRPart*> Parts(const CQoDimension& node) {
    std::vector<CQoDimSRPart*> out;
    POSITION pos = node.GetEntHeadPosition();
    while (pos != nullptr)
        if (auto* part = dynamic_cast<CQoDimSRPart*>(node.GetEntNext(pos))) out.push_back(part);
    return out;
}

void TakeLook(CQoDimEntity* to, const CQoDimEntity* from) {
    CQoDtbRecord* rec = to->GetDtbRecord();
    const CQoDtbRecord* src = from->GetDtbRecord();
    // Line attributes are copied only when both records have them; the condition is copied in
    // either case.
    if (const LinAttr* attr = src->GetLineAttr(); attr != nullptr && rec->RefLineAttr() != nullptr)
        *rec->RefLineAttr() = *attr;
    rec->SetCondition(src->GetCondition());
    to->SetModifiedFlag(1, 0);
}

// The text record takes the other's base point, ChrInfo and style; its string stays.
void TakeTextLook(CQoDimEntity* to, const CQoDimEntity* from) {
    // Neither record is tested for null, so both entities must be of type kEtypeChar, as
    // ModifyDimension checks before the call.
    DtbRecChar* own = to->GetDtbRecord()->RefDtbRecChar();
    const DtbRecChar* src = from->GetDtbRecord()->RefDtbRecChar();
    own->Base = src->Base;
    own->Info = src->Info;
    own->StyleNo = src->StyleNo;
    to->SetModifiedFlag(1, 0);
}


}  // namespace

int CQoDimSR::ModifyDimension(const DimInfo& info, int applyLook) {
    if (GetEntCount() == 0) return 0;
    // The new layout is made in a temporary node, and its results are then copied into the
    // existing parts. That way the parts keep their own records, and a failure while building
    // leaves this node unchanged.
    CQoDimSR temp(Fig);
    temp.SetDimInfo(&info);
    temp.SetDimAngle(DimAngle, 0);
    temp.SetExtAngle(ExtAngle);

    CDPointArray list;
    // The origin goes first because MakeDimension takes the first point as the origin; the loop
    // then skips it so that it is not listed twice.
    list.Add(BasePoint);
    for (int i = 0; i < Points.GetCount(); ++i)
        if (!Same(Points[i], BasePoint)) list.Add(Points[i]);
    DPoint q{};
    // q is DrawPoint itself, or the end of the band if the line now lies too close to the points.
    if (CheckDrawPoint(DrawPoint, &q) == 0) return 0;

    CQoDimSRPart* origin = FindOrigin(1);
    // The origin has to be hidden before its neighbours are added, since AddOne lays them out
    // differently in that case. The array form of MakeDimension gives no chance for this, so its
    // steps are repeated here with the hiding in between.
    if (origin != nullptr && IsHiddenOrigin(origin) != 0) {
        CDPointArray sorted(list);
        if (sorted.GetCount() > 1 && sorted.Sort(DimAngle) == 0) return 0;
        const int o = sorted.Find(&BasePoint, 0, 1);
        if (o < 0 || temp.MakeDimension(BasePoint, q, &Scale) == 0) return 0;
        if (CQoDimEntity* first = temp.GetEntHead()) first->SetInvisible(1);
        // The same outward order as in MakeDimension, upwards and then downwards from the origin.
        for (int i = o + 1; i < sorted.GetCount(); ++i) temp.AddDimension(sorted[i]);
        for (int i = o - 1; i >= 0; --i) temp.AddDimension(sorted[i]);
    } else if (temp.MakeDimension(list, q, &Scale) == 0) {
        return 0;
    }
    temp.SetExAttrDataToRec();

    const DimInfo* current = GetDimInfo();
    // Read now because SetDimInfo at the end replaces the setting; the differences between old and
    // new flags are needed below.
    const std::uint32_t attrNow = current != nullptr ? current->Attr : 0;
    const std::vector<CQoDimSRPart*> olds = Parts(*this);
    CQoDimTextProc textProc;
    for (CQoDimSRPart* made : Parts(temp)) {
        CQoDimSRPart* old = nullptr;
        // Parts are paired by their measured point, not by index, because the temporary node may
        // have left out a point. An old part without a partner stays as it is.
        for (CQoDimSRPart* candidate : olds)
            if (Same(candidate->GetSpecPoint(), made->GetSpecPoint())) {
                old = candidate;
                break;
            }
        if (old == nullptr) continue;

        CQoDimEntity* oldLeader = old->GetEntHead(kLeaderRole, 3);
        CQoDimEntity* newLeader = made->GetEntHead(kLeaderRole, 3);
        CDtPolyLine pl;
        if (oldLeader != nullptr && newLeader != nullptr && newLeader->GetPolyLine(&pl) != 0) {
            // The geometry is taken over in any case, the look only on request.
            oldLeader->SetPolyLine(pl, 0);
            if (applyLook != 0) TakeLook(oldLeader, newLeader);
            auto* from = dynamic_cast<CQoDimSRLeader*>(newLeader);
            auto* to = dynamic_cast<CQoDimSRLeader*>(oldLeader);
            DimSRLeaderAttr attr{};
            if (from != nullptr && to != nullptr && from->GetSRLeaderAttr(&attr) != 0) to->SetSRLeaderAttr(attr);
        }
        CQoDimEntity* oldArrow = old->FindDimensionLine();
        CQoDimEntity* newArrow = made->FindDimensionLine();
        DtLine line{};
        if (oldArrow != nullptr && newArrow != nullptr && newArrow->GetLine(&line) != 0) {
            oldArrow->SetLine(&line, 0);
            if (applyLook != 0) TakeLook(oldArrow, newArrow);
        }
        CQoDimEntity* oldText = old->FindDimText();
        CQoDimEntity* newText = made->FindDimText();
        // Both texts must be character entities, because the code below reaches into their
        // character records. Otherwise the old text is left alone.
        if (oldText != nullptr && newText != nullptr && oldText->GetEtype() == kEtypeChar &&
            newText->GetEtype() == kEtypeChar) {
            auto* from = dynamic_cast<CQoDimText*>(newText);
            auto* to = dynamic_cast<CQoDimText*>(oldText);
            if (applyLook != 0 && from != nullptr && to != nullptr) {
                // The text follows its part and the new look; its affixes stay its own.
                TakeTextLook(to, from);
                // The exclusive or is non-zero only if the flag differs: set before and clear now,
                // or the reverse. Only then does the prefix, which can hold the sign, come from
                // the new text; otherwise the old prefix stays.
                const int signChanged = ((attrNow ^ info.Attr) & DIMINFO_SR_NOSIGN) != 0;
                const CString prefix = signChanged ? from->GetPrefix() : to->GetPrefix();
                const CString suffix = to->GetSuffix();
                // SetFakeString works on the record, so the object's state is written there first
                // and read back afterwards. Without the first step older record data would
                // overwrite the object; without the second the object would miss the new string.
                to->SetExAttrDataToRec();
                textProc.SetFakeString(to->GetDtbRecord(), from->GetDimString(1), prefix, suffix);
                to->GetExAttrDataFromRec();
                DimTextAttr attr{};
                // The old attributes are read first so that only the two number format fields
                // change.
                to->GetTextAttr(&attr);
                attr.Fpunder = from->GetFpunder();
                attr.DigitsZero = from->GetDigitsZero();
                to->SetTextAttr(attr);
                if ((old->GetDimAttr() & DIMATTR_FIRST) != 0) {
                    const std::uint32_t arrows = DIMINFO_SR_ARROW, noOrigin = DIMINFO_SR_NOORIGIN;
                    // When the arrows flag is switched off, the origin's text is shown again and
                    // the no-origin flag is dropped. The change goes into the temporary node's
                    // setting, because this node takes its setting from there at the end.
                    if ((info.Attr & arrows) == 0 && (attrNow & arrows) != 0) {
                        DimInfo kept = info;
                        kept.Attr &= ~noOrigin;
                        temp.SetDimInfo(&kept);
                        to->SetInvisible(0);
                    } else if ((info.Attr & arrows) != 0 && ((info.Attr ^ attrNow) & noOrigin) != 0) {
                        // With arrows on, the text follows the no-origin flag, but only when that
                        // flag has changed.
                        to->SetInvisible((info.Attr & noOrigin) != 0 ? 1 : 0);
                    }
                }
            } else if (applyLook != 0) {
                // A text that is not a CQoDimText has no affixes to preserve, so look and
                // condition are simply copied.
                TakeTextLook(oldText, newText);
                oldText->GetDtbRecord()->SetCondition(newText->GetDtbRecord()->GetCondition());
            } else {
                // Without the look, the text only moves to its new place.
                TakeTextPlace(oldText, newText);
            }
        }
        old->BasePoint = made->BasePoint;
        old->DrawPoint = made->DrawPoint;
        old->DimAngle = made->DimAngle;
        old->ExtAngle = made->ExtAngle;
        old->TextOnShelf = made->TextOnShelf;
        // Whether the text stands off its extension line changes with the layout.
        old->DimAttr = (old->DimAttr & ~static_cast<unsigned long>(DIMATTR_NARROW)) | (made->DimAttr & DIMATTR_NARROW);
        // The steps above may have shown single pieces of a hidden part, so they are all hidden
        // again.
        if (old->IsVisible() == 0) {
            POSITION pos = old->GetEntHeadPosition();
            while (pos != nullptr)
                if (CQoDimEntity* e = old->GetEntNext(pos)) e->SetInvisible(1);
        }
        old->SetModifiedFlag(1, 1);
    }

    DimAngle = temp.DimAngle;
    ExtAngle = temp.ExtAngle;
    BasePoint = temp.BasePoint;
    DrawPoint = temp.DrawPoint;
    TextOnShelf = temp.TextOnShelf;
    // Taken from the temporary node and not from info, since the origin's text may have changed a
    // flag there.
    if (const DimInfo* made = temp.GetDimInfo()) SetDimInfo(made);
    SetModifiedFlag(1, 0);
    return 1;
}

// --- after reading ------------------------------------------------------------------------

void CQoDimSR::TakeOriginSetting(CQoDimSRPart* origin, double elExtension, double elOffset, int withLine) {
    DimInfo info{};
    GetDimInfo(&info);
    info.ELExtension = elExtension;
    info.ELOffset = elOffset;
    CQoDimSRLeader* leader = origin->GetEntLeader();
    // Stays null when the part has no leader, and the pen, colour and style of the setting are
    // then kept.
    const LinAttr* line = leader != nullptr ? leader->GetDtbRecord()->GetLineAttr() : nullptr;
    if (withLine != 0 && line != nullptr) {
        info.LineAttr.Pen = line->Pen;
        info.LineAttr.ColorNo = line->ColorNo;
        info.LineAttr.Style = line->Style;
    }
    // Stored before the text is looked at, so that the extension values and the line are kept even
    // if the function returns early below.
    SetDimInfo(&info);
    // The texts carry the look last given to them, but their own angle, alignment and line
    // distance (which the character style may have cleared) are not the setting's.
    CQoDimEntity* text = origin->GetEntHead(DIMATTR_TEXT, 0);
    if (text == nullptr || text->GetEtype() != kEtypeChar) return;
    GetDimInfo(&info);
    const DtbRecChar* chr = text->GetDtbRecord()->RefDtbRecChar();
    const ChrInfo kept = info.CharInfo;
    info.CharInfo = chr->Info;
    info.CharInfo.Slope = kept.Slope;
    info.CharInfo.LineSpace = kept.LineSpace;
    info.CharInfo.Attr.Hbase = kept.Attr.Hbase;
    info.CharInfo.Attr.Vbase = kept.Attr.Vbase;
    info.StyleNo = chr->StyleNo;
    if (auto* dimText = dynamic_cast<CQoDimText*>(text)) {
        info.Fpunder = dimText->GetFpunder();
        info.DigitsZero = dimText->GetDigitsZero();
        // The flag is only ever cleared here: a text without it removes it from the setting, but a
        // text with it does not add it.
        if ((dimText->GetAttr() & DIMINFO_REFORMAT) == 0) info.Attr &= ~DIMINFO_REFORMAT;
    }
    SetDimInfo(&info);
}

int CQoDimSR::OrderChildren(int oldFormat) {
    const int count = GetEntCount();
    // A single child is in order already, and the base point step for the older layout concerns
    // only parts other than the origin.
    if (count <= 1) return 1;
    std::vector<CQoDimEntity*> rest;
    while (GetEntCount() > 0) rest.push_back(RemoveEnt(GetEntHeadPosition()));
    std::vector<CQoDimEntity*> ordered;
    int found = 1;
    // The last point is not searched for, because the part left over is appended at the end. With
    // four points and four parts, three are placed here and the fourth follows.
    for (int i = 0; i + 1 < Points.GetCount(); ++i) {
        int at = -1;
        // The search runs from the back, so of several parts at the same point the last one is
        // taken.
        for (int k = static_cast<int>(rest.size()) - 1; k >= 0 && at < 0; --k) {
            auto* part = dynamic_cast<CQoDimSRPart*>(rest[static_cast<std::size_t>(k)]);
            if (part != nullptr && Same(part->GetSpecPoint(), Points[i])) at = k;
        }
        if (at < 0) {
            // The loop goes on after a miss. The children have been taken out of the node, and all
            // of them must get back in, even if the result is 0.
            found = 0;
            continue;
        }
        ordered.push_back(rest[static_cast<std::size_t>(at)]);
        rest.erase(rest.begin() + at);
    }
    // Whatever was not matched, children of other types included, follows in its former order.
    ordered.insert(ordered.end(), rest.begin(), rest.end());
    for (CQoDimEntity* e : ordered) AddEntTail(e, 0);
    if (oldFormat != 0) {
        // The older leaders kept another point as their base: the dimension line's.
        for (CQoDimEntity* e : ordered) {
            auto* part = dynamic_cast<CQoDimSRPart*>(e);
            if (part == nullptr || (part->GetDimAttr() & DIMATTR_FIRST) != 0) continue;
            part->BasePoint = DrawPoint;
            part->Modified = 1;
            if (CQoDimSRLeader* leader = part->GetEntLeader()) {
                leader->BasePoint = DrawPoint;
                leader->SetModifiedFlag(1, 0);
            }
        }
    }
    return found != 0 && GetEntCount() == count ? 1 : 0;
}

int CQoDimSR::AfterReadProc() {
    if (CQoDimension::AfterReadProc() < 0) return -1;
    Points.RemoveAll();
    auto* origin = dynamic_cast<CQoDimSRPart*>(FindDimEntity(kOriginMark));
    if (origin == nullptr) {
        // Without a marked origin the older layout gets its own recovery. In any other case the
        // node is marked invalid, but its points are still collected and sorted.
        if ((DimAttr & DIMATTR_OLDFORMAT) != 0) return AfterReadProc2();
        MarkInvalid();
    }
    CDPointArray collected;
    for (CQoDimSRPart* part : Parts(*this)) {
        if (!part->IsValid(1)) {
            MarkInvalid();
            continue;
        }
        collected.Add(part->GetSpecPoint());
        // The node's points, angles and setting come from the origin part alone; other parts only
        // add their measured point.
        if (part != origin) continue;
        BasePoint = part->GetSpecPoint();
        DrawPoint = part->GetDrawPoint();
        DimAngle = part->GetDimAngle();
        ExtAngle = part->GetExtAngle();
        TextOnShelf = part->GetTextOnShelf();
        TakeOriginSetting(part, part->GetELExtension(), part->GetELOffset(), 1);
    }
    // Has to wait for the loop, which supplies the angles, and has to come before OrderChildren,
    // which follows Points.
    qoSortPoint(DimAngle, ExtAngle, &collected, &Points);
    if (OrderChildren(0) == 0) MarkInvalid();
    return 0;
}

// Runs after AfterReadProc has done the base step and emptied Points.
int CQoDimSR::AfterReadProc2() {
    CDPointArray collected;
    for (CQoDimSRPart* part : Parts(*this)) {
        if (!part->IsValid(1)) {
            MarkInvalid();
            continue;
        }
        collected.Add(part->GetSpecPoint());
        // Overwritten by one part after another, so the angles of the last valid part stand.
        DimAngle = part->GetDimAngle();
        ExtAngle = part->GetExtAngle();
    }
    qoSortPoint(DimAngle, ExtAngle, &collected, &Points);
    CQoDimSRPart* origin = nullptr;
    if (Points.GetCount() > 0) {
        POSITION pos = GetEntTailPosition();
        while (pos != nullptr && origin == nullptr) {
            auto* part = dynamic_cast<CQoDimSRPart*>(GetEntPrev(pos));
            if (part == nullptr) break;
            // With no mark to go by, the part at the first sorted point is taken as the origin,
            // searched from the tail.
            if (Same(part->GetSpecPoint(), Points[0])) origin = part;
        }
    }
    CQoDimSRLeader* leader = origin != nullptr ? origin->GetEntLeader() : nullptr;
    if (leader == nullptr) {
        return MarkInvalid();
    }
    // From here on the part is found as the origin by FindOrigin, and OrderChildren below passes
    // over it.
    origin->DimAttr |= DIMATTR_FIRST;
    origin->Modified = 1;
    leader->BasePoint = leader->FootPoint;
    leader->Side = 0;
    // A second point ten units along the dimension line gives the leader its direction: with angle
    // 0 and base (5, 2) it is (15, 2).
    leader->DirPoint = Add(leader->BasePoint, Dir(DimAngle, 10.0));
    leader->SetModifiedFlag(1, 0);
    // The origin part's own fields follow its leader as a read would take them.
    origin->DrawPoint = origin->BasePoint = leader->BasePoint;
    BasePoint = leader->SpecPoint;
    DrawPoint = leader->BasePoint;
    TextOnShelf = leader->TextOnShelf;
    TakeOriginSetting(origin, static_cast<float>(leader->ELExtension), static_cast<float>(leader->ELOffset), 0);
    CQoDimEntity* line = origin->FindDimensionLine();
    DtLine l{};
    if (line != nullptr && line->GetLine(&l) != 0) {
        // The origin measures no distance, so its dimension line shrinks to its end point: (0, 5)
        // to (3, 5) becomes (3, 5) to (3, 5).
        const DtLine point{l.End, l.End};
        line->SetLine(&point, 0);
    }
    // Comes last because the older layout step writes DrawPoint into the other parts and
    // recognises the origin by its mark; both are set above.
    if (OrderChildren(1) == 0) MarkInvalid();
    return 0;
}
