// The readers of SXF linear, angular, arc-length, radius and diameter dimensions, labels and
// balloons: each
// feature becomes one kernel dimension whose parts are then given the exact SXF geometry
// and arrows, every part record marked with its class bits and the node with the
// feature's SXF values, so that a save puts those values back while nothing is edited.
#include <cmath>
#include <cstring>
#include <string>

#include "cad/converters/sxf/conv/sxf_conv.h"
#include "cad/converters/sxf/conv/sxf_error_dist.h"
#include "cad/converters/sxf/conv/sxf_feature_record.h"
#include "cad/converters/sxf/procs/sxf_dim_param.h"
#include "cad/converters/sxf/procs/sxf_dim_proc.h"
#include "cad/converters/sxf/procs/sxf_dim_sub_proc.h"
#include "cad/converters/sxf/procs/sxf_strings.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/calc/trig.h"
#include "cad/kernel/calc/angles.h"
#include "cad/kernel/dimension/qo_dim_alserial.h"
#include "cad/kernel/dimension/qo_dim_arc.h"
#include "cad/kernel/dimension/qo_dim_aserial.h"
#include "cad/kernel/dimension/qo_dim_balloon.h"
#include "cad/kernel/dimension/qo_dim_ext_line.h"
#include "cad/kernel/dimension/qo_dim_diameter.h"
#include "cad/kernel/dimension/qo_dim_leader.h"
#include "cad/kernel/dimension/qo_dim_radius.h"
#include "cad/kernel/dimension/qo_dim_serial.h"
#include "cad/kernel/dimension/qo_dim_text.h"
#include "cad/kernel/dimension/qo_dim_tip_arrow.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_dim_info.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/geom/dt_arc.h"
#include "cad/kernel/geom/dt_line.h"
#include "cad/kernel/geom/dt_point.h"
#include "cad/kernel/geom/dt_polyline.h"

namespace {

// The readers follow one sequence. They copy the feature's values into a node block, set up the
// main record, cut the dimension line or arc where arrows or extension lines stand, and turn the
// pieces, extension lines and text into source records. They then build a kernel dimension, walk
// its parts to put the matching source on each, mark the node with the block and write it.
// DimSources carries the records and settings through these steps. SetupMain has to run before the
// other records are made, as they take their layer and line style from the main one.
constexpr unsigned long kValid = 7;

SxfDimArrow ArrowOf(const QoSxfArrow& a) {
    SxfDimArrow out;
    out.mark = static_cast<std::uint32_t>(a.markCode);
    out.direction = static_cast<std::uint32_t>(a.direction);
    out.position = {a.x, a.y};
    out.size = a.size;
    return out;
}

SxfDimExtLine ExtOf(const QoSxfExtensionLine& e) {
    return SxfDimExtLine{static_cast<std::uint32_t>(e.flag), {e.referenceX, e.referenceY}, {e.startX, e.startY},
                         {e.endX, e.endY}};
}

// The extension lines, arrows and text flag of a linear, angular or arc-length feature into
// its node block.
template <class Body, class Block>
void TakeSides(const Body& b, Block* node) {
    node->ext1 = ExtOf(b.extension1);
    node->ext2 = ExtOf(b.extension2);
    node->arrow1 = ArrowOf(b.arrow1);
    node->arrow2 = ArrowOf(b.arrow2);
    node->text = static_cast<std::uint32_t>(b.text.flag);
}

// Attaches the arrow codes and sizes of a source record to it as entity data; ApplyTipBlock reads
// them back when the record is matched with a kernel part. A code of 0 makes ApplyTipBlock leave
// that end as the kernel set it, and a size of 0 leaves the scale.
void StoreTipBlock(CQoDtbRecord* rec, std::uint32_t flags, int startCode, double startSize, int endCode,
                   double endSize) {
    SxfDimEntParam p;
    p.version = kSxfDimVersion;
    p.flags = flags;
    p.startCode = startCode;
    p.startSize = startSize;
    p.endCode = endCode;
    p.endSize = endSize;
    const auto image = SxfDimImage(p);
    rec->SetEntityProc(kSxfDimEntProcName, image.data(), static_cast<std::uint32_t>(image.size()));
}

double Length(const DPoint& a, const DPoint& b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

// What one reader works with: the feature's line attributes in the main record, the
// figure's dimension settings and the source records the kernel parts are matched with.
struct DimSources {
    // The settings are read into a member, so the changes a reader makes to info apply to its own
    // dimension.
    explicit DimSources(CQoFig* figure) : fig(figure) { fig->GetFigInt()->GetDimInfo(&info); }
    CQoFig* fig = nullptr;
    DimInfo info{};
    // A record without a kind means that the feature has no such piece. The readers test GetEtype
    // for line, arc or char before they use one.
    CQoDtbRecord main, half1, half2, ext1, ext2, text;
    int tips = 0, tipe = 0;      // the main record's tips
    int halfTip[2] = {0, 0};     // the tips passed on to the half lines' starts
};

// The main record's attributes from the feature's header (steps shared by all readers);
// false for a layer code outside the table. The record takes its kind (line, arc or
// polyline) first: a record without one has no attribute bytes, and pen, colour and line
// style set on it would be lost, leaving every part of the dimension with pen 0.
template <class Body>
bool SetupMain(CQoSfcConv& conv, const Body& b, int kind, DimSources* s) {
    // The layer code is an index into m_arrLayerMap; checking it first leaves the record untouched
    // when it is out of range.
    if (b.layer < 0 || static_cast<std::size_t>(b.layer) >= conv.m_arrLayerMap.size()) return false;
    s->main.SetEtype(kind);
    s->main.SetLayNo(conv.m_arrLayerMap[static_cast<std::size_t>(b.layer)]);
    // The colour is 0 when IsUsedPenAndColor answers 0; ReadDimText applies the same rule to the
    // text.
    s->main.SetColorNo(s->fig->GetFigInt()->IsUsedPenAndColor() != 0 ? b.color : 0);
    s->main.SetPen(CQoSfcConv::CodeToIndex(b.lineWidth));
    s->main.SetLineStyle(conv.GetLineStyleNo(b.lineType, s->fig->GetLineStyleCtrl()));
    // Tips start at 0 because the arrows are placed later; the readers set them once the line has
    // been cut.
    s->main.SetTip(0, 0);
    s->info.LineAttr.Pen = static_cast<std::uint8_t>(s->main.GetPen());
    s->info.LineAttr.ColorNo = static_cast<std::uint16_t>(s->main.GetColorNo());
    s->info.LineAttr.Style = static_cast<std::uint8_t>(s->main.GetLineStyle());
    s->info.LineAttr.Tips = s->info.LineAttr.Tipe = 0;
    return true;
}

// Tips are not copied, since they depend on which piece of the line the arrow was given to.
void CopyLineAttrs(const CQoDtbRecord& from, CQoDtbRecord* to) {
    to->SetLayNo(static_cast<int>(from.GetLayNo()));
    to->SetPen(from.GetPen());
    to->SetColorNo(from.GetColorNo());
    to->SetLineStyle(from.GetLineStyle());
}

// A half line (or second segment) from a to b that starts with the tip passed on.
void MakeHalf(const DimSources& s, const DPoint& a, const DPoint& b, int tip, std::uint32_t flags, double size,
              CQoDtbRecord* half) {
    const DtLine l{a, b};
    half->SetDtLine(&l);
    CopyLineAttrs(s.main, half);
    half->SetTip(tip, 0);
    // The tip sits at a, where the half line joins the main line, so only the start gets a code
    // and a size.
    StoreTipBlock(half, flags, tip != 0 ? 1 : 0, tip != 0 ? size : 0.0, 0, 0.0);
}

// The arrow at one end of the main line (end 0 start, 1 end): the end moves to the arrow
// point and the piece beyond becomes that side's half line. True when a half line is due.
bool PlaceArrow(const SxfDimArrow& a, int end, DimSources* s, DtLine* line, DPoint* halfFrom, DPoint* halfTo) {
    if (a.direction == 0) return false;
    const int shape = CQoSfcConv::MapLineKind(static_cast<int>(a.mark));
    (end == 0 ? s->tips : s->tipe) = shape;
    (end == 0 ? s->info.LineAttr.Tips : s->info.LineAttr.Tipe) = static_cast<std::uint8_t>(shape);
    // For a line from (0, 0) to (100, 0) with arrow 2 at (80, 0), the main line ends at (80, 0)
    // and the half line runs from (80, 0) to (100, 0). An arrow already on the line's end cuts
    // nothing, but its tip has been noted by then.
    DPoint& at = end == 0 ? line->Start : line->End;
    if (CDtPoint(a.position) == at) return false;
    *halfFrom = a.position;
    *halfTo = at;
    at = a.position;
    // Marks 2 and 3 put the tip on both pieces. For the others, direction 2 moves the tip from the
    // main line to the half line, and any other direction leaves it on the main line alone.
    if (a.mark == 2 || a.mark == 3) {
        s->halfTip[end] = shape;
    } else if (a.direction == 2) {
        s->halfTip[end] = shape;
        (end == 0 ? s->tips : s->tipe) = 0;
    }
    return true;
}

// The text of the dimension as a char record (step shared by all readers); the record
// stays without kind when there is none.
template <class Body>
void ReadDimText(CQoSfcConv& conv, const QoSxfFeatureRecord& feature, const Body& b, DimSources* s) {
    if (b.text.flag != 1) return;
    // The text is handled as a text feature of its own, so it goes through the general feature
    // conversion and text style setup instead of a second set of rules.
    QoSxfFeatureRecord f{};
    f.kind = kQoSxfText;
    f.id = feature.id;
    f.assemblyInfo = feature.assemblyInfo;
    QoSxfTextBody& t = f.text;
    t.layer = b.layer;
    t.color = b.color;
    t.font = b.font;
    t.x = b.text.x;
    t.y = b.text.y;
    std::memcpy(t.text, b.text.text, kQoSxfTextSize);
    // The copied array may be full, so its last character is set to the terminator.
    t.text[kQoSxfTextSize - 1] = '\0';
    t.height = b.text.height;
    t.width = b.text.width;
    t.spacing = b.text.spacing;
    t.angle = b.text.angle;
    t.slant = b.text.slant;
    t.column = b.text.column;
    t.row = b.text.row;
    t.direction = b.text.direction;
    char buffer[kSxfNameBufferBytes] = {};
    CQoDtbRecord& rec = s->text;
    if (qoSxfFeatureToRecord(&f, &rec, buffer) == 0 || rec.GetEtype() != kEtypeChar) {
        // An empty record stands for no text; TakeText then hides or drops the text part.
        rec = CQoDtbRecord();
        return;
    }
    rec.SetLayNo(static_cast<int>(s->main.GetLayNo()));
    rec.SetPen(CQoSfcConv::CodeToIndex(b.lineWidth));
    if (s->fig->GetFigInt()->IsUsedPenAndColor() == 0) rec.SetColorNo(0);
    rec.SetLineStyle(s->main.GetLineStyle());
    if (conv.SetupTextStyle(s->fig, &rec, &f) == 0) {
        rec = CQoDtbRecord();
        return;
    }
    DPoint base{};
    int style = 0;
    // The dimension settings take over the character attributes, so the kernel builds the
    // dimension with those of the feature's text.
    rec.GetDtChar(&base, &s->info.CharInfo, &style);
}

// The source record's arrows onto a part that draws them: the directions and the size
// factors of the SXF block.
void ApplyTipBlock(const CQoDtbRecord& source, CQoDimEntity* part, std::uint32_t setFlag, std::uint32_t clearFlag,
                   int fixStart, int fixEnd) {
    SxfDimEntParam p;
    // Acts only on sources with a tip block and on parts that are a CQoDimTipArrow. It has to
    // follow the step that gives the part its line attribute, as the correction near the end looks
    // at the part's tips.
    if (CQoSxfDimEntProc().GetDimParam(&source, &p) == 0) return;
    auto* tip = dynamic_cast<CQoDimTipArrow*>(part);
    DimTipArrowAttr a{};
    if (tip == nullptr || tip->GetTipArrowAttr(&a) == 0) return;
    if (p.startCode != 0) {
        a.DirectTips = p.startCode;
        if (!ZERO(p.startSize)) a.ScaleTips = std::fabs(p.startSize);
    }
    if (p.endCode != 0) {
        a.DirectTipe = p.endCode;
        if (!ZERO(p.endSize)) a.ScaleTipe = std::fabs(p.endSize);
    }
    a.Head.DimAttr = (a.Head.DimAttr | setFlag) & ~clearFlag;
    // PlaceArrow may have moved the tip of a direction 2 arrow to the half line. The main part
    // then has no tip at that end, and its direction is set to 1.
    if (fixStart != 0 && a.DirectTips == 2 && part->GetTips() == 0) a.DirectTips = 1;
    if (fixEnd != 0 && a.DirectTipe == 2 && part->GetTipe() == 0) a.DirectTipe = 1;
    tip->SetTipArrowAttr(a);
}

// A line (or arc) part takes the source record's layer, line attribute and geometry;
// without a source of that kind it is hidden (extension lines) or dropped.
bool TakeGeometry(const CQoDtbRecord& source, CQoDimEntity* part, bool hide, int kind = kEtypeLine) {
    CQoDtbRecord* rec = part->GetDtbRecord();
    // The answer is true only when the geometry was taken, and callers apply the tip block just in
    // that case. A hidden part stays in the dimension, while the other way marks it with
    // SetDeleteNext.
    if (source.GetEtype() != kind || rec == nullptr) {
        if (hide)
            part->SetInvisible(1);
        else
            part->SetDeleteNext(1);
        return false;
    }
    rec->SetLayNo(static_cast<int>(source.GetLayNo()));
    LinAttr attr{};
    source.GetLineAttr(&attr);
    rec->SetLineAttr(&attr);
    if (kind == kEtypeArc) {
        DtArc a{};
        source.GetDtArc(&a);
        rec->SetDtArc(&a);
    } else {
        DtLine l{};
        source.GetDtLine(&l);
        rec->SetDtLine(&l);
    }
    return true;
}

bool TakeLine(const CQoDtbRecord& source, CQoDimEntity* part, bool hide) {
    return TakeGeometry(source, part, hide);
}

// The text part takes the SXF text's base point, character attributes and string.
void TakeText(const CQoDtbRecord& source, CQoDimEntity* part, bool drop) {
    CQoDtbRecord* rec = part->GetDtbRecord();
    if (source.GetEtype() != kEtypeChar || rec == nullptr) {
        if (drop)
            part->SetDeleteNext(1);
        else
            part->SetInvisible(1);
        return;
    }
    DPoint base{};
    ChrInfo info{};
    int style = 0;
    source.GetDtChar(&base, &info, &style);
    rec->SetDtChar(&base, &info, style);
    CString text;
    source.GetDtCharString(text);
    rec->SetDtCharString(text);
    part->SetDimAttr(part->GetDimAttr());
    if (auto* t = dynamic_cast<CQoDimText*>(part)) {
        DimTextAttr a{};
        if (t->GetTextAttr(&a) != 0) {
            // The string has been replaced as a whole, so no part of it counts as prefix or suffix
            // any more.
            a.PrefixLength = 0;
            a.SuffixLength = 0;
            t->SetTextAttr(a);
        }
    }
}

// Walks the parts: each is marked with its class bits, then handled by the first bit of
// `order` that it carries.
template <class Fn>
void WalkParts(CQoDimension* dim, std::initializer_list<unsigned long> order, Fn handle) {
    POSITION pos = dim->GetEntHeadPosition(0, kValid);
    while (pos != nullptr) {
        CQoDimEntity* part = dim->GetEntNext(pos, 0, kValid);
        if (part == nullptr) continue;
        const unsigned long bits = part->GetDimAttr();
        // The mark goes on before a handler is chosen, so a part that carries no bit of order is
        // marked too.
        if (CQoDtbRecord* rec = part->GetDtbRecord(); rec != nullptr)
            SxfDimSub<CQoSxfDimEntitySubProc>().SetSubEntity(rec, static_cast<std::int32_t>(bits));
        // Position in order is precedence: with {0x1, 0x4, 0x8, 0x2}, a part that carries 0x4 and
        // 0x2 is handled as 0x4 alone.
        for (unsigned long bit : order)
            if ((bits & bit) != 0) {
                handle(bit, bits, part);
                break;
            }
    }
}

// The node block as the dimension's mark and the dimension written.
template <class Sub, class Block>
void WriteMarked(CQoDimension* dim, const Block& block, CQoDtbCtrl* ctrl, int dtbNo, const DimSources& s) {
    // The mark has to be on the node before Write stores it.
    if (CQoDtbRecord* node = dim->GetDtbRecord(); node != nullptr) SxfDimSub<Sub>().SetSubEntity(node, &block);
    dim->Write(ctrl, dtbNo, static_cast<int>(s.main.GetLayNo()));
}

// A dimension the kernel could not build is not written; the log says so, since the
// reader's answer is not looked at.
void ReportBuildFailure(SxfReadContext* context, const QoSxfFeatureRecord& feature) {
    if (context->sync == nullptr) return;
    char line[160];
    std::snprintf(line, sizeof line, SavrelString(7031), static_cast<int>(feature.id));
    context->sync->OutputLog(1, line);
}

bool Usable(const QoSxfFeatureRecord* feature, SxfReadContext* context) {
    return feature != nullptr && context != nullptr && context->figure != nullptr;
}

// The side of the infinite line through the extension line's start and end that p lies on.
int SideOf(const SxfDimExtLine& e, const DPoint& p) {
    const CDtLine l(DtLine{e.start, e.end});
    return l.Position(&p);
}

double Perpendicular(const SxfDimExtLine& e, const DPoint& p) {
    const CDtLine l(DtLine{e.start, e.end});
    DPoint foot{};
    double d = 0;
    l.Perln(&p, &foot, &d);
    return std::fabs(d);
}

// The crossing of the dimension line with the infinite line of an extension line.
bool CrossOf(const DtLine& dl, const SxfDimExtLine& e, DPoint* out) {
    const CDtLine a(dl);
    const DtLine b{e.start, e.end};
    // onBoth is not looked at, so a crossing beyond the ends of either piece counts.
    int onBoth = 0;
    return a.GetCrossPoint(&b, out, &onBoth) != 0;
}

}  // namespace

// Sends a feature to the reader for its kind. A kind without one answers 0 and nothing is written.
int CQoSfcConv::ReadDimension(CQoDtbCtrl* ctrl, int dtbNo, QoSxfFeatureRecord* feature,
                              QoSxfFeatureCallback callback, SxfReadContext* context) {
    if (feature == nullptr) return 0;
    switch (feature->kind) {
        case kQoSxfDimLinear: return ReadLinearDim(ctrl, dtbNo, feature, callback, context);
        case kQoSxfDimRadius: return ReadRadiusDim(ctrl, dtbNo, feature, callback, context);
        case kQoSxfDimDiameter: return ReadDiameterDim(ctrl, dtbNo, feature, callback, context);
        case kQoSxfLabel: return ReadLabel(ctrl, dtbNo, feature, callback, context);
        case kQoSxfBalloon: return ReadBalloon(ctrl, dtbNo, feature, callback, context);
        case kQoSxfDimAngular: return ReadAngularDim(ctrl, dtbNo, feature, callback, context);
        case kQoSxfDimCurve: return ReadCurveDim(ctrl, dtbNo, feature, callback, context);
        default: return 0;
    }
}

// ---- linear ----------------------------------------------------------------------------------

int CQoSfcConv::ReadLinearDim(CQoDtbCtrl* ctrl, int dtbNo, QoSxfFeatureRecord* feature, QoSxfFeatureCallback,
                                    SxfReadContext* context) {
    if (!Usable(feature, context)) return 0;
    // b is not const because the extension lines may be exchanged in the feature itself further
    // down.
    QoSxfDimLinearBody& b = feature->dimLinear;
    SxfDimLinearParam node;
    node.version = kSxfDimVersion;
    node.start = {b.startX, b.startY};
    node.end = {b.endX, b.endY};
    TakeSides(b, &node);

    DimSources s(context->figure);
    if (!SetupMain(*this, b, kEtypeLine, &s)) return 0;
    // feat keeps the line as the feature gives it; line is the one that arrows and extension lines
    // cut.
    const DtLine feat{node.start, node.end};
    DtLine line = feat;
    bool half[2] = {false, false};
    DPoint halfLine[2][2]{};
    {
        ErrorDistGuard tolerance;
        // Within this block the kernel tolerance is at most 0.0001, even if the saved one is
        // coarser, so that short half lines are not lost.
        qoCalErrDistSet(std::min(tolerance.Saved(), 0.0001));
        half[0] = PlaceArrow(node.arrow1, 0, &s, &line, &halfLine[0][0], &halfLine[0][1]);
        half[1] = PlaceArrow(node.arrow2, 1, &s, &line, &halfLine[1][0], &halfLine[1][1]);

        // SXF puts extension line 1 at the start; a feature may give them the other way.
        const bool has1 = node.ext1.present == 1, has2 = node.ext2.present == 1;
        const bool arrow1 = node.arrow1.direction != 0, arrow2 = node.arrow2.direction != 0;
        const DPoint S = line.Start, E = line.End;
        DPoint x1{}, x2{};
        const bool c1 = has1 && CrossOf(feat, node.ext1, &x1);
        const bool c2 = has2 && CrossOf(feat, node.ext2, &x2);
        bool swap = false;
        // Gives 1 when the end is nearer, -1 when the start is and 0 for a tie, so nearer(5, 2) is
        // 1.
        auto nearer = [](double toS, double toE) { return ZERO(toS - toE) ? 0 : (toE < toS ? 1 : -1); };
        if (has1 && has2) {
            if (c1 && c2) {
                const double d1 = Length(feat.Start, x1), d2 = Length(feat.Start, x2);
                swap = !ZERO(d1 - d2) && d2 < d1;
            }
        } else if (has1 && c1) {
            if (ArePointsEqual(x1, S, 2)) {
            } else if (CDtPoint(x1) == E) {
                swap = true;
            } else if (arrow1 && arrow2) {
                swap = nearer(Perpendicular(node.ext1, S), Perpendicular(node.ext1, E)) > 0;
            } else if (SideOf(node.ext1, S) != SideOf(node.ext1, E)) {
                // The crossing lies between the two ends, and at most one of them has an arrow.
                // The extension line goes to the side without one, where the later step can cut
                // the line.
                swap = arrow1;
            } else if (arrow1 || arrow2) {
                swap = nearer(Length(x1, S), Length(x1, E)) > 0;
            }
        } else if (has2 && c2) {
            if (CDtPoint(x2) == E) {
            } else if (CDtPoint(x2) == S) {
                swap = true;
            } else if (arrow1 && arrow2) {
                swap = nearer(Perpendicular(node.ext2, S), Perpendicular(node.ext2, E)) < 0;
            } else if (SideOf(node.ext2, S) != SideOf(node.ext2, E)) {
                swap = !arrow1 && arrow2;
            } else if (arrow1 || arrow2) {
                swap = nearer(Length(x2, S), Length(x2, E)) < 0;
            }
        }
        if (swap) {
            // Feature and node block are exchanged together, so the values stored on the node
            // agree with the parts drawn from it.
            std::swap(b.extension1, b.extension2);
            std::swap(node.ext1, node.ext2);
        }

        // An extension line on a side without arrow cuts the dimension line there.
        const SxfDimExtLine* ext[2] = {&node.ext1, &node.ext2};
        const SxfDimArrow* arrow[2] = {&node.arrow1, &node.arrow2};
        for (int k = 0; k < 2; ++k) {
            // A side with an arrow was already handled by PlaceArrow. An extension line without
            // length has no direction to cross with and is left out.
            if (ext[k]->present != 1 || arrow[k]->direction != 0 || !(Length(ext[k]->start, ext[k]->end) > 0)) continue;
            DPoint cross{};
            if (!CrossOf(line, *ext[k], &cross)) continue;
            DPoint& at = k == 0 ? line.Start : line.End;
            if (CDtPoint(cross) == at) continue;
            halfLine[k][0] = cross;
            halfLine[k][1] = at;
            half[k] = true;
            at = cross;
        }
    }
    // The dimension is measured between the reference points of the extension lines; a side
    // without one is measured at the end of the cut line.
    DPoint measured[2] = {line.Start, line.End};
    if (node.ext1.present == 1) measured[0] = node.ext1.reference;
    if (node.ext2.present == 1) measured[1] = node.ext2.reference;

    s.main.SetDtLine(&line);
    s.main.SetTip(s.tips, s.tipe);
    // An end whose tip went to a half line gets size 0, so ApplyTipBlock keeps the kernel's scale
    // there.
    StoreTipBlock(&s.main, kSxfRoleDimLine, static_cast<int>(node.arrow1.direction),
                  s.tips != 0 ? node.arrow1.size : 0.0, static_cast<int>(node.arrow2.direction),
                  s.tipe != 0 ? node.arrow2.size : 0.0);
    CQoDtbRecord* halves[2] = {&s.half1, &s.half2};
    const double sizes[2] = {node.arrow1.size, node.arrow2.size};
    const std::uint32_t sides[2] = {kSxfRoleFirstSide, kSxfRoleSecondSide};
    // Pieces without length are skipped and their records stay without a kind, which tells the
    // later steps that there is no half line.
    for (int k = 0; k < 2; ++k)
        if (half[k] && !ZERO(Length(halfLine[k][0], halfLine[k][1])))
            MakeHalf(s, halfLine[k][0], halfLine[k][1], s.halfTip[k], kSxfRoleHalfLine | sides[k], sizes[k],
                     halves[k]);
    CQoDtbRecord* exts[2] = {&s.ext1, &s.ext2};
    const SxfDimExtLine* extLines[2] = {&node.ext1, &node.ext2};
    for (int k = 0; k < 2; ++k) {
        if (extLines[k]->present != 1) continue;
        const DtLine l{extLines[k]->start, extLines[k]->end};
        exts[k]->SetDtLine(&l);
        CopyLineAttrs(s.main, exts[k]);
        StoreTipBlock(exts[k], kSxfRoleExtLine | sides[k], 0, 0.0, 0, 0.0);
    }
    ReadDimText(*this, *feature, b, &s);

    const SxfDimExtLine* firstExt = node.ext1.present == 1 ? &node.ext1 : node.ext2.present == 1 ? &node.ext2 : nullptr;
    if (firstExt != nullptr) {
        // Offset and extension are measured on the first extension line present. With reference
        // (0, 0), start (0, 2), end (0, 32) and the dimension line at y 30, both come to 2.
        s.info.ELOffset = Length(firstExt->reference, firstExt->start);
        DPoint cross{};
        if (CrossOf(line, *firstExt, &cross)) s.info.ELExtension = Length(cross, firstExt->end);
    }
    s.info.Attr |= DIMINFO_GAPFROMHEIGHT;
    CQoDimLSerial dim(s.fig);
    dim.SetDimInfo(&s.info);
    const CQoDtbRecord* firstHalf = s.half1.GetEtype() == kEtypeLine ? &s.half1 : s.half2.GetEtype() == kEtypeLine ? &s.half2 : nullptr;
    if (firstHalf != nullptr) {
        DtLine h{};
        firstHalf->GetDtLine(&h);
        s.info.DLExtension = Length(h.Start, h.End);
        // The settings are handed over again because DLExtension changed after the first call.
        dim.SetDimInfo(&s.info);
    }
    const DPoint place{(feat.Start.x + feat.End.x) / 2, (feat.Start.y + feat.End.y) / 2};
    const double angle = atan2d(feat.End.y - feat.Start.y, feat.End.x - feat.Start.x);
    double extAngle = 0.0;
    if (const CQoDtbRecord* e = s.ext1.GetEtype() == kEtypeLine ? &s.ext1 : s.ext2.GetEtype() == kEtypeLine ? &s.ext2 : nullptr) {
        DtLine l{};
        e->GetDtLine(&l);
        // extAngle is the slant from the perpendicular. With the dimension line at 0 degrees, an
        // extension line at 90 or 270 gives 0 and one at 60 gives 30.
        double d = atan2d(l.End.y - l.Start.y, l.End.x - l.Start.x) - angle;
        // A difference a hair below 0 would otherwise be lifted to almost 360 by the next step and
        // give about -90 instead of 90.
        if (ZERO(d) || ZERO(360 - std::fabs(d))) d = 0;
        d -= 360.0 * std::floor(d / 360.0);
        extAngle = d <= 180 ? 90 - d : 90 - (d - 180);
    }
    dim.AddElem(measured[0]);
    dim.AddElem(measured[1]);
    if (dim.MakeDimension(place, angle, extAngle, firstHalf != nullptr ? 1 : 0, nullptr) == 0) {
        ReportBuildFailure(context, *feature);
        return 0;
    }
    int position = -1;
    if (s.text.GetEtype() == kEtypeChar) {
        DPoint base{};
        s.text.GetDtChar(&base, nullptr, nullptr);
        dim.CheckPointPosition(base, &position);
    }
    // If no single dimension is found inside the serial one, the parts of the serial one are
    // walked.
    CQoDimension* single = dim.FindDimension(0);
    if (single == nullptr) single = &dim;
    // Bit 0x1 takes the main line, 0x4 an extension line, 0x8 a half line and 0x2 the text; the
    // second-side bit picks the record of the pair.
    WalkParts(single, {0x1, 0x4, 0x8, 0x2}, [&](unsigned long bit, unsigned long bits, CQoDimEntity* part) {
        const int side = (bits & kSxfRoleSecondSide) != 0 ? 1 : 0;
        switch (bit) {
            case 0x1:
                if (TakeLine(s.main, part, false)) {
                    // Where the text stands on a half line, flag 0x400000 is cleared on the main
                    // line here and set on that half line below.
                    std::uint32_t clear = 0;
                    if ((s.half1.GetEtype() == kEtypeLine && position == 0) ||
                        (s.half2.GetEtype() == kEtypeLine && position == 6))
                        clear = 0x400000;
                    ApplyTipBlock(s.main, part, 0, clear, s.half1.GetEtype() == kEtypeLine,
                                  s.half2.GetEtype() == kEtypeLine);
                }
                break;
            case 0x4:
                TakeLine(*exts[side], part, true);
                break;
            case 0x8:
                if (TakeLine(*halves[side], part, false))
                    ApplyTipBlock(*halves[side], part, (side == 0 && position == 0) || (side == 1 && position == 6) ? 0x400000 : 0,
                                  0, 0, 0);
                break;
            default:
                TakeText(s.text, part, false);
                break;
        }
    });
    WriteMarked<CQoSxfDimLinearSubProc>(&dim, node, ctrl, dtbNo, s);
    return 1;
}

// ---- radius and diameter ---------------------------------------------------------------------

namespace {

// Builds a radius or diameter dimension (`lineFlag` sets its line flag) on the circle of
// the radius about the line's start, placed at the middle of the line its text stands on:
// the second half line when there is one. False when it cannot be built.
template <class Dim, class LineFlag>
bool BuildRoundDimension(Dim& dim, DimSources& s, const DtLine& line, double radius, LineFlag lineFlag) {
    // lineFlag is a call because the two classes name their flag setter differently; it runs
    // before the target is set and the dimension made.
    dim.SetDimInfo(&s.info);
    lineFlag();
    const CDtArc target(&line.Start, radius, 360, 0, 1, 0);
    dim.SetTarget(&target);
    DtLine placeLine = line;
    if (s.half2.GetEtype() == kEtypeLine) s.half2.GetDtLine(&placeLine);
    const DPoint place{(placeLine.Start.x + placeLine.End.x) / 2, (placeLine.Start.y + placeLine.End.y) / 2};
    return dim.MakeDimension(place, nullptr, nullptr) != 0;
}

// The diameter dimension whose dimension-line extension the reader adds itself.
class SxfDiameterDimension : public CQoDimDiameter {
public:
    using CQoDimDiameter::CQoDimDiameter;
    using CQoDimDiameter::MakeExtDimLine;
};

}  // namespace

// The line runs from the centre. With start (0, 0), end (50, 0) and the arrow at (30, 0), the main
// line ends at (30, 0), the radius is 30 and the rest up to (50, 0) becomes the second half line.
int CQoSfcConv::ReadRadiusDim(CQoDtbCtrl* ctrl, int dtbNo, QoSxfFeatureRecord* feature, QoSxfFeatureCallback,
                                    SxfReadContext* context) {
    if (!Usable(feature, context)) return 0;
    const QoSxfDimRadiusBody& b = feature->dimRadius;
    SxfDimRadiusParam node;
    node.version = kSxfDimVersion;
    node.start = {b.startX, b.startY};
    node.end = {b.endX, b.endY};
    node.arrow = ArrowOf(b.arrow);
    node.text = static_cast<std::uint32_t>(b.text.flag);

    DimSources s(context->figure);
    if (!SetupMain(*this, b, kEtypeLine, &s)) return 0;
    DtLine line{node.start, node.end};
    bool second = false;
    DPoint seg[2]{};
    {
        ErrorDistGuard tolerance;
        qoCalErrDistSet(std::min(tolerance.Saved(), 0.0001));
        // In this case the line is not cut, so the radius is the length of the whole line.
        if (node.arrow.direction != 0 && CDtPoint(node.arrow.position) == line.Start) {
            // The arrow on the centre point: the tip goes to the line's start.
            s.tips = MapLineKind(static_cast<int>(node.arrow.mark));
            s.info.LineAttr.Tips = static_cast<std::uint8_t>(s.tips);
        } else {
            // The arrow is treated as the one at the line's end, so its half line goes to the
            // second side.
            second = PlaceArrow(node.arrow, 1, &s, &line, &seg[0], &seg[1]);
        }
    }
    s.main.SetDtLine(&line);
    s.main.SetTip(s.tips, s.tipe);
    const bool tipped = s.tips != 0 || s.tipe != 0;
    // One arrow serves both ends of the block, because it may have been put at the start or at the
    // end.
    StoreTipBlock(&s.main, kSxfRoleDimLine, static_cast<int>(node.arrow.direction), tipped ? node.arrow.size : 0.0,
                  static_cast<int>(node.arrow.direction), tipped ? node.arrow.size : 0.0);
    if (second && Length(seg[0], seg[1]) > 0)
        MakeHalf(s, seg[0], seg[1], s.halfTip[1], kSxfRoleLeader, node.arrow.size, &s.half2);
    ReadDimText(*this, *feature, b, &s);
    s.info.Attr |= DIMINFO_GAPFROMHEIGHT;

    CQoDimRadius dim(s.fig);
    if (!BuildRoundDimension(dim, s, line, Length(line.Start, line.End), [&] { dim.SetRadLineFlag(1); })) {
        ReportBuildFailure(context, *feature);
        return 0;
    }
    // Bit 0x10 takes the second half line. A line part whose source is missing is dropped, while a
    // missing text leaves its part hidden.
    WalkParts(&dim, {0x1, 0x10, 0x2}, [&](unsigned long bit, unsigned long, CQoDimEntity* part) {
        if (bit == 0x1) {
            if (TakeLine(s.main, part, false)) ApplyTipBlock(s.main, part, 0, 0, 0, 0);
        } else if (bit == 0x10) {
            if (TakeLine(s.half2, part, false)) ApplyTipBlock(s.half2, part, 0, 0, 0, 0);
        } else {
            TakeText(s.text, part, false);
        }
    });
    WriteMarked<CQoSxfDimRadiusSubProc>(&dim, node, ctrl, dtbNo, s);
    return 1;
}

// The line between the two arrows is the diameter: from (0, 0) to (100, 0) with arrows at (10, 0)
// and (90, 0) it is 80 long, and the radius passed on is 40. Each arrow can leave a half line
// outside it.
int CQoSfcConv::ReadDiameterDim(CQoDtbCtrl* ctrl, int dtbNo, QoSxfFeatureRecord* feature,
                                      QoSxfFeatureCallback, SxfReadContext* context) {
    if (!Usable(feature, context)) return 0;
    const QoSxfDimDiameterBody& b = feature->dimDiameter;
    SxfDimDiameterParam node;
    node.version = kSxfDimVersion;
    node.start = {b.startX, b.startY};
    node.end = {b.endX, b.endY};
    node.arrow1 = ArrowOf(b.arrow1);
    node.arrow2 = ArrowOf(b.arrow2);
    node.text = static_cast<std::uint32_t>(b.text.flag);

    DimSources s(context->figure);
    if (!SetupMain(*this, b, kEtypeLine, &s)) return 0;
    DtLine line{node.start, node.end};
    bool half[2] = {false, false};
    DPoint halfLine[2][2]{};
    {
        ErrorDistGuard tolerance;
        qoCalErrDistSet(std::min(tolerance.Saved(), 0.0001));
        half[0] = PlaceArrow(node.arrow1, 0, &s, &line, &halfLine[0][0], &halfLine[0][1]);
        half[1] = PlaceArrow(node.arrow2, 1, &s, &line, &halfLine[1][0], &halfLine[1][1]);
    }
    s.main.SetDtLine(&line);
    s.main.SetTip(s.tips, s.tipe);
    StoreTipBlock(&s.main, kSxfRoleDimLine, static_cast<int>(node.arrow1.direction),
                  s.tips != 0 ? node.arrow1.size : 0.0, static_cast<int>(node.arrow2.direction),
                  s.tipe != 0 ? node.arrow2.size : 0.0);
    CQoDtbRecord* halves[2] = {&s.half1, &s.half2};
    const double sizes[2] = {node.arrow1.size, node.arrow2.size};
    const std::uint32_t flags[2] = {kSxfRoleHalfLine | kSxfRoleFirstSide, kSxfRoleHalfLine | kSxfRoleSecondSide};
    for (int k = 0; k < 2; ++k)
        if (half[k] && Length(halfLine[k][0], halfLine[k][1]) > 0)
            MakeHalf(s, halfLine[k][0], halfLine[k][1], s.halfTip[k], flags[k], sizes[k], halves[k]);
    ReadDimText(*this, *feature, b, &s);
    s.info.Attr |= DIMINFO_GAPFROMHEIGHT;

    SxfDiameterDimension dim(s.fig);
    if (!BuildRoundDimension(dim, s, line, Length(line.Start, line.End) / 2, [&] { dim.SetDiaLineFlag(1); })) {
        ReportBuildFailure(context, *feature);
        return 0;
    }
    // A half line on the first side only: the kernel gives it no part of its own, and
    // without one the half line would be lost from the drawing.
    if (s.half1.GetEtype() == kEtypeLine && s.half2.GetEtype() != kEtypeLine) dim.MakeExtDimLine();
    // The walk gives the parts their final geometry, so an added extension has to exist by now.
    WalkParts(&dim, {0x1, 0x10, 0x8, 0x2}, [&](unsigned long bit, unsigned long, CQoDimEntity* part) {
        if (bit == 0x1) {
            if (TakeLine(s.main, part, false)) ApplyTipBlock(s.main, part, 0, 0, 0, 0);
        } else if (bit == 0x10 || bit == 0x8) {
            // In a diameter, 0x10 stands for the second half line and 0x8 for the first.
            const CQoDtbRecord& src = bit == 0x10 ? s.half2 : s.half1;
            if (TakeLine(src, part, false)) ApplyTipBlock(src, part, 0, 0, 0, 0);
        } else {
            TakeText(s.text, part, false);
        }
    });
    WriteMarked<CQoSxfDimDiameterSubProc>(&dim, node, ctrl, dtbNo, s);
    return 1;
}

// ---- labels and balloons ---------------------------------------------------------------------

namespace {

// What a label and a balloon share: the leader polyline as the main record, its tip block
// and its tip; the text. False when the feature cannot be read.
template <class Body>
bool SetupLeader(CQoSfcConv& conv, const QoSxfFeatureRecord& feature, const Body& b, DimSources* s) {
    StoreTipBlock(&s->main, kSxfRoleLeader, 1, b.arrowSize, 0, 0.0);
    if (!SetupMain(conv, b, kEtypePolyLine, s)) return false;
    // The tip is only noted here; the callers put it on the main record after setting its
    // polyline.
    s->tips = CQoSfcConv::MapLineKind(b.arrowCode);
    conv.UpdateMinValue(b.arrowSize, b.arrowCode);
    ReadDimText(conv, feature, b, s);
    s->info.Attr |= DIMINFO_GAPFROMHEIGHT;
    return true;
}

// What a label's and a balloon's blocks take alike from the body (at least two vertices).
template <class Node, class Body>
void LeaderNode(Node& node, const Body& b) {
    node.version = kSxfDimVersion;
    node.count = static_cast<std::uint32_t>(b.count);
    node.first = {b.vertices[0].x, b.vertices[0].y};
    node.mark = static_cast<std::uint32_t>(b.arrowCode);
    node.size = b.arrowSize;
    node.text = static_cast<std::uint32_t>(b.text.flag);
}

// The leader's vertices but the last.
template <class Body>
CDtPolyLine LeaderBeforeEnd(const Body& b) {
    CDtPolyLine leader;
    // For three vertices this gives the first two. The last is left to the caller: a label passes
    // it to the kernel separately, and a balloon puts the centre in its place.
    for (int i = 0; i + 1 < b.count; ++i) {
        const DPoint p{b.vertices[i].x, b.vertices[i].y};
        leader.AddPoint(&p);
    }
    return leader;
}

CString LeaderText(const DimSources& s, int flag) {
    CString text;
    // A feature without text gives a single blank, while one whose text could not be converted
    // gives an empty string.
    if (flag == 1 && s.text.GetEtype() == kEtypeChar) s.text.GetDtCharString(text);
    return flag == 1 ? text : CString(" ");
}

// The leader part takes the main record's layer and line attribute, and its tips.
void TakeLeader(const DimSources& s, CQoDimEntity* part, const CDtPolyLine* whole) {
    CQoDtbRecord* rec = part->GetDtbRecord();
    if (s.main.GetEtype() != kEtypePolyLine || rec == nullptr) {
        part->SetDeleteNext(1);
        return;
    }
    rec->SetLayNo(static_cast<int>(s.main.GetLayNo()));
    // Without a polyline given, the shape the kernel made stays.
    if (whole != nullptr) rec->SetDtPolyLine(*whole);
    LinAttr attr{};
    s.main.GetLineAttr(&attr);
    rec->SetLineAttr(&attr);
    ApplyTipBlock(s.main, part, 0, 0, 0, 0);
}

}  // namespace

int CQoSfcConv::ReadLabel(CQoDtbCtrl* ctrl, int dtbNo, QoSxfFeatureRecord* feature, QoSxfFeatureCallback,
                          SxfReadContext* context) {
    if (!Usable(feature, context)) return 0;
    const QoSxfLabelBody& b = feature->label;
    // Two vertices are the least, since the first two and the last are read by index.
    if (b.vertices == nullptr || b.count < 2) return 0;
    SxfDimLabelParam node;
    LeaderNode(node, b);
    node.second = {b.vertices[1].x, b.vertices[1].y};

    DimSources s(context->figure);
    if (!SetupLeader(*this, *feature, b, &s)) return 0;
    const CDtPolyLine leader = LeaderBeforeEnd(b);
    const DPoint end{b.vertices[b.count - 1].x, b.vertices[b.count - 1].y};
    s.main.SetDtPolyLine(leader);
    s.main.SetTip(s.tips, 0);

    CQoDimLeader dim(s.fig);
    dim.SetDimInfo(&s.info);
    CDtPolyLine shape(leader);
    if (dim.MakeDimension(shape, end, LeaderText(s, b.text.flag), nullptr) == 0) {
        ReportBuildFailure(context, *feature);
        return 0;
    }
    // The kernel was given the last vertex separately. The leader part is set to the full
    // polyline, so it follows the feature's vertices exactly.
    CDtPolyLine whole(leader);
    whole.AddPoint(&end);
    // Unlike in the linear, round and arc dimensions, a missing text drops its part instead of
    // hiding it, here and in the balloon.
    WalkParts(&dim, {0x10, 0x2}, [&](unsigned long bit, unsigned long, CQoDimEntity* part) {
        if (bit == 0x10)
            TakeLeader(s, part, &whole);
        else
            TakeText(s.text, part, true);
    });
    WriteMarked<CQoSxfDimLabelSubProc>(&dim, node, ctrl, dtbNo, s);
    return 1;
}

int CQoSfcConv::ReadBalloon(CQoDtbCtrl* ctrl, int dtbNo, QoSxfFeatureRecord* feature, QoSxfFeatureCallback,
                            SxfReadContext* context) {
    if (!Usable(feature, context)) return 0;
    const QoSxfBalloonBody& b = feature->balloon;
    if (b.vertices == nullptr || b.count < 2) return 0;
    SxfDimBalloonParam node;
    LeaderNode(node, b);
    node.centre = {b.centerX, b.centerY};
    node.radius = b.radius;
    node.last = {b.vertices[b.count - 1].x, b.vertices[b.count - 1].y};

    DimSources s(context->figure);
    if (!SetupLeader(*this, *feature, b, &s)) return 0;
    CDtPolyLine leader = LeaderBeforeEnd(b);
    // The leader leads to the balloon's centre; the feature's own last vertex is kept in the node
    // block.
    leader.AddPoint(&node.centre);
    s.main.SetDtPolyLine(leader);
    s.main.SetTip(s.tips, 0);
    s.info.Ballrad = b.radius;
    s.info.Attr |= 0x400;

    CQoDimBalloon dim(s.fig);
    dim.SetDimInfo(&s.info);
    CDtPolyLine shape(leader);
    if (dim.MakeDimension(shape, LeaderText(s, b.text.flag), nullptr) == 0) {
        ReportBuildFailure(context, *feature);
        return 0;
    }
    WalkParts(&dim, {0x10, 0x2}, [&](unsigned long bit, unsigned long, CQoDimEntity* part) {
        if (bit == 0x10) {
            // No polyline is passed, so the leader keeps the shape the kernel gave it. The end tip
            // is set after TakeLeader, whose line attribute would overwrite it.
            TakeLeader(s, part, nullptr);
            if (CQoDtbRecord* rec = part->GetDtbRecord(); rec != nullptr && s.main.GetEtype() == kEtypePolyLine)
                rec->SetTipe(5);
        } else {
            TakeText(s.text, part, true);
        }
    });
    WriteMarked<CQoSxfDimBalloonSubProc>(&dim, node, ctrl, dtbNo, s);
    return 1;
}

// ---- angular and arc-length ------------------------------------------------------------------

namespace {

// The crossing of an arc's circle with the infinite line of an extension line: the first,
// or the second when only the second lies on both pieces.
bool ArcCross(const CDtArc& arc, const SxfDimExtLine& e, DPoint* out) {
    const DtLine l{e.start, e.end};
    DPoint pts[2]{};
    int onBoth[2] = {0, 0};
    // When neither crossing lies on both pieces the first is still used, so one beyond the arc's
    // ends counts.
    const int n = arc.GetCrossPoint(&l, pts, onBoth);
    if (n <= 0) return false;
    *out = (n >= 2 && onBoth[0] == 0 && onBoth[1] != 0) ? pts[1] : pts[0];
    return true;
}

double AngleOf(const DPoint& c, const DPoint& p) {
    return atan2d(p.y - c.y, p.x - c.x);
}

// What the angular and arc-length readers share up to the kernel dimension.
struct ArcDimension {
    SxfDimAngularParam node;
    // feat stays as the feature gives it, cur is cut at arrows and extension lines, and half holds
    // the cut pieces by side. A half without length means that there is none.
    CDtArc cur, feat, half[2];
    bool crossFound[2] = {false, false};
    DPoint cross[2]{};
};

}  // namespace

// Both kinds take their values from dimAngular and share the cutting, matching and part handling.
// They part where the kernel dimension is built: an angular one is measured between two points
// about the centre, an arc-length one along the cut arc.
int CQoSfcConv::ReadArcDimension(CQoDtbCtrl* ctrl, int dtbNo, QoSxfFeatureRecord* feature, SxfReadContext* context,
                                 int curve) {
    if (!Usable(feature, context)) return 0;
    QoSxfDimAngularBody& b = feature->dimAngular;
    ArcDimension a;
    SxfDimAngularParam& node = a.node;
    node.version = kSxfDimVersion;
    node.centre = {b.centerX, b.centerY};
    node.radius = b.radius;
    node.startAngle = b.startAngle;
    node.endAngle = b.endAngle;
    TakeSides(b, &node);

    DimSources s(context->figure);
    if (!SetupMain(*this, b, kEtypeArc, &s)) return 0;
    double a0 = b.startAngle, a1 = b.endAngle;
    // Both angles are brought into the range from 0 to 360 before the arc is made; the test for a
    // full turn further down works on these values.
    qoCalAngleCorrect(0, 360, b.radius, &a0);
    qoCalAngleCorrect(0, 360, b.radius, &a1);
    a.cur = CDtArc(&node.centre, b.radius, a0, a1, 0, 0);
    a.feat = a.cur;
    ErrorDistGuard tolerance;
    // Unlike for lines, the tolerance is raised here to at least 0.00001, and later to at least
    // 0.001 for matching the extension lines.
    qoCalErrDistSet(std::max(tolerance.Saved(), 0.00001));
    DPoint S{}, E{};
    a.feat.GetTipPoint(&S, &E);
    const SxfDimArrow* arrows[2] = {&node.arrow1, &node.arrow2};
    DPoint A[2] = {S, E};
    bool arrowOn[2] = {false, false};
    for (int k = 0; k < 2; ++k) {
        const SxfDimArrow& arrow = *arrows[k];
        if (arrow.direction == 0) continue;
        arrowOn[k] = true;
        const int shape = MapLineKind(static_cast<int>(arrow.mark));
        (k == 0 ? s.tips : s.tipe) = shape;
        (k == 0 ? s.info.LineAttr.Tips : s.info.LineAttr.Tipe) = static_cast<std::uint8_t>(shape);
        double dist = 0;
        // An arrow may lie off the arc, so its foot on the arc is used for the cut and for
        // measuring.
        a.feat.Perln(&arrow.position, &A[k], &dist);
        if (CDtPoint(A[k]) == (k == 0 ? S : E)) continue;
        // half starts as a copy of the current arc, and both are cut at the foot. For an arc from
        // 0 to 90 degrees and arrow 1 at 20, half covers 0 to 20 and cur 20 to 90.
        CDtArc half = a.cur;
        if (k == 0) {
            half.SetTipPoint(nullptr, &A[k]);
            a.cur.SetTipPoint(&A[k], nullptr);
        } else {
            half.SetTipPoint(&A[k], nullptr);
            a.cur.SetTipPoint(nullptr, &A[k]);
        }
        // A half arc is kept only while it is shorter than the feature's arc.
        const double rest = a.feat.GetLength() - half.GetLength();
        if (ZERO(rest) || rest < 0) continue;
        a.half[k] = half;
        if (arrow.mark == 2 || arrow.mark == 3) {
            s.halfTip[k] = shape;
        } else if (arrow.direction == 2) {
            s.halfTip[k] = shape;
            (k == 0 ? s.tips : s.tipe) = 0;
        }
    }
    qoCalErrDistSet(std::max(tolerance.Saved(), 0.001));

    // SXF puts extension line 1 at the arc's start; a feature may give them the other way.
    {
        const bool has1 = node.ext1.present == 1, has2 = node.ext2.present == 1;
        // Crossings are sought on the uncut arc, so the result does not depend on where the arrows
        // cut it.
        a.crossFound[0] = has1 && ArcCross(a.feat, node.ext1, &a.cross[0]);
        a.crossFound[1] = has2 && ArcCross(a.feat, node.ext2, &a.cross[1]);
        // An extension line fits a side when it crosses at the feature's tip or at the arrow's
        // foot there.
        auto matches = [&](const DPoint& x, int side) {
            return ArePointsEqual(x, side == 0 ? S : E, 2) != 0 ||
                   (arrowOn[side] && ArePointsEqual(x, A[side], 2) != 0);
        };
        // The distances that decide doubtful cases are angles, measured from the ends of the cut
        // arc.
        double cs = 0, ce = 0;
        a.cur.GetAngleCCW(&cs, &ce);
        auto fromStart = [&](const DPoint& x) { return std::fabs(qoCaAngleSub(cs, AngleOf(node.centre, x))); };
        auto fromEnd = [&](const DPoint& x) { return std::fabs(qoCaAngleSub(ce, AngleOf(node.centre, x))); };
        // The length and circle tests shut out a half arc that was not made.
        auto halfHolds = [&](int side, const DPoint& x) {
            const CDtArc& h = a.half[side];
            return h.GetLength() > 0 && h.IsCircle(1) == 0 && h.IsBetweenAngle(AngleOf(node.centre, x)) != 0;
        };
        bool swap = false;
        // The rule for one extension line of side k (its crossing x), when the other is absent.
        auto single = [&](int k, const DPoint& x) {
            const int other = 1 - k;
            if (matches(x, k)) return false;
            if (matches(x, other)) return true;
            const double dS = fromStart(x), dE = fromEnd(x);
            const bool nearerOther = k == 0 ? dE < dS : dS < dE;
            if (arrowOn[0] && arrowOn[1]) return !ZERO(dS - dE) && nearerOther;
            // Inside the cut arc an extension line belongs to the side without an arrow, where it
            // can cut the arc; with no arrow at all it stays.
            if (a.cur.IsBetweenAngle(AngleOf(node.centre, x)) != 0) return arrowOn[k];
            // A crossing on a half arc belongs to the side of that half.
            if (arrowOn[k] && halfHolds(k, x)) return false;
            if (arrowOn[other] && !arrowOn[k] && halfHolds(other, x)) return true;
            if (!arrowOn[0] && !arrowOn[1]) return false;
            return !ZERO(dS - dE) && nearerOther;
        };
        if (has1 && has2) {
            if (a.crossFound[0]) swap = !matches(a.cross[0], 0) && matches(a.cross[0], 1);
        } else if (has1 && a.crossFound[0]) {
            swap = single(0, a.cross[0]);
        } else if (has2 && a.crossFound[1]) {
            swap = single(1, a.cross[1]);
        }
        if (swap) {
            std::swap(b.extension1, b.extension2);
            std::swap(node.ext1, node.ext2);
            // The crossings move along, since the measured points below take them by side.
            std::swap(a.cross[0], a.cross[1]);
            std::swap(a.crossFound[0], a.crossFound[1]);
        }
    }
    // An extension line on a side without arrow ends the dimension arc there.
    const SxfDimExtLine* ext[2] = {&node.ext1, &node.ext2};
    for (int k = 0; k < 2; ++k) {
        if (ext[k]->present != 1 || arrowOn[k] || !(Length(ext[k]->start, ext[k]->end) > 0)) continue;
        DPoint x{};
        // The search is on the arc as cut so far, which the first side may already have changed.
        if (!ArcCross(a.cur, *ext[k], &x)) continue;
        DPoint cs{}, ce{};
        a.cur.GetTipPoint(&cs, &ce);
        const DPoint& at = k == 0 ? cs : ce;
        if (std::fabs(at.x - x.x) < 0.00001 && std::fabs(at.y - x.y) < 0.00001) continue;
        CDtArc half = a.cur;
        if (k == 0) {
            half.SetTipPoint(nullptr, &x);
            a.cur.SetTipPoint(&x, nullptr);
        } else {
            half.SetTipPoint(&x, nullptr);
            a.cur.SetTipPoint(nullptr, &x);
        }
        a.half[k] = half;
        // No arrow stands here, so the piece carries no tip.
        s.halfTip[k] = 0;
    }
    // The widened tolerance served the matching only; the records below are made with the saved
    // one.
    tolerance.Restore();

    s.main.SetDtArc(&a.cur);
    s.main.SetTip(s.tips, s.tipe);
    StoreTipBlock(&s.main, kSxfRoleDimLine, static_cast<int>(node.arrow1.direction),
                  s.tips != 0 ? node.arrow1.size : 0.0, static_cast<int>(node.arrow2.direction),
                  s.tipe != 0 ? node.arrow2.size : 0.0);
    CQoDtbRecord* halves[2] = {&s.half1, &s.half2};
    for (int k = 0; k < 2; ++k) {
        // A half that was never set fails the length test, and its record stays without a kind.
        const CDtArc& h = a.half[k];
        if (!(h.GetLength() > 0) || h.IsCircle(1) != 0) continue;
        halves[k]->SetDtArc(&h);
        CopyLineAttrs(s.main, halves[k]);
        const int tip = s.halfTip[k];
        // The first half arc carries its tip at its end, the second at its start.
        halves[k]->SetTip(k == 0 ? 0 : tip, k == 0 ? tip : 0);
        const double size = arrows[k]->size;
        // The tip block follows the tip: code and size go to the end for the first half and to the
        // start for the second.
        if (k == 0)
            StoreTipBlock(halves[k], kSxfRoleHalfLine | kSxfRoleFirstSide, 0, 0.0, tip != 0 ? 1 : 0, tip != 0 ? size : 0.0);
        else
            StoreTipBlock(halves[k], kSxfRoleHalfLine | kSxfRoleSecondSide, tip != 0 ? 1 : 0, tip != 0 ? size : 0.0, 0, 0.0);
    }
    CQoDtbRecord* exts[2] = {&s.ext1, &s.ext2};
    const std::uint32_t sides[2] = {kSxfRoleFirstSide, kSxfRoleSecondSide};
    for (int k = 0; k < 2; ++k) {
        if (ext[k]->present != 1) continue;
        const DtLine l{ext[k]->start, ext[k]->end};
        exts[k]->SetDtLine(&l);
        CopyLineAttrs(s.main, exts[k]);
        StoreTipBlock(exts[k], kSxfRoleExtLine | sides[k], 0, 0.0, 0, 0.0);
    }
    ReadDimText(*this, *feature, b, &s);
    s.info.Attr |= DIMINFO_GAPFROMHEIGHT;
    if (curve != 0) s.info.Attr |= DIMINFO_NOARCSYMBOL;
    // k is the first side with an extension line, or -1 for none; offset and extension come from
    // that one.
    if (const int k = ext[0]->present == 1 ? 0 : ext[1]->present == 1 ? 1 : -1; k >= 0) {
        s.info.ELOffset = Length(ext[k]->reference, ext[k]->start);
        DPoint x{};
        if (ArcCross(a.cur, *ext[k], &x)) s.info.ELExtension = Length(x, ext[k]->end);
    }
    const CQoDtbRecord* firstHalf =
        s.half1.GetEtype() == kEtypeArc ? &s.half1 : s.half2.GetEtype() == kEtypeArc ? &s.half2 : nullptr;
    const DPoint middle = a.cur.GetMiddlePoint();
    // The walk reads position by reference, so textPosition has to run before it.
    int position = -1;
    auto walk = [&](CQoDimension* single, const DimArcAttr* measured) {
        WalkParts(single, {0x1, 0x4, 0x8, 0x2}, [&](unsigned long bit, unsigned long bits, CQoDimEntity* part) {
            const int side = (bits & kSxfRoleSecondSide) != 0 ? 1 : 0;
            auto takeArc = [&](const CQoDtbRecord& src) { return TakeGeometry(src, part, false, kEtypeArc); };
            switch (bit) {
                case 0x1:
                    if (takeArc(s.main)) {
                        const std::uint32_t clear = (s.half1.GetEtype() == kEtypeArc && position == 0) ||
                                                            (s.half2.GetEtype() == kEtypeArc && position == 6)
                                                        ? 0x400000
                                                        : 0;
                        ApplyTipBlock(s.main, part, 0, clear, s.half1.GetEtype() == kEtypeArc,
                                      s.half2.GetEtype() == kEtypeArc);
                    }
                    break;
                case 0x4: {
                    if (exts[side]->GetEtype() != kEtypeLine) {
                        part->SetInvisible(1);
                        break;
                    }
                    if (auto* el = dynamic_cast<CQoDimExtLine*>(part); el != nullptr) {
                        DimExtLineAttr attr{};
                        if (el->GetExtLineAttr(&attr) != 0) {
                            DPoint base = attr.Base.Line.Start;
                            // The base of the extension line goes to the distance r of the SXF
                            // reference from the centre, along the ray through the measured point.
                            // With centre (0, 0), r 50 and the point (100, 0), it becomes (50, 0).
                            const double r = Length(node.centre, ext[side]->reference);
                            const DPoint target1 = measured != nullptr ? measured->Target1.Line.Start : base;
                            const DPoint target2 = measured != nullptr ? measured->Target2.Line.Start : base;
                            const DPoint through = side == 0 ? target1 : target2;
                            // A reference on the centre would leave no direction, so the base is
                            // put 0.00001 away from the centre on its own ray.
                            if (ZERO(r)) {
                                if (measured != nullptr) {
                                    const double d = Length(node.centre, base);
                                    const double f = d > 0 ? 0.00001 / d : 0;
                                    base = {node.centre.x + (base.x - node.centre.x) * f,
                                            node.centre.y + (base.y - node.centre.y) * f};
                                }
                            } else {
                                const double d = Length(node.centre, through);
                                if (d > 0) {
                                    base = {node.centre.x + (through.x - node.centre.x) * r / d,
                                            node.centre.y + (through.y - node.centre.y) * r / d};
                                }
                            }
                            attr.Base.Line.Start = base;
                            el->SetExtLineAttr(attr);
                        }
                    }
                    // Follows the change of the base, so that the part ends up with the start and
                    // end given in SXF.
                    TakeLine(*exts[side], part, true);
                    break;
                }
                case 0x8:
                    if (takeArc(*halves[side]))
                        ApplyTipBlock(*halves[side], part,
                                      (side == 0 && position == 0) || (side == 1 && position == 6) ? 0x400000 : 0, 0, 0,
                                      0);
                    break;
                default:
                    TakeText(s.text, part, false);
                    break;
            }
        });
    };
    auto textPosition = [&](auto& dim) {
        if (s.text.GetEtype() != kEtypeChar) return;
        DPoint base{};
        ChrInfo info{};
        int style = 0;
        s.text.GetDtChar(&base, &info, &style);
        dim.CheckPointPosition(base, &position);
    };
    if (curve == 0) {
        // The measured point is the arrow's foot if the side has an arrow, else the crossing with
        // the extension line, else the arc's tip.
        DPoint measured[2] = {S, E};
        for (int k = 0; k < 2; ++k) {
            if (arrowOn[k])
                measured[k] = A[k];
            else if (a.crossFound[k])
                measured[k] = a.cross[k];
        }
        CQoDimASerial dim(s.fig);
        dim.SetDimInfo(&s.info);
        if (firstHalf != nullptr) {
            DtArc h{};
            firstHalf->GetDtArc(&h);
            s.info.DLExtension = CDtArc(h).GetLength();
            dim.SetDimInfo(&s.info);
        }
        // A full turn ends a hair short of its start.
        const double d = a0 <= a1 ? std::fabs(a0 - a1) : std::fabs(a0 - a1 + 360);
        bool fullTurn = false;
        double fa = 0, fb = 0;
        if (!(d < 0.00001) && std::fabs(360 - d) < 0.00001 &&
            (std::fabs(measured[0].x - measured[1].x) < 0.00001 || std::fabs(measured[0].y - measured[1].y) < 0.00001)) {
            fullTurn = true;
            fa = AngleOf(node.centre, measured[0]);
            // With fa at 90 the second point goes to 89.999999999 degrees; with fa at 0 it goes to
            // 359.999999999, so the angle does not turn negative.
            fb = fa > 0.000000001 ? fa - 0.000000001 : fa + 359.999999999;
            const double r = Length(node.centre, measured[1]);
            measured[1] = {node.centre.x + r * std::cos(fb * M_PI / 180), node.centre.y + r * std::sin(fb * M_PI / 180)};
        }
        // The tolerance must be finer than that gap: at radius 100 the two points are about
        // 0.0000000017 apart, and a coarser one would take them for the same point.
        qoCalErrDistSet(0.0000000001);
        dim.SetPointCenter(node.centre);
        dim.AddElem(measured[0]);
        dim.AddElem(measured[1]);
        if (dim.MakeDimension(middle, firstHalf != nullptr ? 1 : 0, nullptr) == 0) {
            ReportBuildFailure(context, *feature);
            return 0;
        }
        textPosition(dim);
        CQoDimension* single = dim.FindDimension(0);
        // The measured attributes are there only when the inner dimension is a CQoDimArc;
        // otherwise the walk gets null and scales the base along its own ray.
        DimArcAttr measuredAttr{};
        const bool haveAttr = single != nullptr && dynamic_cast<CQoDimArc*>(single) != nullptr &&
                              static_cast<CQoDimArc*>(single)->GetDimArcAttr(&measuredAttr) != 0;
        if (single == nullptr) single = &dim;
        // The inner dimension's node is marked with its own class bits; WriteMarked then marks the
        // outer one with the feature's values.
        if (CQoDtbRecord* rec = single->GetDtbRecord(); rec != nullptr)
            SxfDimSub<CQoSxfDimEntitySubProc>().SetSubEntity(rec, static_cast<std::int32_t>(single->GetDimAttr()));
        if (fullTurn) {
            // The main record is set again before the walk, so the drawn arc ends where the second
            // measured point was put.
            a.cur.As = fa;
            a.cur.Ae = fb;
            s.main.SetDtArc(&a.cur);
        }
        walk(single, haveAttr ? &measuredAttr : nullptr);
        WriteMarked<CQoSxfDimAngularSubProc>(&dim, node, ctrl, dtbNo, s);
        return 1;
    }
    CQoDimALSerial dim(s.fig);
    dim.SetDimInfo(&s.info);
    if (firstHalf != nullptr) {
        DtArc h{};
        firstHalf->GetDtArc(&h);
        s.info.DLExtension = CDtArc(h).GetLength();
        dim.SetDimInfo(&s.info);
    }
    // The arc itself is what is measured, so no points are added and the walk gets no measured
    // attributes.
    dim.SetOrgArc(a.cur);
    if (dim.MakeDimension(2, middle, firstHalf != nullptr ? 1 : 0, nullptr) == 0) {
        ReportBuildFailure(context, *feature);
        return 0;
    }
    textPosition(dim);
    CQoDimension* single = dim.FindDimension(0);
    if (single == nullptr) single = &dim;
    if (CQoDtbRecord* rec = single->GetDtbRecord(); rec != nullptr)
        SxfDimSub<CQoSxfDimEntitySubProc>().SetSubEntity(rec, static_cast<std::int32_t>(single->GetDimAttr()));
    walk(single, nullptr);
    WriteMarked<CQoSxfDimCurveSubProc>(&dim, node, ctrl, dtbNo, s);
    return 1;
}

int CQoSfcConv::ReadAngularDim(CQoDtbCtrl* ctrl, int dtbNo, QoSxfFeatureRecord* feature, QoSxfFeatureCallback,
                                     SxfReadContext* context) {
    return ReadArcDimension(ctrl, dtbNo, feature, context, 0);
}

int CQoSfcConv::ReadCurveDim(CQoDtbCtrl* ctrl, int dtbNo, QoSxfFeatureRecord* feature, QoSxfFeatureCallback,
                                   SxfReadContext* context) {
    return ReadArcDimension(ctrl, dtbNo, feature, context, 1);
}
