/*
 * Checks the typed side of a database record: geometry, text, attributes, nodes and element values
 * written through one setter and read back through the matching getters. The cases share one rule,
 * that a record holds a single kind at a time, so setting a kind changes what the getters for
 * other kinds return. Many outputs start with a marker value, which shows whether a refused call
 * left them alone. Tests build their own records and share no state. One test binds its record to
 * a figure, because code page lookup then depends on the figure's settings and font styles.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/elem/qo_elem.h"
#include "cad/kernel/figure/qo_fig_testing.h"
#include "cad/kernel/figure/qo_font_style.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/util/fig_string.h"
#include "cad/kernel/util/locale_helper.h"

namespace {

// A setter for one kind switches the record to that kind, and a getter for another kind answers 0
// or null without writing its output. The same record goes from arc to point to ellipse, so each
// step also checks that the earlier kind no longer answers.
TEST(CQoDtbRecordTyped, GeometryByKind) {
    CQoDtbRecord r;
    const DtArc arc{{1, 2}, 3, 10, 20, kDtClockwise};
    r.SetDtArc(&arc);
    EXPECT_EQ(r.GetEtype(), kEtypeArc);
    // The line starts at 7 so that a write by the refused GetDtLine would show; the record is an
    // arc at this point.
    DtLine line{{7, 7}, {7, 7}};
    EXPECT_EQ(r.GetDtLine(&line), 0);
    EXPECT_EQ(line.Start.x, 7);
    EXPECT_EQ(r.GetDtLine(), nullptr);
    ASSERT_NE(r.RefDtArc(), nullptr);
    // RefDtArc gives access to the stored arc itself, so the new radius of 4 must come back from
    // GetDtArc while the other fields keep their values.
    r.RefDtArc()->R = 4;
    DtArc out{};
    EXPECT_EQ(r.GetDtArc(&out), 1);
    EXPECT_EQ(out.R, 4);
    EXPECT_EQ(out.Condition, kDtClockwise);

    // Point attributes are refused with 0 while the record is still an arc and accepted once
    // SetDtPoint has made it a point. The style read back is the third value, 5.
    const PntAttr pa{3, 0x102, 5};
    EXPECT_EQ(r.SetPointAttr(&pa), 0);
    const DPoint p{5, 6};
    r.SetDtPoint(&p);
    EXPECT_EQ(r.SetPointAttr(&pa), 1);
    EXPECT_EQ(r.GetPointStyle(), 5);
    EXPECT_EQ(r.GetElemAttr(), nullptr);
    EXPECT_EQ(r.GetLineAttr(), nullptr);

    const DtEllipse el{{0, 0}, 5, 2, 30, 0, 90, 0};
    r.SetDtEllipse(&el);
    // The attribute goes in as an ElemAttr and comes out as a LinAttr, so pen 9, colour 0x203 and
    // style 4 must each land in the right field.
    const ElemAttr ea{9, 0x203, 4};
    EXPECT_EQ(r.SetElemAttr(&ea), 1);
    LinAttr la{};
    ASSERT_EQ(r.GetLineAttr(&la), 1);
    EXPECT_EQ(la.Pen, 9);
    EXPECT_EQ(la.ColorNo, 0x203);
    EXPECT_EQ(la.Style, 4);
    EXPECT_EQ(r.GetDtEllipse()->Rs, 2);
}

TEST(CQoDtbRecordTyped, PolylinesKeepTheirOwnPoints) {
    const DPoint pts[3] = {{0, 0}, {2, 1}, {1, 3}};
    CQoDtbRecord r;
    DtPolyLine pl{3, const_cast<DPoint*>(pts), 0};
    ASSERT_EQ(r.SetDtPolyLine(&pl), 1);
    DRect rect{};
    DtPolyLine got{};
    ASSERT_EQ(r.GetDtPolyLine(&got, &rect), 1);
    // The record copies the points into its own buffer, so the caller's array may go away
    // afterwards. The extent combines different points: x reaches 2 at the second and y reaches 3
    // at the third.
    EXPECT_NE(got.Points, pts);
    EXPECT_EQ(got.Points, r.GetDtbRecordPtr()->Points.Ptr);
    EXPECT_EQ(rect.Min.x, 0);
    EXPECT_EQ(rect.Min.y, 0);
    EXPECT_EQ(rect.Max.x, 2);
    EXPECT_EQ(rect.Max.y, 3);

    // The buffer is exactly full: one more point makes room for 256 more.
    ASSERT_EQ(r.GetDtbRecordPtr()->Points.Capacity, 3u);
    const DPoint four{4, 4};
    ASSERT_EQ(r.DtPolyLinePointAdd(&four), 1);
    EXPECT_EQ(r.GetDtbRecordPtr()->Points.Capacity, 3u + 256u);
    // Growth may move the buffer, so the polyline's pointer has to follow the record's own
    // pointer. A Points value taken before an append must not be used after it.
    EXPECT_EQ(r.GetDtPolyLine()->Points, r.GetDtbRecordPtr()->Points.Ptr);
    EXPECT_EQ(r.GetPolyLineCount(), 4);
    EXPECT_EQ(r.GetDtPolyLine()->Points[3].x, 4);
    const DPoint moved{-1, -1};
    EXPECT_EQ(r.SetPoint(1, &moved), 1);
    EXPECT_EQ(r.GetDtPolyLine()->Points[1].x, -1);
    // An index past the end appends instead of failing: 99 on four points adds a fifth, directly
    // after the fourth.
    EXPECT_EQ(r.SetPoint(99, &moved), 1);
    EXPECT_EQ(r.GetPolyLineCount(), 5);

    CDtPolyLine copy;
    ASSERT_EQ(r.GetDtPolyLine(&copy, nullptr), 1);
    EXPECT_EQ(copy.GetCount(), 5);

    CQoDtbRecord empty;
    // A polyline without points is valid. Its extent is inverted, from (1, 1) to (-1, -1), so a
    // minimum above the maximum marks it as empty.
    DtPolyLine none{0, nullptr, 0};
    ASSERT_EQ(empty.SetDtPolyLine(&none), 1);
    DRect er{};
    // The cast chooses the DtPolyLine overload, as a bare null pointer would also fit the
    // CDtPolyLine one. A null polyline with a rectangle asks for the extent alone.
    empty.GetDtPolyLine(static_cast<DtPolyLine*>(nullptr), &er);
    EXPECT_EQ(er.Min.x, 1);
    EXPECT_EQ(er.Min.y, 1);
    EXPECT_EQ(er.Max.x, -1);
    EXPECT_EQ(er.Max.y, -1);
}

TEST(CQoDtbRecordTyped, PolylineSetFromItsOwnLaterPointsKeepsTheirOrder) {
    // Dropping a polyline's first points by setting it from its own array further on: the
    // points move forward in the array, each read before its place is written.
    for (const int drop : {1, 2, 3}) {
        std::vector<DPoint> pts;
        // With y as the negative of x, the first point kept gives both the smallest x and the
        // largest y. Dropping 2 leaves x from 2 to 8, so Min.x is 2 and Max.y is -2.
        for (int i = 0; i < 9; ++i) pts.push_back({double(i), double(-i)});
        CQoDtbRecord r;
        DtPolyLine pl{9, pts.data(), 0};
        ASSERT_EQ(r.SetDtPolyLine(&pl), 1);
        // The source overlaps the destination, as both lie in the record's buffer. Copying from
        // the back, or releasing the buffer before the copy, would spoil the points still to be
        // read.
        DtPolyLine own{9 - drop, r.GetDtbRecordPtr()->Points.Ptr + drop, 0};
        ASSERT_EQ(r.SetDtPolyLine(&own), 1);
        DtPolyLine got{};
        DRect rect{};
        ASSERT_EQ(r.GetDtPolyLine(&got, &rect), 1);
        ASSERT_EQ(got.Count, 9 - drop);
        for (int i = 0; i < got.Count; ++i) EXPECT_EQ(got.Points[i].x, double(i + drop)) << drop;
        EXPECT_EQ(rect.Min.x, drop);
        EXPECT_EQ(rect.Max.y, -drop);
    }
}

TEST(CQoDtbRecordTyped, PolylineExtentTakesOnlyStrictlyOutsidePoints) {
    // The first point seeds the extent; a later one moves a side only where it lies
    // strictly outside, so a NaN never enters after the first point and never leaves
    // from it, and of two zeros the first one's sign stays.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // In the second case x starts as NaN and every comparison with it is false, so both x sides
    // stay NaN, while y starts at 1 and spreads to -5 and 5. In the third case the NaN coordinates
    // come later and are passed over, though the 7 paired with one of them still raises the top
    // side.
    const struct {
        std::vector<DPoint> points;
        DRect extent;
    } cases[] = {
        {{{3, 4}}, {{3, 4}, {3, 4}}},
        {{{nan, 1}, {-5, -5}, {5, 5}}, {{nan, -5}, {nan, 5}}},
        {{{1, 2}, {nan, nan}, {3, -1}, {nan, 7}}, {{1, -1}, {3, 7}}},
        {{{0.0, -0.0}, {-0.0, 0.0}}, {{0.0, -0.0}, {0.0, -0.0}}},
        {{{-0.0, 0.0}, {0.0, -0.0}, {-2, 2}}, {{-2, 0.0}, {-0.0, 2}}},
        {{{5, 5}, {0.0, -0.0}, {-0.0, 0.0}}, {{0.0, -0.0}, {5, 5}}},
        {{{1, 1}, {-inf, inf}, {2, 0}}, {{-inf, 0}, {2, inf}}},
    };
    for (const auto& c : cases) {
        CQoDtbRecord r;
        DtPolyLine pl{static_cast<std::int32_t>(c.points.size()), const_cast<DPoint*>(c.points.data()), 0};
        ASSERT_EQ(r.SetDtPolyLine(&pl), 1);
        DRect rect{};
        ASSERT_EQ(r.GetDtPolyLine(static_cast<DtPolyLine*>(nullptr), &rect), 1);
        const double got[4] = {rect.Min.x, rect.Min.y, rect.Max.x, rect.Max.y};
        const double want[4] = {c.extent.Min.x, c.extent.Min.y, c.extent.Max.x, c.extent.Max.y};
        // The sides are compared by their bits because ordinary equality fails here both ways: a
        // NaN never equals itself, and 0.0 equals -0.0 although the sign matters.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(std::bit_cast<std::uint64_t>(got[i]), std::bit_cast<std::uint64_t>(want[i]))
                << "case of " << c.points.size() << " points, side " << i << ": " << got[i] << " for " << want[i];
    }
}

TEST(CQoDtbRecordTyped, SegmentFlagsMarkFirstAndLast) {
    // 0x20 marks a closing segment and the segment of a two-point open polyline, not the
    // last segment of a longer open one.
    const DPoint pts[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Each valid segment has 0x01, and the one at index 0 adds 0x10. A two-point open polyline has
    // a single segment that is first and last at once, hence 0x31. Three closed points have their
    // closing segment at index 2, giving 0x21, while the same index on an open polyline is no
    // segment and gives 0, as do a negative index and a single point.
    const struct {
        int count;
        bool closed;
        int index;
        int flags;
    } cases[] = {
        {2, false, 0, 0x31}, {2, false, 1, 0},   {3, false, 0, 0x11}, {3, false, 1, 0x01},
        {3, false, 2, 0},    {3, true, 1, 0x01}, {3, true, 2, 0x21},  {4, false, 2, 0x01},
        {4, false, 1, 0x01}, {4, true, 3, 0x21}, {3, false, -1, 0},   {1, false, 0, 0},
    };
    for (const auto& c : cases) {
        CQoDtbRecord r;
        DtPolyLine pl{c.count, const_cast<DPoint*>(pts),
                      static_cast<std::uint16_t>(c.closed ? kDtPolyClosed : 0)};
        r.SetDtPolyLine(&pl);
        DtLine seg{};
        EXPECT_EQ(r.GetDtPolyLine(c.index, &seg), c.flags)
            << c.count << (c.closed ? " closed " : " open ") << c.index;
        if (c.flags != 0) {
            EXPECT_EQ(seg.Start.x, pts[c.index].x);
            // The remainder handles the closing segment: index 3 of four points ends at point 0.
            EXPECT_EQ(seg.End.y, pts[(c.index + 1) % c.count].y);
        }
    }
    // A record of another kind answers 0 even with no segment to fill.
    CQoDtbRecord line;
    line.SetEtype(kEtypeLine);
    EXPECT_EQ(line.GetDtPolyLine(0, nullptr), 0);
}

TEST(CQoDtbRecordTyped, Texts) {
    CQoDtbRecord r;
    ChrInfo info{};
    info.Height = 2.5;
    info.Attr.FontNo = 3;
    const DPoint base{1, 2};
    r.SetDtChar(&base, &info, 7);
    ASSERT_EQ(r.SetDtCharString("AB"), 1);
    // The getter reports the length without the terminator, 2 for "AB", while the stored text
    // length counts it and is 3.
    std::uint32_t length = 99;
    EXPECT_STREQ(r.GetDtCharString(&length), "AB");
    EXPECT_EQ(length, 2u);
    EXPECT_EQ(r.GetDtbRecordPtr()->Text.Length, 3u);
    CString s;
    ASSERT_EQ(r.GetDtCharString(s), 1);
    EXPECT_EQ(std::string(s), "AB");
    DPoint b{};
    int style = 0;
    ASSERT_EQ(r.GetDtChar(&b, nullptr, &style), 1);
    EXPECT_EQ(b.y, 2);
    EXPECT_EQ(style, 7);
    EXPECT_EQ(r.RefDtbRecChar()->Info.Height, 2.5);

    // Null pointers do not reset what is stored: the height stays 2.5. The style number is passed
    // by value, so it is written each time and goes from 7 to 0.
    r.SetDtChar(nullptr, nullptr, 0);
    EXPECT_EQ(r.RefDtbRecChar()->Info.Height, 2.5);
    EXPECT_EQ(r.RefDtbRecChar()->StyleNo, 0);
    r.SetEtype(kEtypeLine);
    EXPECT_EQ(r.GetDtCharString(&length), nullptr);
    EXPECT_EQ(r.RefDtbRecChar(), nullptr);
}

// The record is bound to no figure here. Negative requests then all resolve to the page of the
// user's default locale, while zero or a positive page gives -1, because only negative values ask
// for a lookup.
TEST(CQoDtbRecordTyped, CodePages) {
    CQoDtbRecord r;
    r.SetDtCharString("x");
    const int userDefault = CQoLocaleHelper::GetCP(CQoLocaleHelper::GetDefaultLCID());
    EXPECT_EQ(r.GetTextCodePage(932), -1);
    EXPECT_EQ(r.GetTextCodePage(0), -1);
    EXPECT_EQ(r.GetTextCodePage(-1), userDefault);
    EXPECT_EQ(r.GetTextCodePage(-2), userDefault);
    EXPECT_EQ(r.GetTextCodePage(-7), userDefault);
    const std::u16string wide = r.ToWideString("漢A", -1, 0);
    EXPECT_EQ(wide, u"漢A");
    EXPECT_EQ(std::string(r.ToMBCSString(u"漢A", 932, 0)), "漢A");
}

// A text bound to a figure takes the code page of its font style, else the figure's, and
// its texts are converted by the figure's settings.
TEST(CQoDtbRecordTyped, CodePagesOfABoundText) {
    CTestSettingsFig fig;
    fig.figInt.RefFigCtrl()->LCID = 1033;  // code page 1252
    CQoFontStyle face;
    face.SetName("face without page");
    face.SetFaceName("Face");
    ASSERT_GE(fig.fontStyleCtrl.Add(face, 3), 0);
    face.SetName("face of page 950");
    face.SetCodePage(950);
    ASSERT_GE(fig.fontStyleCtrl.Add(face, 4), 0);
    // Request -1 looks at the font first: font 0 gives 932, font 4 its own 950, and a font without
    // a page or without a style falls back to the figure's 1252. Request -2 goes past the font, so
    // font 4 gives 1252 as well. Request -7 leaves the figure aside and takes the user's default.
    struct Case {
        int fontNo, request, want;
    } cases[] = {
        {0, -1, 932},   // the stroke font
        {3, -1, 1252},  // a style of page 0: the figure's
        {4, -1, 950},   {9, -1, 1252},  // no such style
        {4, -2, 1252},  {4, -7, CQoLocaleHelper::GetCP(CQoLocaleHelper::GetDefaultLCID())},
    };
    CQoDtbRecord r;
    r.SetDtCharString("x");
    r.SetFig(&fig);
    for (const Case& c : cases) {
        r.RefDtbRecChar()->Info.Attr.FontNo = static_cast<std::uint8_t>(c.fontNo);
        EXPECT_EQ(r.GetTextCodePage(c.request), c.want) << c.fontNo << " " << c.request;
    }
    // Font 3 has no page of its own, so the figure's 1252 does the conversion, where the byte E9
    // is U+00E9 in both directions.
    r.RefDtbRecChar()->Info.Attr.FontNo = 3;
    EXPECT_EQ(r.ToWideString("caf\xE9", -1, 0), u"caf\u00E9");
    EXPECT_EQ(std::string(r.ToMBCSString(u"caf\u00E9", -1, 0)), "caf\xE9");
}

TEST(CQoDtbRecordTyped, SpecialCharacters) {
    // Private-use characters are stored as escapes in figure text.
    const CString gaiji = qoToMBCSString(u"a\uE041", 932, 0);
    const CString mark = qoToMBCSString(u"\uE0FE", 932, 0);
    const CString otherPrivate = qoToMBCSString(u"\uF000", 932, 0);
    const CString escapeText = qoToMBCSString(u"\u00E9", 932, 0);  // no CP932 form: escaped
    // Each flag selects one class of character, and without flags nothing matches. Flag 0x800
    // finds nothing alone; it only widens 0x001 to private characters such as U+F000. The text
    // "表U+" guards a double-byte trap: in code page 932 the second byte of its first character is
    // a backslash, which must not be taken as the start of an escape.
    const struct {
        const char* text;
        unsigned long flags;
        int result;
    } cases[] = {
        {gaiji, 0x001, 1},
        {gaiji, 0x200, 0},
        {mark, 0x200, 1},
        {mark, 0x001, 0},
        {otherPrivate, 0x800, 0},
        {otherPrivate, 0x801, 1},
        {otherPrivate, 0x001, 0},
        {escapeText, 0x100, 1},
        {"plain", 0x100, 0},
        {"表U+", 0x100, 0},
        {gaiji, 0, 0},
    };
    CQoDtbRecord r;
    for (const auto& c : cases) {
        EXPECT_EQ(r.IsToleranceText(c.text, c.flags), c.result) << c.text << " " << c.flags;
    }
    r.SetDtCharString(gaiji);
    // A null text makes the call examine the record's own string, set just before.
    EXPECT_EQ(r.IsToleranceText(nullptr, 0x001), 1);
}

TEST(CQoDtbRecordTyped, AttributesAndNodes) {
    CQoDtbRecord r;
    r.SetEtype(kEtypeLine);
    r.SetLayNo(4);
    // The bytes include a zero, so the attribute must be kept by its length and not as a string.
    // Setting it also resets the layer number from 4 to 0xFFFF.
    ASSERT_EQ(r.SetDtAttr("\x01\x02\x00\x03", 4), 1);
    EXPECT_EQ(r.GetLayNo(), 0xFFFFu);
    std::uint32_t size = 77;
    const void* bytes = r.GetDtAttr(&size);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(std::memcmp(bytes, "\x01\x02\x00\x03", 4), 0);
    ASSERT_EQ(r.SetDtAttrString("note"), 1);
    CString s;
    ASSERT_EQ(r.GetDtAttrString(s), 1);
    EXPECT_EQ(std::string(s), "note");

    r.SetEtype(kEtypeLine);
    // Once the record is a line again its attribute bytes are out of reach, and the size is set to
    // 0 instead of keeping the old 4.
    EXPECT_EQ(r.GetDtAttr(&size), nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(r.GetNodeType(), -2);
    DtbRecord* p = r.GetDtbRecordPtr();
    // This leaves a stale link in the node fields while the record is a line. Refused names must
    // not touch the kind, and the first accepted name has to clear the link.
    p->Kind.Node.LinkChild = 5;
    EXPECT_EQ(r.SetDtNode(""), 0);
    EXPECT_EQ(r.SetDtNode(nullptr), 0);
    EXPECT_EQ(r.GetEtype(), kEtypeLine);
    ASSERT_EQ(r.SetDtNode("BaseModule::Symbol::Door"), 1);
    EXPECT_EQ(p->Kind.Node.LinkChild, 0u);
    // The node's name points into the record's text buffer, so the two must stay in step whenever
    // the text is replaced.
    EXPECT_EQ(p->Kind.Node.Name, p->Text.Ptr);
    EXPECT_EQ(r.GetNodeType(), 3);
    EXPECT_EQ(r.IsNodeTypeSym(), 1);
    EXPECT_EQ(r.IsNodeTypeGrp(), 0);
    ASSERT_EQ(r.GetDtNode(s), 1);
    EXPECT_EQ(std::string(s), "BaseModule::Symbol::Door");
    // A node keeps its links when it is renamed.
    p->Kind.Node.LinkChild = 8;
    r.SetDtNode("BaseModule::Other::X");
    EXPECT_EQ(p->Kind.Node.LinkChild, 8u);
    // A node with an unrecognised name gives -1, whereas a record that is no node gave -2 above.
    EXPECT_EQ(r.GetNodeType(), -1);
}

TEST(CQoDtbRecordTyped, NodeTypesByName) {
    // The tests return the length of the matched prefix, so a caller can step over it to the
    // node's own name: "BaseModule::Group::" is 19 characters. The match is case-sensitive, starts
    // at the first character and needs the closing colons, but nothing has to follow them, as the
    // Dimension case shows.
    const struct {
        const char* name;
        int type;
        int (*test)(const char*);
        int length;
    } cases[] = {
        {"BaseModule::Group::a", 1, CQoDtbRecord::IsNodeTypeGrp, 19},
        {"BaseModule::Dimension::", 2, CQoDtbRecord::IsNodeTypeDim, 23},
        {"BaseModule::Symbol::s", 3, CQoDtbRecord::IsNodeTypeSym, 20},
        {"BaseModule::Hatching::h", 4, CQoDtbRecord::IsNodeTypeHat, 22},
        {"BaseModule::Picture::p", 5, CQoDtbRecord::IsNodeTypePic, 21},
        {"BaseModule::Figure::f", 6, CQoDtbRecord::IsNodeTypeFig, 20},
        {"BaseModule::Union::u", 7, CQoDtbRecord::IsNodeTypeUni, 19},
        {"BaseModule::Grou", -1, CQoDtbRecord::IsNodeTypeGrp, 0},
        {"Group::a", -1, CQoDtbRecord::IsNodeTypeGrp, 0},
        {"basemodule::Group::a", -1, CQoDtbRecord::IsNodeTypeGrp, 0},
        {nullptr, -1, CQoDtbRecord::IsNodeTypeGrp, 0},
    };
    for (const auto& c : cases) {
        const char* shown = c.name != nullptr ? c.name : "(null)";
        EXPECT_EQ(CQoDtbRecord::GetNodeType(c.name), c.type) << shown;
        EXPECT_EQ(c.test(c.name), c.length) << shown;
    }
    EXPECT_EQ(CQoDtbRecord::IsNodeTypeSym("BaseModule::Figure::f"), 0);
}

TEST(CQoDtbRecordTyped, ElementValues) {
    const DtLine l{{0, 0}, {3, 4}};
    CQoElem e(&l);
    CQoDtbRecord r;
    const ElemAttr ea{2, 0x0F0, 6};
    ASSERT_EQ(r.SetElem(&e, &ea), 1);
    EXPECT_EQ(r.GetEtype(), kEtypeLine);
    EXPECT_EQ(r.GetLineStyle(), 6);
    // The line ends and the fill are set now so that the SetDtElem call below has something to
    // clear.
    r.SetTip(3, 4);
    r.SetFillNo(0x1234);

    // A rectangle leaves the record to SetElem, and becomes a closed polyline with SetDtElem.
    const DRect rect{{0, 0}, {2, 1}};
    CQoElem re(&rect);
    // The refusal must leave the record whole, so it is still the line ending at y 4.
    EXPECT_EQ(r.SetElem(&re, &ea), 0);
    EXPECT_EQ(r.GetEtype(), kEtypeLine);
    EXPECT_EQ(r.GetDtLine()->End.y, 4);
    ASSERT_EQ(r.SetDtElem(&re, &ea), 1);
    EXPECT_EQ(r.GetEtype(), kEtypePolyLine);
    EXPECT_EQ(r.GetPolyLineCount(), 4);
    EXPECT_NE(r.GetDtPolyLine()->Condition & kDtPolyClosed, 0);
    EXPECT_EQ(r.GetTips(), 0);
    EXPECT_EQ(r.GetPen(), 2);

    // SetElem keeps the line ends and fill; SetDtElem clears them.
    const DtArc a{{0, 0}, 1, 0, 90, 0};
    CQoElem ae(&a);
    r.SetDtElem(&ae, nullptr);
    r.SetTip(5, 6);
    r.SetFillNo(0x77);
    r.SetElem(&ae, &ea);
    EXPECT_EQ(r.GetTipe(), 6);
    EXPECT_EQ(r.GetFillNo(), 0x77);
    r.SetDtElem(&ae, &ea);
    EXPECT_EQ(r.GetTipe(), 0);
    EXPECT_EQ(r.GetFillNo(), 0);

    CQoElem back;
    ElemAttr got{};
    ASSERT_EQ(r.GetElem(&back, &got), 1);
    EXPECT_EQ(back.GetType(), 2);
    EXPECT_EQ(got.Style, 6);
    const DPoint pt{1, 1};
    r.SetDtPoint(&pt);
    // The attribute is emptied first because it still holds pen 2 from the arc; a pen of 0
    // afterwards proves that nothing was written.
    got = {};
    ASSERT_EQ(r.GetDtElem(&back, &got), 1);
    EXPECT_EQ(back.GetType(), 0);
    EXPECT_EQ(got.Pen, 0);  // points leave the attribute unfilled
    r.SetDtNode("BaseModule::Group::g");
    // A node has no geometry to turn into an element, so the call answers 0.
    EXPECT_EQ(r.GetElem(&back, nullptr), 0);
}

}  // namespace
