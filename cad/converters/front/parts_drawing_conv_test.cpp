// The parts-drawing line format: each drawer on lines built from the column layout,
// rejected and dropped lines, the dispatcher's continuation lines and the frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cad/converters/front/parts_drawing_conv.h"
#include "cad/converters/records/zucv_char_rec.h"
#include "cad/convkernel/model/zucv_extra_data.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"

namespace {

// Five characters of seven bits each, the first highest, bit 7 set.
std::string B128(long long v) {
    // The unsigned cast keeps a negative value's 32-bit pattern. Five groups hold 35 bits, so the
    // first character carries only the top four: 50 becomes 80 80 80 80 B2 in hex. Since bit 7 is
    // set in every character, no NUL can end the line early when it is passed on through c_str().
    const auto u = static_cast<std::uint32_t>(v);
    std::string s;
    for (int i = 4; i >= 0; --i) s += static_cast<char>(0x80 | ((u >> (7 * i)) & 0x7F));
    return s;
}
// Lengths are stored in thousandths and cut toward zero, so 2.5 is written as 2500.
std::string Mm(double v) { return B128(static_cast<long long>(v * 1000.0)); }

// The 30-character header: pen, line colour, line kind, fill, fill colour, fill style,
// tip bits, tip size, tip angle, form.
std::string Header(char kind, std::uint32_t colour = 0, int lineKind = 1, int fill = 0,
                   std::uint32_t fillColour = 0, int tipBits = 0) {
    char dec[8];
    std::string s(1, kind);
    std::snprintf(dec, sizeof dec, "%02d", 1);
    s += dec + B128(colour);
    // One column only, so lineKind must stay within 0 to 9.
    s += static_cast<char>('0' + lineKind);
    std::snprintf(dec, sizeof dec, "%02d", fill);
    s += dec + B128(fillColour) + "1";
    std::snprintf(dec, sizeof dec, "%X", tipBits & 15);
    // The mask keeps the tip bits to one hex digit, so the header stays 30 characters long. Size
    // 50 is read back as 5.0, in tenths; the angle is in ten-thousandths of a radian.
    s += dec + B128(50) + B128(5235) + "00";
    return s;
}

// Each point takes ten characters, so a line with the common header is 30 + 10n long: 40, 50 and
// 60 characters for one, two and three points.
std::string Pts(const std::vector<DPoint>& points) {
    std::string s;
    for (const DPoint& p : points) s += Mm(p.x) + Mm(p.y);
    return s;
}

// Makes the walk and the dispatcher callable from the tests and fills the line list directly, so
// no file has to be read.
class PartsConv : public CZuCvDrawPartsConverter {
public:
    using CZuCvDrawPartsConverter::Draw;
    using CZuCvDrawPartsConverter::GetDataType;
    using CZuCvDrawPartsConverter::DrawInvalidElem;

    void SetLines(const std::vector<std::string>& lines) {
        m_Lines.RemoveAll();
        for (const std::string& l : lines) m_Lines.AddTail(l.c_str());
    }
};

// A figure with a converter already loaded into it. The order matters: the figure is initialised
// before the load, and the baseline is taken last so that records already present do not count as
// drawn ones.
struct Loaded {
    CZuCvFig fig;
    PartsConv conv;
    Loaded() {
        fig.InitZuCvFig();
        EXPECT_EQ(conv.DoLoad("/tmp/parts/A01.YBW", &fig, nullptr, CQoConverter::LoadNormal), 1);
        // The area height of 297 is what the expected y values rest on, as y is flipped: 20 reads
        // back as 277.
        conv.SetArea(CDtRect(0, 0, 420, 297));
        // base is still 0 here, so Count() returns the full total, which becomes the baseline.
        base = Count();
    }
    long base = 0;
    CQoDtbCtrl* db() { return fig.GetDtbCtrl(); }
    // The numbers of the readable records (a record may take several slots).
    std::vector<std::uint32_t> Records() {
        std::vector<std::uint32_t> numbers;
        const long slots = db()->GetRecordCount(conv.GetDtbNo());
        // Record numbers start at 1, and a slot that does not read as a record is skipped.
        for (long n = 1; n <= slots; ++n) {
            CQoDtbRecord rec;
            if (db()->Read(conv.GetDtbNo(), static_cast<std::uint32_t>(n), &rec) > 0) numbers.push_back(static_cast<std::uint32_t>(n));
        }
        return numbers;
    }
    // Records written since the load.
    long Count() { return static_cast<long>(Records().size()) - base; }
    // The readable record with the highest number, taken as the newest, so call it straight after
    // the draw being checked. With no records the expectation fails and an empty record comes
    // back.
    CQoDtbRecord Last() {
        CQoDtbRecord rec;
        const std::vector<std::uint32_t> numbers = Records();
        EXPECT_FALSE(numbers.empty());
        if (!numbers.empty()) db()->Read(conv.GetDtbNo(), numbers.back(), &rec);
        return rec;
    }
};

TEST(PartsDrawing, LoadSetsThePartsFolderAndDrawsNothing) {
    Loaded l;
    EXPECT_STREQ(l.conv.GetPartsFolder(), "/tmp/parts/A01/");
    EXPECT_EQ(l.Count(), 0);
    EXPECT_EQ(l.conv.DoLoad(nullptr, &l.fig, nullptr, CQoConverter::LoadNormal), 0);
    EXPECT_EQ(l.conv.DoSave("x", &l.fig, nullptr, nullptr), 0);
}

TEST(PartsDrawing, KindsFromTheFirstCharacter) {
    PartsConv conv;
    // A letter's position is its kind number: L is 0, P is 14. Kind 15, the frame, has no letter.
    const std::string kinds = "LCATcaESBtUmNxP";
    for (int k = 0; k < 15; ++k) EXPECT_EQ(conv.GetDataType(kinds.substr(k, 1).c_str(), 0), k);
    EXPECT_EQ(conv.GetDataType("", 0), -1);
    EXPECT_EQ(conv.GetDataType("Z", 0), -1);
    EXPECT_EQ(conv.DrawInvalidElem("L", 0, 16, nullptr), -1);
}

TEST(PartsDrawing, LineLengthsGiveLinePolylineOrRejection) {
    Loaded l;
    const std::string h = Header('L');
    // The -5 marks the outputs as untouched, which shows that a rejected line leaves the table
    // number alone.
    int dtbNo = -5, recNo = -5;
    EXPECT_EQ(l.conv.DrawLineData((h + Pts({{10, 20}})).c_str(), &dtbNo, &recNo), -1);  // 40 characters
    EXPECT_EQ(dtbNo, -5);
    EXPECT_EQ(l.conv.DrawLineData((h + Pts({{10, 20}, {10, 20}})).c_str(), nullptr, nullptr), -1);  // zero length
    EXPECT_EQ(l.Count(), 0);

    EXPECT_EQ(l.conv.DrawLineData((h + Pts({{10, 20}, {110, 20}})).c_str(), &dtbNo, &recNo), 0);  // 50
    EXPECT_EQ(dtbNo, l.conv.GetDtbNo());
    CQoDtbRecord line;
    ASSERT_GT(l.db()->Read(dtbNo, static_cast<std::uint32_t>(recNo), &line), 0);
    DtLine seg{};
    ASSERT_EQ(line.GetDtLine(&seg), 1);
    EXPECT_DOUBLE_EQ(seg.Start.x, 10.0);
    EXPECT_DOUBLE_EQ(seg.Start.y, 277.0);  // flipped by the area height
    EXPECT_DOUBLE_EQ(seg.End.x, 110.0);

    EXPECT_EQ(l.conv.DrawLineData((h + Pts({{0, 0}, {10, 0}, {10, 10}})).c_str(), nullptr, nullptr), 0);  // 60
    EXPECT_EQ(l.Last().GetPolyLineCount(), 3);
}

TEST(PartsDrawing, HeaderRules) {
    Loaded l;
    const std::string geometry = Pts({{0, 0}, {50, 0}});
    // No outline and no fill: dropped, nothing written.
    EXPECT_EQ(l.conv.DrawLineData((Header('L', 0xFF, 6, 0) + geometry).c_str(), nullptr, nullptr), 0);
    // A dropped line returns 0 just like a drawn one; only the record count tells them apart.
    EXPECT_EQ(l.Count(), 0);
    PartsElemAttr attr{};
    // No outline with a fill: drawn in the fill colour as a solid line.
    ASSERT_EQ(l.conv.GetElemAttr((Header('L', 0xFF, 6, 3, 0x00FF00) + geometry).c_str(), &attr), 1);
    EXPECT_EQ(attr.LineColor, 0x00FF00u);
    EXPECT_EQ(attr.LineKind, 1);
    // The "no colour" value: a white outline, no fill.
    ASSERT_EQ(l.conv.GetElemAttr((Header('L', 0x1FFFFFFF, 1, 3, 0x1FFFFFFF) + geometry).c_str(), &attr), 1);
    EXPECT_EQ(attr.LineColor, 0xFFFFFFu);
    EXPECT_EQ(attr.Fill, 0);
    // Without tip bits the header's size and angle are not used; these defaults take their place.
    EXPECT_DOUBLE_EQ(attr.Tip.StartArrow, 3.04);
    EXPECT_DOUBLE_EQ(attr.Tip.ArrowAngle, 9.46);
    // Tips at both ends: size 5.0 and the angle cut to one decimal (0.5236 rad = 30.0°).
    ASSERT_EQ(l.conv.GetElemAttr((Header('L', 0, 1, 0, 0, 0x5) + geometry).c_str(), &attr), 1);
    EXPECT_EQ(attr.StartTip, 2);
    EXPECT_EQ(attr.EndTip, 2);
    EXPECT_DOUBLE_EQ(attr.Tip.EndCircle, 5.0);
    // 5235 is 0.5235 rad, or 29.994 degrees. Cutting gives 29.9 where rounding would give 30.0.
    EXPECT_DOUBLE_EQ(attr.Tip.ArrowAngle, 29.9);
}

TEST(PartsDrawing, CircleOfRadiusZeroAndArcDirection) {
    Loaded l;
    // Two equal points are accepted here as radius 0, while a line with equal ends is rejected.
    EXPECT_EQ(l.conv.DrawCircleData((Header('C') + Pts({{100, 100}, {100, 100}})).c_str(), nullptr, nullptr), 0);
    DtArc arc{};
    ASSERT_EQ(l.Last().GetDtArc(&arc), 1);
    EXPECT_DOUBLE_EQ(arc.R, 0.0);
    EXPECT_DOUBLE_EQ(arc.Center.y, 197.0);
    EXPECT_EQ(l.conv.DrawCircleData((Header('c') + Pts({{100, 100}}) + Mm(7)).c_str(), nullptr, nullptr), 0);
    ASSERT_EQ(l.Last().GetDtArc(&arc), 1);
    EXPECT_DOUBLE_EQ(arc.R, 7.0);

    // Angles are in 1/360000 of a degree, so 90 degrees is stored as 32400000.
    const std::string a = Header('a') + Pts({{100, 100}}) + Mm(5) + B128(0) + B128(90 * 360000);
    // The direction letter is the optional 56th character, so the base line must be exactly 55
    // long.
    ASSERT_EQ(a.size(), 55u);
    const struct {
        std::string line;
        int flag;
    } cases[] = {{a, 0}, {a + "R", 1}, {a + "L", 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(l.conv.DrawArcData(c.line.c_str(), nullptr, nullptr), 0);
        ASSERT_EQ(l.Last().GetDtArc(&arc), 1);
        // The masked value is compared with 1 itself, so this relies on kDtClockwise being 1.
        EXPECT_EQ(arc.Condition & kDtClockwise, c.flag) << c.line.size();
        EXPECT_DOUBLE_EQ(arc.Ae, 90.0);
    }
}

TEST(PartsDrawing, TextTakesItsContinuationLines) {
    Loaded l;
    // Text has a 28-character head of its own, not the common header. The 35 is the height in
    // tenths.
    const std::string t = "T" + B128(0) + "00" + B128(35) + B128(0) + Mm(20) + Mm(30);
    // An empty text: rejected, and its two continuation lines are walked on their own
    // (the second is a line).
    l.conv.SetLines({t, "F明朝", "T", "x" + Header('L').substr(1) + Pts({{0, 0}, {50, 0}})});
    // Draw still returns 1 when some of the lines were rejected.
    EXPECT_EQ(l.conv.Draw(), 1);
    EXPECT_EQ(l.Count(), 1);
    l.conv.SetLines({t, "F明朝", "T標準図", Header('L') + Pts({{0, 0}, {50, 0}})});
    EXPECT_EQ(l.conv.Draw(), 1);
    // SetLines replaces the lines but not the records: one from the first walk, plus the text and
    // the line.
    EXPECT_EQ(l.Count(), 3);
    int dtbNo = 0, recNo = 0;
    // The result is the number of continuation lines used. Font and text are passed without their
    // leading F and T.
    EXPECT_EQ(l.conv.DrawCharData(t.c_str(), "明朝", "図", &dtbNo, &recNo), 2);
    CQoDtbRecord text;
    ASSERT_GT(l.db()->Read(dtbNo, static_cast<std::uint32_t>(recNo), &text), 0);
    CString s;
    text.GetDtCharString(s);
    EXPECT_STREQ(s, "図");
    DPoint base{};
    ChrInfo info{};
    int style = 0;
    text.GetDtChar(&base, &info, &style);
    EXPECT_DOUBLE_EQ(base.x, 20.0);
    EXPECT_DOUBLE_EQ(base.y, 267.0);
    EXPECT_DOUBLE_EQ(info.Height, 3.5);
}

TEST(PartsDrawing, EveryOtherKindWritesOneElement) {
    const std::string numberHead = "N" + B128(35) + B128(0) + "01" + B128(0) + "1" + "00" + B128(0) + "1" + Mm(50) +
                                   Mm(60) + B128(0);
    const struct {
        std::vector<std::string> lines;
        int used;
    } cases[] = {
        {{Header('E') + Mm(100) + Mm(100) + Mm(20) + Mm(10) + B128(0)}, 0},
        {{Header('S') + Pts({{0, 0}, {10, 10}, {20, 0}})}, 0},
        {{Header('B') + Pts({{0, 0}, {10, 10}, {20, 0}, {30, 10}})}, 0},
        {{Header('m') + Pts({{5, 5}}) + Mm(2.5) + B128(1)}, 0},
        {{Header('x') + Pts({{5, 5}})}, 0},
        {{Header('A') + Pts({{0, 0}, {20, 0}, {10, 10}})}, 0},
        {{Header('A') + Pts({{0, 0}, {20, 0}, {10, 0}})}, 0},  // collinear: a line
        {{numberHead, "F明朝", "N12"}, 2},
    };
    for (const auto& c : cases) {
        // A new figure for each case, so that an earlier element cannot satisfy the count.
        Loaded l;
        // The number element takes its font and text from the list after index 0, so the list must
        // be filled before the dispatcher is called.
        l.conv.SetLines(c.lines);
        EXPECT_EQ(l.conv.DrawInvalidElem(c.lines[0].c_str(), 0, l.conv.GetDataType(c.lines[0].c_str(), 0), nullptr),
                  c.used)
            << c.lines[0][0];
        // At least one, because an element may be stored as several records.
        EXPECT_GE(l.Count(), 1) << c.lines[0][0];
    }
}

TEST(PartsDrawing, CutLineIsRejectedAndTheWalkGoesOn) {
    Loaded l;
    // The first line ends inside the header, the second has a full header but only 5 of its
    // geometry characters, and the third is complete.
    l.conv.SetLines({Header('L').substr(0, 12), Header('C') + Mm(1), Header('L') + Pts({{0, 0}, {50, 0}})});
    // An end of -1 walks to the last line. The result is negative, yet the third line is still
    // drawn.
    EXPECT_EQ(l.conv.DrawDataRange(0, -1), -2);
    EXPECT_EQ(l.Count(), 1);
}

TEST(PartsDrawing, FrameStoresDistancesFromTheAreaSides) {
    Loaded l;
    // An area away from the origin: side positions and distances differ here.
    l.conv.SetArea(CDtRect(100, 50, 520, 347));
    const std::string frame = Header('L') + Mm(20) + Mm(10) + Mm(10) + Mm(0) + Mm(0) + Mm(15);
    EXPECT_EQ(l.conv.DrawFrameData(frame.c_str(), nullptr, nullptr), 0);
    ZuCvFrameLineData data{};
    // The frame is read back from the figure's extra data, not from the drawn records.
    ASSERT_NE(l.fig.GetZuCvExtraDataCtrl()->GetZuCvFrameDataEx()->GetFrameInfo(&data), 0);
    EXPECT_EQ(data.Version, 10001);
    // The area's left side is at 100, so a stored position would read 120 here.
    EXPECT_DOUBLE_EQ(data.Left, 20.0);
    EXPECT_DOUBLE_EQ(data.Bottom, 10.0);
    EXPECT_DOUBLE_EQ(data.Right, 10.0);
    EXPECT_DOUBLE_EQ(data.Top, 15.0);
    EXPECT_EQ(data.Draw, 1);
}

}  // namespace
