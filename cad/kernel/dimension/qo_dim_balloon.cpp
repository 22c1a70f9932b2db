/*
 * Builds balloons, takes their radius back from the leader after a read, and converts leader
 * dimensions that carry a circle part. The radius lives in two places, the node's setting and the
 * end tip of its leader: building copies setting to tip, reading copies tip to setting. Building
 * works in place and may stop halfway, while conversion assembles a second balloon and assigns it
 * at the end.
 */
#include "cad/kernel/dimension/qo_dim_balloon.h"

#include "cad/kernel/dimension/qo_dim_text.h"
#include "cad/kernel/dimension/qo_dim_tip_arrow.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/figure/qo_char_style.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/geom/dt_polyline.h"

VT_IMPLEMENT_DYNCREATE(CQoDimBalloon, CQoDimLeader)

namespace {

constexpr int kBubbleTip = 5;

}  // namespace

CQoDimBalloon::CQoDimBalloon() { Init(nullptr); }

CQoDimBalloon::CQoDimBalloon(CQoFig* fig) { Init(fig); }

CQoDimEntity* CQoDimBalloon::Clone() {
    // Written first so that the record being copied carries the current block.
    SetExAttrDataToRec();
    return new CQoDimBalloon(*this);
}

void CQoDimBalloon::Init(CQoFig* fig) {
    CQoDimLeader::Init(fig);
    // Set after the base Init, so nothing done there can override it.
    Balloon = 1;
}

int CQoDimBalloon::MakeDimension(CDtPolyLine&, const DPoint&, const char*, const DPoint*) { return 0; }

int CQoDimBalloon::MakeLeadLine(CDtPolyLine& leader, const DPoint*) {
    const DimInfo* info = GetDimInfo();
    if (leader.GetCount() < 1 || info == nullptr) return 0;
    bool fresh = false;
    auto* line = LeadLinePart<CQoDimBallLeader>(&fresh);
    // Only the balloon style bits come from the setting; the leader's other flags stay.
    // AfterReadProc copies the same bits the other way.
    line->SetFlags((line->GetFlags() & ~static_cast<unsigned long>(DIMINFO_BALLOONSTYLE)) |
                   (info->Attr & DIMINFO_BALLOONSTYLE));
    return PlaceLeadLine(line, fresh, leader, info->LineAttr.Tips);
}

int CQoDimBalloon::MakeDimension(CDtPolyLine& leader, const char* text, const DPoint* scale) {
    // Parts go and Scale changes before the first check, so a return of 0 does not bring the
    // former balloon back.
    RemoveAllEnt();
    if (scale != nullptr) Scale = *scale;
    DimInfo info{};
    if (GetDimInfo(&info) == 0 || MakeLeadLine(leader, scale) == 0) return 0;
    DPoint p{};
    // The leader's last point anchors the text: a line from (0,0) to (20,20) puts it at (20,20).
    // The index is valid because MakeLeadLine has already refused an empty line.
    leader.GetPoint(leader.GetCount() - 1, &p);
    auto* line = dynamic_cast<CQoDimTipArrow*>(FindLeader());
    if (line == nullptr) return 0;
    // A separate circle part would double the circle that the end tip draws.
    if (CQoDimEntity* circle = GetEntHead(DIMATTR_BALLOON, 0)) delete RemoveEnt(FindEnt(circle, nullptr));
    line->SetTipe(kBubbleTip);
    line->SetSizeTipe(info.Ballrad, 1);

    auto* part = dynamic_cast<CQoDimText*>(GetEntHead(DIMATTR_TEXT, 0));
    // A fresh part belongs to this function until AddEntTail accepts it, hence the delete when
    // that fails; a found one must be detached before it is deleted.
    const bool fresh = part == nullptr;
    if (fresh) {
        part = new CQoDimText(Fig);
        part->SetParent(this);
    }
    if (text == nullptr) {
        if (!fresh) RemoveEnt(FindEnt(part, nullptr));
        delete part;
        return 1;
    }
    const CString string = part->MakeDimString(text, nullptr, nullptr);
    part->SetText(p, 1, 1, 0.0, string, DIMATTR_TEXT);
    if (fresh && AddEntTail(part, 1) == nullptr) {
        delete part;
        return 0;
    }
    // Texts in the circle keep a line spacing only where their style uses one.
    CQoCharStyleCtrl* styles = Fig != nullptr ? Fig->GetCharStyleCtrl() : nullptr;
    if (styles != nullptr) {
        const CQoCharStyle* style = styles->GetStyle(info.StyleNo);
        CQoDtbRecord* rec = part->GetDtbRecord();
        // A missing style counts as one without line spacing.
        if (rec != nullptr && (style == nullptr || style->IsUseLineDist() == 0)) {
            DPoint base{};
            ChrInfo chr{};
            int styleNo = 0;
            if (rec->GetDtChar(&base, &chr, &styleNo) != 0) {
                chr.LineSpace = 0.0;
                rec->SetDtChar(&base, &chr, styleNo);
            }
        }
    }
    return 1;
}

int CQoDimBalloon::AfterReadProc() {
    if (CQoDimension::AfterReadProc() < 0) return -1;
    Balloon = 1;
    if (auto* line = dynamic_cast<CQoDimBallLeader*>(FindLeader())) {
        DimInfo info{};
        // Starting from the node's present setting keeps the fields that the leader does not
        // supply.
        GetDimInfo(&info);
        // The leader wins over the stored block: with 5 in the block and a tip size of 7, the
        // setting ends up with 7.
        info.Ballrad = line->GetSizeTipe();
        info.Attr = (info.Attr & ~DIMINFO_BALLOONSTYLE) | (static_cast<std::uint32_t>(line->GetFlags()) & DIMINFO_BALLOONSTYLE);
        SetDimInfo(&info);
    }
    if (auto* text = dynamic_cast<CQoDimText*>(FindDimText())) {
        DimInfo info{};
        GetDimInfo(&info);
        text->GetTextSetting(&info);
        SetDimInfo(&info);
    }
    return 0;
}

int CQoDimBalloon::ImportDimLeader(CQoDimLeader& source) {
    if (source.FindBalloon() == nullptr) return 0;
    // Every step that can fail runs on a working copy; this balloon changes only once the
    // whole conversion has succeeded.
    CQoDimBalloon next(Fig);
    // Assigns only the leader base, which may bring the source's Balloon value along, so the flag
    // is set again next.
    next.CQoDimLeader::operator=(source);
    next.Balloon = 1;
    CQoDtbRecord* rec = next.GetDtbRecord();
    CString process;
    // The copied record still names the source's process; that entry must go before the block is
    // stored under the balloon's own name.
    if (rec == nullptr || rec->GetEntityProcName(process) == 0 || process.IsEmpty() ||
        rec->DelEntityProc(process) == 0)
        return 0;

    DtArc bubble{};
    bool hadCircle = false;
    if (CQoDimEntity* circle = next.FindBalloon()) {
        // The arc is read here because its centre is needed below. The circle part is marked for
        // deletion, not removed from the list.
        hadCircle = circle->GetArc(&bubble) != 0;
        circle->SetDeleteNext(1);
    }
    CQoDimEntity* lead = next.FindLeader();
    if (lead != nullptr && dynamic_cast<CQoDimBallLeader*>(lead) == nullptr) {
        DimTipArrowAttr block{};
        auto* arrow = dynamic_cast<CQoDimTipArrow*>(lead);
        const bool hasBlock = arrow != nullptr && arrow->GetTipArrowAttr(&block) != 0;
        auto* ball = new CQoDimBallLeader(next.GetFig());
        // This assignment covers the entity base only, so the arrow's tip attributes travel
        // separately through block.
        ball->CQoDimEntity::operator=(*lead);
        CQoDtbRecord* own = ball->GetDtbRecord();
        CString name;
        if (own == nullptr || own->GetEntityProcName(name) == 0 || name.IsEmpty() ||
            own->DelEntityProc(name) == 0) {
            delete ball;
            return 0;
        }
        if (hasBlock) {
            own->SetEntityProc("CQoDimBallLeaderProc", &block, sizeof block);
            ball->SetTipArrowAttr(block);
        }
        const POSITION at = next.FindEnt(lead, nullptr);
        // Inserting before the old leader and then removing it keeps the part's place in the
        // order.
        next.InsertEntBefore(at, ball, 0);
        delete next.RemoveEnt(at);
        lead = ball;
    }
    if (lead != nullptr) {
        // The cast holds because any leader of another class has been replaced above.
        auto* ball = static_cast<CQoDimBallLeader*>(lead);
        ball->SetTipe(kBubbleTip);
        if (const DimInfo* info = next.GetDimInfo()) ball->SetSizeTipe(info->Ballrad, 1);
        CDtPolyLine line;
        if (hadCircle && ball->GetPolyLine(&line) != 0 && line.GetCount() > 0) {
            const DPoint centre = bubble.Center;
            // Stretches the leader to the circle's centre: a line ending at (16,17) with a circle
            // around (20,20) now ends at (20,20).
            line.SetPoint(line.GetCount() - 1, &centre);
            ball->SetPolyLine(line, 0);
        }
    }
    next.SetNodeName();
    next.SetExAttrDataToRec();
    *this = next;
    return 1;
}
