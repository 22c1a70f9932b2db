// The writers of SXF linear, radius and diameter dimensions, labels and balloons: a kernel
// dimension is written from its parts' geometry and tips, with the SXF values its marks
// still hold put back; a node that carries an SXF dimension process is written from its
// children and its stored block. The dispatcher picks the writer for a top-level
// dimension node of the save.
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cad/converters/sxf/conv/sxf_conv.h"
#include "cad/converters/sxf/conv/sxf_error_dist.h"
#include "cad/converters/sxf/conv/sxf_feature_record.h"
#include "cad/converters/sxf/conv/sxf_feature_writers.h"
#include "cad/converters/sxf/conv/sxf_reg_param.h"
#include "cad/converters/sxf/procs/sxf_dim_param.h"
#include "cad/converters/sxf/procs/sxf_dim_proc.h"
#include "cad/converters/sxf/procs/sxf_dim_sub_proc.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dimension/qo_dim_alserial.h"
#include "cad/kernel/dimension/qo_dim_arc.h"
#include "cad/kernel/dimension/qo_dim_arc_len.h"
#include "cad/kernel/dimension/qo_dim_aserial.h"
#include "cad/kernel/dimension/qo_dim_balloon.h"
#include "cad/kernel/dimension/qo_dim_diameter.h"
#include "cad/kernel/dimension/qo_dim_ext_line.h"
#include "cad/kernel/dimension/qo_dim_leader.h"
#include "cad/kernel/dimension/qo_dim_line.h"
#include "cad/kernel/dimension/qo_dim_node_proc.h"
#include "cad/kernel/dimension/qo_dim_radius.h"
#include "cad/kernel/dimension/qo_dim_serial.h"
#include "cad/kernel/dimension/qo_dim_text.h"
#include "cad/kernel/dimension/qo_dim_tip_arrow.h"
#include "cad/kernel/dimension/qo_dimension.h"
#include "cad/kernel/dtb/color_info.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/edit/qo_arrange_ctrl.h"
#include "cad/kernel/edit/qo_arrange_proc.h"
#include "cad/kernel/figure/qo_converter.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/figure/qo_tip_info.h"
#include "cad/kernel/geom/dt_arc.h"
#include "cad/kernel/geom/dt_line.h"
#include "cad/kernel/geom/dt_point.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "platform/text/text.h"

namespace {

// Its length without the terminating zero is 23, the count WriteDimensionAsFeature compares and
// skips and NodeChildren erases. Changing the text means changing the literal in NodeChildren too.
constexpr char kDimHead[] = "BaseModule::Dimension::";

// The five attribute words every dimension body starts with.
template <class Body>
void SetWords(Body& b, int layer, int colour, int lineType, int width, int font) {
    // The words reach the body through SxfAtLeastOne, which matters most for the font:
    // AttributeWords hands over 0 when there is no character record to take a font from.
    b.layer = SxfAtLeastOne(layer);
    b.color = SxfAtLeastOne(colour);
    b.lineType = SxfAtLeastOne(lineType);
    b.lineWidth = SxfAtLeastOne(width);
    b.font = SxfAtLeastOne(font);
}

// The defaults of 1 are what a body gets when no line record is at hand, since AttributeWords then
// leaves the first four words alone. The font differs: it is set to 0 there before the text is
// looked at.
struct Words {
    int layer = 1, colour = 1, lineType = 1, width = 1, font = 1;
};

// The text block of a dimension body, the same in every kind.
QoSxfDimText* TextOf(QoSxfFeatureRecord& f) {
    // Angular and curve dimensions share one body, which is also why WriteDimArc can change the
    // kind after filling it. A kind outside this list gives null, and AddWithText then returns 0
    // without adding anything.
    switch (f.kind) {
        case kQoSxfDimLinear: return &f.dimLinear.text;
        case kQoSxfDimAngular:
        case kQoSxfDimCurve: return &f.dimAngular.text;
        case kQoSxfDimRadius: return &f.dimRadius.text;
        case kQoSxfDimDiameter: return &f.dimDiameter.text;
        case kQoSxfLabel: return &f.label.text;
        case kQoSxfBalloon: return &f.balloon.text;
        default: return nullptr;
    }
}

// The callable is instantiated once for each body type, so it may touch just the fields the bodies
// have in common. With a kind not listed it is not called, and the feature stays as it was.
template <class Fn>
void WithBody(QoSxfFeatureRecord& f, Fn fn) {
    switch (f.kind) {
        case kQoSxfDimLinear: fn(f.dimLinear); break;
        case kQoSxfDimAngular:
        case kQoSxfDimCurve: fn(f.dimAngular); break;
        case kQoSxfDimRadius: fn(f.dimRadius); break;
        case kQoSxfDimDiameter: fn(f.dimDiameter); break;
        case kQoSxfLabel: fn(f.label); break;
        case kQoSxfBalloon: fn(f.balloon); break;
        default: break;
    }
}

// The record walk callback that collects copies of a node's children.
struct ChildCopies {
    // This list owns the copies. The writers keep raw pointers to single children (dimension line,
    // text, extension lines), so it has to live until the feature has been added.
    std::vector<std::unique_ptr<CQoDtbRecord>> records;
};

// A null part gives a line with both ends at (0,0). Its length is zero, which lets FillExtension
// measure a part before checking it for null.
DtLine LineOf(const CQoDimEntity* part) {
    DtLine l{};
    if (part != nullptr) part->GetLine(&l);
    return l;
}

double Length(const DtLine& l) {
    return std::hypot(l.End.x - l.Start.x, l.End.y - l.Start.y);
}

// A null part is allowed: dynamic_cast on a null pointer gives null, so callers can pass a role
// that was not found.
CQoDimTipArrow* TipOf(CQoDimEntity* part) {
    return dynamic_cast<CQoDimTipArrow*>(part);
}

// Here end 0 is the start tip and any other value the end tip. A part that is no tip arrow or has
// no attributes counts as direction 1; callers test the result against 2, so this is the plain
// case.
int TipDirection(CQoDimEntity* part, int end) {
    CQoDimTipArrow* t = TipOf(part);
    DimTipArrowAttr a{};
    if (t == nullptr || t->GetTipArrowAttr(&a) == 0) return 1;
    return end == 0 ? a.DirectTips : a.DirectTipe;
}

}  // namespace

// The data argument is the address of the vector itself, not of a ChildCopies, so callers must
// pass the address of its records member. Copying lets the writers hold on to the children after
// the walk has ended.
int CollectChildRecordCopy(std::uint32_t, CQoDtbRecord* child, long data) {
    auto* list = reinterpret_cast<std::vector<std::unique_ptr<CQoDtbRecord>>*>(data);
    if (list != nullptr && child != nullptr) list->push_back(std::make_unique<CQoDtbRecord>(*child));
    return 0;
}

// The result is a factor against the default tip size, not a length; the writers multiply it by
// the scale of the single tip. The defaults apply without a figure or tip information, and then
// both formulas below give 1.0.
double CQoSfcConv::GetTipSize(CQoFig* fig, int code) {
    DSize pair{7.5, 2.5};
    double scalar = 1.25;
    if (const CQoTipInfoCtrl* tips = fig != nullptr ? fig->GetTipInfoCtrl() : nullptr; tips != nullptr) {
        tips->GetTipSize(&pair);
        scalar = tips->GetTipSize();
    }
    // These four codes are measured by the diagonal of the size pair, the others, 0 included, by
    // the single value. A pair of 15 by 5 gives 15.81 / 7.91 = 2.0; a single value of 2.5 gives 2
    // * 2.5 / 2.5 = 2.0.
    if (code == 1 || code == 6 || code == 9 || code == 11) return std::hypot(pair.cx, pair.cy) / std::hypot(7.5, 2.5);
    return 2.0 * scalar / 2.5;
}

int CQoSfcConv::GetLayerNo(CQoFig* fig, const CQoDtbRecord* record) const {
    // Layer 1 stands in when there is nothing to look the layer up with, so callers get a usable
    // number instead of an error. Otherwise the record's own table number goes to the other
    // overload.
    if (record == nullptr || fig == nullptr || fig->GetDtbCtrl() == nullptr) return 1;
    return GetLayerNo(fig, record->GetDtbNo(), *record);
}

namespace {

// The record has to be a character record, since the style comes from its character data.
// AttributeWords tests the type itself, and the record writers pick their text child by that type.
// The slant that GetFontCode returns is not needed here.
int FontCodeOf(const CQoSfcConv& conv, CQoFig* fig, const CQoDtbRecord& text) {
    DPoint base{};
    ChrInfo info{};
    int style = 0;
    text.GetDtChar(&base, &info, &style);
    double slant = 0;
    return conv.GetFontCode(fig, style, &slant);
}

// The attribute step: the words from the record that carries the line attributes and the
// font from the text's record.
Words AttributeWords(CQoSfcConv& conv, CQoFig* fig, const CQoDtbRecord* line, const CQoDtbRecord* text) {
    Words w;
    // Without a line record the four line words keep their default 1. With one, the figure must
    // not be null, because its colour table is read straight away.
    if (line != nullptr) {
        ColorInfo colors;
        fig->GetFigInt()->GetColorInfo(&colors);
        w.layer = conv.GetLayerNo(fig, line);
        // The colour needs both the colour number and the pen of the record, while the width below
        // uses the pen alone.
        w.colour = conv.FindColorCode(colors, line->GetColorNo(), line->GetPen());
        w.lineType = conv.FindLineTypeCode(fig, line->GetLineStyle());
        // The low four bits of the pen select the width: a pen value of 0x23 asks for the code of
        // 3.
        w.width = conv.GetPenWidthCode(line->GetPen() & 15);
    }
    // Zero marks that no font was found. ApplyNodeWords looks for exactly this to put font 1 in
    // its place, so the struct's default of 1 must not survive here.
    w.font = 0;
    if (text != nullptr && text->GetEtype() == kEtypeChar) {
        w.font = FontCodeOf(conv, fig, *text);
    }
    return w;
}

// The kind of the feature must be set before this call. WithBody selects the body by it, and with
// a kind it does not know the words would be dropped without any sign.
void ApplyWords(QoSxfFeatureRecord& f, const Words& w) {
    WithBody(f, [&](auto& b) { SetWords(b, w.layer, w.colour, w.lineType, w.width, w.font); });
}

// The words of a feature written back from a dimension node's records: without a text or
// its font code, font 1.
void ApplyNodeWords(CQoSfcConv& conv, CQoFig* fig, QoSxfFeatureRecord& f, const CQoDtbRecord* line,
                    const CQoDtbRecord* text) {
    Words words = AttributeWords(conv, fig, line, text);
    if (words.font <= 0) words.font = 1;
    ApplyWords(f, words);
}

// The text step: the dimension's text into the record, the record added, then the further
// lines of the text as TEXT features. The add result of the dimension record.
int AddWithText(CQoSfcConv& conv, CQoFig* fig, REGISTERFEATUREPARAM* param, QoSxfFeatureRecord& f,
                const CQoDtbRecord* textRecord, bool visible, const char* dimString) {
    // The kind decides which body holds the text block, so the callers fill the kind and the body
    // first and come here last. A result of 0 means that the dimension itself was not added.
    QoSxfDimText* block = TextOf(f);
    if (block == nullptr) return 0;
    auto add = [&](QoSxfFeatureRecord& r) { return qoSXFAddFeature(param->hAssembly, &r); };
    // A missing, hidden or non-character text does not stop the dimension: it goes out with the
    // text flag at 0. Callers can therefore pass a null record with visible set to true when there
    // is no text part.
    if (textRecord == nullptr || textRecord->GetEtype() != kEtypeChar || !visible) {
        block->flag = 0;
        return add(f);
    }
    // The text is prepared and split on a scratch record, so the record of the dimension keeps its
    // own string and layout.
    CQoDtbRecord scratch;
    conv.PrepareTextRecord(textRecord, &scratch);
    CQoConverter::RecordArray lines;
    // The expansion fills the array with heap records, one for each line of text, and they belong
    // to this function from here on.
    CQoConverter::ExpandString(scratch, lines, fig->GetFontStyleCtrl(), 1);
    // This guard deletes the expanded records on every way out, including the early return for an
    // empty result. It is declared after the array it refers to, so it is destroyed first and
    // still finds the array intact.
    struct Release {
        CQoConverter::RecordArray& lines;
        ~Release() {
            for (int i = 0; i < lines.GetSize(); ++i) delete lines.GetAt(i);
        }
    } release{lines};
    // A text that expands to no line at all is handled like a missing text.
    if (lines.GetSize() == 0) {
        block->flag = 0;
        return add(f);
    }
    int chosen = 0;
    if (dimString != nullptr && *dimString != '\0' && lines.GetSize() >= 2) {
        for (int i = 0; i < lines.GetSize(); ++i) {
            CString s;
            lines.GetAt(i)->GetDtCharString(s);
            // A match must start on a character: bytes that begin on the trail byte
            // of a double-byte character are not the dimension string.
            if (platform::text::FindOnCharacter(static_cast<const char*>(s), dimString) != std::string_view::npos) {
                chosen = i;
                break;
            }
        }
    }
    // Builds the text feature of one expanded line into t, which is cleared first, so nothing
    // carries over from an earlier line. False means that the conversion or the measuring failed.
    auto textFeature = [&](int i, QoSxfFeatureRecord* t) {
        CQoDtbRecord* line = lines.GetAt(i);
        CString s;
        line->GetDtCharString(s);
        *t = QoSxfFeatureRecord{};
        if (qoSxfRecordToCurve(line, s, t) == 0) return false;
        DPoint size{};
        // The extent is measured from the converted text, so this has to follow the conversion.
        // The result replaces whatever width and height the conversion left.
        if (CQoSfcConv::MeasureTextExtent(fig->GetDtbCtrl(), line->RefDtbRecChar(), t->text.text, &size, 0) == 0) return false;
        t->text.width = size.x;
        t->text.height = size.y;
        return true;
    };
    QoSxfFeatureRecord t{};
    textFeature(chosen, &t);
    // The text attributes come from the original record, not from the expanded line. The call has
    // to stand before the block below is filled, as that copies the values out of t.
    CQoSfcConv::ApplySfcTextAttr(const_cast<CQoDtbRecord*>(textRecord), &t);
    block->flag = 1;
    block->x = t.text.x;
    block->y = t.text.y;
    // A fixed count of bytes is copied, so both text arrays must hold at least kQoSxfTextSize
    // bytes, whatever the length of the string.
    std::memcpy(block->text, t.text.text, kQoSxfTextSize);
    block->height = t.text.height;
    block->width = t.text.width;
    block->spacing = t.text.spacing;
    block->angle = t.text.angle;
    block->slant = t.text.slant;
    block->column = t.text.column;
    block->row = t.text.row;
    block->direction = t.text.direction;
    // The dimension goes in before the further lines, and its result is what the caller receives.
    // A further line that fails below ends the loop but does not change that result.
    const int result = add(f);
    // Layer, colour and font are read back from the body after the minimum was applied, so the
    // separate text lines carry the same numbers as the dimension they belong to.
    int words[3] = {1, 1, 1};
    WithBody(f, [&](auto& b) {
        words[0] = b.layer;
        words[1] = b.color;
        words[2] = b.font;
    });
    for (int i = 0; i < lines.GetSize(); ++i) {
        // The chosen line is already in the dimension's own block; writing it here again would
        // show it twice.
        if (i == chosen) continue;
        QoSxfFeatureRecord more{};
        if (!textFeature(i, &more)) break;
        more.text.layer = words[0];
        more.text.color = words[1];
        more.text.font = words[2];
        if (add(more) == 0) break;
    }
    return result;
}

// The parts of a kernel dimension by role.
struct Parts {
    // These pointers are borrowed from the dimension and are not freed by the writers. Null means
    // that no valid part with the role was found. In the two-sided arrays index 0 is the first
    // side and index 1 the side with the bit SideOf tests.
    CQoDimEntity* line = nullptr;
    CQoDimEntity* ext[2] = {nullptr, nullptr};
    CQoDimEntity* half[2] = {nullptr, nullptr};
    CQoDimEntity* text = nullptr;
    CQoDimEntity* second = nullptr;  // 0x10
    CQoDimEntity* bend = nullptr;    // 0x20
    CQoDimEntity* leaderPoly = nullptr;  // 0x40
    CQoDimEntity* circle = nullptr;  // 0x100
    CQoDimEntity* extra = nullptr;   // 0x4 of a leader
    bool leader = false;
};

// For example the bits 0x4200004 name an extension line of the second side: 0x4 and 0x4000000
// select the role, 0x200000 gives the index 1.
int SideOf(unsigned long bits) {
    return (bits & 0x200000) != 0 ? 1 : 0;
}

const CQoDtbRecord* RecordOf(const CQoDimEntity* part) {
    return part != nullptr ? part->GetDtbRecord() : nullptr;
}

// The returned pointer refers to the buffer of keep, so the caller's string must outlive the
// AddWithText call that uses it.
const char* DimStringOf(CQoDimEntity* text, CString* keep) {
    auto* t = dynamic_cast<CQoDimText*>(text);
    if (t == nullptr) return nullptr;
    *keep = t->GetDimString(1);
    const CString shown = t->GetDimString(0);
    // When both strings agree, null is returned and no line search takes place, so AddWithText
    // puts the first line into the dimension. The same holds for a part that is no dimension text.
    if (std::strcmp(*keep, shown) == 0) return nullptr;
    return *keep;
}

// An extension line part as the SXF block: present while shown and not of zero length;
// the measured point is the base point, or of a base line's two points the nearer, and
// never the line's end. False when absent (all fields 0).
bool FillExtension(CQoDimEntity* e, QoSxfExtensionLine* x) {
    *x = QoSxfExtensionLine{};
    const DtLine l = LineOf(e);
    // The output was cleared above, so an absent, hidden or zero-length line leaves the flag at 0
    // and all coordinates at 0.
    if (e == nullptr || ZERO(Length(l)) || e->IsVisible() == 0) return false;
    x->flag = 1;
    DPoint ref = l.Start;
    if (auto* el = dynamic_cast<CQoDimExtLine*>(e); el != nullptr) {
        DimExtLineAttr a{};
        if (el->GetExtLineAttr(&a) != 0) {
            // With base kind 1 the base is a line, and of its two points the one nearer to the
            // extension line is taken. On a tie the first wins, because the comparison is strict.
            // Other kinds keep a single point, held in the start of the same field.
            if (a.BaseKind == 1) {
                const CDtLine along(l);
                const DPoint c1 = a.Base.Line.Start, c2 = a.Base.Line.End;
                ref = along.GetDistance(&c2, nullptr) < along.GetDistance(&c1, nullptr) ? c2 : c1;
            } else {
                ref = a.Base.Line.Start;
            }
        }
    }
    // A measured point lying on the far end would make the extension line start from its own end.
    // For a line from (0,0) to (0,10) with the base at (0,10), the reference becomes (0,0).
    if (ZERO(ref.x - l.End.x) && ZERO(ref.y - l.End.y)) ref = l.Start;
    x->referenceX = ref.x, x->referenceY = ref.y;
    x->startX = l.Start.x, x->startY = l.Start.y, x->endX = l.End.x, x->endY = l.End.y;
    return true;
}

int WriteBentAsLabel(CQoSfcConv& conv, CQoFig* fig, REGISTERFEATUREPARAM* param, CQoDimEntity* second,
                     CQoDimEntity* bend, CQoDimEntity* leader, CQoDimEntity* fallbackTip, const Words& words,
                     CQoDimEntity* text);

// The parts the writers consider (valid for 3) with their class bits, in order.
std::vector<std::pair<CQoDimEntity*, unsigned long>> ValidParts(CQoDimension* dim) {
    // The list keeps the dimension's order. The writers assign roles in that order, so of two
    // parts with the same role the later one is used.
    std::vector<std::pair<CQoDimEntity*, unsigned long>> parts;
    for (POSITION pos = dim->GetEntHeadPosition(); pos != nullptr;)
        if (CQoDimEntity* part = dim->GetEntNext(pos); part != nullptr && part->IsValid(3) != 0)
            parts.emplace_back(part, part->GetDimAttr());
    return parts;
}

}  // namespace

// ---- kernel writers -------------------------------------------------------------------------

int CQoSfcConv::WriteDimLinear(CQoDimension* dim, REGISTERFEATUREPARAM* param) {
    // Two failures have to be kept apart: kDimFallback tells the dispatcher to let the composite
    // walk write this dimension, while a plain 0 is not treated that way there.
    if (dim == nullptr || param == nullptr) return 0;
    CQoFig* fig = dim->GetFig();
    Parts p;
    for (const auto& [part, bits] : ValidParts(dim)) {
        if ((bits & 0x1) != 0) {
            p.line = part;
        } else if ((bits & 0x4) != 0 && (bits & 0x4000000) != 0) {
            p.ext[SideOf(bits)] = part;
        } else if ((bits & 0x10) != 0) {
            // One leader part settles that the dimension falls back, so the remaining parts need
            // not be sorted.
            p.leader = true;
            break;
        } else if ((bits & 0x2) != 0) {
            p.text = part;
        } else if ((bits & 0x8) != 0) {
            p.half[SideOf(bits)] = part;
        }
    }
    // What SXF cannot hold as a linear dimension goes out as a composite figure.
    if (p.leader || dim->FindLeader() != nullptr || p.line == nullptr || p.ext[0] == nullptr ||
        p.ext[1] == nullptr || p.text == nullptr)
        return kDimFallback;
    QoSxfFeatureRecord f{};
    f.kind = kQoSxfDimLinear;
    ApplyWords(f, AttributeWords(*this, fig, RecordOf(p.line), RecordOf(p.text)));
    QoSxfDimLinearBody& b = f.dimLinear;
    const DtLine line = LineOf(p.line);
    // These two points begin as the ends of the dimension line and may be moved out by half lines
    // below. The arrow points are stored from the unmoved ends.
    DPoint start = line.Start, end = line.End;
    QoSxfArrow* arrows[2] = {&b.arrow1, &b.arrow2};
    int shape[2] = {0, 0};
    double scale[2] = {1.0, 1.0};
    // The arrows stay on the dimension line itself. With a line from (0,0) to (10,0) and a half
    // line on side 1 running on to (15,0), the written end is (15,0) while arrow 2 remains at
    // (10,0).
    b.arrow1.x = start.x, b.arrow1.y = start.y;
    b.arrow2.x = end.x, b.arrow2.y = end.y;
    CQoDimTipArrow* tip = TipOf(p.line);
    // A direction of 0 is left in place when the line has no tip at this end. The half-line step
    // below relies on that to see whether the dimension line already set the arrow.
    if (p.line->GetTips() != 0) {
        shape[0] = p.line->GetTips();
        b.arrow1.direction = TipDirection(p.line, 0) == 2 ? 2 : 1;
        if (tip != nullptr) scale[0] = tip->GetScaleTips();
    }
    if (p.line->GetTipe() != 0) {
        shape[1] = p.line->GetTipe();
        b.arrow2.direction = TipDirection(p.line, 1) == 2 ? 2 : 1;
        if (tip != nullptr) scale[1] = tip->GetScaleTipe();
    }
    // A half line extends its side to its own end point. If it also has a tip, that tip decides
    // shape and scale, even over a tip of the dimension line.
    for (int k = 0; k < 2; ++k) {
        CQoDimEntity* h = p.half[k];
        if (h == nullptr) continue;
        (k == 0 ? start : end) = LineOf(h).End;
        if (h->GetTips() == 0) continue;
        // Direction is taken from the half line just when the dimension line gave none. The codes
        // are then turned round: a half-line tip of direction 2 becomes 1, and otherwise the arrow
        // gets 2.
        const bool was0 = arrows[k]->direction == 0;
        if (was0) arrows[k]->direction = 2;
        shape[k] = h->GetTips();
        if (CQoDimTipArrow* ht = TipOf(h); ht != nullptr) {
            if (was0 && TipDirection(h, 0) == 2) arrows[k]->direction = 1;
            scale[k] = ht->GetScaleTips();
        }
    }
    b.startX = start.x, b.startY = start.y, b.endX = end.x, b.endY = end.y;
    // The SXF values the reader left on an unedited dimension: an arrow that still agrees
    // gets its stored code and point back (an arrow without direction keeps them too).
    SxfDimLinearParam stored;
    // Stored values are looked up in the parent and count just when that parent holds this one
    // dimension. In a series the members find no stored values and go out as computed.
    bool marked = false;
    if (CQoDimension* parent = dim->GetParent(); parent != nullptr && parent->GetDimensionCount() == 1 &&
                                                 parent->GetDtbRecord() != nullptr &&
                                                 parent->GetDtbRecord()->IsSubExAttrEmpty() == 0)
        marked = SxfDimSub<CQoSxfDimLinearSubProc>().GetSubExAttr(parent->GetDtbRecord(), &stored) == 1;
    const SxfDimArrow* storedArrows[2] = {&stored.arrow1, &stored.arrow2};
    for (int k = 0; k < 2; ++k) {
        QoSxfArrow& a = *arrows[k];
        // Shape 0 means that there is no tip and gives mark code 0. The size is the figure's tip
        // factor times the scale of the tip that was finally chosen, so this runs after the half
        // lines.
        a.markCode = shape[k] != 0 ? GetSxfArrowCode(fig, static_cast<unsigned>(shape[k])) : 0;
        a.size = GetTipSize(fig, a.markCode) * scale[k];
        const SxfDimArrow& s = *storedArrows[k];
        // A changed direction means that the arrow was edited, and the computed values stand.
        if (!marked || static_cast<std::uint32_t>(a.direction) != s.direction) continue;
        // An arrow without direction has nothing on the kernel side to compare with, so mark,
        // point and size are all taken from the stored block.
        if (a.direction == 0) {
            a.markCode = static_cast<std::int32_t>(s.mark);
            a.x = s.position.x, a.y = s.position.y;
            a.size = s.size;
        } else if (ZERO(a.x - s.position.x) && ZERO(a.y - s.position.y) &&
                   static_cast<std::uint32_t>(a.markCode) == s.mark) {
            // The point differs from the stored one by no more than the tolerance. Putting the
            // stored numbers back keeps rounding from creeping into the coordinates with each load
            // and save.
            a.x = s.position.x, a.y = s.position.y;
        }
    }
    FillExtension(p.ext[0], &b.extension1);
    FillExtension(p.ext[1], &b.extension2);
    CString dimString;
    // dimString backs the returned pointer, so it must stay in scope until AddWithText has
    // returned.
    const char* wanted = DimStringOf(p.text, &dimString);
    return AddWithText(*this, fig, param, f, RecordOf(p.text), p.text->IsVisible() != 0, wanted);
}

namespace {

// An angle brought into [0, 360); a remainder below `zero` in size is 0.
double ReduceAngle(double a, double zero) {
    // The quotient is truncated toward zero, so negative input is taken one turn further: -30
    // gives n = -1 and 330. For -360 n becomes -2 and the remainder 360, which the check below
    // brings back to 0. An angle of 725 gives n = 2 and 5.
    double n = std::trunc(a / 360.0);
    if (a < 0) n -= 1;
    double r = a - 360.0 * n;
    if (r >= 360.0) r -= 360.0;
    return std::fabs(r) < zero ? 0.0 : r;
}

}  // namespace

int CQoSfcConv::WriteDimArc(CQoDimension* dim, REGISTERFEATUREPARAM* param, int curve) {
    // The curve argument is 1 for arc lengths and 0 for angles. Apart from the kind it selects the
    // type of the stored block, the snapping of angles near zero and the threshold for a zero
    // angle.
    if (dim == nullptr || param == nullptr) return 0;
    CQoFig* fig = dim->GetFig();
    Parts p;
    for (const auto& [part, bits] : ValidParts(dim)) {
        if ((bits & 0x1) != 0) p.line = part;
        else if ((bits & 0x4) != 0 && (bits & 0x4000000) != 0) p.ext[SideOf(bits)] = part;
        else if ((bits & 0x2) != 0) p.text = part;
        else if ((bits & 0x8) != 0) p.half[SideOf(bits)] = part;
    }
    // Dimension arc, both extension lines and text are all required. Unlike the linear writer, a
    // leader part is not looked for here.
    if (p.line == nullptr || p.ext[0] == nullptr || p.ext[1] == nullptr || p.text == nullptr) return kDimFallback;
    SxfDimAngularParam stored;
    bool marked = false;
    // As in the linear writer, the parent's block is used just when the parent holds a single
    // dimension.
    if (CQoDimension* parent = dim->GetParent(); parent != nullptr && parent->GetDimensionCount() == 1 &&
                                                 parent->GetDtbRecord() != nullptr &&
                                                 parent->GetDtbRecord()->IsSubExAttrEmpty() == 0)
        marked = (curve != 0 ? SxfDimSub<CQoSxfDimCurveSubProc>().GetSubExAttr(parent->GetDtbRecord(), &stored)
                             : SxfDimSub<CQoSxfDimAngularSubProc>().GetSubExAttr(parent->GetDtbRecord(), &stored)) == 1;
    QoSxfFeatureRecord f{};
    f.kind = curve != 0 ? kQoSxfDimCurve : kQoSxfDimAngular;
    ApplyWords(f, AttributeWords(*this, fig, RecordOf(p.line), RecordOf(p.text)));
    QoSxfDimAngularBody& b = f.dimAngular;
    DtArc raw{};
    p.line->GetArc(&raw);
    const CDtArc arc(raw);
    b.centerX = arc.Center.x, b.centerY = arc.Center.y, b.radius = arc.R;
    double as = 0, ae = 0;
    // From here on the angles run counter-clockwise. Everything else that has a first and a second
    // side must follow that order, which the swap for clockwise arcs further down takes care of.
    arc.GetAngleCCW(&as, &ae);
    // For an angular dimension on a counter-clockwise arc, a returned 0 gives way to the arc's own
    // value if that lies within 0.00001 of 0 or 360. An own angle of 359.999995 is kept instead of
    // jumping to 0.
    if (curve == 0 && arc.IsCCW() != 0) {
        auto snap = [](double got, double own) {
            return got == 0.0 && (std::fabs(own) < 1e-5 || std::fabs(360 - std::fabs(own)) < 1e-5) ? own : got;
        };
        as = snap(as, arc.As);
        ae = snap(ae, arc.Ae);
    }
    DPoint tips[2]{};
    arc.GetTipPoint(&tips[0], &tips[1]);
    if (marked) {
        ErrorDistGuard tolerance;
        // The tolerance is set to the smaller of the saved one and 0.0001 before tip points are
        // compared with stored ones: a saved 0.01 becomes 0.0001, a saved 0.00001 stays.
        qoCalErrDistSet(std::min(tolerance.Saved(), 0.0001));
        const DPoint storedAt[2] = {stored.arrow1.position, stored.arrow2.position};
        for (int k = 0; k < 2; ++k)
            if (ZERO(tips[k].x - storedAt[k].x) && ZERO(tips[k].y - storedAt[k].y)) tips[k] = storedAt[k];
    }
    // On a clockwise arc the arc's own start is the end of the counter-clockwise sweep. Tip
    // points, half arcs and extension lines change sides together, so that index 0 belongs to the
    // start angle from here on.
    const bool cw = arc.IsCW() != 0;
    if (cw) {
        std::swap(tips[0], tips[1]);
        std::swap(p.half[0], p.half[1]);
        std::swap(p.ext[0], p.ext[1]);
    }
    QoSxfArrow* arrows[2] = {&b.arrow1, &b.arrow2};
    int shape[2] = {0, 0};
    double scale[2] = {1.0, 1.0};
    for (int k = 0; k < 2; ++k) arrows[k]->x = tips[k].x, arrows[k]->y = tips[k].y;
    CQoDimTipArrow* tip = TipOf(p.line);
    // These tips are in the arc's own order and were not swapped. The loop therefore maps them: on
    // a clockwise arc the start tip, end 0, goes to arrow 1.
    const int lineTip[2] = {p.line->GetTips(), p.line->GetTipe()};
    for (int end = 0; end < 2; ++end) {
        if (lineTip[end] == 0) continue;
        const int k = cw ? 1 - end : end;
        shape[k] = lineTip[end];
        arrows[k]->direction = TipDirection(p.line, end) == 2 ? 2 : 1;
        if (tip != nullptr) scale[k] = end == 0 ? tip->GetScaleTips() : tip->GetScaleTipe();
    }
    for (int k = 0; k < 2; ++k) {
        CQoDimEntity* h = p.half[k];
        if (h == nullptr) continue;
        DtArc hr{};
        h->GetArc(&hr);
        const CDtArc half(hr);
        const bool hcw = half.IsCW() != 0;
        // The outer end of the half arc sets the angle; the tip at its inner end the arrow.
        if (k == 0) as = hcw ? half.Ae : half.As;
        else ae = hcw ? half.As : half.Ae;
        // This selects the inner end, opposite to the one that set the angle. For side 0 and a
        // counter-clockwise half arc from 350 to 10, the start angle becomes 350 and the tip is
        // read at the other end, with GetTipe.
        const int end = (k == 0) == hcw ? 0 : 1;
        const int t = end == 0 ? h->GetTips() : h->GetTipe();
        if (t == 0) continue;
        shape[k] = t;
        // The direction code of a half arc is the reverse of the one on the dimension arc: a tip
        // direction of 2 gives 1 here and 2 there.
        arrows[k]->direction = TipDirection(h, end) == 2 ? 1 : 2;
        if (CQoDimTipArrow* ht = TipOf(h); ht != nullptr) scale[k] = end == 0 ? ht->GetScaleTips() : ht->GetScaleTipe();
    }
    // Codes and sizes are worked out after the half arcs, because a tip on a half arc replaces
    // shape and scale of the dimension arc's tip.
    for (int k = 0; k < 2; ++k) {
        arrows[k]->markCode = shape[k] != 0 ? GetSxfArrowCode(fig, static_cast<unsigned>(shape[k])) : 0;
        arrows[k]->size = GetTipSize(fig, arrows[k]->markCode) * scale[k];
    }
    QoSxfExtensionLine* exts[2] = {&b.extension1, &b.extension2};
    const SxfDimExtLine* storedExt[2] = {&stored.ext1, &stored.ext2};
    for (int k = 0; k < 2; ++k) {
        QoSxfExtensionLine& x = *exts[k];
        // FillExtension still decides whether the line is present at all; stored coordinates do
        // not bring back one that is hidden or has no length.
        if (!FillExtension(p.ext[k], &x) || !marked) continue;
        // All six coordinates as the file gave them.
        const SxfDimExtLine& se = *storedExt[k];
        x.referenceX = se.reference.x, x.referenceY = se.reference.y;
        x.startX = se.start.x, x.startY = se.start.y, x.endX = se.end.x, x.endY = se.end.y;
    }
    // An arc length treats a remainder below 0.000001 degrees as zero, an angular dimension needs
    // one below 0.00000000001.
    const double zero = curve != 0 ? 1e-6 : 1e-11;
    b.startAngle = ReduceAngle(as, zero);
    b.endAngle = ReduceAngle(ae, zero);
    if (marked) {
        // An angle equal to the stored one within the tolerance goes out with the stored digits.
        // The comparison follows the reduction to [0, 360), so the value tested is the one that
        // would be written.
        if (ZERO(b.startAngle - stored.startAngle)) b.startAngle = stored.startAngle;
        if (ZERO(b.endAngle - stored.endAngle)) b.endAngle = stored.endAngle;
    }
    // Before version 3.1 an arc length goes out as an angular dimension.
    if (curve != 0 && m_nOutputVer < 2) {
        // The kind can change this late because both kinds use the same body, which is already
        // filled. The words and the text block stay valid.
        f.kind = kQoSxfDimAngular;
        auto* len = dynamic_cast<CQoDimArcLen*>(dim);
        // Equal angles would read as an empty sweep in an angular dimension, so a full circle is
        // written just short of closing: a start of 90 gives an end of 89.999999999, a start of 0
        // gives 359.999999999.
        if ((len != nullptr && len->GetType() == 3) || b.startAngle == b.endAngle)
            b.endAngle = b.startAngle > 1e-9 ? b.startAngle - 1e-9 : b.startAngle + 359.999999999;
    }
    CString dimString;
    const char* wanted = DimStringOf(p.text, &dimString);
    return AddWithText(*this, fig, param, f, RecordOf(p.text), p.text->IsVisible() != 0, wanted);
}

int CQoSfcConv::WriteDimAngular(CQoDimension* dim, REGISTERFEATUREPARAM* param) {
    return WriteDimArc(dim, param, 0);
}

int CQoSfcConv::WriteDimCurve(CQoDimension* dim, REGISTERFEATUREPARAM* param) {
    return WriteDimArc(dim, param, 1);
}

int CQoSfcConv::WriteDimRadius(CQoDimension* dim, REGISTERFEATUREPARAM* param) {
    // Unlike the linear and arc writers, this one reports failure as 0, and the dispatcher turns
    // that 0 into the composite fallback.
    if (dim == nullptr || param == nullptr) return 0;
    CQoFig* fig = dim->GetFig();
    Parts p;
    for (const auto& [part, bits] : ValidParts(dim)) {
        if ((bits & 0x1) != 0) p.line = part;
        else if ((bits & 0x10) != 0) p.second = part;
        else if ((bits & 0x20) != 0) p.bend = part;
        else if ((bits & 0x40) != 0) p.leaderPoly = part;
        else if ((bits & 0x2) != 0) p.text = part;
    }
    if (p.line == nullptr) return 0;
    SxfDimRadiusParam stored;
    // The stored values come from the dimension's own record here, not from a parent as in the
    // linear and arc writers.
    const bool marked = dim->GetDtbRecord() != nullptr &&
                        SxfDimSub<CQoSxfDimRadiusSubProc>().GetSubExAttr(dim->GetDtbRecord(), &stored) == 1;
    QoSxfFeatureRecord f{};
    // The words are computed ahead of the branch, since both the label and the radius feature need
    // them.
    const Words words = AttributeWords(*this, fig, RecordOf(p.line), RecordOf(p.text));
    CString dimString;
    const char* wanted = DimStringOf(p.text, &dimString);
    // A radius feature has a single straight line, so a bend or a leader polyline sends the
    // dimension out as a label.
    if (p.bend != nullptr || p.leaderPoly != nullptr) return WriteBentAsLabel(*this, fig, param, p.second, p.bend, p.leaderPoly, nullptr, words, p.text);
    f.kind = kQoSxfDimRadius;
    ApplyWords(f, words);
    QoSxfDimRadiusBody& b = f.dimRadius;
    int shape = 0;
    double scale = 1.0;
    DtLine line = LineOf(p.line);
    bool direction = false;
    // With the dimension line hidden, the second part supplies everything. Its line is turned
    // round, so that the arrow at the part's start lies on the end of the written line.
    if (p.line->IsVisible() == 0) {
        if (p.second == nullptr) return 0;
        const DtLine s = LineOf(p.second);
        line = DtLine{s.End, s.Start};
        b.arrow.direction = 2;
        shape = p.second->GetTips();
        b.arrow.x = s.Start.x, b.arrow.y = s.Start.y;
        if (CQoDimTipArrow* t = TipOf(p.second); t != nullptr && shape != 0) {
            b.arrow.direction = 1 + (TipDirection(p.second, 0) == 2 ? 1 : 0);
            scale = t->GetScaleTips();
        }
    } else if (p.second == nullptr) {
        if (p.line->GetTipe() != 0) {
            b.arrow.direction = TipDirection(p.line, 1) == 2 ? 2 : 1;
            shape = p.line->GetTipe();
            if (CQoDimTipArrow* t = TipOf(p.line); t != nullptr) scale = t->GetScaleTipe();
            direction = true;
        }
        if (direction) b.arrow.x = line.End.x, b.arrow.y = line.End.y;
    } else {
        // Both lines are joined into one and the arrow sits at the start of the second. A tip on
        // the second part is preferred; the end tip of the dimension line is used when the second
        // has none.
        CDtLine joined(line);
        const DtLine s = LineOf(p.second);
        joined.Bind(&s, 0);
        if (p.second->GetTips() != 0) {
            b.arrow.direction = 2;
            shape = p.second->GetTips();
            if (CQoDimTipArrow* t = TipOf(p.second); t != nullptr) {
                // The code is reversed against the hidden-line case above: a tip direction of 2
                // gives 1 here, others give 2. The tip of the dimension line a few lines below
                // keeps the direct mapping.
                b.arrow.direction = 1 + (TipDirection(p.second, 0) != 2 ? 1 : 0);
                scale = t->GetScaleTips();
            }
            direction = true;
        } else if (p.line->GetTipe() != 0) {
            b.arrow.direction = 2;
            shape = p.line->GetTipe();
            if (CQoDimTipArrow* t = TipOf(p.line); t != nullptr) {
                b.arrow.direction = 1 + (TipDirection(p.line, 1) == 2 ? 1 : 0);
                scale = t->GetScaleTipe();
            }
            direction = true;
        }
        if (direction) b.arrow.x = s.Start.x, b.arrow.y = s.Start.y;
        line = joined;
    }
    b.startX = line.Start.x, b.startY = line.Start.y, b.endX = line.End.x, b.endY = line.End.y;
    // Shape and scale come from whichever branch ran. Shape 0 gives mark code 0, and the size is
    // still computed for it.
    b.arrow.markCode = shape != 0 ? GetSxfArrowCode(fig, static_cast<unsigned>(shape)) : 0;
    b.arrow.size = GetTipSize(fig, b.arrow.markCode) * scale;
    if (marked && stored.arrow.mark == static_cast<std::uint32_t>(b.arrow.markCode)) {
        b.arrow.direction = static_cast<std::int32_t>(stored.arrow.direction);
        b.arrow.x = stored.arrow.position.x, b.arrow.y = stored.arrow.position.y;
    }
    return AddWithText(*this, fig, param, f, RecordOf(p.text), p.text == nullptr || p.text->IsVisible() != 0, wanted);
}

namespace {

// A radius or diameter dimension with a bent leader as a LABEL.
int WriteBentAsLabel(CQoSfcConv& conv, CQoFig* fig, REGISTERFEATUREPARAM* param, CQoDimEntity* second,
                     CQoDimEntity* bend, CQoDimEntity* leader, CQoDimEntity* fallbackTip, const Words& words,
                     CQoDimEntity* text) {
    // The label holds a raw pointer to these vertices, so the vector has to live, and must not
    // grow, until AddWithText has returned.
    std::vector<QoSxfPoint> vertices;
    CQoDimEntity* tipPart = nullptr;
    if (leader != nullptr) {
        CDtPolyLine pl;
        leader->GetPolyLine(&pl);
        for (int i = 0; i < pl.GetCount(); ++i) {
            DPoint v{};
            pl.GetPoint(i, &v);
            vertices.push_back({v.x, v.y});
        }
        // The leader's own start tip is preferred. If it has none, the second part is asked, which
        // may be null and then gives no tip.
        tipPart = leader->GetTips() != 0 ? leader : second;
    } else {
        if (second == nullptr || bend == nullptr) return 0;
        const DtLine s = LineOf(second), e = LineOf(bend);
        // The bend is taken to begin where the second part ends, so its start is not used:
        // (0,0)-(5,5) followed by (5,5)-(9,5) gives the vertices (0,0), (5,5) and (9,5).
        vertices = {{s.Start.x, s.Start.y}, {s.End.x, s.End.y}, {e.End.x, e.End.y}};
        tipPart = second;
    }
    // The diameter writer passes its dimension line as the fallback, the radius writer passes
    // null. It is used when a tip part exists but has no start tip.
    if (tipPart != nullptr && tipPart->GetTips() == 0 && fallbackTip != nullptr) tipPart = fallbackTip;
    QoSxfFeatureRecord f{};
    f.kind = kQoSxfLabel;
    ApplyWords(f, words);
    f.label.count = static_cast<std::int32_t>(vertices.size());
    f.label.vertices = vertices.data();
    const int shape = tipPart != nullptr ? tipPart->GetTips() : 0;
    f.label.arrowCode = shape != 0 ? CQoSfcConv::GetSxfArrowCode(fig, static_cast<unsigned>(shape)) : 0;
    // A label is not written without an arrow code: 9 replaces 0. This comes before the size,
    // because code 9 is measured by the size pair.
    if (f.label.arrowCode == 0) f.label.arrowCode = 9;
    double scale = 1.0;
    if (CQoDimTipArrow* t = TipOf(tipPart); t != nullptr && shape != 0) scale = t->GetScaleTips();
    f.label.arrowSize = CQoSfcConv::GetTipSize(fig, f.label.arrowCode) * scale;
    CString dimString;
    const char* wanted = DimStringOf(text, &dimString);
    return AddWithText(conv, fig, param, f, RecordOf(text), text == nullptr || text->IsVisible() != 0, wanted);
}

}  // namespace

int CQoSfcConv::WriteDimDiameter(CQoDimension* dim, REGISTERFEATUREPARAM* param) {
    if (dim == nullptr || param == nullptr) return 0;
    CQoFig* fig = dim->GetFig();
    Parts p;
    for (const auto& [part, bits] : ValidParts(dim)) {
        if ((bits & 0x1) != 0) p.line = part;
        else if ((bits & 0x10) != 0) p.second = part;
        else if ((bits & 0x20) != 0) p.bend = part;
        else if ((bits & 0x8) != 0) p.half[0] = part;
        else if ((bits & 0x2) != 0) p.text = part;
    }
    if (p.line == nullptr) return 0;
    const Words words = AttributeWords(*this, fig, RecordOf(p.line), RecordOf(p.text));
    // The bent form leaves before the diameter values are read. The dimension line goes along as
    // the fallback for the arrow.
    if (p.bend != nullptr) return WriteBentAsLabel(*this, fig, param, p.second, p.bend, nullptr, p.line, words, p.text);
    SxfDimDiameterParam stored;
    const bool marked = dim->GetDtbRecord() != nullptr &&
                        SxfDimSub<CQoSxfDimDiameterSubProc>().GetSubExAttr(dim->GetDtbRecord(), &stored) == 1;
    QoSxfFeatureRecord f{};
    f.kind = kQoSxfDimDiameter;
    ApplyWords(f, words);
    QoSxfDimDiameterBody& b = f.dimDiameter;
    QoSxfArrow* arrows[2] = {&b.arrow1, &b.arrow2};
    int shape[2] = {0, 0};
    double scale[2] = {1.0, 1.0};
    // Gives arrow k the shape, direction and scale of one end of a part. A later call for the same
    // k replaces the earlier one, so the order of the calls below ranks the parts.
    auto take = [&](int k, CQoDimEntity* part, int end, int direction) {
        shape[k] = end == 0 ? part->GetTips() : part->GetTipe();
        arrows[k]->direction = direction;
        if (CQoDimTipArrow* t = TipOf(part); t != nullptr) scale[k] = end == 0 ? t->GetScaleTips() : t->GetScaleTipe();
    };
    // Joining may leave the line running the other way. The dot product with the original
    // direction detects that: with a base from (0,0) to (10,0) and a joined line from (10,0) to
    // (-5,0) it is -150, and the line is turned to run from (-5,0) to (10,0).
    auto joinHalf = [&](CDtLine* joined, const DtLine& base) {
        if (p.half[0] == nullptr) return;
        const DtLine h = LineOf(p.half[0]);
        joined->Bind(&h, 0);
        const double dot = (joined->End.x - joined->Start.x) * (base.End.x - base.Start.x) +
                           (joined->End.y - joined->Start.y) * (base.End.y - base.Start.y);
        if (dot < 0) joined->Turn();
    };
    // Called last in both branches that use it, so a tip on the half line wins over the tips of
    // the other parts for arrow 1. Its direction code is reversed as well: 2 gives 1, others give
    // 2.
    auto halfTip = [&] {
        if (p.half[0] == nullptr || p.half[0]->GetTips() == 0) return;
        take(0, p.half[0], 0, TipOf(p.half[0]) != nullptr ? 1 + (TipDirection(p.half[0], 0) != 2 ? 1 : 0) : 2);
    };
    CDtLine line(LineOf(p.line));
    if (p.line->IsVisible() == 0) {
        if (p.second == nullptr) return 0;
        // With the dimension line hidden, the second part gives the line and arrow 1. Arrow 2 gets
        // no shape and is cleared further down.
        line = CDtLine(LineOf(p.second));
        if (p.second->GetTips() != 0)
            take(0, p.second, 0, TipOf(p.second) != nullptr ? 1 + (TipDirection(p.second, 0) == 2 ? 1 : 0) : 2);
        else
            arrows[0]->direction = 2;
        b.arrow1.x = line.Start.x, b.arrow1.y = line.Start.y;
    } else if (p.second == nullptr) {
        const CQoDtbRecord* rec = RecordOf(p.line);
        DPoint ts{}, te{};
        // The arrow points are the record's tip points, read from the dimension line alone, so
        // they stay where they are when a half line extends the written line.
        if (rec != nullptr) rec->GetTipPoint(&ts, &te);
        b.arrow1.x = ts.x, b.arrow1.y = ts.y, b.arrow2.x = te.x, b.arrow2.y = te.y;
        const DtLine base = line;
        joinHalf(&line, base);
        if (p.line->GetTips() != 0)
            take(0, p.line, 0, TipOf(p.line) != nullptr ? 1 + (TipDirection(p.line, 0) == 2 ? 1 : 0) : 1);
        if (p.line->GetTipe() != 0)
            take(1, p.line, 1, TipOf(p.line) != nullptr ? 1 + (TipDirection(p.line, 1) == 2 ? 1 : 0) : 1);
        halfTip();
    } else {
        const DtLine s = LineOf(p.second);
        // A copy is kept before the line is bound to the second part, because joinHalf needs the
        // original direction to compare with.
        const DtLine base = line;
        line.Bind(&s, 0);
        b.arrow2.x = s.Start.x, b.arrow2.y = s.Start.y;
        // These directions apply when a tip is taken from the dimension line; the tips of the
        // second part and the half line are read afterwards and bring their own.
        arrows[0]->direction = p.half[0] != nullptr ? 2 : 1;
        arrows[1]->direction = 2;
        joinHalf(&line, base);
        // Arrow 1 is placed after the half line has been joined, so it sits at the outer start of
        // the whole line. The branch without a second part keeps it at the tip point instead.
        b.arrow1.x = line.Start.x, b.arrow1.y = line.Start.y;
        if (p.line->GetTips() != 0) take(0, p.line, 0, arrows[0]->direction);
        if (p.line->GetTipe() != 0) take(1, p.line, 1, arrows[1]->direction);
        if (p.second->GetTips() != 0)
            take(1, p.second, 0, TipOf(p.second) != nullptr ? 1 + (TipDirection(p.second, 0) != 2 ? 1 : 0) : 2);
        halfTip();
    }
    b.startX = line.Start.x, b.startY = line.Start.y, b.endX = line.End.x, b.endY = line.End.y;
    const SxfDimArrow* storedArrows[2] = {&stored.arrow1, &stored.arrow2};
    for (int k = 0; k < 2; ++k) {
        QoSxfArrow& a = *arrows[k];
        a.markCode = shape[k] != 0 ? GetSxfArrowCode(fig, static_cast<unsigned>(shape[k])) : 0;
        // An arrow without a mark loses the direction and point that the branches above gave it in
        // advance. Its size is still 0 from the initialisation.
        if (a.markCode == 0) {
            a.direction = 0;
            a.x = a.y = 0;
        } else {
            a.size = GetTipSize(fig, a.markCode) * scale[k];
        }
        // This has to follow the clearing above: an arrow without a mark whose stored mark is 0
        // too gets its stored direction and point back.
        if (marked && storedArrows[k]->mark == static_cast<std::uint32_t>(a.markCode)) {
            a.direction = static_cast<std::int32_t>(storedArrows[k]->direction);
            a.x = storedArrows[k]->position.x, a.y = storedArrows[k]->position.y;
        }
    }
    CString dimString;
    const char* wanted = DimStringOf(p.text, &dimString);
    return AddWithText(*this, fig, param, f, RecordOf(p.text), p.text == nullptr || p.text->IsVisible() != 0, wanted);
}

namespace {

// The leader's polyline as vertices, repeated vertices dropped.
std::vector<QoSxfPoint> LeaderVertices(const CQoDtbRecord* leader) {
    // A null record, or one whose polyline cannot be read, gives an empty vector. WriteBalloon
    // tests for that before it looks at the last vertex.
    std::vector<QoSxfPoint> v;
    CDtPolyLine pl;
    if (leader != nullptr && leader->GetDtPolyLine(&pl) != 0)
        for (int i = 0; i < pl.GetCount(); ++i) {
            DPoint p{};
            pl.GetPoint(i, &p);
            v.push_back({p.x, p.y});
        }
    return v;
}

void DropRepeats(std::vector<QoSxfPoint>* v) {
    // Points are compared exactly, without tolerance. After an erase the index stays, so longer
    // runs collapse as well: (0,0), (0,0), (0,0), (5,0) becomes (0,0), (5,0).
    for (std::size_t i = 1; i < v->size();) {
        if ((*v)[i].x == (*v)[i - 1].x && (*v)[i].y == (*v)[i - 1].y)
            v->erase(v->begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
}

// The scales a balloon is seen under: its placement's and its layer's together, and the
// sheet scale that a placed part's definition was made at.
struct BalloonScales {
    // Scales of 1 are the neutral case and remain when the leader is not in a placed part and its
    // layer adds nothing.
    DPoint total{1, 1};
    DPoint arrangement{1, 1};
};

BalloonScales ScalesOf(CQoSfcConv& conv, CQoFig* fig, const CQoDtbRecord& leader) {
    BalloonScales s;
    CQoDtbCtrl* ctrl = leader.GetDtbCtrl();
    const CQoDtb* dtb = leader.GetDtb();
    // The topmost father link leads from the leader to the definition it belongs to. Without one,
    // or outside the table named below, just the layer scale counts.
    const std::uint32_t top = leader.GetLinkFatherTop();
    CQoDtbRecord definition;
    if (ctrl != nullptr && dtb != nullptr && dtb->GetName() == "ARRANGE DTB" && top != 0 &&
        ctrl->Read(leader.GetDtbNo(), top, &definition) >= 0) {
        std::vector<std::unique_ptr<CQoDtbRecord>> placed;
        conv.CollectChildRecords(&definition, &placed, 3);
        // The first child found for the definition supplies the zoom; further ones are not looked
        // at.
        if (const _ArrangeExAttr* a = !placed.empty() ? CQoArrangeProc::GetArrangeExAttr(placed.front().get()) : nullptr) {
            s.total.x *= a->Zoom.x;
            s.total.y *= a->Zoom.y;
            // The definition's sheet geometry: the two sheet scales at bytes 32 and 48.
            std::uint8_t data[56] = {};
            if (a->Link != 0 && CQoArrangeCtrl(fig).ReadAttrData(a->Link, 0x10000, data, sizeof data) > 0) {
                double sx = 1, sy = 1;
                // The doubles are copied out bytewise, since a byte buffer need not be aligned for
                // them. The last one ends at byte 56, which is the size of the buffer.
                std::memcpy(&sx, data + 32, sizeof sx);
                std::memcpy(&sy, data + 48, sizeof sy);
                // The decision rests on the first scale and on a clear low bit of Cond; both
                // scales are then taken together.
                if (!ZERO(sx - 1.0) && (a->Cond & 1) == 0) s.arrangement = {sx, sy};
            }
        }
    }
    // The layer scale multiplies what the placement gave: a zoom of 2 on a layer of scale 0.5
    // gives a total of 1. The caller has made sure that there is a layer control.
    const QoLayerScale layer = fig->GetLayerCtrl()->GetScale(static_cast<int>(leader.GetLayNo()));
    s.total.x *= layer.x;
    s.total.y *= layer.y;
    return s;
}

}  // namespace

int CQoSfcConv::WriteDimension(CQoDimension* dim, REGISTERFEATUREPARAM* param) {
    if (dim == nullptr || param == nullptr) return 0;
    CQoFig* fig = dim->GetFig();
    Parts p;
    CQoDimEntity* leader = nullptr;
    for (const auto& [part, bits] : ValidParts(dim)) {
        // A circle part makes this a balloon. The hand-over happens while parts are still being
        // sorted, before any feature has been added.
        if ((bits & 0x100) != 0) return WriteBalloon(dim, param);
        if ((bits & 0x10) != 0) leader = part;
        else if ((bits & 0x2) != 0) p.text = part;
        else if ((bits & 0x4) != 0) p.extra = part;
    }
    if (leader == nullptr) return 0;
    Words words = AttributeWords(*this, fig, RecordOf(leader), RecordOf(p.text));
    if (p.text == nullptr) words.font = 1;
    // The extra part goes out as a curve feature of its own, ahead of the label and with the
    // leader's words. If it cannot be converted, it is left out and the label is still written.
    if (p.extra != nullptr && RecordOf(p.extra) != nullptr) {
        QoSxfFeatureRecord curve{};
        if (qoSxfRecordToCurve(const_cast<CQoDtbRecord*>(RecordOf(p.extra)), nullptr, &curve) != 0) {
            curve.line.layer = SxfAtLeastOne(words.layer);
            curve.line.color = SxfAtLeastOne(words.colour);
            curve.line.lineType = SxfAtLeastOne(words.lineType);
            curve.line.lineWidth = SxfAtLeastOne(words.width);
            qoSXFAddFeature(param->hAssembly, &curve);
            // The conversion allocates the points of a polyline and leaves them to its caller, so
            // they are released here, once the feature has been added.
            if (curve.kind == kQoSxfPolyline) delete[] curve.polyline.points;
        }
    }
    QoSxfFeatureRecord f{};
    f.kind = kQoSxfLabel;
    ApplyWords(f, words);
    std::vector<QoSxfPoint> vertices = LeaderVertices(RecordOf(leader));
    DropRepeats(&vertices);
    // Count and pointer are taken after the repeats are gone, and the vector must stay unchanged
    // until the label has been added.
    f.label.count = static_cast<std::int32_t>(vertices.size());
    f.label.vertices = vertices.data();
    const int shape = RecordOf(leader)->GetTips();
    f.label.arrowCode = shape != 0 ? GetSxfArrowCode(fig, static_cast<unsigned>(shape)) : 0;
    if (f.label.arrowCode == 0) f.label.arrowCode = 9;
    const CQoDimTipArrow* t = TipOf(leader);
    f.label.arrowSize = GetTipSize(fig, f.label.arrowCode) * (t != nullptr ? t->GetScaleTips() : 1.0);
    // Visibility of the text is not asked for here: a valid text part is written as shown.
    return AddWithText(*this, fig, param, f, RecordOf(p.text), true, nullptr);
}

int CQoSfcConv::WriteBalloon(CQoDimension* dim, REGISTERFEATUREPARAM* param) {
    if (dim == nullptr || param == nullptr) return 0;
    CQoFig* fig = dim->GetFig();
    // The circle has two sources. A CQoDimBalloon has it implied at the end of its leader, sized
    // like a tip; other leaders have a separate circle part.
    const bool isBalloon = dynamic_cast<CQoDimBalloon*>(dim) != nullptr;
    CQoDimEntity* leader = nullptr;
    CQoDimEntity* text = nullptr;
    CQoDimEntity* circle = nullptr;
    for (const auto& [part, bits] : ValidParts(dim)) {
        if ((bits & 0x10) != 0) leader = part;
        else if ((bits & 0x2) != 0) text = part;
        else if ((bits & 0x100) != 0) circle = part;
    }
    if (leader == nullptr) return 0;
    if (!isBalloon && circle == nullptr) return WriteDimension(dim, param);
    const CQoDtbRecord* leaderRec = RecordOf(leader);
    BalloonScales scales;
    // Layer number 0xFFFF is left out of the lookup, and the scales then stay at 1.
    if (isBalloon && leaderRec != nullptr && leaderRec->GetLayNo() != 0xFFFF && fig != nullptr &&
        fig->GetLayerCtrl() != nullptr) {
        scales = ScalesOf(*this, fig, *leaderRec);
        // Scaled differently in the two axes the circle cannot stay one: the dimension goes
        // out as the plain elements of a composite figure instead. The save works on a copy
        // of the figure, so nothing of the user's figure is rescaled on the way.
        if (fig->GetLayerCtrl()->GetLayer(static_cast<int>(leaderRec->GetLayNo())) != nullptr &&
            !EQSCALE(scales.total.x, scales.total.y))
            return 0;
    }
    const Words words = AttributeWords(*this, fig, leaderRec, RecordOf(text));
    SxfDimBalloonParam stored;
    const bool marked = dim->GetDtbRecord() != nullptr &&
                        SxfDimSub<CQoSxfDimBalloonSubProc>().GetSubExAttr(dim->GetDtbRecord(), &stored) == 1;
    QoSxfFeatureRecord f{};
    f.kind = kQoSxfBalloon;
    ApplyWords(f, words);
    std::vector<QoSxfPoint> vertices = LeaderVertices(leaderRec);
    const int shape = leaderRec != nullptr ? leaderRec->GetTips() : 0;
    f.balloon.arrowCode = shape != 0 ? GetSxfArrowCode(fig, static_cast<unsigned>(shape)) : 0;
    if (f.balloon.arrowCode == 0) f.balloon.arrowCode = 9;
    CQoDimTipArrow* t = TipOf(leader);
    f.balloon.arrowSize = GetTipSize(fig, f.balloon.arrowCode) * (t != nullptr ? t->GetScaleTips() : 1.0);
    DPoint centre{};
    double radius = 0.0;
    if (isBalloon && !vertices.empty()) {
        // The centre is the leader's last vertex, so it must be read before that vertex is pulled
        // back to the rim.
        centre = {vertices.back().x, vertices.back().y};
        const CQoTipInfoCtrl* tips = fig != nullptr ? fig->GetTipInfoCtrl() : nullptr;
        // The radius is the tip size times the scale of the end tip, brought back from the scale
        // the balloon is seen under: 1.25 * 4 / 2 gives 2.5.
        radius = (tips != nullptr ? tips->GetTipSize() : 1.25) * (t != nullptr ? t->GetScaleTipe() : 1.0) /
                 scales.total.x;
        DimTipArrowAttr a{};
        // Bit 2 of the flags marks a size set on the tip itself. It replaces the computed radius
        // and is divided by the sheet scale instead of the total scale.
        if (t != nullptr && t->GetTipArrowAttr(&a) != 0 && (a.SizeFlags & 2) != 0)
            radius = a.SizeTipe / scales.arrangement.x;
        if (vertices.size() >= 2) {
            const QoSxfPoint& prev = vertices[vertices.size() - 2];
            const double len = std::hypot(prev.x - centre.x, prev.y - centre.y);
            // The leader should end on the rim, not in the centre: with the centre at (10,0), the
            // previous vertex at (0,0) and radius 3 the last vertex becomes (7,0). A previous
            // vertex within the circle leaves the end alone, which also rules out a division by
            // zero.
            if (len > radius && !ZERO(len))
                vertices.back() = {centre.x + (prev.x - centre.x) * radius / len,
                                   centre.y + (prev.y - centre.y) * radius / len};
        }
        // The stored end of the leader wins over the computed one, so this stands after the
        // trimming.
        if (marked) vertices.back() = {stored.last.x, stored.last.y};
    } else if (circle != nullptr) {
        DtArc arc{};
        circle->GetArc(&arc);
        centre = arc.Center;
        radius = arc.R;
    }
    // With a radius of zero, centre and radius are left at 0 in the feature, and the leader and
    // text still go out.
    if (!ZERO(radius)) {
        f.balloon.centerX = centre.x, f.balloon.centerY = centre.y;
        f.balloon.radius = radius;
    }
    // Repeats are dropped after the last vertex is settled, so one that arises from replacing that
    // vertex is removed too.
    DropRepeats(&vertices);
    f.balloon.count = static_cast<std::int32_t>(vertices.size());
    f.balloon.vertices = vertices.data();
    return AddWithText(*this, fig, param, f, RecordOf(text), true, nullptr);
}

// ---- record writers (nodes that carry an SXF dimension process) -----------------------------

namespace {

// The children of the node read afresh; empty when the name, the process or its block do
// not fit.
template <class Proc, class Block>
bool NodeChildren(CQoDtbRecord* record, const char* prefix, ChildCopies* children) {
    // Success also promises that the record's process is a Proc. The linear and angular writers
    // rely on it when they static_cast that process without a further test.
    std::string name = record->GetDtNode() != nullptr ? record->GetDtNode() : "";
    // Erases the head wherever it occurs; 23 is its length. "BaseModule::Dimension::LABEL_[#"
    // becomes "LABEL_[#", which must then begin with the prefix.
    for (std::size_t at; (at = name.find("BaseModule::Dimension::")) != std::string::npos;) name.erase(at, 23);
    if (name.rfind(prefix, 0) != 0) return false;
    const auto* proc = dynamic_cast<const Proc*>(record->GetQoEntityProc(0));
    Block block;
    // The block is read here just to learn whether it is there; writers that need its values read
    // it again.
    if (proc == nullptr || proc->GetDimParam(record, &block) == 0) return false;
    CQoDtbCtrl* ctrl = record->GetDtbCtrl();
    // The node is read again from its table, so the child links come from the stored state and not
    // from the record passed in.
    CQoDtbRecord fresh;
    if (ctrl == nullptr || ctrl->Read(record->GetDtbNo(), record->GetElemNo(), &fresh) < 0) return false;
    fresh.LoopChildLink(0x400, CollectChildRecordCopy, reinterpret_cast<long>(&children->records));
    return !children->records.empty();
}

struct TipRole {
    // The values in p mean something just while ok is true. The writers skip line and arc children
    // whose role could not be read.
    SxfDimEntParam p;
    bool ok = false;
};

TipRole RoleOf(const CQoDtbRecord& r) {
    TipRole t;
    t.ok = CQoSxfDimEntProc().GetDimParam(&r, &t.p) == 1;
    return t;
}

// An extension-line child of an SXF dimension node: its line, and the stored measured
// point moved with the line's start; an extension line whose measured point no longer
// sits where it sat along the line is written as absent (its points stay filled).
void FillRecordExtension(const CQoDtbRecord& child, const SxfDimExtLine& s, QoSxfExtensionLine* x) {
    DtLine l{};
    child.GetDtLine(&l);
    // A line without length leaves the block untouched, with the flag at 0. Written this way the
    // test also rejects a length that is not a number.
    if (!(Length(l) > 0)) return;
    x->flag = 1;
    x->startX = l.Start.x, x->startY = l.Start.y, x->endX = l.End.x, x->endY = l.End.y;
    // The measured point follows the start of the line: stored start (0,2) and point (0,0) with
    // the line now starting at (5,2) give (5,0).
    const DPoint ref{s.reference.x + (l.Start.x - s.start.x), s.reference.y + (l.Start.y - s.start.y)};
    x->referenceX = ref.x, x->referenceY = ref.y;
    const CDtLine now(l);
    if (now.IsOnLine(&ref, 1) != 0) return;
    // Gives the position of a point's foot along a line as a fraction of its length, 0 at the
    // start and 1 at the end. For a line from (0,2) to (0,10) and the point (0,0) it is -16 / 64 =
    // -0.25. A line without length gives 0.
    auto foot = [](const DtLine& on, const DPoint& p) {
        const double dx = on.End.x - on.Start.x, dy = on.End.y - on.Start.y;
        const double len2 = dx * dx + dy * dy;
        return len2 > 0 ? ((p.x - on.Start.x) * dx + (p.y - on.Start.y) * dy) / len2 : 0.0;
    };
    if (!ZERO(foot(l, ref) - foot(DtLine{s.start, s.end}, s.reference))) x->flag = 0;
}

// The children of a node with a dimension line and half lines on two sides: the arrows
// from their tips and blocks, the dimension line's ends (a half line's end where one
// stands beyond an arrow), the extension lines and the text.
struct TwoSided {
    // The pointers refer to records owned by the ChildCopies that was read, so they are valid just
    // as long as that list.
    const CQoDtbRecord* dimLine = nullptr;
    const CQoDtbRecord* text = nullptr;
    const CQoDtbRecord* ext[2] = {nullptr, nullptr};
    DPoint ends[2]{};
};

TwoSided ReadTwoSided(const ChildCopies& children, CQoFig* fig, QoSxfArrow* arrows[2]) {
    TwoSided t;
    // Children can come in any order. When a half line was read first, the dimension line leaves
    // that side's point and mark alone; when it comes later, it overwrites them. The half line's
    // geometry wins both ways.
    bool halfSeen[2] = {false, false};
    for (const auto& child : children.records) {
        const CQoDtbRecord& c = *child;
        if (c.GetEtype() == kEtypeChar) {
            t.text = &c;
            continue;
        }
        const TipRole role = RoleOf(c);
        if (c.GetEtype() != kEtypeLine || !role.ok) continue;
        DtLine l{};
        c.GetDtLine(&l);
        const int side = (role.p.flags & kSxfRoleSecondSide) != 0 ? 1 : 0;
        if ((role.p.flags & kSxfRoleDimLine) != 0) {
            t.dimLine = &c;
            // Directions come from the codes stored with the dimension line; a half line does not
            // change them.
            arrows[0]->direction = role.p.startCode;
            arrows[1]->direction = role.p.endCode;
            if (c.GetTips() != 0) arrows[0]->size = role.p.startSize;
            if (c.GetTipe() != 0) arrows[1]->size = role.p.endSize;
            const int tips[2] = {c.GetTips(), c.GetTipe()};
            const DPoint at[2] = {l.Start, l.End};
            // Without a half line, the end of the dimension line is both the end of the written
            // line and the arrow's point.
            for (int k = 0; k < 2; ++k) {
                if (halfSeen[k]) continue;
                if (tips[k] != 0) arrows[k]->markCode = CQoSfcConv::GetSxfArrowCode(fig, static_cast<unsigned>(tips[k]));
                t.ends[k] = at[k];
                arrows[k]->x = at[k].x, arrows[k]->y = at[k].y;
            }
        } else if ((role.p.flags & kSxfRoleHalfLine) != 0) {
            halfSeen[side] = true;
            if (c.GetTips() != 0) {
                arrows[side]->markCode = CQoSfcConv::GetSxfArrowCode(fig, static_cast<unsigned>(c.GetTips()));
                arrows[side]->size = role.p.startSize;
            }
            // A half line runs outward from the arrow: its start is the arrow's point, its end the
            // end of the written line. A dimension line up to (10,0) with a half line from (10,0)
            // to (15,0) gives the end (15,0) and the arrow at (10,0).
            t.ends[side] = l.End;
            arrows[side]->x = l.Start.x, arrows[side]->y = l.Start.y;
        } else if ((role.p.flags & kSxfRoleExtLine) != 0) {
            t.ext[side] = &c;
        }
    }
    return t;
}

}  // namespace

int CQoSfcConv::WriteDimLinearRecord(CQoDtbRecord* record, REGISTERFEATUREPARAM* param) {
    if (record == nullptr || param == nullptr) return 0;
    ChildCopies children;
    // A node that does not fit is reported as 0, which the dispatcher turns into the composite
    // fallback.
    if (!NodeChildren<CQoSxfDimLinearProc, SxfDimLinearParam>(record, "LINEAR_DIMENSION_[#", &children)) return 0;
    SxfDimLinearParam stored;
    static_cast<const CQoSxfDimLinearProc*>(record->GetQoEntityProc(0))->GetDimParam(record, &stored);
    CQoFig* fig = record->GetFig();
    QoSxfFeatureRecord f{};
    f.kind = kQoSxfDimLinear;
    QoSxfDimLinearBody& b = f.dimLinear;
    QoSxfArrow* arrows[2] = {&b.arrow1, &b.arrow2};
    const TwoSided t = ReadTwoSided(children, fig, arrows);
    const CQoDtbRecord* dimLine = t.dimLine;
    const CQoDtbRecord* text = t.text;
    const DPoint* ends = t.ends;
    const CQoDtbRecord* const* ext = t.ext;
    if (dimLine == nullptr) return 0;
    // No text is passed, so the font is 1 for now; the text child, if there is one, sets it
    // further down.
    ApplyNodeWords(*this, fig, f, dimLine, nullptr);
    b.startX = ends[0].x, b.startY = ends[0].y, b.endX = ends[1].x, b.endY = ends[1].y;
    QoSxfExtensionLine* exts[2] = {&b.extension1, &b.extension2};
    const SxfDimExtLine* storedExt[2] = {&stored.ext1, &stored.ext2};
    // An extension line that is missing among the children leaves its block cleared, so it goes
    // out as absent.
    for (int k = 0; k < 2; ++k)
        if (ext[k] != nullptr) FillRecordExtension(*ext[k], *storedExt[k], exts[k]);
    if (text != nullptr) {
        b.font = SxfAtLeastOne(FontCodeOf(*this, fig, *text));
    }
    return AddWithText(*this, fig, param, f, text, true, nullptr);
}

int CQoSfcConv::WriteDimAngularRecord(CQoDtbRecord* record, REGISTERFEATUREPARAM* param) {
    if (record == nullptr || param == nullptr) return 0;
    ChildCopies children;
    if (!NodeChildren<CQoSxfDimAngularProc, SxfDimAngularParam>(record, "ANGULAR_DIMENSION_[#", &children))
        return 0;
    SxfDimAngularParam stored;
    static_cast<const CQoSxfDimAngularProc*>(record->GetQoEntityProc(0))->GetDimParam(record, &stored);
    CQoFig* fig = record->GetFig();
    QoSxfFeatureRecord f{};
    f.kind = kQoSxfDimAngular;
    QoSxfDimAngularBody& b = f.dimAngular;
    QoSxfArrow* arrows[2] = {&b.arrow1, &b.arrow2};
    const CQoDtbRecord* dimArc = nullptr;
    const CQoDtbRecord* text = nullptr;
    const CQoDtbRecord* ext[2] = {nullptr, nullptr};
    bool halfSeen[2] = {false, false};
    double angles[2] = {0, 0};
    // The children are sorted here and not by ReadTwoSided, because that accepts lines alone: in
    // an angular dimension the dimension line and its half lines are arcs, while the extension
    // lines are lines.
    for (const auto& child : children.records) {
        const CQoDtbRecord& c = *child;
        if (c.GetEtype() == kEtypeChar) {
            text = &c;
            continue;
        }
        const TipRole role = RoleOf(c);
        if (!role.ok) continue;
        const int side = (role.p.flags & kSxfRoleSecondSide) != 0 ? 1 : 0;
        if (c.GetEtype() == kEtypeLine && (role.p.flags & kSxfRoleExtLine) != 0) {
            ext[side] = &c;
            continue;
        }
        if (c.GetEtype() != kEtypeArc) continue;
        DtArc a{};
        c.GetDtArc(&a);
        DPoint ts{}, te{};
        // The arrow points of an arc are taken from its tip points, as the arc itself gives a
        // centre, a radius and angles.
        c.GetTipPoint(&ts, &te);
        if ((role.p.flags & kSxfRoleDimLine) != 0) {
            dimArc = &c;
            b.centerX = a.Center.x, b.centerY = a.Center.y, b.radius = a.R;
            b.arrow1.direction = role.p.startCode;
            b.arrow2.direction = role.p.endCode;
            if (c.GetTips() != 0) b.arrow1.size = role.p.startSize;
            if (c.GetTipe() != 0) b.arrow2.size = role.p.endSize;
            const int tips[2] = {c.GetTips(), c.GetTipe()};
            const DPoint at[2] = {ts, te};
            const double ends[2] = {a.As, a.Ae};
            for (int k = 0; k < 2; ++k) {
                // A side whose half arc was already read keeps the angle and arrow point from
                // there, whatever the order of the children.
                if (halfSeen[k]) continue;
                if (tips[k] != 0) arrows[k]->markCode = GetSxfArrowCode(fig, static_cast<unsigned>(tips[k]));
                angles[k] = ends[k];
                arrows[k]->x = at[k].x, arrows[k]->y = at[k].y;
            }
        } else if ((role.p.flags & kSxfRoleHalfLine) != 0) {
            halfSeen[side] = true;
            if (c.GetTips() != 0) {
                arrows[side]->markCode = GetSxfArrowCode(fig, static_cast<unsigned>(c.GetTips()));
                arrows[side]->size = role.p.startSize;
            }
            // As with half lines, a half arc runs outward from the arrow: the arrow sits at its
            // start point and the written angle is its end angle.
            arrows[side]->x = ts.x, arrows[side]->y = ts.y;
            angles[side] = a.Ae;
        }
    }
    if (dimArc == nullptr) return 0;
    const SxfDimArrow* storedArrows[2] = {&stored.arrow1, &stored.arrow2};
    // A point that compares equal to the stored one is replaced by it, so the original digits go
    // out.
    for (int k = 0; k < 2; ++k)
        if (CDtPoint(DPoint{arrows[k]->x, arrows[k]->y}) == storedArrows[k]->position)
            arrows[k]->x = storedArrows[k]->position.x, arrows[k]->y = storedArrows[k]->position.y;
    ApplyNodeWords(*this, fig, f, dimArc, nullptr);
    QoSxfExtensionLine* exts[2] = {&b.extension1, &b.extension2};
    const SxfDimExtLine* storedExt[2] = {&stored.ext1, &stored.ext2};
    for (int k = 0; k < 2; ++k)
        if (ext[k] != nullptr) FillRecordExtension(*ext[k], *storedExt[k], exts[k]);
    // An angle whose point on the arc is still the stored one keeps the stored value.
    const DPoint centre{b.centerX, b.centerY};
    // Angles are compared as points on the arc. 0 and 360 name the same place there, which a
    // comparison of the numbers would miss. Centre and radius must be set by now, so this stands
    // after the children have been read.
    auto pointAt = [&](double angle) {
        return CDtPoint(centre.x + b.radius * std::cos(angle * M_PI / 180), centre.y + b.radius * std::sin(angle * M_PI / 180));
    };
    b.startAngle = pointAt(angles[0]) == pointAt(stored.startAngle) ? stored.startAngle : angles[0];
    b.endAngle = pointAt(angles[1]) == pointAt(stored.endAngle) ? stored.endAngle : angles[1];
    if (text != nullptr) b.font = SxfAtLeastOne(FontCodeOf(*this, fig, *text));
    return AddWithText(*this, fig, param, f, text, true, nullptr);
}

int CQoSfcConv::WriteDimRadiusRecord(CQoDtbRecord* record, REGISTERFEATUREPARAM* param) {
    if (record == nullptr || param == nullptr) return 0;
    ChildCopies children;
    if (!NodeChildren<CQoSxfDimRadiusProc, SxfDimRadiusParam>(record, "RADIUS_DIMENSION_[#", &children)) return 0;
    CQoFig* fig = record->GetFig();
    QoSxfFeatureRecord f{};
    f.kind = kQoSxfDimRadius;
    QoSxfDimRadiusBody& b = f.dimRadius;
    const CQoDtbRecord* dimLine = nullptr;
    const CQoDtbRecord* text = nullptr;
    bool halfSeen = false;
    // A radius has one arrow, so the side flag is not looked at: a half line belongs to the line's
    // end, and the start comes from the dimension line.
    for (const auto& child : children.records) {
        const CQoDtbRecord& c = *child;
        if (c.GetEtype() == kEtypeChar) {
            text = &c;
            continue;
        }
        const TipRole role = RoleOf(c);
        if (c.GetEtype() != kEtypeLine || !role.ok) continue;
        DtLine l{};
        c.GetDtLine(&l);
        if ((role.p.flags & kSxfRoleDimLine) != 0) {
            dimLine = &c;
            b.arrow.direction = role.p.endCode;
            // The size belongs to the end that has the tip: start tip first, then end tip, and 0
            // without either. The mark code below follows the same preference.
            b.arrow.size = c.GetTips() != 0 ? role.p.startSize : c.GetTipe() != 0 ? role.p.endSize : 0.0;
            b.startX = l.Start.x, b.startY = l.Start.y;
            // A half line read earlier has already set the end, the arrow point and any mark code,
            // and these must not be overwritten.
            if (!halfSeen) {
                const int tip = c.GetTips() != 0 ? c.GetTips() : c.GetTipe();
                if (tip != 0) b.arrow.markCode = GetSxfArrowCode(fig, static_cast<unsigned>(tip));
                b.endX = l.End.x, b.endY = l.End.y;
                b.arrow.x = l.End.x, b.arrow.y = l.End.y;
            }
        } else if ((role.p.flags & kSxfRoleHalfLine) != 0) {
            halfSeen = true;
            if (c.GetTips() != 0) {
                b.arrow.markCode = GetSxfArrowCode(fig, static_cast<unsigned>(c.GetTips()));
                b.arrow.size = role.p.startSize;
            }
            // The half line's far end becomes the end of the written line, its start the arrow's
            // point.
            b.endX = l.End.x, b.endY = l.End.y;
            b.arrow.x = l.Start.x, b.arrow.y = l.Start.y;
        }
    }
    if (dimLine == nullptr) return 0;
    ApplyNodeWords(*this, fig, f, dimLine, text);
    return AddWithText(*this, fig, param, f, text, true, nullptr);
}

int CQoSfcConv::WriteDimDiameterRecord(CQoDtbRecord* record, REGISTERFEATUREPARAM* param) {
    if (record == nullptr || param == nullptr) return 0;
    ChildCopies children;
    if (!NodeChildren<CQoSxfDimDiameterProc, SxfDimDiameterParam>(record, "DIAMETER_DIMENSION_[#", &children))
        return 0;
    CQoFig* fig = record->GetFig();
    QoSxfFeatureRecord f{};
    f.kind = kQoSxfDimDiameter;
    QoSxfDimDiameterBody& b = f.dimDiameter;
    QoSxfArrow* arrows[2] = {&b.arrow1, &b.arrow2};
    // The two-sided reader serves the diameter as well; extension lines it may find are not used
    // here.
    const TwoSided t = ReadTwoSided(children, fig, arrows);
    const CQoDtbRecord* dimLine = t.dimLine;
    const CQoDtbRecord* text = t.text;
    const DPoint* ends = t.ends;
    if (dimLine == nullptr) return 0;
    ApplyNodeWords(*this, fig, f, dimLine, text);
    b.startX = ends[0].x, b.startY = ends[0].y, b.endX = ends[1].x, b.endY = ends[1].y;
    return AddWithText(*this, fig, param, f, text, true, nullptr);
}

namespace {

// The leader of a label or balloon node: the polyline's vertices, or for a line its start
// and end.
std::vector<QoSxfPoint> ChildVertices(const CQoDtbRecord& leader) {
    // A line gives exactly two vertices, its start and end. A polyline may give fewer, which is
    // why both callers ask for at least two.
    if (leader.GetEtype() == kEtypePolyLine) return LeaderVertices(&leader);
    DtLine l{};
    leader.GetDtLine(&l);
    return {{l.Start.x, l.Start.y}, {l.End.x, l.End.y}};
}

}  // namespace

int CQoSfcConv::WriteDimLabelRecord(CQoDtbRecord* record, REGISTERFEATUREPARAM* param) {
    if (record == nullptr || param == nullptr) return 0;
    ChildCopies children;
    if (!NodeChildren<CQoSxfDimLabelProc, SxfDimLabelParam>(record, "LABEL_[#", &children)) return 0;
    CQoFig* fig = record->GetFig();
    const CQoDtbRecord* leader = nullptr;
    const CQoDtbRecord* text = nullptr;
    SxfDimEntParam tip;
    for (const auto& child : children.records) {
        const CQoDtbRecord& c = *child;
        if (c.GetEtype() == kEtypeChar) text = &c;
        // The first polyline or line with a readable role becomes the leader; later ones are
        // passed over. The search for the text goes on through all children.
        if (leader != nullptr || (c.GetEtype() != kEtypePolyLine && c.GetEtype() != kEtypeLine)) continue;
        const TipRole role = RoleOf(c);
        if (!role.ok) continue;
        leader = &c;
        tip = role.p;
    }
    if (leader == nullptr) return 0;
    std::vector<QoSxfPoint> vertices = ChildVertices(*leader);
    if (vertices.size() < 2) return 0;
    QoSxfFeatureRecord f{};
    f.kind = kQoSxfLabel;
    ApplyNodeWords(*this, fig, f, leader, text);
    f.label.arrowSize = tip.startSize;
    f.label.arrowCode = leader->GetTips() != 0 ? GetSxfArrowCode(fig, static_cast<unsigned>(leader->GetTips())) : 0;
    // Without a code of its own the arrow becomes code 9. A stored size is kept, and just a size
    // of 0 is replaced by the figure's size for that code.
    if (f.label.arrowCode == 0) {
        f.label.arrowCode = 9;
        if (f.label.arrowSize == 0.0) f.label.arrowSize = GetTipSize(fig, 9);
    }
    f.label.count = static_cast<std::int32_t>(vertices.size());
    f.label.vertices = vertices.data();
    return AddWithText(*this, fig, param, f, text, true, nullptr);
}

int CQoSfcConv::WriteDimBalloonRecord(CQoDtbRecord* record, REGISTERFEATUREPARAM* param) {
    if (record == nullptr || param == nullptr) return 0;
    ChildCopies children;
    if (!NodeChildren<CQoSxfDimBalloonProc, SxfDimBalloonParam>(record, "BALLOON_[#", &children)) return 0;
    CQoFig* fig = record->GetFig();
    const CQoDtbRecord* poly = nullptr;
    const CQoDtbRecord* line = nullptr;
    const CQoDtbRecord* arc = nullptr;
    const CQoDtbRecord* text = nullptr;
    QoSxfFeatureRecord f{};
    f.kind = kQoSxfBalloon;
    for (const auto& child : children.records) {
        const CQoDtbRecord& c = *child;
        if (c.GetEtype() == kEtypeChar) text = &c;
        if (c.GetEtype() == kEtypeArc) arc = &c;
        if (c.GetEtype() != kEtypePolyLine && c.GetEtype() != kEtypeLine) continue;
        const TipRole role = RoleOf(c);
        if (!role.ok) continue;
        f.balloon.arrowSize = role.p.startSize;
        f.balloon.arrowCode = c.GetTips() != 0 ? GetSxfArrowCode(fig, static_cast<unsigned>(c.GetTips())) : 0;
        (c.GetEtype() == kEtypePolyLine ? poly : line) = &c;
    }
    // When the node has both kinds of leader, the polyline is preferred to the line.
    const CQoDtbRecord* leader = poly != nullptr ? poly : line;
    // The circle comes from an arc child and nothing is assumed in its place, so a balloon without
    // one falls back like one without a leader.
    if (arc == nullptr || leader == nullptr) return 0;
    std::vector<QoSxfPoint> vertices = ChildVertices(*leader);
    if (vertices.size() < 2) return 0;
    ApplyNodeWords(*this, fig, f, leader, text);
    DtArc a{};
    arc->GetDtArc(&a);
    f.balloon.centerX = a.Center.x, f.balloon.centerY = a.Center.y, f.balloon.radius = a.R;
    // The feature refers to the vertices by pointer, so the local vector must stay unchanged until
    // AddWithText is done.
    f.balloon.count = static_cast<std::int32_t>(vertices.size());
    f.balloon.vertices = vertices.data();
    return AddWithText(*this, fig, param, f, text, true, nullptr);
}

// ---- the dispatcher ---------------------------------------------------------------------------

int IsInSxfDimension(CQoDtbCtrl* ctrl, int dtbNo, const CQoDtbRecord& record) {
    // A record of a layer whose scale is not 1:1 moves into the part of that scale and goes
    // out as a plain element: its line ends are expanded like those of any other record.
    const CQoLayerCtrl* layers = record.GetLayerCtrl();
    // A record without a layer control or with layer number 0xFFFF skips the scale test and is
    // judged by its node alone.
    if (layers != nullptr && record.GetLayNo() != 0xFFFF) {
        const QoLayerScale s = layers->GetScale(static_cast<int>(record.GetLayNo()));
        if (s.x != 1.0 || s.y != 1.0) return 0;
    }
    return qoGetTopLevelDimNode(ctrl, dtbNo, static_cast<int>(record.GetElemNo())) != 0 ? 1 : 0;
}

namespace {

// The element numbers of every record below a node.
int CollectBelow(std::uint32_t, CQoDtbRecord* child, long data) {
    // Nested nodes are entered with the same vector, so the list ends up with the numbers of all
    // levels, nodes included, each one ahead of its own children.
    auto* numbers = reinterpret_cast<std::vector<std::uint32_t>*>(data);
    numbers->push_back(child->GetElemNo());
    if (child->GetEtype() == kEtypeNode) child->LoopChildLink(0, CollectBelow, data);
    return 0;
}

// A dimension the writers leave to the composite walk: its line ends become elements of
// their own first, as those of every other record did before the walk.
void ExpandTipsBelow(CQoDtbRecord* node) {
    // The numbers are gathered completely before the first expansion, so no record changes while
    // the child links are still being walked.
    std::vector<std::uint32_t> numbers;
    node->LoopChildLink(0, CollectBelow, reinterpret_cast<long>(&numbers));
    for (const std::uint32_t n : numbers) CQoConverter::ExpandRecordTipWrite(node->GetDtbCtrl(), node->GetDtbNo(), 0, n);
}

}  // namespace

int CQoSfcConv::SxfWriteDimensionNode(CQoDtbRecord* record, REGISTERFEATUREPARAM* param) {
    // 0 means that the node needs nothing more here or is no dimension, -2 that the caller's
    // composite walk has to write it. Tips are expanded in the second case alone, because the
    // dimension features carry their arrows themselves.
    const int written = WriteDimensionAsFeature(record, param);
    if (written == -2 && record != nullptr) ExpandTipsBelow(record);
    return written;
}

int CQoSfcConv::WriteDimensionAsFeature(CQoDtbRecord* record, REGISTERFEATUREPARAM* param) {
    if (record == nullptr || param == nullptr || record->GetEtype() != kEtypeNode) return 0;
    const char* name = record->GetDtNode();
    if (name == nullptr || std::strncmp(name, kDimHead, sizeof kDimHead - 1) != 0) return 0;
    CQoDtbCtrl* ctrl = record->GetDtbCtrl();
    const int dtbNo = record->GetDtbNo();
    // A result of 0 says that the node belongs to no dimension. A node below another dimension
    // gives -2, since the topmost node is the one written as a feature.
    const int top = qoGetTopLevelDimNode(ctrl, dtbNo, static_cast<int>(record->GetElemNo()));
    if (top == 0) return 0;
    if (top != static_cast<int>(record->GetElemNo())) return -2;
    CString procName;
    record->GetEntityProcName(procName);
    CQoEntityProc* proc = qoGetFigManager().GetEntityProc(procName);
    // A process of the kernel's dimension kind leads to the kernel writers, which work on a
    // dimension object read from the table. Other nodes are matched by name further down.
    if (auto* dimProc = dynamic_cast<CQoDimensionProc*>(proc); dimProc != nullptr) {
        // The object created here is owned by this scope. The parts the writers collect are
        // borrowed from it, so writing must finish before it goes.
        std::unique_ptr<CQoDimEntity> object(dimProc->CreateDimObject(record));
        auto* dim = dynamic_cast<CQoDimension*>(object.get());
        if (dim == nullptr || dim->Read(ctrl, dtbNo, static_cast<unsigned long>(top)) < 0 || dim->IsValid(7) == 0)
            return -2;
        // Counts members handed over without a fallback; it decides what a later fallback may
        // still do.
        int written = 0;
        if (auto* serial = dynamic_cast<CQoDimLSerial*>(dim); serial != nullptr) {
            for (POSITION pos = serial->GetEntHeadPosition(); pos != nullptr;) {
                auto* member = dynamic_cast<CQoDimLine*>(serial->GetEntNext(pos));
                if (member == nullptr || member->IsValid(7) == 0) continue;
                const int r = WriteDimLinear(member, param);
                // Before the first member is out, the whole series can still fall back. Afterwards
                // -2 would make the composite walk write the finished members a second time, so
                // the loop ends with 0.
                if (r == kDimFallback) return written == 0 ? -2 : 0;
                ++written;
            }
            // A series in which no member could be written goes to the composite walk.
            return written != 0 ? 0 : -2;
        }
        // Serial angular and arc-length dimensions: each member as a feature of its own.
        auto members = [&](auto* serial, auto member, int (CQoSfcConv::*writer)(CQoDimension*, REGISTERFEATUREPARAM*)) {
            int count = 0;
            for (POSITION pos = serial->GetEntHeadPosition(); pos != nullptr;) {
                CQoDimEntity* e = serial->GetEntNext(pos);
                if (member(e) == nullptr || e->IsValid(7) == 0) continue;
                // The same rule as for the linear series: fall back as a whole while nothing has
                // been written, otherwise stop with 0. The static_cast rests on the member test
                // one line above.
                if ((this->*writer)(static_cast<CQoDimension*>(e), param) == kDimFallback) return count == 0 ? -2 : 0;
                ++count;
            }
            return count != 0 ? 0 : -2;
        };
        if (auto* serial = dynamic_cast<CQoDimASerial*>(dim); serial != nullptr)
            return members(serial, [](CQoDimEntity* e) { return dynamic_cast<CQoDimArc*>(e); }, &CQoSfcConv::WriteDimAngular);
        if (auto* serial = dynamic_cast<CQoDimALSerial*>(dim); serial != nullptr)
            return members(serial, [](CQoDimEntity* e) { return dynamic_cast<CQoDimArcLen*>(e); }, &CQoSfcConv::WriteDimCurve);
        if (auto* single = dynamic_cast<CQoDimArc*>(dim); single != nullptr)
            return WriteDimAngular(single, param) == kDimFallback ? -2 : 0;
        if (auto* single = dynamic_cast<CQoDimArcLen*>(dim); single != nullptr)
            return WriteDimCurve(single, param) == kDimFallback ? -2 : 0;
        if (auto* single = dynamic_cast<CQoDimLine*>(dim); single != nullptr)
            return WriteDimLinear(single, param) == kDimFallback ? -2 : 0;
        // Radius, diameter and leader writers report failure as 0, so here 0 becomes -2. The arc
        // and linear writers above are tested for kDimFallback instead.
        if (dynamic_cast<CQoDimRadius*>(dim) != nullptr) return WriteDimRadius(dim, param) != 0 ? 0 : -2;
        if (dynamic_cast<CQoDimDiameter*>(dim) != nullptr) return WriteDimDiameter(dim, param) != 0 ? 0 : -2;
        if (dynamic_cast<CQoDimLeader*>(dim) != nullptr) {
            // A leader counts as a balloon by its class or by having a circle part, the same two
            // cases that WriteBalloon tells apart.
            const bool balloon = dynamic_cast<CQoDimBalloon*>(dim) != nullptr || dim->FindEnt(0x100, nullptr, 0) != nullptr;
            return (balloon ? WriteBalloon(dim, param) : WriteDimension(dim, param)) != 0 ? 0 : -2;
        }
        return -2;
    }
    std::string rest = name + (sizeof kDimHead - 1);
    using RecordWriter = int (CQoSfcConv::*)(CQoDtbRecord*, REGISTERFEATUREPARAM*);
    // Matched at the start of the name after the common head. The same prefix is tested again in
    // NodeChildren, so a change here must be made in the writer as well.
    static const std::pair<const char*, RecordWriter> kWriters[] = {
        {"LINEAR_DIMENSION_[#", &CQoSfcConv::WriteDimLinearRecord},
        {"ANGULAR_DIMENSION_[#", &CQoSfcConv::WriteDimAngularRecord},
        {"LABEL_[#", &CQoSfcConv::WriteDimLabelRecord},
        {"BALLOON_[#", &CQoSfcConv::WriteDimBalloonRecord},
        {"RADIUS_DIMENSION_[#", &CQoSfcConv::WriteDimRadiusRecord},
        {"DIAMETER_DIMENSION_[#", &CQoSfcConv::WriteDimDiameterRecord},
    };
    for (const auto& [prefix, writer] : kWriters)
        if (rest.rfind(prefix, 0) == 0) return (this->*writer)(record, param) != 0 ? 0 : -2;
    // A dimension node whose name fits none of the prefixes is left to the composite walk.
    return -2;
}
