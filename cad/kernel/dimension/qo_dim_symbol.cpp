/*
 * Builds the parts of symbol nodes and passes them over to the node's part list. Each adder fills
 * a new mark or text that a unique_ptr holds until the list accepts it, then returns a plain
 * pointer to the part now in the list. The remaining functions work on a node that already has
 * parts: one copies a text's settings into the node, one replaces the parts with those of a
 * temporary node, and one looks up the leader that qoDimAddMarkLeader put in.
 */
#include "cad/kernel/dimension/qo_dim_symbol.h"

#include <cstring>
#include <memory>

#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/calc/trig.h"
#include "cad/kernel/dimension/qo_dim_mark.h"
#include "cad/kernel/dimension/qo_dim_mark_text.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/geom/dt_polyline.h"

// Both components of scale must be non-zero, as those from qoDimSymbolScale are. At angle 0 with
// scale (2, 1) the step is (0.5, 0).
DPoint qoDimPaperStep(double angle, const DPoint& scale) {
    return DPoint{cosd(angle) / scale.x, sind(angle) / scale.y};
}

DPoint qoDimAddScaled(const DPoint& p, double k, const DPoint& v) { return DPoint{p.x + k * v.x, p.y + k * v.y}; }

DPoint qoDimSymbolScale(const DPoint& scale) {
    return DPoint{scale.x > 0.0 ? scale.x : 1.0, scale.y > 0.0 ? scale.y : 1.0};
}

namespace {

// Gives a new mark its role, shapes, class bits and attribute points, then links it in.
CQoDimMarkEnt* Link(CQoDimension* dim, std::unique_ptr<CQoDimMarkEnt> mark, unsigned long role, int tips,
                    const DPoint& base, const DPoint& dir, int atHead) {
    mark->SetDimAttr(role);
    mark->SetTip(tips, 0);
    mark->GetDtbRecord()->ConditionON(DIMCOND_FIXEDPART);
    mark->SetAttrPoints(base, dir);
    CQoDimMarkEnt* raw = mark.get();
    // The mark is released only after the list has returned a position. On a null position the
    // unique_ptr still owns the mark and deletes it on return, so raw must not be used on that
    // path.
    const POSITION pos = atHead != 0 ? dim->AddEntHead(raw, 1) : dim->AddEntTail(raw, 1);
    if (pos == nullptr) return nullptr;
    mark.release();
    return raw;
}

std::unique_ptr<CQoDimMarkEnt> NewMark(CQoDimension* dim) { return std::make_unique<CQoDimMarkEnt>(dim->GetFig()); }

}  // namespace

CQoDimMarkEnt* qoDimAddMarkLine(CQoDimension* dim, const DPoint& p1, const DPoint& p2, const DPoint& base,
                                const DPoint& dir) {
    auto mark = NewMark(dim);
    mark->SetLine(p1, p2, DIMATTR_MARK);
    return Link(dim, std::move(mark), DIMATTR_MARK, 0, base, dir, 0);
}

CQoDimMarkEnt* qoDimAddMarkCircle(CQoDimension* dim, const DPoint& centre, double r, const DPoint& base,
                                  const DPoint& dir) {
    auto mark = NewMark(dim);
    mark->SetCircle(centre, r, DIMATTR_MARK);
    return Link(dim, std::move(mark), DIMATTR_MARK, 0, base, dir, 0);
}

CQoDimMarkEnt* qoDimAddMarkElem(CQoDimension* dim, const DtElement& elem, const DPoint& base, const DPoint& dir,
                                int atHead) {
    auto mark = NewMark(dim);
    if (elem.Kind == kDtElemLine) {
        const DtLine line = elem.Elem.Line;
        mark->SetLine(&line, DIMATTR_MARK);
    } else if (elem.Kind == kDtElemArc) {
        DtArc arc = elem.Elem.Arc;
        mark->SetArc(&arc, DIMATTR_MARK);
    } else {
        // The mark made above is not linked yet, so it is freed here and the node stays as it was.
        return nullptr;
    }
    return Link(dim, std::move(mark), DIMATTR_MARK, 0, base, dir, atHead);
}

CQoDimMarkEnt* qoDimAddMarkLeader(CQoDimension* dim, CDtPolyLine& leader, int tips, const DPoint& base,
                                  const DPoint& dir) {
    auto mark = NewMark(dim);
    // Both role bits are needed, since qoDimFindMarkLeader searches with the same pair.
    mark->SetPolyLine(leader, DIMATTR_MARK | DIMATTR_LEADER);
    return Link(dim, std::move(mark), DIMATTR_MARK | DIMATTR_LEADER, tips, base, dir, 1);
}

CQoDimMarkText* qoDimAddMarkText(CQoDimension* dim, const char* text, const DPoint& anchor, int hbase, int vbase,
                                 double angle, const DPoint& base, int id) {
    // Checked before anything is created, so an empty string leaves no part without text in the
    // node.
    if (text == nullptr || *text == 0) return nullptr;
    auto mark = std::make_unique<CQoDimMarkText>(dim->GetFig());
    const CString string = mark->MakeDimString(text, nullptr, nullptr);
    mark->SetText(anchor, static_cast<unsigned char>(hbase), static_cast<unsigned char>(vbase), angle, string,
                  DIMATTR_TEXT);
    mark->SetBasePoint(base);
    mark->SetID(id);
    CQoDimMarkText* raw = mark.get();
    // As in Link, ownership passes only once the list has taken the part.
    if (dim->AddEntTail(raw, 1) == nullptr) return nullptr;
    mark.release();
    return raw;
}

void qoDimTakeTextSettings(CQoDimension* dim, const CQoDimMarkText& text) {
    DimInfo info{};
    // The node's whole setting is read first, so the fields that a text does not supply go back
    // unchanged.
    dim->GetDimInfo(&info);
    DPoint base{};
    ChrInfo chr{};
    int style = 0;
    // When the character data cannot be read, the node keeps its character settings and style, and
    // only the number format below is taken.
    if (text.GetDtbRecord() != nullptr && text.GetDtbRecord()->GetDtChar(&base, &chr, &style) != 0) {
        info.CharInfo = chr;
        info.StyleNo = static_cast<std::uint16_t>(style);
    }
    info.Fpunder = text.GetFpunder();
    info.DigitsZero = text.GetDigitsZero();
    dim->SetDimInfo(&info);
}

int qoDimTakeRebuild(CQoDimension* dim, CQoDimension& temp, const DimInfo& info) {
    POSITION pos = dim->GetEntHeadPosition();
    while (pos != nullptr) {
        // GetEntNext moves pos on, so the continue below cannot stall the loop.
        CQoDimEntity* part = dim->GetEntNext(pos);
        if (part == nullptr) continue;
        // The old parts stay in the list with a mark. This loop has to run before the clones are
        // appended, or it would mark them for deletion too.
        part->SetDeleteNext(1);
        part->SetModifiedFlag(1, 0);
    }
    dim->SetDimInfo(&info);
    pos = temp.GetEntHeadPosition();
    while (pos != nullptr) {
        CQoDimEntity* part = temp.GetEntNext(pos);
        // Clones are added because temp still holds its own parts and ends its life apart from
        // dim.
        if (part != nullptr) dim->AddEntTail(part->Clone(), 0);
    }
    dim->SetModifiedFlag(1, 0);
    return 1;
}

CQoDimEntity* qoDimFindMarkLeader(CQoDimension* dim, CDtPolyLine* points) {
    POSITION pos = dim->FindEnt(DIMATTR_MARK | DIMATTR_LEADER, nullptr, 3);
    CQoDimEntity* leader = pos != nullptr ? dim->GetEntAt(pos) : nullptr;
    // Whenever null is returned, points is left untouched.
    if (leader == nullptr || leader->GetEtype() != kEtypePolyLine) return nullptr;
    if (points != nullptr) leader->GetPolyLine(points);
    return leader;
}
