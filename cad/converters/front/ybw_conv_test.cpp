// The YBW parts-drawing import converter on the files of testdata/gen_parts_files.py:
// the names it takes, the header, the frame and the "0001" rule, the group walk, counted
// blocks past the end of the file and a drawing that places itself.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>
#include <string>

#include "cad/converters/front/front_testing.h"
#include "cad/converters/front/ybw_conv.h"
#include "cad/converters/records/zucv_element_rec.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/geom/dt_line.h"
#include "cad/convkernel/model/zucv_extra_data.h"
#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/model/zucv_model.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "platform/files/test_folder.h"

namespace {

std::string Data(const char* name) { return std::string(VT_TESTDATA_DIR) + "/" + name; }

struct Loaded {
    CZuCvFig fig;
    CZuCvYBWConverter conv;
    int result = 0;
    explicit Loaded(const std::string& path) {
        fig.InitZuCvFig();
        result = conv.DoLoad(path.c_str(), &fig, nullptr, CQoConverter::LoadNormal);
    }
    // The lines (polylines included) and texts written into the target sheet.
    int Lines() { return Count(false); }
    int Texts() { return Count(true); }
    int Count(bool texts) {
        int n = 0;
        CQoDtbCtrl* db = fig.GetDtbCtrl();
        const int dtbNo = conv.GetDtbNo();
        for (long r = 1; r <= db->GetRecordCount(dtbNo); ++r) {
            CQoDtbRecord rec;
            if (db->Read(dtbNo, static_cast<std::uint32_t>(r), &rec) <= 0) continue;
            DtLine line{};
            if (CZuCvRecord::View(rec).IsZuCvFrameRec() != 0) continue;  // the drawing's frame record
            if (rec.IsNodeType() != 0) continue;
            if (texts ? rec.IsCharType() != 0
                      : rec.IsCharType() == 0 && (rec.IsPolyLineType() != 0 || rec.GetDtLine(&line) != 0))
                ++n;
        }
        return n;
    }
    // The straight lines of the target sheet.
    std::vector<DtLine> LineRecords() {
        std::vector<DtLine> lines;
        CQoDtbCtrl* db = fig.GetDtbCtrl();
        for (long r = 1; r <= db->GetRecordCount(conv.GetDtbNo()); ++r) {
            CQoDtbRecord rec;
            DtLine line{};
            if (db->Read(conv.GetDtbNo(), static_cast<std::uint32_t>(r), &rec) > 0 && rec.IsCharType() == 0 &&
                rec.GetDtLine(&line) != 0)
                lines.push_back(line);
        }
        return lines;
    }
    bool FrameSet() {
        ZuCvFrameLineData data{};
        return fig.GetZuCvExtraDataCtrl()->GetZuCvFrameDataEx()->GetFrameInfo(&data) != 0 && data.Version == 10001 &&
               data.Left == 20.0;
    }
};

TEST(YbwConv, NamesTakenForLoadingOnly) {
    CZuCvYBWConverter conv;
    const struct {
        const char* path;
        int second;
        int load;
    } cases[] = {{"/d/a.YBW", 0, 1}, {"/d/a.ybw", 0, 1}, {"/d/TEMP.YBT", 0, 1}, {"/d/temp.ybt", 0, 1},
                 {"/d/other.YBT", 0, 0}, {"/d/a.YBW", 1, 0},  {nullptr, 0, 1},        {"/d/a.TLW", 0, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(conv.IsLoadEnable(c.path, c.second), c.load) << (c.path ? c.path : "null");
        EXPECT_EQ(conv.IsSaveEnable(c.path, c.second), 0);
    }
    EXPECT_STREQ(conv.GetFileTypeString(), "YBW Files");
    EXPECT_EQ(conv.IsPropertyEnable(), 0);
    EXPECT_EQ(conv.ReservedHook(0), 0);
    EXPECT_NE(dynamic_cast<CZuCvYBWConverter*>(front_testing::KernelConverter("CZuCvYBWConverter")), nullptr);
}

TEST(YbwConv, FrameFirstThenTheGroups) {
    Loaded l(Data("frame.YBW"));
    ASSERT_EQ(l.result, 1);
    EXPECT_STREQ(l.conv.GetDrawingName(), "枠付き図面");
    EXPECT_STREQ(l.fig.GetFigInt()->GetFigInfoString("Name"), "枠付き図面");
    DRect area{};
    l.fig.GetFigInt()->GetArea(&area);
    EXPECT_DOUBLE_EQ(area.Max.x, 420.0);
    EXPECT_DOUBLE_EQ(area.Max.y, 297.0);
    EXPECT_TRUE(l.FrameSet());
    EXPECT_EQ(l.Lines(), 2);
}

TEST(YbwConv, RuleOfTheFirstGroupDrawsTheFirstLineAsALine) {
    Loaded l(Data("rule0001.YBW"));
    ASSERT_EQ(l.result, 1);
    EXPECT_FALSE(l.FrameSet());
    EXPECT_EQ(l.Lines(), 2);
}

TEST(YbwConv, TemporaryCopyEmptyAndShortFiles) {
    // Its first line is no frame: drawn once, through its group.
    Loaded temp(Data("TEMP.YBT"));
    ASSERT_EQ(temp.result, 1);
    EXPECT_EQ(temp.Lines(), 2);
    EXPECT_EQ(temp.Texts(), 1);
    Loaded empty(Data("empty.YBW"));
    ASSERT_EQ(empty.result, 1);
    EXPECT_STREQ(empty.conv.GetDrawingName(), "空の図面");
    EXPECT_EQ(empty.Lines(), 0);
    // Five element lines counted, one present: the rest and the group count are empty, so
    // no group draws anything.
    Loaded shortFile(Data("short.YBW"));
    ASSERT_EQ(shortFile.result, 1);
    EXPECT_EQ(shortFile.Lines(), 0);
    Loaded missing(Data("none.YBW"));
    EXPECT_EQ(missing.result, 0);
}

// A count beyond the file reads only what the file holds: the missing lines are empty
// and draw nothing, however many are announced.
TEST(YbwConv, CountsBeyondTheFileReadOnlyTheFile) {
    platform::files::TestFolder folder("ybw-counts");
    std::ifstream in(Data("TEMP.YBT"), std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const struct {
        const char* counted;  // the count line replaced
        const char* by;
        int lines;
        int texts;
    } cases[] = {
        {"\r\n5\r\n", "\r\n2000000000\r\n", 0, 0},  // every further line an element line
        {"\r\n2\r\n", "\r\n2000000000\r\n", 2, 1},  // the two groups, then nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.by);
        std::string changed = file;
        const std::size_t at = changed.find(c.counted);
        ASSERT_NE(at, std::string::npos);
        changed.replace(at, std::strlen(c.counted), c.by);
        const std::string path = folder.path() + "/counted.YBW";
        std::ofstream(path, std::ios::binary | std::ios::trunc) << changed;
        Loaded l(path);
        ASSERT_EQ(l.result, 1);
        EXPECT_EQ(l.Lines(), c.lines);
        EXPECT_EQ(l.Texts(), c.texts);
    }
}

TEST(YbwConv, PlacedDrawingIsScaledIntoItsRectangle) {
    platform::files::TestFolder folder("ybw-part");
    std::filesystem::copy_file(Data("loop.YBW"), folder.path() + "/host.YBW");
    std::filesystem::create_directory(folder.path() + "/host");
    std::filesystem::copy_file(Data("TEMP.YBT"), folder.path() + "/host/loop.YBW");
    Loaded l(folder.path() + "/host.YBW");
    ASSERT_EQ(l.result, 1);
    // The part's two lines (and its text) land inside the rectangle (100, 147)-(200, 197),
    // scaled by the smaller factor and centred.
    int inside = 0;
    const auto in = [](const DPoint& p) { return p.x >= 99.999 && p.x <= 200.001 && p.y >= 146.999 && p.y <= 197.001; };
    for (const DtLine& line : l.LineRecords())
        if (in(line.Start) && in(line.End)) ++inside;
    EXPECT_EQ(inside, 2);
    EXPECT_EQ(l.Lines(), 3);
}

// The factor comes from every record of the placed drawing, those on hidden layers as
// well; the centre from what its sheets show.
TEST(YbwConv, PlacedDrawingIsScaledByAllItsRecords) {
    platform::files::TestFolder folder("ybw-part-hidden");
    {
        std::ifstream in(Data("loop.YBW"), std::ios::binary);
        std::string host((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string placed = "Floop.YBW";
        ASSERT_NE(host.find(placed), std::string::npos);
        host.replace(host.find(placed), placed.size(), "Fpart.QVX");
        std::ofstream(folder.path() + "/host.YBW", std::ios::binary) << host;
    }
    std::filesystem::create_directory(folder.path() + "/host");
    {
        // A 10 x 10 diagonal shown, and a line 40 long on a hidden layer.
        CZuCvFig part;
        part.InitZuCvFig();
        CQoLayer hidden;
        hidden.SetName("hidden");
        hidden.SetCondition(0);
        const int hiddenNo = part.GetLayerCtrl()->Add(hidden, -1);
        ASSERT_GE(hiddenNo, 0);
        const int sheet = ZuCvSheetCtrl(&part)->GetLayoutPaper()->GetSheetNo();
        const auto write = [&](DPoint a, DPoint b, int layer) {
            const CDtLine segment(&a, &b);
            CZuCvLineRec rec;
            rec.InitZuCvRecord();
            rec.SetDtLine(&segment);
            rec.SetLayNo(layer);
            rec.SetSheetNo(sheet);
            part.GetZuCvDtbCtrl()->Write(rec);
        };
        write({0, 0}, {10, 10}, 0);
        write({0, 5}, {40, 5}, hiddenNo);
        ASSERT_NE(part.Save((folder.path() + "/host/part.QVX").c_str(), 1, nullptr), 0);
    }
    Loaded l(folder.path() + "/host.YBW");
    ASSERT_EQ(l.result, 1);
    // The rectangle is 100 x 50: 2.5 from the 40 x 10 of all records, not 5 from the shown 10 x 10.
    std::vector<double> lengths;
    for (const DtLine& line : l.LineRecords())
        lengths.push_back(std::hypot(line.End.x - line.Start.x, line.End.y - line.Start.y));
    bool diagonal = false;
    for (double length : lengths) {
        EXPECT_NE(std::round(length * 10), std::round(std::sqrt(200.0) * 5 * 10)) << "scaled by the shown records";
        if (std::fabs(length - std::sqrt(200.0) * 2.5) < 1e-6) diagonal = true;
    }
    EXPECT_TRUE(diagonal) << ::testing::PrintToString(lengths);
}

TEST(YbwConv, PlacedPictureIsOnePictureRecord) {
    platform::files::TestFolder folder("ybw-picture");
    std::filesystem::copy_file(Data("picture.YBW"), folder.path() + "/a.YBW");
    std::filesystem::create_directory(folder.path() + "/a");
    std::filesystem::copy_file(Data("pic.bmp"), folder.path() + "/a/pic.bmp");
    Loaded l(folder.path() + "/a.YBW");
    ASSERT_EQ(l.result, 1);
    int pictures = 0;
    CQoDtbCtrl* db = l.fig.GetDtbCtrl();
    for (long r = 1; r <= db->GetRecordCount(l.conv.GetDtbNo()); ++r) {
        CQoDtbRecord rec;
        if (db->Read(l.conv.GetDtbNo(), static_cast<std::uint32_t>(r), &rec) > 0 &&
            CZuCvRecord::View(rec).IsZuCvPictureRec() != 0)
            ++pictures;
    }
    EXPECT_EQ(pictures, 1);
}

// Placed drawings of distinct files nest, also when they are of the kind being read and
// the load goes through the registered converter; a file is never placed inside itself,
// however it is reached.
TEST(YbwConv, PlacedDrawingsNestButNeverInsideThemselves) {
    namespace fs = std::filesystem;
    platform::files::TestFolder folder("ybw-nest");
    const std::string root = folder.path();
    // Every drawing here is loop.YBW, which places "loop.YBW" of its parts folder "loop".
    // A chain: chain/loop.YBW, chain/loop/loop.YBW, and the leaf chain/loop/loop/loop.YBW
    // with two lines and a text.
    fs::create_directories(root + "/chain/loop/loop");
    fs::copy_file(Data("loop.YBW"), root + "/chain/loop.YBW");
    fs::copy_file(Data("loop.YBW"), root + "/chain/loop/loop.YBW");
    fs::copy_file(Data("TEMP.YBT"), root + "/chain/loop/loop/loop.YBW");
    // A drawing that places itself: its parts folder is a link to its own folder.
    fs::create_directory(root + "/self");
    fs::copy_file(Data("loop.YBW"), root + "/self/loop.YBW");
    fs::create_directory_symlink(".", root + "/self/loop");
    // A ring of two: the inner drawing's parts folder links back to the outer's folder.
    fs::create_directories(root + "/ring/loop");
    fs::copy_file(Data("loop.YBW"), root + "/ring/loop.YBW");
    fs::copy_file(Data("loop.YBW"), root + "/ring/loop/loop.YBW");
    fs::create_directory_symlink("..", root + "/ring/loop/loop");
    // A chain of twenty distinct drawings: the outermost and sixteen nested ones are read.
    std::string deep = root + "/deep";
    for (int i = 0; i < 20; ++i, deep += "/loop") {
        fs::create_directories(deep);
        fs::copy_file(Data("loop.YBW"), deep + "/loop.YBW");
    }

    const struct {
        std::string file;
        int lines;  // the host's own line, one per placed drawing of the chain, the leaf's two
    } cases[] = {{"/chain/loop.YBW", 4}, {"/self/loop.YBW", 1}, {"/ring/loop.YBW", 2}, {"/deep/loop.YBW", 17}};
    static_assert(CZuCvDrawPartsConverter::kMaxPartsDepth == 16);
    for (const auto& c : cases) {
        Loaded local(root + c.file);
        ASSERT_EQ(local.result, 1) << c.file;
        EXPECT_EQ(local.Lines(), c.lines) << c.file;
        // The same through the figure manager, whose registered converter reads the host.
        CZuCvFig fig;
        ASSERT_EQ(GetZuCvFigManager().DoLoad((root + c.file).c_str(), &fig, nullptr, nullptr, 1, 0), 1) << c.file;
        int lines = 0;
        CQoDtbCtrl* db = fig.GetDtbCtrl();
        const int dtbNo = ZuCvSheetCtrl(&fig)->GetLayoutPaper()->GetDtbNo();
        for (long r = 1; r <= db->GetRecordCount(dtbNo); ++r) {
            CQoDtbRecord rec;
            DtLine line{};
            if (db->Read(dtbNo, static_cast<std::uint32_t>(r), &rec) > 0 && rec.IsDelete() == 0 &&
                CZuCvRecord::View(rec).IsZuCvFrameRec() == 0 && rec.IsCharType() == 0 && rec.GetDtLine(&line) != 0)
                ++lines;
        }
        EXPECT_EQ(lines, c.lines) << c.file;
    }
}

}  // namespace
