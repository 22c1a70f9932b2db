// The primitive element converters: which converter takes a record, colours that follow
// the pen made explicit (pens bounded to the table), tips from the figure's settings, the
// clothoid row before the polyline one, a second run changing nothing, and the kind repair.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cad/converters/records/carrowby_module.h"
#include "cad/converters/records/records_testing.h"
#include "cad/converters/records/zucv_clothoid_rec.h"
#include "cad/converters/records/zucv_elem_conv.h"
#include "cad/converters/records/zucv_element_rec.h"
#include "cad/converters/records/zucv_hatching_rec.h"
#include "cad/converters/records/zucv_spline_rec.h"
#include "cad/converters/records/zucv_sxf_rec.h"
#include "cad/convkernel/drawing/zucv_tip_info_ctrl.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/model/zucv_cad_utils.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/kernel/dtb/color_info.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/edit/qo_arrange_proc.h"
#include "cad/kernel/dtb/qo_entity_proc_base.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"
#include "cad/kernel/edit/qo_curve_proc.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/geom/nurbs.h"

namespace {

// Conversions here start from records that were written to the figure and read back, so a
// converter meets them as the figure's store gives them, with an element number, and not as
// freshly built objects.
class ElemConv : public records_testing::PenFigure {
protected:
    // A plain record written to the figure and read back.
    CZuCvRecord Stored(CQoDtbRecord& plain) {
        // Write answers the new record's number, so 0 or less is a failure, while Read fails below
        // 0. The checks are EXPECT because gtest's ASSERT needs a void function; after a failure
        // the caller goes on with an empty record.
        const long no = ctrl->Write(dtb, &plain);
        EXPECT_GT(no, 0);
        CZuCvRecord rec;
        EXPECT_GE(ctrl->Read(dtb, static_cast<std::uint32_t>(no), &rec), 0);
        return rec;
    }
    // A colour of 0 means that the line follows its pen. The pen is stored in eight bits and the
    // colour in sixteen, so larger arguments would be cut off.
    CZuCvRecord Line(int pen, int color) {
        CQoDtbRecord plain;
        const DtLine l{{0, 0}, {10, 0}};
        plain.SetDtLine(&l);
        LinAttr attr{};
        attr.Pen = static_cast<std::uint8_t>(pen);
        attr.ColorNo = static_cast<std::uint16_t>(color);
        plain.SetLineAttr(&attr);
        return Stored(plain);
    }
    // A node of the name holding one line (pen pen), read back.
    CZuCvRecord NodeWithLine(const char* name, int pen = 1) {
        // What is written between WriteNodeBegin and WriteNodeEnd becomes the node's content. The
        // node's number comes back through the pointer and not as the answer, which is only
        // checked to be above 0.
        std::uint32_t node = 0;
        EXPECT_GT(ctrl->WriteNodeBegin(dtb, 1, name, 0, &node, nullptr, nullptr, 0), 0);
        CQoDtbRecord child;
        const DtLine l{{0, 0}, {3, 0}};
        child.SetDtLine(&l);
        LinAttr attr{};
        attr.Pen = static_cast<std::uint8_t>(pen);
        child.SetLineAttr(&attr);
        EXPECT_GT(ctrl->Write(dtb, &child), 0);
        ctrl->WriteNodeEnd(dtb, -1);
        CZuCvRecord rec;
        // Read after the node is closed and by the node's own number, so that the record returned
        // is the parent. The child is reached from it through Kind.Node.LinkChild, as the group
        // case does.
        EXPECT_GE(ctrl->Read(dtb, node, &rec), 0);
        return rec;
    }
    // An empty string means that no converter takes the record, because it is converted already,
    // carries a foreign block or has no converter registered.
    static std::string ConverterOf(const CZuCvRecord& rec) {
        return records_testing::ConverterOf(rec);
    }
};

TEST_F(ElemConv, LineTakesThePensColourAndTheFiguresTips) {
    struct Case {
        int pen, color, expected;
    };
    // Pen 3 gives 42 because its palette index in this figure is 41. The colour 9 is explicit and
    // stays 9. Pen 40 is bounded to 31, whose palette index 77 gives 78.
    const Case cases[] = {
        {3, 0, 42}, {3, 9, 9}, {40, 0, 78}};  // pen 40 counts as the last system pen
    for (const Case& c : cases) {
        CZuCvRecord rec = Line(c.pen, c.color);
        EXPECT_EQ(ConverterOf(rec), "CZuCvElemConvLine");
        // For a single record the answer is the number of records converted, 1 for a primitive; a
        // node can answer more because its children count, and a refused conversion answers -1.
        ASSERT_EQ(GetZuCvElemConvManager()->DoConvert(rec, 0), 1);
        EXPECT_EQ(rec.IsZuCvRecord(), 1);
        EXPECT_EQ(rec.GetZuCvDataType(), 3);
        EXPECT_EQ(rec.GetLineAttr()->ColorNo, c.expected) << c.pen;
        // No fill colour was given, so it takes the line's resolved colour, not the raw 0. The
        // mask compares the low 12 bits and leaves any higher bits out.
        EXPECT_EQ(rec.GetLineAttr()->FillNo & 0x0FFF, c.expected);
        const ZuCv_LineData* data = CZuCvRecord::KindView<CZuCvLineRec>(rec).GetZuCvLineData();
        ASSERT_NE(data, nullptr);
        // The figure's arrowhead at both ends.
        _ZuCvTip tip{};
        double angle = 0;
        // The expected tips are asked of the figure instead of being written as constants, so the
        // case holds for whatever tip settings the fixture's figure has.
        fig.GetZuCvTipInfoCtrl()->GetZuCvTipInfo(&tip, &angle);
        EXPECT_EQ(data->TipInfo.StartArrow, tip.Length);
        EXPECT_EQ(data->TipInfo.EndArrow, tip.Length);
        EXPECT_EQ(data->TipInfo.EndCircle, tip.Size);
        EXPECT_EQ(data->TipInfo.ArrowAngle, angle);
        // Converted once: no converter takes it again.
        EXPECT_EQ(ConverterOf(rec), "");
    }
}

// Compares complete blocks byte for byte, where the line case looks at single fields, so a field
// filled wrongly or left unset in one shape's converter is caught here.
TEST_F(ElemConv, EachShapeStoresItsWholeBlockUnderItsKindsName) {
    // Tips other than the default sizes, so that a block left at its defaults shows.
    const DSize size{3.5, 1.25};
    // Has to come before the conversions: they take the tips from the figure at the time they run.
    ASSERT_NE(fig.GetTipInfoCtrl()->SetTipSize(&size, 0), 0);
    _ZuCvTip tip{};
    double angle = 0;
    fig.GetZuCvTipInfoCtrl()->GetZuCvTipInfo(&tip, &angle);
    // Guards the case itself. If the figure still answered the default length, a converter that
    // ignored the figure's settings would pass unnoticed.
    ASSERT_NE(tip.Length, kZuCvTipInfoDefault.StartArrow);
    // Value-initialised because every byte is compared: whatever is not set below is expected to
    // be zero in the stored block too.
    ZuCv_LineData tips{};
    // The same length and size stand at the start and at the end, followed by the angle. Lines,
    // arcs, polylines and ellipses all expect this one block.
    tips.TipInfo = {tip.Length, tip.Size, tip.Length, tip.Size, angle};
    ZuCvExPntAttr point{};
    point.Scale = 1.0;
    point.FillNo = 42;  // the colour of pen 3

    const LinAttr pen3{3, 0, 1, 0, 0, 0};
    // Both controls work on the same figure: the numbers that zu.Write answers are read back
    // through ctrl below, and the polyline is written through ctrl directly.
    CZuCvDtbCtrl& zu = *fig.GetZuCvDtbCtrl();
    const DPoint pts[] = {{0, 0}, {1, 0}, {1, 1}};
    CQoDtbRecord poly;
    poly.SetDtPolyLine(CDtPolyLine(pts, 3, 0));
    poly.SetLineAttr(&pen3);
    PntAttr pointAttr{};
    pointAttr.Pen = 3;
    // The five records are written while this table is initialised, so they are all in the figure
    // before the first is converted. A failed write shows as a number of 0 or less and is caught
    // at the head of the loop.
    const struct {
        long no;
        const char* name;
        records_testing::Bytes block;
    } cases[] = {
        {zu.Write(dtb, 0, DtLine{{0, 0}, {1, 0}}, pen3), kZuCvLineEntityProc, records_testing::BytesOf(tips)},
        {zu.Write(dtb, 0, DtArc{{0, 0}, 1, 0, 90, 0}, pen3), kZuCvArcEntityProc, records_testing::BytesOf(tips)},
        {ctrl->Write(dtb, &poly), kZuCvPolylineEntityProc, records_testing::BytesOf(tips)},
        {zu.Write(dtb, 0, DtEllipse{{0, 0}, 2, 1, 30, 0, 360, 2}, pen3), kZuCvEllipseEntityProc,
         records_testing::BytesOf(tips)},
        {zu.Write(dtb, 0, DPoint{5, 5}, pointAttr), kZuCvPointEntityProc, records_testing::BytesOf(point)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GT(c.no, 0);
        CZuCvRecord rec;
        ASSERT_GE(ctrl->Read(dtb, static_cast<std::uint32_t>(c.no), &rec), 0);
        ASSERT_EQ(GetZuCvElemConvManager()->DoConvert(rec, 0), 1);
        EXPECT_STREQ(rec.GetEntityProcName(), c.name);
        // Compared with the whole mask and not with zero, so that a record with only one of the
        // two bits set fails.
        EXPECT_EQ(rec.GetCondition() & 0x80000040u, 0x80000040u);
        EXPECT_EQ(records_testing::ExAttrBytes(rec), c.block);
    }

    // An empty block under another name keeps its name: the shape's block is refused.
    CZuCvRecord named = Line(3, 0);
    // A name with no data. A block with even one byte in it makes every converter decline the
    // record, as the rows case shows; with an empty one the line converter still takes it.
    ASSERT_EQ(named.SetExAttr("SomeProc", nullptr, 0), 1);
    EXPECT_EQ(ConverterOf(named), "CZuCvElemConvLine");
    // Taking a record and converting it are separate steps: the converter claimed this one, and
    // the refusal shows only here, as -1. Callers cannot conclude from a claim that the conversion
    // will succeed.
    EXPECT_EQ(GetZuCvElemConvManager()->DoConvert(named, 0), -1);
    EXPECT_STREQ(named.GetDtbRecordPtr()->ExAttrName, "SomeProc");
    EXPECT_EQ(named.GetExAttrSize(), 0u);
    // After the refusal the record's name, its empty size and this condition bit are all as they
    // were for a record without a converter block.
    EXPECT_EQ(named.GetCondition() & kElemEntityProc, 0u);
}

TEST_F(ElemConv, RowsDecideWhichConverterTakesARecord) {
    CQoDtbRecord withBlock;
    const DtLine l{{0, 0}, {1, 1}};
    withBlock.SetDtLine(&l);
    // One byte is enough: the line's own data is ordinary, and only the non-empty block of another
    // process keeps the converters away.
    withBlock.SetExAttr("SomeProc", "x", 1);
    EXPECT_EQ(ConverterOf(Stored(withBlock)), "");

    CQoDtbRecord clothoid;
    const DPoint pts[] = {{0, 0}, {1, 0.1}, {2, 0.4}};
    CDtPolyLine poly(pts, 3, 0);
    clothoid.SetDtPolyLine(poly);
    DtZuClothoid segment{};
    segment.A = 10;
    segment.EndLength = 5;
    // This entry is what tells a clothoid from a polyline. The same three points without it go to
    // CZuCvElemConvPolyLine at the end of the case.
    clothoid.SetSubEntityProc("CQoSxfClothoidSubEntProc", &segment, sizeof segment);
    CZuCvRecord rec = Stored(clothoid);
    EXPECT_EQ(ConverterOf(rec), "CZuCvElemConvClothoid");
    ASSERT_EQ(GetZuCvElemConvManager()->DoConvert(rec, 0), 1);
    EXPECT_EQ(rec.GetZuCvDataType(), 9);
    std::uint32_t size = 0;
    // The kernel's entry is taken out and its content lives on in the converter's block, so the
    // segment is not kept twice. The A of 10 set above must come back from the new place.
    EXPECT_EQ(rec.GetSubExAttr("CQoSxfClothoidSubEntProc", &size), nullptr);
    ZuCv_ClothoidData data{};
    ASSERT_EQ(CZuCvRecord::KindView<CWardleRec>(rec).GetWardleData(&data), 1);
    EXPECT_EQ(data.Clothoid.A, 10.0);

    CQoDtbRecord plainPoly;
    plainPoly.SetDtPolyLine(poly);
    EXPECT_EQ(ConverterOf(Stored(plainPoly)), "CZuCvElemConvPolyLine");
}

// The plain point has a pen and a style but no colour, scale or fill. Conversion has to supply
// those three: 42 from pen 3 for the colour and the fill, and 1.0 for the scale.
TEST_F(ElemConv, PointsGetTheirDataAndStyle) {
    CQoDtbRecord plain;
    const DPoint p{5, 5};
    plain.SetDtPoint(&p);
    PntAttr attr{};
    attr.Pen = 3;
    attr.Style = 6;
    plain.SetPointAttr(&attr);
    CZuCvRecord rec = Stored(plain);
    EXPECT_EQ(ConverterOf(rec), "CZuCvElemConvPoint");
    ASSERT_EQ(GetZuCvElemConvManager()->DoConvert(rec, 0), 1);
    EXPECT_EQ(rec.GetZuCvDataType(), 1);
    // The style is renumbered, from 6 in the plain record to 22 in the converted one, so a style
    // cannot be compared across a conversion without regard to its form.
    EXPECT_EQ(rec.RefPointAttr()->Style, 22);
    EXPECT_EQ(rec.RefPointAttr()->ColorNo, 42);
    const ZuCvExPntAttr* data = CZuCvRecord::KindView<CZuCvPointRec>(rec).GetZuCvPointData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->Scale, 1.0);
    EXPECT_EQ(data->FillNo & 0x0FFF, 42);
}

TEST_F(ElemConv, ArcWhoseKindBecameAnEllipseIsRepaired) {
    CQoDtbRecord plain;
    const DtArc arc{{0, 0}, 5, 0, 90, 0};
    plain.SetDtArc(&arc);
    CZuCvRecord rec = Stored(plain);
    // The first conversion is needed to give the record data type 5. The repair takes only
    // converter records, so a plain ellipse would go to the ellipse converter instead.
    ASSERT_EQ(GetZuCvElemConvManager()->DoConvert(rec, 0), 1);
    ASSERT_EQ(rec.GetZuCvDataType(), 5);
    const DtEllipse ellipse{{0, 0}, 5, 3, 0, 0, 90, 0};
    // Element kind and geometry are changed by hand while the data type stays at 5. That
    // disagreement is what the repair looks for; it ends with data type 6, after which no
    // converter claims the record.
    rec.SetEtype(0x10);
    rec.SetDtEllipse(&ellipse);
    EXPECT_EQ(ConverterOf(rec), "CZuCvProcConvArcEllipse");
    ASSERT_EQ(GetZuCvElemConvManager()->DoConvert(rec, 0), 1);
    EXPECT_EQ(rec.GetZuCvDataType(), 6);
    EXPECT_EQ(ConverterOf(rec), "");
}

}  // namespace

namespace {

// Runs three checks on texts: a font number with no style behind it, the renumbering of a vector
// style together with the width, and an escape byte that ends the text.
TEST_F(ElemConv, TextsKeepDoubleByteEscapesAndGetAFontTheFigureHas) {
    CQoDtbRecord plain;
    plain.SetEtype(8);
    const DPoint base{1, 1};
    ChrInfo info{};
    info.Height = 2.5;
    info.Width = 2.5;
    info.Attr.Pen = 3;
    info.Attr.FontNo = 200;  // no style of that number
    plain.SetDtChar(&base, &info, 0);
    // The literal is split because a hex escape in C++ takes every hex digit that follows: written
    // in one piece, the A would be read as part of the second escape.
    plain.SetDtCharString(
        "\x85\x60"
        "A");
    CZuCvRecord rec = Stored(plain);
    EXPECT_EQ(ConverterOf(rec), "CZuCvElemConvChar");
    ASSERT_EQ(GetZuCvElemConvManager()->DoConvert(rec, 0), 1);
    EXPECT_EQ(rec.GetZuCvDataType(), 7);
    CString text;
    rec.GetDtCharString(text);
    EXPECT_STREQ(text,
                 "\x85\x60"
                 "A");  // 0x85 leads a double-byte character in code page 932
    EXPECT_EQ(rec.RefDtbRecChar()->Info.Attr.ColorNo, 42);
    // Number 200 has no style in the figure, so the text falls back to the Gothic face. The number
    // is asked of the figure because it depends on the figure's font table.
    EXPECT_EQ(rec.RefDtbRecChar()->Info.Attr.FontNo, GetGothicFontNo(&fig));

    // Renumbered into the figure's table: a vector style that is not of twice width goes to
    // the table's vector style of twice width and the text's width is halved to look the
    // same; a text already on that style keeps its number and its width.
    CQoFontStyle vector;
    vector.SetFaceName("");
    ASSERT_GE(fig.GetFontStyleCtrl()->Add(vector, 20), 0);
    // Writes a new text of width 4 in the given style, converts the copy read back and answers its
    // character data. The stored text stays plain, so one call does not affect the next.
    auto convertedText = [&](int font) {
        CQoDtbRecord t;
        ChrInfo i{};
        i.Height = 2.5;
        i.Width = 4;
        i.Attr.Pen = 3;
        i.Attr.FontNo = static_cast<std::uint8_t>(font);
        t.SetDtChar(&base, &i, 0);
        t.SetDtCharString("AB");
        CZuCvRecord r = Stored(t);
        EXPECT_EQ(GetZuCvElemConvManager()->DoConvert(r, 0), 1);
        return r.RefDtbRecChar()->Info;
    };
    // Style 20 is replaced by one of twice width, so the width goes from 4 to 2: 2 drawn twice as
    // wide equals the original 4.
    const ChrInfo moved = convertedText(20);
    ASSERT_NE(moved.Attr.FontNo, 20);
    const CQoFontStyle* twice = fig.GetFontStyleCtrl()->GetStyle(static_cast<std::uint16_t>(moved.Attr.FontNo));
    ASSERT_NE(twice, nullptr);
    EXPECT_EQ(twice->IsTwice(), 1);
    EXPECT_EQ(moved.Width, 2);
    // The number just found is used for a new text. As it is already the twice-width style, width
    // 4 must stay 4; halving whenever the result is twice width would wrongly give 2.
    const ChrInfo kept = convertedText(moved.Attr.FontNo);
    EXPECT_EQ(kept.Attr.FontNo, moved.Attr.FontNo);
    EXPECT_EQ(kept.Width, 4);

    // The 0x85 is the last byte, so there is nothing after it to form an escape or a double-byte
    // character. The text stays as it is and the answer is 0, unchanged.
    std::string lone = "A\x85";
    EXPECT_EQ(CZuCvElemConvChar::ResolveEscapes(lone), 0);
    EXPECT_EQ(lone, "A\x85");
}

}  // namespace

namespace {

// What conversion leaves in a record besides its geometry: its block, its converter
// entries and its colours.
std::string ConvertedState(const CZuCvRecord& rec) {
    const DtbBuffer& sub = rec.GetDtbRecordPtr()->SubExAttr;
    // Built from pointer and length because the entries are raw bytes that may hold zeros. A null
    // pointer is paired with length 0, so a record without entries gives an empty start.
    std::string state(reinterpret_cast<const char*>(sub.Ptr), sub.Ptr != nullptr ? sub.Length : 0);
    const records_testing::Bytes block = records_testing::ExAttrBytes(rec);
    state.append(block.begin(), block.end());
    // Stays -1 for a record that has no line attributes and is neither a point nor a text, so a
    // missing colour cannot be mistaken for 0, which means that the colour follows the pen.
    int color = -1;
    if (const LinAttr* attr = rec.GetLineAttr()) color = attr->ColorNo;
    // The Ref getters are not const, hence the cast; the record is only read here.
    if (rec.IsPointType()) color = const_cast<CZuCvRecord&>(rec).RefPointAttr()->ColorNo;
    if (rec.IsCharType()) color = const_cast<CZuCvRecord&>(rec).RefDtbRecChar()->Info.Attr.ColorNo;
    // The colour comes last, after a slash. The callers look for the last slash, so slash bytes
    // inside the raw blocks do no harm.
    return state + "/" + std::to_string(rec.GetZuCvDataType()) + "/" + std::to_string(color);
}

// Converts copies of the primitives one by one first, then the whole drawing, then the drawing
// again. The copies are never stored, so the whole run still finds plain records.
TEST_F(ElemConv, AWholeDrawingConvertsAsEachRecordAloneAndASecondRunChangesNothing) {
    const LinAttr pen3{3, 0, 1, 0, 0, 0};
    CZuCvDtbCtrl& zu = *fig.GetZuCvDtbCtrl();
    zu.Write(dtb, 0, DtLine{{0, 0}, {1, 0}}, pen3);
    zu.Write(dtb, 0, DtArc{{0, 0}, 1, 0, 90, 0}, pen3);
    const DPoint pts[] = {{0, 0}, {1, 0}, {1, 1}};
    CQoDtbRecord poly;
    poly.SetDtPolyLine(CDtPolyLine(pts, 3, 0));
    poly.SetLineAttr(&pen3);
    ctrl->Write(dtb, &poly);
    zu.Write(dtb, 0, DtEllipse{{0, 0}, 2, 1, 30, 0, 360, 2}, pen3);
    PntAttr point{};
    point.Pen = 3;
    zu.Write(dtb, 0, DPoint{5, 5}, point);
    CQoDtbRecord text;
    ChrInfo info{};
    info.Height = info.Width = 2.5;
    info.Attr.Pen = 3;
    const DPoint base{1, 1};
    text.SetDtChar(&base, &info, 0);
    text.SetDtCharString("No.1");
    ctrl->Write(dtb, &text);
    // Written last on purpose: the six primitives take the first six places in the list of
    // numbers, and the node and its line the last two. The loops below rely on that order.
    const CZuCvRecord group = NodeWithLine("BaseModule::Group::g", 3);
    // The records' numbers: texts and polylines also take cells of their own.
    std::vector<std::uint32_t> numbers;
    // Not every number up to the count is a record that can be read. Read refuses the cells that
    // only hold a text's or polyline's further data, and these are skipped.
    for (std::uint32_t n = 1; n <= static_cast<std::uint32_t>(ctrl->GetRecordCount(dtb)); ++n) {
        CZuCvRecord rec;
        if (ctrl->Read(dtb, n, &rec) >= 0) numbers.push_back(n);
    }
    ASSERT_EQ(numbers.size(), 8u);  // six records, the group and its line

    // Each primitive converted alone, from a copy of the plain record.
    std::vector<std::string> alone;
    for (std::size_t i = 0; i < 6; ++i) {
        CZuCvRecord copy;
        ASSERT_GE(ctrl->Read(dtb, numbers[i], &copy), 0);
        ASSERT_EQ(GetZuCvElemConvManager()->DoConvert(copy, 0), 1) << i;
        alone.push_back(ConvertedState(copy));
    }
    CZuCvElemConvManager& manager = *GetZuCvElemConvManager();
    // Names the figure that the DoConvert without arguments works through. It has to be called
    // before that, and it stays in force for the second run below.
    manager.SetData(&fig, nullptr, nullptr);
    // Without arguments the answer has another sense than for a single record: it counts the
    // records that could not be converted, so 0 is success. The last test of the file gets 1 when
    // a process refuses.
    EXPECT_EQ(manager.DoConvert(), 0);
    // In the order of writing: line, arc, polyline, ellipse, point, text, then the group node and
    // the line inside it.
    const int types[] = {3, 5, 4, 6, 1, 7, 201, 3};
    std::vector<std::string> whole;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        CZuCvRecord rec;
        ASSERT_GE(ctrl->Read(dtb, numbers[i], &rec), 0);
        const std::string state = ConvertedState(rec);
        EXPECT_EQ(rec.GetZuCvDataType(), types[i]) << i;
        // The group node is left out because it has no pen colour of its own. The line within it
        // is checked, which shows that the run reaches children too.
        if (numbers[i] != group.GetElemNo()) { EXPECT_EQ(state.substr(state.rfind('/')), "/42") << i; }
        if (i < 6) { EXPECT_EQ(state, alone[i]) << i; }
        whole.push_back(state);
    }
    // The records are converter records now and no converter claims them. That is no failure, so
    // the answer is 0 again and each state must equal that of the first run byte for byte.
    EXPECT_EQ(manager.DoConvert(), 0);
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        CZuCvRecord rec;
        ASSERT_GE(ctrl->Read(dtb, numbers[i], &rec), 0);
        EXPECT_EQ(ConvertedState(rec), whole[i]) << i;
    }
    // The manager is shared by the whole program and was given the address of this fixture's
    // figure, so the run is ended before the figure goes.
    manager.Reset();
}

// A font mapping found in one run must not be used again in the next, because the figure's styles
// can change in between. Within one run, texts of the same style have to get the same number.
TEST_F(ElemConv, WholeDrawingTextsAreRenumberedByTheFontTableAsEachConversionFindsIt) {
    CQoFontStyle vector;
    vector.SetFaceName("");
    ASSERT_GE(fig.GetFontStyleCtrl()->Add(vector, 20), 0);
    auto writeText = [&] {
        CQoDtbRecord t;
        ChrInfo i{};
        i.Height = i.Width = 2.5;
        i.Attr.Pen = 3;
        i.Attr.FontNo = 20;
        const DPoint base{1, 1};
        t.SetDtChar(&base, &i, 0);
        t.SetDtCharString("AB");
        return static_cast<std::uint32_t>(ctrl->Write(dtb, &t));
    };
    auto fontOf = [&](std::uint32_t no) {
        CZuCvRecord rec;
        EXPECT_GE(ctrl->Read(dtb, no, &rec), 0);
        return static_cast<int>(rec.RefDtbRecChar()->Info.Attr.FontNo);
    };
    CZuCvElemConvManager& manager = *GetZuCvElemConvManager();
    // Two texts of one style in the same run: the second must land on the number found for the
    // first.
    const std::uint32_t first[] = {writeText(), writeText()};
    manager.SetData(&fig, nullptr, nullptr);
    EXPECT_EQ(manager.DoConvert(), 0);
    const int before = fontOf(first[0]);
    EXPECT_NE(before, 20);
    EXPECT_EQ(fontOf(first[1]), before);

    // Style 20 made bold between the conversions: the next conversion's texts of style 20
    // go where the table puts a bold vector style, not where the last conversion put them.
    fig.GetFontStyleCtrl()->GetStyle(std::uint16_t{20})->SetBold(1);
    // Written after the style was changed and converted without a new SetData or Reset, so a
    // mapping that the manager or the converter still kept from the first run would show as the
    // old number.
    const std::uint32_t second = writeText();
    EXPECT_EQ(manager.DoConvert(), 0);
    manager.Reset();
    const int after = fontOf(second);
    EXPECT_NE(after, before);
    // The expected number comes from asking the font table about style 20 as it is now, bold
    // included, so the case does not depend on how the table numbers its styles.
    EXPECT_EQ(after, CZuCvCadUtils::GetFontNo(&fig, *fig.GetFontStyleCtrl()->GetStyle(std::uint16_t{20}), 0));
    // The earlier text was converted already, so the second run leaves it on its first number
    // although style 20 has changed since.
    EXPECT_EQ(fontOf(first[0]), before);
}

TEST_F(ElemConv, GroupNodeAndItsChildren) {
    CZuCvRecord rec = NodeWithLine("BaseModule::Group::g", 3);
    EXPECT_EQ(ConverterOf(rec), "CZuCvElemConvNodeGroup");
    EXPECT_EQ(GetZuCvElemConvManager()->DoConvert(rec, 0), 2);  // the child and the node
    EXPECT_EQ(rec.GetZuCvDataType(), 201);
    CZuCvRecord line;
    // The node is converted in rec, but its child is converted in the figure, so the line has to
    // be read back through the node's child link to see the result.
    ASSERT_GE(ctrl->Read(dtb, rec.GetDtbRecordPtr()->Kind.Node.LinkChild, &line), 0);
    EXPECT_EQ(line.GetZuCvDataType(), 3);
    EXPECT_EQ(line.GetLineAttr()->ColorNo, 42);
}

}  // namespace

namespace {

TEST_F(ElemConv, DetachWithdrawsTheConvertersAndAttachRegistersThemAgain) {
    // The case needs the library attached at the start and leaves it attached at its end, since
    // the converters are registered for the whole program and the other cases use them.
    ASSERT_EQ(CarrowbyIsAttached(), 1);
    CZuCvRecord line = Line(1, 1);
    ASSERT_EQ(ConverterOf(line), "CZuCvElemConvLine");
    // The line was stored plain and is never converted here, so the same record can be asked again
    // after each attach and detach; only the registration changes its answer.
    VtProcessDetach();
    EXPECT_EQ(CarrowbyIsAttached(), 0);
    EXPECT_EQ(ConverterOf(line), "");
    EXPECT_EQ(GetZuCvElemConvManager()->GetZuCvElemConverter("CZuCvElemConvLine"), nullptr);
    ASSERT_EQ(VtProcessAttach(), 1);
    EXPECT_EQ(ConverterOf(line), "CZuCvElemConvLine");
    // The whole list is back, in the order that decides which converter takes a record.
    auto registered = [] {
        std::vector<std::string> names;
        // Keeps the classes whose name starts with these five characters, so converters registered
        // under other names do not disturb the comparison.
        for (const CRuntimeClass* cls : GetZuCvElemConvManager()->GetRuntimeClasses())
            if (std::strncmp(cls->m_lpszClassName, "CZuCv", 5) == 0) names.emplace_back(cls->m_lpszClassName);
        return names;
    };
    const std::vector<std::string> order{"CZuCvElemConvArc",
                             "CZuCvElemConvCurve",
                             "CZuCvElemConvEllipse",
                             "CZuCvElemConvLine",
                             "CZuCvElemConvPolyLine",
                             "CZuCvElemConvArrangeDtbRec",
                             "CZuCvElemConvArrangeCtrl",
                             "CZuCvElemConvChar",
                             "CZuCvElemConvClothoid",
                             "CZuCvElemConvNodeContour",
                             "CZuCvElemConvNodeDimALSerial",
                             "CZuCvElemConvNodeDimArc",
                             "CZuCvElemConvNodeDimArcLen",
                             "CZuCvElemConvNodeDimArcText",
                             "CZuCvElemConvNodeDimASerial",
                             "CZuCvElemConvNodeDimBalloon",
                             "CZuCvElemConvNodeDimDiameter",
                             "CZuCvElemConvNodeDimEntity",
                             "CZuCvElemConvNodeDimExtLine",
                             "CZuCvElemConvNodeDimLeader",
                             "CZuCvElemConvNodeDimLine",
                             "CZuCvElemConvNodeDimLSerial",
                             "CZuCvElemConvNodeDimRadius",
                             "CZuCvElemConvNodeDimText",
                             "CZuCvElemConvNodeDimTipArrow",
                             "CZuCvElemConvNodeDimUnknown",
                             "CZuCvElemConvNodeGroup",
                             "CZuCvElemConvNodeHatching",
                             "CZuCvElemConvNodePicture",
                             "CZuCvElemConvNodeSymbol",
                             "CZuCvElemConvNodeUnion",
                             "CZuCvElemConvFigGroup",
                             "CZuCvElemConvOthers",
                             "CZuCvElemConvPoint",
                             "CZuCvElemConvSxfMarker",
                             "CZuCvProcConvArcEllipse"};
    EXPECT_EQ(order.size(), 36u);
    EXPECT_EQ(registered(), order);
    EXPECT_EQ(VtProcessAttach(), 1);  // attached already: nothing twice
    EXPECT_EQ(registered(), order);
    VtProcessDetach();
    EXPECT_TRUE(registered().empty());
    VtProcessAttach();
    EXPECT_EQ(registered(), order);
    EXPECT_EQ(ConverterOf(line), "CZuCvElemConvLine");
    EXPECT_EQ(_Carrowby_InitInstance(), 0);
}

}  // namespace

namespace {

// Follows a definition through both directions: conversion takes the "[#P]_" off the name, and the
// drawing's notification puts it back.
TEST_F(ElemConv, PlacedPartsAndTheirDefinitionsKeepTheirNames) {
    // A definition: a figure node named with the part prefix and no link.
    _ArrangeExAttr attr{};
    attr.Zoom = DPoint{1, 1};
    CZuCvRecord rec = NodeWithLine("BaseModule::Figure::[#P]_abc");
    // Kept apart because rec is read into again and converted below, while the same stored node is
    // needed at the end.
    const std::uint32_t node = rec.GetElemNo();
    ASSERT_EQ(rec.SetEntityProc("CQoArrangeProc", &attr, sizeof attr), 1);
    // SetEntityProc changes only the record in memory. It is stored and read again so that the
    // converter meets a definition as the figure would load it.
    ASSERT_GT(ctrl->Update(rec), 0);
    ASSERT_GE(ctrl->Read(dtb, node, &rec), 0);
    ASSERT_NE(CQoArrangeProc::GetArrangeExAttr(&rec), nullptr);
    EXPECT_EQ(ConverterOf(rec), "CZuCvElemConvArrangeDtbRec");
    EXPECT_EQ(GetZuCvElemConvManager()->DoConvert(rec, 0), 2);
    EXPECT_STREQ(rec.GetDtNode(), "BaseModule::Figure::abc");
    EXPECT_EQ(rec.GetZuCvDataType(), 204);
    // The part's data was written without a path. Conversion fills in the name without its prefix,
    // so the path and the node's name agree.
    EXPECT_STREQ(CQoArrangeProc::GetArrangeExAttr(&rec)->Path, "abc");
    // Converting the node changed only rec. It is stored here so that the figure holds the short
    // name before the notification is called.
    ASSERT_GT(ctrl->Update(rec), 0);

    // The drawing conversion's notification gives the name its prefix back.
    CZuCvArrangeConvEntity entity;
    EXPECT_EQ(entity.OnPreFigConvert(&fig, nullptr, nullptr), 1);
    entity.OnFigConvert(&rec, nullptr, nullptr);
    CZuCvRecord back;
    // Read from the figure and not taken from rec, so the restored name must have been stored and
    // not just set in memory.
    ASSERT_GE(ctrl->Read(dtb, node, &back), 0);
    EXPECT_STREQ(back.GetDtNode(), "BaseModule::Figure::[#P]_abc");
}

}  // namespace

namespace {

TEST_F(ElemConv, UnionNamesDecideTheirClass) {
    struct Case {
        const char* name;
        const char* after;
        int type;
    };
    // The contour name loses everything up to its last part, beta, and gets type 207. The capital
    // G prefix is simply dropped and a plain name stays as it is; both get 202. The case of the
    // letter in the prefix matters.
    const Case cases[] = {
        {"BaseModule::Union::[#g]_$$contour$$alpha$$beta", "BaseModule::Union::beta", 207},
        {"BaseModule::Union::[#G]_abc", "BaseModule::Union::abc", 202},
        {"BaseModule::Union::plain", "BaseModule::Union::plain", 202},
    };
    for (const Case& c : cases) {
        CZuCvRecord rec = NodeWithLine(c.name);
        EXPECT_EQ(ConverterOf(rec), "CZuCvElemConvNodeUnion") << c.name;
        EXPECT_EQ(GetZuCvElemConvManager()->DoConvert(rec, 0), 1);  // the child
        EXPECT_STREQ(rec.GetDtNode(), c.after);
        EXPECT_EQ(rec.GetZuCvDataType(), c.type) << c.name;
    }
}

}  // namespace

namespace {

TEST_F(ElemConv, HatchingColoursFollowTheirPens) {
    CZuCvHatchingRec h;
    const DRect square{{0, 0}, {10, 10}};
    h.AddLoop(&square);
    _HatchParam param{};
    param.Type = CQoHatching::Fill;
    param.Fill.Attr.Pen = 3;
    param.Fill.Attr.ColorNo = 5;
    h.SetParam(&param);
    // Writes a finished converter record. That is the simple way to a complete hatching node, but
    // it has to be taken back to a plain one before there is anything to convert.
    const long no = h.ZuCvWrite(ctrl, dtb, 1);
    ASSERT_GT(no, 0);
    CZuCvRecord rec;
    ASSERT_GE(ctrl->Read(dtb, static_cast<std::uint32_t>(no), &rec), 0);
    // Back to the plain node a kernel converter would have loaded, its colour following the pen.
    rec.ClearSubExAttr();
    _HatchInfo* info = CQoHatching::GetInfo(&rec, 1);
    ASSERT_NE(info, nullptr);
    // GetInfo points into the record's own data, so this edits rec in place. The 5 written above
    // would count as an explicit colour and stay; 0 makes it follow pen 3.
    info->Param.Fill.Attr.ColorNo = 0;
    ASSERT_EQ(rec.IsZuCvRecord(), 0);
    EXPECT_EQ(ConverterOf(rec), "CZuCvElemConvNodeHatching");
    ASSERT_EQ(GetZuCvElemConvManager()->DoConvert(rec, 0), 1);
    EXPECT_EQ(rec.GetZuCvDataType(), 203);
    // Asked again because the conversion may have rebuilt the data that the earlier pointer led
    // to.
    info = CQoHatching::GetInfo(&rec, 1);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->Param.Fill.Attr.ColorNo, 42);
}

}  // namespace

namespace {

class CurveConv : public records_testing::PenFigure {
protected:
    // A curve of the kind through four points (a NURBS of the order through them), pen 3.
    CZuCvRecord Curve(int kind, int order = 4) {
        // The kernel's NURBS library, as the program loads it.
        EXPECT_EQ(CQo2DNurbs::IsEnable(), 1);
        CQoCurveRec curve;
        const DPoint points[] = {{0, 0}, {10, 5}, {20, -5}, {30, 0}};
        CQoCurveRec::tDTPOLYLINE_NURBSATTR nurbs{};
        // The attribute block describes itself: its size in bytes and a four-character tag, copied
        // without a closing zero.
        nurbs.Size = static_cast<std::int32_t>(sizeof nurbs);
        std::memcpy(nurbs.Tag, "NRBS", 4);
        nurbs.Flags = CQoCurveRec::kNurbsPassPoints;
        nurbs.Order = order;
        // Only a NURBS curve gets the attribute block, so the order argument has no effect on the
        // other kinds. The 0.5 is the pitch that the converted spline must still have.
        EXPECT_GT(curve.SetCurveAttr(4, points, kind, 0, 0.5,
                                     kind == CQoCurveRec::kNurbs ? &nurbs : nullptr),
                  0);
        // Comes after the curve's settings, from which the polyline is made, and before the record
        // is written.
        EXPECT_GT(curve.MakePolyline(), 0);
        LinAttr attr{};
        attr.Pen = 3;
        curve.SetLineAttr(&attr);
        const long no = ctrl->Write(dtb, &curve);
        EXPECT_GT(no, 0);
        CZuCvRecord rec;
        EXPECT_GE(ctrl->Read(dtb, static_cast<std::uint32_t>(no), &rec), 0);
        return rec;
    }
};

TEST_F(CurveConv, CurvesBecomeSplinesWithNurbsMadeBezierWhereTheKernelCan) {
    struct Case {
        int kind;
        int order;
        int storedKind;
        bool samePoints;
    };
    // The Bezier curve keeps its four points, so the second still has x = 10. The NURBS of order 4
    // is stored as a Bezier too, but with control points of its own, so its points must differ.
    const Case cases[] = {
        {CQoCurveRec::kBezier, 4, CQoCurveRec::kBezier, true},
        {CQoCurveRec::kNurbs, 4, CQoCurveRec::kBezier, false},
    };
    for (const Case& c : cases) {
        CZuCvRecord rec = Curve(c.kind, c.order);
        ASSERT_EQ(records_testing::ConverterOf(rec), "CZuCvElemConvCurve");
        ASSERT_EQ(GetZuCvElemConvManager()->DoConvert(rec, 0), 1) << c.kind << " " << c.order;
        EXPECT_EQ(rec.GetZuCvDataType(), 8);
        EXPECT_EQ(rec.GetLineAttr()->ColorNo, 42);
        const ZuCv_SplineData* data = CZuCvRecord::KindView<CZuCvSplineRec>(rec).GetCurveAttr();
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->Kind, c.storedKind) << c.order;
        // The count is tested first, so the second point is read only when there are four. A
        // different count alone is enough to make the points count as changed.
        EXPECT_EQ(data->Count == 4 && data->Points()[1].x == 10, c.samePoints) << c.order;
        EXPECT_DOUBLE_EQ(data->Pitch, 0.5);
        _ZuCvTip tip{};
        double angle = 0;
        fig.GetZuCvTipInfoCtrl()->GetZuCvTipInfo(&tip, &angle);
        EXPECT_EQ(CZuCvRecord::KindView<CZuCvSplineRec>(rec).GetZuCvSplineTipData()->TipInfo.EndArrow,
                  tip.Length);
        EXPECT_EQ(records_testing::ConverterOf(rec), "");
    }
}

TEST_F(CurveConv, SxfMarkersTakeTheirSettingsIntoThePoint) {
    struct Case {
        int color;
        int expected;
    };
    // An explicit 7 stays 7; 0 follows pen 3 and becomes 42. The same number is expected as the
    // point's colour and as its fill.
    for (const Case c : {Case{7, 7}, Case{0, 42}}) {
        CQoDtbRecord plain;
        const DPoint at{40, 25};
        plain.SetDtPoint(&at);
        CZuCvSxfMarker marker;
        // The marker works on the attached record: what is set through it below ends up in plain,
        // which is then written without the marker.
        ASSERT_EQ(marker.Attach(&plain), 1);
        ASSERT_EQ(marker.InitMarker(), 1);
        marker.SetPen(3);
        marker.SetColorNo(c.color);
        marker.SetType(CZuCvSxfMarker::TranslateSxfType(21));
        marker.SetAngle(30);
        marker.SetScale(1.5);
        // Set apart from the point's own place, (40, 25), on purpose: the converted point must lie
        // at (41, 26), which shows that the marker's base wins.
        marker.SetBase({41, 26});
        // Detach hands back an interface pointer whose reference now belongs to the caller, so it
        // is released here; it may be null.
        if (platform::com::IDispatch* back = marker.Detach()) back->Release();
        const long no = ctrl->Write(dtb, &plain);
        ASSERT_GT(no, 0);
        CZuCvRecord rec;
        ASSERT_GE(ctrl->Read(dtb, static_cast<std::uint32_t>(no), &rec), 0);
        ASSERT_EQ(records_testing::ConverterOf(rec), "CZuCvElemConvSxfMarker");
        ASSERT_EQ(GetZuCvElemConvManager()->DoConvert(rec, 0), 1);
        EXPECT_EQ(rec.GetZuCvDataType(), 1);
        const ZuCvExPntAttr* data = CZuCvRecord::KindView<CZuCvPointRec>(rec).GetZuCvPointData();
        ASSERT_NE(data, nullptr);
        EXPECT_DOUBLE_EQ(data->Angle, 30);
        EXPECT_DOUBLE_EQ(data->Scale, 1.5);
        EXPECT_EQ(data->FillNo & 0x0FFF, c.expected);
        EXPECT_EQ(rec.GetPen(), 3);
        EXPECT_EQ(rec.GetColorNo(), c.expected);
        EXPECT_EQ(rec.GetPointAttr()->Style, 21);
        DPoint p{};
        rec.GetDtPoint(&p);
        EXPECT_EQ(p.x, 41);
        EXPECT_EQ(p.y, 26);
        EXPECT_EQ(records_testing::ConverterOf(rec), "");
    }
}

}  // namespace

namespace {

// Counts the updates it is called for; refuses them when asked to. The second class
// stands under the converted arcs' own process name.
class CCountingConvUpdate : public CQoEntityProc {
    VT_DECLARE_DYNCREATE(CCountingConvUpdate)

public:
    // Static because the kernel creates the process objects itself and the test never holds one.
    // The derived arc process shares both values, so updates are counted together whichever class
    // is called.
    static inline int updates = 0;
    static inline int answer = 1;
    int DtbUpdate(CQoDtbRecord*) override {
        ++updates;
        return answer;
    }
};
VT_IMPLEMENT_DYNCREATE(CCountingConvUpdate, CQoEntityProc)

class CCountingArcProc : public CCountingConvUpdate {
    VT_DECLARE_DYNCREATE(CCountingArcProc)
};
// Written out instead of using the dynamic-creation macro, because the runtime class below must
// carry the arcs' process name and not the name of the C++ class.
CObject* CCountingArcProc::CreateObject() {
    return new CCountingArcProc;
}
VT_IMPLEMENT_RUNTIME_CLASS(CCountingArcProc, CCountingConvUpdate, kZuCvArcEntityProc, 0xFFFFu,
                           CCountingArcProc::CreateObject)

// Registered for a case's scope only.
struct Registered {
    explicit Registered(const CRuntimeClass* cls) : runtime(cls) {}
    // The destructor's body runs before the member is destroyed, so the registry lets go of the
    // entry while it still exists.
    ~Registered() { qoGetEntityProcRegistry().Remove(&runtime); }
    CQoEntityProcRuntime runtime;
};

// A whole-drawing conversion stores each converted record through the processes its
// update calls: a sub-entity entry of the record's own and a process under the converted
// record's process name are called, and one that refuses keeps the stored record plain.
TEST_F(ElemConv, WholeDrawingUpdatesCallTheProcessesOfTheConvertedRecord) {
    struct Case {
        const char* what;
        bool entry;     // a line carrying the counting process as a sub-entity entry, else an arc
        bool ownName;   // the counting process registered under the arcs' process name
        int answer;     // its update's answer
        int updates;
        int converted;  // records stored converted, of the one
    };
    // In the last row the process is called once and answers 0: the update is counted, the stored
    // arc stays plain and the conversion reports one record not converted.
    const Case cases[] = {
        {"no process", false, false, 1, 0, 1},
        {"an entry of the record", true, false, 1, 1, 1},
        {"a process under the converted record's name", false, true, 1, 1, 1},
        {"that process refuses", false, true, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has a drawing of its own with a single record, so the counts below can be
        // exact.
        CZuCvFig drawing;
        CQoDtbCtrl* own = drawing.GetDtbCtrl();
        const int paper = own->FindName("STANDARD DTB");
        CQoDtbRecord plain;
        if (c.entry) {
            const DtLine l{{0, 0}, {1, 0}};
            plain.SetDtLine(&l);
            plain.SetSubEntityProc("CCountingConvUpdate", nullptr, 0);
        } else {
            const DtArc a{{0, 0}, 1, 0, 90, 0};
            plain.SetDtArc(&a);
        }
        const LinAttr pen{3, 0, 1, 0, 0, 0};
        plain.SetLineAttr(&pen);
        const long no = own->Write(paper, &plain);
        ASSERT_GT(no, 0);
        // Registered in every case, though only a record that names it in an entry calls it; the
        // first row shows this with 0 updates.
        const Registered entry(VT_RUNTIME_CLASS(CCountingConvUpdate));
        std::unique_ptr<Registered> arcs;
        if (c.ownName) arcs = std::make_unique<Registered>(VT_RUNTIME_CLASS(CCountingArcProc));
        // Set after the record is written and the processes are registered, so only updates made
        // by the conversion are counted, and a refusal cannot hit the writing.
        CCountingConvUpdate::updates = 0;
        CCountingConvUpdate::answer = c.answer;
        CZuCvElemConvManager& manager = *GetZuCvElemConvManager();
        manager.SetData(&drawing, nullptr, nullptr);
        // The answer counts the records not converted, and there is one record: 0 when it was
        // stored converted, 1 when its process refused.
        EXPECT_EQ(manager.DoConvert(), 1 - c.converted);
        // The manager was given the address of a local drawing and outlives it, so the run is
        // ended before the loop body does.
        manager.Reset();
        CCountingConvUpdate::answer = 1;
        EXPECT_EQ(CCountingConvUpdate::updates, c.updates);
        CZuCvRecord back;
        // Read from the figure, because what counts is the stored record: after a refusal it must
        // still be the plain one.
        ASSERT_GE(own->Read(paper, static_cast<std::uint32_t>(no), &back), 0);
        EXPECT_EQ(back.IsZuCvRecord(), c.converted);
    }
}

}  // namespace
