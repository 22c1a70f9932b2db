// The figure manager's stage: a ".QVX" drawing through load, save and load again, a
// failing load, an exception inside the load, the drawing classes, the accepted-converter
// filter and the DWG and DXF reading options.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cad/convkernel/base/install_folders.h"
#include "cad/convkernel/base/zucv_consts.h"
#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/entity/zucv_fig_conv_manager.h"
#include "cad/convkernel/entity/zucv_fig_converter.h"
#include "cad/convkernel/entity/zucv_native_fig_converter.h"
#include "cad/convkernel/entity/zucv_frame_rec.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/model/zucv_cad_utils.h"
#include "cad/convkernel/model/zucv_extra_data.h"
#include "cad/convkernel/model/testdata/zucv_qvx_testing.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/sxfattr/testdata/zucv_sxf_test_items.h"
#include "cad/convkernel/sxfattr/zucv_sxf_checker.h"
#include "cad/kernel/calc/dtb_record.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/convert/qo_converter_testing.h"
#include "cad/kernel/edit/qo_arrange_ctrl.h"
#include "cad/kernel/util/system_helpers.h"
#include "cad/kernel/view/qo_view_ctrl.h"
#include "platform/files/test_folder.h"
#include "platform/mfc/document.h"
#include "platform/mfc/win_app.h"

namespace {

namespace fs = std::filesystem;
using cad::convert::testing::FakeConverter;
using zucv_testing::CTestQvxFigConv;
using zucv_testing::Listed;
using zucv_testing::QvxConverter;
using cad::convert::testing::LogSyncUI;
using Bytes = std::vector<std::uint8_t>;





// Runs the manager's load and save stage and the native converter's single steps on real figures,
// with fake converters in the kernel's list. The first tests share the Stage fixture and compare
// drawings through the byte dumps built by the helpers here; the later ones build one old-format
// feature each and call the step that converts it. The kernel's converter list is shared by the
// process, so a test that replaces it puts it back at the end. A missing block comes out as empty
// bytes.
Bytes BlockBytes(CZuCvFig& fig, const char* name) {
    CZuCvExtraData* block = fig.GetZuCvExtraDataCtrl()->GetZuCvData(name);
    return block != nullptr ? Bytes(block->Bytes(), block->Bytes() + block->Size()) : Bytes();
}

// Every record's converter data, database by database; a plain record shows as "-".
std::vector<std::string> ConverterData(CZuCvFig& fig) {
    std::vector<std::string> out;
    CQoDtbCtrl* ctrl = fig.GetDtbCtrl();
    CPtrArray sheets;
    ZuCvSheetCtrl(&fig)->GetSheets(sheets, 1);
    for (int i = 0; i < sheets.GetSize(); ++i) {
        auto* dtb = static_cast<CQoDtb*>(sheets[i]);
        // Record numbers start at 1, so the count itself is the last number read.
        for (long no = 1; no <= ctrl->GetRecordCount(dtb->GetDtbNo()); ++no) {
            CZuCvRecord rec;
            // Deleted records are left out, so two drawings compare equal whatever gaps deletion
            // left in their numbering.
            if (ctrl->Read(dtb->GetDtbNo(), static_cast<std::uint32_t>(no), &rec) < 0 || rec.IsDelete()) continue;
            if (!rec.IsZuCvRecord()) {
                out.push_back("-");
                continue;
            }
            // Zeroed first, so bytes that GetZuCvBaseRecData does not fill compare equal between
            // two figures.
            CarrowbyData data{};
            rec.GetZuCvBaseRecData(&data);
            const auto* b = reinterpret_cast<const std::uint8_t*>(&data);
            // An entry is the raw data followed by the element type in digits. Built from a
            // pointer pair, the string keeps zero bytes, and it is always longer than the "-" of a
            // plain record.
            out.emplace_back(std::string(b, b + sizeof data) + std::to_string(rec.GetEtype()));
        }
    }
    return out;
}

std::vector<Bytes> SheetInfos(CZuCvFig& fig) {
    std::vector<Bytes> out;
    CZuCvSheetCtrl* sheets = ZuCvSheetCtrl(&fig);
    for (int i = 0; i < sheets->GetSheetCount(1); ++i) {
        // Whole structures are copied as bytes, so a difference in any field shows without naming
        // the fields.
        const auto* p = reinterpret_cast<const std::uint8_t*>(sheets->GetAt(i)->GetSheetInfo());
        out.emplace_back(p, p + sizeof(SheetInfo));
    }
    return out;
}

const char* const kBlocks[] = {"ZUCVFileHeader",         "ZuCvFigInt::ExAttr",     "ZuCvFigInt::ExPointAttr",
                               "ZuCvFigInt::ExLineAttr", "ZuCvFigInt::ExFontAttr", "ZuCvFigInt::ExDimFontAttr",
                               "ZuCvFigInt::ExOldColor", "ZuCvFrameData",          "ZuCvGrayDispData"};

// Members are destroyed in reverse order, so the listing goes before the converter it points to.
// Keep `listed` below `qvx`.
struct Stage : ::testing::Test {
    QvxConverter qvx;
    CTestQvxFigConv figConv;
    Listed listed{&qvx};
    platform::files::TestFolder folder{"zucv-fig-manager"};
    CZuCvFigManager& manager = GetZuCvFigManager();
    std::string Path(const char* name) const { return folder.path() + "/" + name; }
};

TEST_F(Stage, QvxDrawingThroughLoadSaveAndLoadAgain) {
    // The first file comes from a new drawing, the second from that drawing after one load.
    // Comparing the two loaded figures shows whether a repeated conversion changes anything more.
    const std::string first = Path("first.qvx"), second = Path("second.qvx");
    {
        CZuCvFig made;
        made.InitZuCvFig();
        CZuCvSheetCtrl& sheets = *ZuCvSheetCtrl(&made);
        // Add gives a sheet number, while Write wants a database number, hence the translation.
        const int dtb = sheets.SheetNoToDtbNo(sheets.Add("平面図"));
        const LinAttr attr{1, 3, 1, 0, 0, 0};
        // The end points run from (1,2) to (5,2), so no two lines are equal.
        for (int i = 0; i < 5; ++i) sheets.Write(dtb, 0, DtLine{{0, 0}, {1.0 + i, 2}}, attr);
        sheets.Write(sheets.FindName("STANDARD DTB"), 0, DPoint{4, 4}, PntAttr{1, 2, 0});
        // Without a converter DoSave takes the listed ".QVX" one.
        ASSERT_EQ(manager.DoSave(first.c_str(), &made, nullptr, nullptr, nullptr, 0), 1);
        EXPECT_TRUE(qvx.saved.empty());  // written as the kernel's own figure file
    }
    LogSyncUI sync;
    CZuCvFig loaded;
    ASSERT_EQ(manager.DoLoad(first.c_str(), &loaded, nullptr, &sync, 1, 0), 1);
    // One load must run the registered figure conversion once.
    EXPECT_EQ(figConv.loads, 1);
    const std::vector<std::string> data = ConverterData(loaded);
    ASSERT_GE(data.size(), 7u);  // the five lines, the point, the frame record and what the sheets add
    for (const std::string& each : data) EXPECT_NE(each, "-");  // none without converter data

    // The empty save name must act like a null one and fall back to the path.
    ASSERT_EQ(manager.DoSave(second.c_str(), &loaded, nullptr, nullptr, "", 0), 1);
    CZuCvFig again;
    ASSERT_EQ(manager.DoLoad(second.c_str(), &again, nullptr, nullptr, 1, 0), 1);
    for (const char* name : kBlocks) EXPECT_EQ(BlockBytes(again, name), BlockBytes(loaded, name)) << name;
    // Two missing blocks would also compare equal, both being empty, so one block is checked to be
    // there at all.
    EXPECT_FALSE(BlockBytes(again, "ZuCvFigInt::ExAttr").empty());
    EXPECT_EQ(SheetInfos(again), SheetInfos(loaded));
    EXPECT_EQ(ConverterData(again), data);
}

TEST_F(Stage, AFailingLoadRunsNoConversion) {
    const std::string path = Path("plain.qvx");
    {
        // Made with the kernel's default services, this figure has no converter data, so a
        // conversion that ran by mistake would show in its records.
        CQoFig plain(-1, DefaultFigServices());
        plain.GetDtbCtrl()->Create("STANDARD DTB");
        plain.GetDtbCtrl()->Write(plain.GetDtbCtrl()->FindName("STANDARD DTB"), 0, DPoint{1, 1}, PntAttr{1, 1, 0});
        ASSERT_EQ(plain.Save(path.c_str(), 0, nullptr), 1);
    }
    // The fake reads the figure and then reports failure, which leaves elements behind for the
    // stage to convert if it did not look at the result.
    qvx.failAfterRead = true;
    CZuCvFig fig;
    EXPECT_EQ(manager.DoLoad(path.c_str(), &fig, nullptr, nullptr, 1, 0), 0);
    EXPECT_EQ(figConv.loads, 0);
    const std::vector<std::string> data = ConverterData(fig);
    // Without this check an empty figure would pass the loop below unseen.
    ASSERT_FALSE(data.empty());
    for (const std::string& each : data) EXPECT_EQ(each, "-");  // read, but left as it was
}

TEST_F(Stage, AnExceptionInsideTheLoadGivesTheMessageAndZero) {
    const std::string path = Path("broken.qvx");
    // The file only has to exist; the exception comes from the fake converter.
    std::ofstream(path) << "x";
    qvx.throws = true;
    LogSyncUI sync;
    CZuCvFig fig;
    EXPECT_EQ(manager.DoLoad(path.c_str(), &fig, nullptr, &sync, 1, 0), 0);
    ASSERT_EQ(sync.lines.size(), 1u);
    EXPECT_EQ(sync.lines[0], ZuCvString(16636));
    // Kind 2 is the first argument DoLoad gives OutputLog in its catch block.
    EXPECT_EQ(sync.kinds[0], 2);
    EXPECT_EQ(manager.DoLoad(path.c_str(), &fig, nullptr, nullptr, 1, 0), 0);  // no channel: silent
}

TEST_F(Stage, LoadAmendsOverlapsOnRequest) {
    // Without the records library's element converters a loaded line carries data type 0.
    GetZuCvSXFChecker()->SetSxfCheckRuntime(0, VT_RUNTIME_CLASS(TestLineCheckerItem));
    const std::string path = Path("twice.qvx");
    {
        CZuCvFig made;
        made.InitZuCvFig();
        const int dtb = made.GetDtbCtrl()->FindName("STANDARD DTB");
        const LinAttr attr{1, 3, 1, 0, 0, 0};
        // The same line twice gives one overlap.
        for (int i = 0; i < 2; ++i) made.GetDtbCtrl()->Write(dtb, 0, DtLine{{0, 0}, {4, 2}}, attr);
        // Saved without amendment, so that both lines reach the file.
        ASSERT_EQ(manager.DoSave(path.c_str(), &made, nullptr, nullptr, nullptr, 0), 1);
    }
    // Each round reads the same file into a new figure, so the second does not start from the
    // first one's result.
    for (const int amend : {0, 1}) {
        LogSyncUI sync;
        CZuCvFig loaded;
        ASSERT_EQ(manager.DoLoad(path.c_str(), &loaded, nullptr, &sync, 1, amend), 1);
        const int dtb = loaded.GetDtbCtrl()->FindName("STANDARD DTB");
        int lines = 0;
        for (std::uint32_t no = 1; no <= static_cast<std::uint32_t>(loaded.GetDtbCtrl()->GetRecordCount(dtb)) + 2; ++no) {
            CQoDtbRecord rec;
            // The data type condition leaves out line records of another type, so that only the
            // two lines written above are counted.
            if (loaded.GetDtbCtrl()->Read(dtb, no, &rec) >= 0 && rec.IsDelete() == 0 && rec.IsLineType() != 0 &&
                CZuCvRecord::View(rec).GetZuCvDataType() == 0)
                ++lines;
        }
        // Two lines stay as read; with the amendment one of them goes.
        EXPECT_EQ(lines, amend != 0 ? 1 : 2) << amend;
        // The closing message comes only from a completed amendment, so its presence shows that
        // DoAmend ran to the end.
        const bool amended = std::find(sync.lines.begin(), sync.lines.end(), "修正が完了しました。") != sync.lines.end();
        EXPECT_EQ(amended, amend != 0);
    }
}

TEST_F(Stage, QvxConverterFoundInAnyLetterCase) {
    EXPECT_EQ(manager.GetQVXConverter(), &qvx);
}

TEST(ZuCvNativeFigConverter, DrawingClasses) {
    struct Case {
        std::int32_t header;  // 0: no header block
        int want;
    };
    // The cases lie on both sides of the limit: 350999 is still read, 351000 is refused with -2.
    // 350130 is the version a new drawing gets.
    for (const Case c : {Case{350999, 0}, Case{351000, -2}, Case{350130, 0}}) {
        CZuCvFig fig;
        fig.GetZuCvExtraDataCtrl()->GetZuCvHeaderDataEx()->SetFileVersion(c.header);
        CZuCvNativeFigConverter native;
        native.SetFig(&fig);
        EXPECT_EQ(native.GetNativeFileType(), c.want) << c.header;
        // Class 0 can be converted, while -2 cannot.
        EXPECT_EQ(native.IsCanLoadConvert(), c.want >= 0 ? 1 : 0);
    }
    CZuCvFig bare;
    CZuCvNativeFigConverter native;
    native.SetFig(&bare);
    // Neither a header block nor a converter tells anything about this figure, which gives -1.
    EXPECT_EQ(native.GetNativeFileType(), -1);
    struct Ext {
        const char* ext;
        int want;
    };
    // The extension is compared in any letter case: ".dxf" and ".DWG" both give 2. An unknown one
    // gives -999.
    for (const Ext e : {Ext{".JWW", 3}, Ext{".P2Z", 4}, Ext{".dxf", 2}, Ext{".DWG", 2}, Ext{".abc", -999}}) {
        FakeConverter converter("X", e.ext);
        EXPECT_EQ(CZuCvNativeFigConverter::GetFileType(&converter), e.want) << e.ext;
        bare.SetConverter(&converter);
        // With a converter set, its extension decides, although the figure still has no header
        // block.
        EXPECT_EQ(native.GetNativeFileType(), e.want) << e.ext;
        // The fake ends with this round of the loop, so the figure must not go on pointing to it.
        bare.SetConverter(nullptr);
    }
    EXPECT_EQ(CZuCvNativeFigConverter::GetFileType(nullptr), 0);
    // The closing step without a converter succeeds, which is what DoSave needs when it writes a
    // ".QVX" drawing.
    EXPECT_EQ(native.DoSaveConverted("x", &bare, nullptr), 1);

    CZuCvFig fresh;
    fresh.InitZuCvFig();
    native.SetFig(&fresh);
    // A new drawing's settings are the defaults already, so nothing is left to convert.
    EXPECT_EQ(native.IsFigIntLoadConvert(), 0);
    ColorInfo info;
    fresh.GetFigInt()->GetColorInfo(&info);
    // Flipping the lowest bit of a single palette entry is enough for the settings to count as
    // foreign.
    info.Palette[200] ^= 1;
    fresh.GetFigInt()->SetColorInfo(&info);
    EXPECT_EQ(native.IsFigIntLoadConvert(), 1);
}

// Start-up: the accepted table's converters only, in the table's order, ahead of the
// kernel's own.
TEST(ZuCvFigManager, StartUpKeepsOnlyTheTablesConvertersInItsOrder) {
    auto& list = qoGetFigManager().RefConverters();
    // The list is the kernel's own, taken by reference. The copy is put back at the end, as the
    // fakes below die with the test.
    const std::vector<CQoConverter*> saved = list;
    list.clear();
    FakeConverter unknown("U", ".unk"), dxf("DXF", ".dxf"), qvx("QVX", ".QVX"), dwg("DWG", ".dwg"),
        sfc("SFC", ".sfc");
    dxf.SetClassName("CQoDxfConv");
    qvx.SetClassName("CZuCvQVXConverter");
    dwg.SetClassName("CQoDwgConv");
    sfc.SetClassName("CQoSfcConv");
    unknown.SetClassName("CQoUnknownConv");
    // Its class and its extension are each in the table, but not together: the key
    // "CQoDxfConv:.dwg" has no row, so it must go.
    FakeConverter wrongExt("DXF", ".dwg");
    wrongExt.SetClassName("CQoDxfConv");
    // The head after the filter is the table's last converter here, so the moved ones
    // stand in front of it in the table's order.
    list = {&unknown, &sfc, &dxf, &wrongExt, &qvx, &dwg};
    GetZuCvFigManager().RemoveNoUseConverter();
    // The filter only removes: the four that stay keep the order they had among themselves.
    EXPECT_EQ(list, (std::vector<CQoConverter*>{&sfc, &dxf, &qvx, &dwg}));
    GetZuCvFigManager().RemoveNoUseConverter();  // again: nothing more goes
    EXPECT_EQ(list.size(), 4u);
    CZuCvFigManager::RearrangeConverter();
    // The rearrangement then brings the same four into the table's order.
    EXPECT_EQ(list, (std::vector<CQoConverter*>{&qvx, &dwg, &dxf, &sfc}));
    list = saved;
}

// The PDF writer, listed for saving only, ahead of the PDF import in a list out of the
// table's order: a ".pdf" load goes to the import, a save to the writer; a converter the
// table does not name keeps both directions.
TEST(ZuCvFigManager, ALoadOrSaveTakesOnlyAConverterListedForIt) {
    auto& list = qoGetFigManager().RefConverters();
    const std::vector<CQoConverter*> saved = list;
    list.clear();
    FakeConverter writer("PDF", ".pdf"), import("PDF", ".pdf"), other("X", ".xyz");
    writer.SetClassName("CQoWendle");
    import.SetClassName("CZuCvWendleerter");
    other.SetClassName("CQoOtherConv");
    list = {&writer, &import, &other};
    CQoFigManager& kernel = qoGetFigManager();
    // The writer stands first in the list but serves saving only, so the search has to go on to
    // the import.
    EXPECT_EQ(kernel.FindConverter(CQoFigManager::ConvLoad, "plan.pdf"), &import);
    EXPECT_EQ(kernel.FindConverter(CQoFigManager::ConvSave, "plan.pdf"), &writer);
    // No row in the table names this one, and ServesMode then answers 1 for either direction.
    EXPECT_EQ(kernel.FindConverter(CQoFigManager::ConvLoad, "plan.xyz"), &other);
    EXPECT_EQ(kernel.FindConverter(CQoFigManager::ConvSave, "plan.xyz"), &other);
    // Both carry the same mark, so in the search that collects matches only the direction can
    // separate them.
    for (FakeConverter* c : {&writer, &import}) c->SetContentMark("PDF-1");
    CObArray found;
    EXPECT_EQ(kernel.FindConverter(CQoFigManager::ConvLoad, "PDF-1.pdf", found), 1);
    EXPECT_EQ(found.GetAt(0), &import);
    // A load of the whole figure manager reads through the import.
    CZuCvFig fig;
    // With `convert` 0 only the kernel's read runs. The result does not matter here, only which
    // converter was asked.
    GetZuCvFigManager().DoLoad("plan.pdf", &fig, nullptr, nullptr, 0, 0);
    EXPECT_TRUE(writer.loaded.empty());
    EXPECT_EQ(import.loaded, (std::vector<std::string>{"plan.pdf"}));
    list = saved;
}

TEST(ZuCvFigManager, ReadingOptionsReachTheDwgAndDxfConverters) {
    // Notes each property as "name=value" in the order of the calls, so the expectations below
    // also check that order.
    class Options : public FakeConverter {
    public:
        using FakeConverter::FakeConverter;
        int SetProperty(const char* name, const VARIANT& value) override {
            set.emplace_back(std::string(name) + "=" + std::to_string(value.lVal));
            return 0;
        }
        std::vector<std::string> set;
    };
    Options dwg("DWG", ".dwg"), dxf("DXF", ".dxf");
    const fs::path folder = fs::path(GetZuCvCADPath().str()) / "Convert" / "ACad";
    // The folder is deleted at the end of the test, so a folder that was there before must stop it
    // here.
    ASSERT_FALSE(fs::exists(folder)) << "the library's folder holds reading options of its own";
    fs::create_directories(folder);
    // ReadAllLayout is left out on purpose: the missing key must arrive as 0. The other file
    // leaves out two keys.
    std::ofstream(folder / "TRXDwgConv.prm") << "[OtherInfo]\r\nReadPaperSpace=1\r\nInputDim=3\r\n";
    std::ofstream(folder / "TRXDxfConv.prm") << "[OtherInfo]\r\nReadAllLayout=1\r\n";
    {
        // The listing lives only for this call, so the two fakes are in the kernel's list no
        // longer than needed.
        Listed listed{&dwg, &dxf};
        GetZuCvFigManager().LoadTrxACadConv();
    }
    fs::remove_all(folder);
    EXPECT_EQ(dwg.set, (std::vector<std::string>{"ReadPaperSpace=1", "ReadAllLayout=0", "InputDim=3"}));
    EXPECT_EQ(dxf.set, (std::vector<std::string>{"ReadPaperSpace=0", "ReadAllLayout=1", "InputDim=0"}));
    tagProductInfo product{};
    ASSERT_EQ(qoGetProductInfo(&product), 1);
    // Four bytes are compared because the mark fills the field and has no terminating zero.
    EXPECT_EQ(std::memcmp(&product.head, "QOT7", 4), 0);
    EXPECT_EQ(qoGetProductFigureExt(product).str(), ".QVX");
}

}  // namespace

namespace {

TEST(ZuCvNativeFigConverter, TheAreaMovesToTheOriginAndSheetsTakeTheFigureScale) {
    CZuCvFig fig;
    fig.InitZuCvFig();
    CZuCvSheetCtrl& sheets = *ZuCvSheetCtrl(&fig);
    const int no = sheets.Add("平面図");
    CQoFigInt& in = *fig.GetFigInt();
    // This scale of 1:100 is the one the sheet must end up with in place of its own.
    in.SetFigScale(1, 100, 0, nullptr);
    // The area is 840 by 594 and starts at (10,20), not at the origin.
    const DRect area{{10, 20}, {850, 614}};
    in.SetArea(&area, 0);
    sheets.GetSheet(no)->GetSheetInfo()->Flags |= 0x10u;  // x and y scaled separately
    // 1:20 across and 1:30 up differ from each other and from the figure's scale, so each value
    // shows whether it was replaced.
    sheets.GetSheet(no)->SetScale(1, 20, 1, 30);
    CZuCvNativeFigConverter native;
    native.SetFig(&fig);
    native.DoLoadConvertArea();
    int nx = 0, dx = 0, ny = 0, dy = 0;
    sheets.GetSheet(no)->GetScale(&nx, &dx, &ny, &dy);
    EXPECT_EQ(nx, 1);
    EXPECT_EQ(dx, 100);
    EXPECT_EQ(dy, 100);
    EXPECT_EQ(sheets.GetSheet(no)->IsScaleXY(), 0);
    // The base becomes the negated lower corner, so (10,20) gives (-10,-20) and the elements move
    // along with the area.
    EXPECT_EQ(sheets.GetSheet(no)->GetBase().x, -10);
    EXPECT_EQ(sheets.GetSheet(no)->GetBase().y, -20);
    DRect moved;
    in.GetArea(&moved);
    EXPECT_EQ(moved.Min.x, 0);
    EXPECT_EQ(moved.Min.y, 0);
    // 850 - 10 = 840 and 614 - 20 = 594: the size is unchanged.
    EXPECT_EQ(moved.Max.x, 840);
    EXPECT_EQ(moved.Max.y, 594);
    EXPECT_EQ(native.FindSheetFraction(1, 100, 7, 7), sheets.GetSheet(no));  // y ignored: uniform
    EXPECT_EQ(native.FindSheetFraction(1, 50, 1, 50), nullptr);
}

}  // namespace

namespace {

TEST(ZuCvNativeFigConverter, OldFormatLayerGridAndLineStyleSteps) {
    CZuCvFig fig;
    fig.InitZuCvFig();
    CQoLayerCtrl& layers = *fig.GetLayerCtrl();
    // The layers a new drawing brings are cleared, so the two added below stand at index 0 and 1.
    layers.Remove(-1);
    CQoLayer first, second;
    first.SetName("ZUCAD");
    second.SetName("ZUCAD2");
    layers.Add(first, 1);
    layers.Add(second, 2);
    tagDtGrid grid{};
    // Bits 4 and 1 together make 5. The step must drop the 4 and leave the 1.
    grid.Attr = 4 | 1;
    fig.GetFigInt()->SetGridInfo(&grid);
    CZuCvNativeFigConverter native;
    native.SetFig(&fig);
    native.DoZuCadLoadLayer();
    native.DoZuCadLoadGrid();
    EXPECT_STREQ(layers.GetAt(0)->GetName(), ZuCvString(16038));
    // Only the exact name "ZUCAD" is replaced; a name that merely begins with it stays.
    EXPECT_STREQ(layers.GetAt(1)->GetName(), "ZUCAD2");
    fig.GetFigInt()->GetGridInfo(&grid);
    EXPECT_EQ(grid.Attr, 1);

    CQoLineStyleCtrl& styles = *fig.GetLineStyleCtrl();
    CQoLineStyle dashed;
    dashed.SetName("dashed");
    EXPECT_EQ(CZuCvNativeFigConverter::GetLineStyleNoAdd(&styles, &dashed), 1);  // found
    CQoLineStyle fresh;
    fresh.SetName("fresh");
    const int count = styles.GetCount();
    const int no = CZuCvNativeFigConverter::GetLineStyleNoAdd(&styles, &fresh);
    // An added style gets a number above 15.
    EXPECT_GT(no, 15);
    EXPECT_EQ(styles.GetCount(), count + 1);
    // Asking again finds the style just added and gives the same number, so no second copy is
    // made.
    EXPECT_EQ(CZuCvNativeFigConverter::GetLineStyleNoAdd(&styles, &fresh), no);
}

}  // namespace

namespace {

TEST(ZuCvNativeFigConverter, OldFrameBlockBecomesTheFrameInformation) {
    struct Case {
        std::int32_t drawn;
    };
    // Both values of the drawn word are tried, since a step that always set Draw to 1 would pass
    // with one of them.
    for (const Case c : {Case{1}, Case{0}}) {
        CZuCvFig fig;
        fig.InitZuCvFig();
        CZuCvExtraDataCtrl& blocks = *fig.GetZuCvExtraDataCtrl();
        // An older drawing's 24-byte block: word 0 is not a margin.
        const std::int32_t words[6] = {99, 11, 12, 13, 14, c.drawn};
        blocks.SetZuCvExtraData("ZUCADFrameData", words, sizeof words);
        const std::int32_t version = 300;
        // The version block belongs to the old format as well, and the step is expected to remove
        // it.
        blocks.SetZuCvExtraData("ZUFileVersion", &version, sizeof version);
        CZuCvNativeFigConverter native;
        native.SetFig(&fig);
        native.DoZuCadLoadExtraData();
        ZuCvFrameLineData frame{};
        blocks.GetZuCvFrameDataEx()->GetFrameInfo(&frame);
        EXPECT_EQ(frame.Version, 10001);
        // Words 1 to 4 hold top, bottom, left and right in that order, so word 3, the 13, becomes
        // Left and word 1, the 11, becomes Top. Word 5 becomes Draw.
        EXPECT_EQ(frame.Left, 13);
        EXPECT_EQ(frame.Right, 14);
        EXPECT_EQ(frame.Top, 11);
        EXPECT_EQ(frame.Bottom, 12);
        EXPECT_EQ(frame.FrameSet, 1);
        EXPECT_EQ(frame.Draw, c.drawn);
        // Both old blocks are gone afterwards, so a second run would find nothing to convert.
        EXPECT_EQ(blocks.GetZuCadFrameDataExtraData(), nullptr);
        EXPECT_EQ(blocks.GetZuCadFileVersionData(), nullptr);
    }
    // Without the old block the frame information stays as it was.
    CZuCvFig plain;
    plain.InitZuCvFig();
    ZuCvFrameLineData before{}, after{};
    plain.GetZuCvExtraDataCtrl()->GetZuCvFrameDataEx()->GetFrameInfo(&before);
    CZuCvNativeFigConverter native;
    native.SetFig(&plain);
    native.DoZuCadLoadExtraData();
    plain.GetZuCvExtraDataCtrl()->GetZuCvFrameDataEx()->GetFrameInfo(&after);
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
}

// The colours of a database's live top-level records, in order.
std::vector<int> Colors(CQoFig& fig, int dtb) {
    std::vector<int> out;
    // The address of the result vector travels through the call as a plain number and is cast back
    // for each record. The returned 0 lets the loop go on.
    fig.GetDtbCtrl()->LoopRead(
        dtb, 0x100,
        [](std::uint32_t, CQoDtbRecord* rec, long data) {
            reinterpret_cast<std::vector<int>*>(data)->push_back(rec->GetColorNo());
            return 0;
        },
        reinterpret_cast<long>(&out));
    return out;
}

TEST(ZuCvNativeFigConverter, BlackAndWhiteSwapInOnePass) {
    CZuCvFig fig;
    fig.InitZuCvFig();
    CZuCvSheetCtrl& sheets = *ZuCvSheetCtrl(&fig);
    const int dtb = sheets.SheetNoToDtbNo(sheets.Add("平面図"));
    // The two functions give a palette index from 0, while elements count colours from 1. A colour
    // that was not found, -1, would become 0 and stop at the checks below.
    const int black = GetBlackNo(&fig) + 1, white = GetWhiteNo(&fig) + 1;
    ASSERT_GT(black, 0);
    ASSERT_GT(white, 0);
    const int other = black == 3 || white == 3 ? 4 : 3;
    // Written as black, white, other and expected back as white, black, other. Changing all black
    // to white first and all white to black afterwards would end with both lines black.
    for (int color : {black, white, other})
        sheets.Write(dtb, 0, DtLine{{0, 0}, {1, 1}}, LinAttr{1, static_cast<std::uint16_t>(color), 1, 0, 0, 0});
    std::uint32_t group = 0;
    ASSERT_GT(sheets.WriteNodeBegin(dtb, 0, "BaseModule::Group::A", 0, &group), 0);
    // Written between the begin and the end of the node, so the line belongs to the group. The
    // helper for colours reads top-level records only, hence the record number is kept.
    const long member = sheets.Write(dtb, 0, DtLine{{0, 0}, {2, 2}}, LinAttr{1, static_cast<std::uint16_t>(black), 1, 0, 0, 0});
    sheets.WriteNodeEnd(dtb, -1);
    // A filled outline whose fill is white keeps its fill style bits.
    CZuCvRecord filled;
    const DPoint pts[] = {{0, 0}, {4, 0}, {4, 4}};
    DtPolyLine raw{3, const_cast<DPoint*>(pts), 0x3};
    filled.SetDtPolyLine(&raw);
    filled.SetColorNo(other);
    // The fill number carries the style bit 0x2000 beside the colour, and only the colour part may
    // change.
    filled.SetZuCvFillNo(0x2000 | white);
    // The qualified name goes straight to the kernel class's Write with the whole record, without
    // virtual dispatch.
    const long fill = sheets.CQoDtbCtrl::Write(dtb, &filled);
    // A line of a symbol definition.
    CQoArrangeCtrl arrange(&fig);
    const int defs = arrange.GetDtbNo();
    _ArrangeExAttr attr{};
    attr.Zoom = {1, 1};
    // The line written before WriteEnd becomes part of the symbol definition, which lies in a
    // database of its own rather than on the sheet.
    arrange.WriteBegin(defs, 0, "BaseModule::Figure::part", 0, &attr, nullptr);
    const long inDefinition =
        sheets.Write(defs, 0, DtLine{{0, 0}, {3, 3}}, LinAttr{1, static_cast<std::uint16_t>(white), 1, 0, 0, 0});
    arrange.WriteEnd(defs);
    CZuCvNativeFigConverter native;
    native.SetFig(&fig);
    native.DoZuCadColor();
    const std::vector<int> top = Colors(fig, dtb);
    ASSERT_GE(top.size(), 3u);
    // Only the first three are compared, since the group and the filled outline follow them at top
    // level.
    EXPECT_EQ(std::vector<int>(top.begin(), top.begin() + 3), (std::vector<int>{white, black, other}));
    CQoDtbRecord rec;
    ASSERT_GE(sheets.Read(dtb, static_cast<std::uint32_t>(member), &rec), 0);
    EXPECT_EQ(rec.GetColorNo(), white);  // a group member too
    ASSERT_GE(sheets.Read(defs, static_cast<std::uint32_t>(inDefinition), &rec), 0);
    EXPECT_EQ(rec.GetColorNo(), black);  // and a symbol's
    CZuCvRecord after;
    ASSERT_GE(sheets.Read(dtb, static_cast<std::uint32_t>(fill), &after), 0);
    int fillNo = 0;
    ASSERT_NE(after.GetZuCvFillNo(&fillNo), 0);
    EXPECT_EQ(fillNo, 0x2000 | black);
    // The outline's own colour is neither black nor white, so it must stay while the fill changes.
    EXPECT_EQ(after.GetColorNo(), other);
}

TEST(ZuCvNativeFigConverter, LayoutPaperElementsMoveOntoANewActiveSheet) {
    CZuCvFig fig;
    fig.InitZuCvFig();
    CZuCvSheetCtrl& sheets = *ZuCvSheetCtrl(&fig);
    const int paper = sheets.FindName("STANDARD DTB");
    // Colour 42 marks this line, so whatever else a new drawing keeps on the paper does not
    // disturb the count.
    sheets.Write(paper, 0, DtLine{{0, 0}, {10, 10}}, LinAttr{1, 42, 1, 0, 0, 0});
    const int count = sheets.GetSheetCount(0);
    const auto linesOnPaper = [&] {
        const std::vector<int> colors = Colors(fig, paper);
        return std::count(colors.begin(), colors.end(), 42);
    };
    // Makes sure that the line is counted at all; otherwise the 0 expected further down would
    // prove nothing.
    ASSERT_EQ(linesOnPaper(), 1);

    CZuCvNativeFigConverter::ZuCadConvert(&fig, "", 100, 50, 1);
    EXPECT_EQ(sheets.GetSheetCount(0), count);  // an empty name does nothing

    CZuCvNativeFigConverter::ZuCadConvert(&fig, "旧図面", 100, 50, 1);
    CZuCvSheet* made = sheets.GetSheet("旧図面");
    ASSERT_NE(made, nullptr);
    int nx = 0, dx = 0, ny = 0, dy = 0;
    made->GetScale(&nx, &dx, &ny, &dy);
    // With the last argument 1, x and y take the two denominators given, 100 and 50.
    EXPECT_EQ(dx, 100);
    EXPECT_EQ(dy, 50);
    EXPECT_EQ(sheets.GetActiveNo(), made->GetSheetNo());
    // The new sheet holds the marked line and nothing else, and the paper has lost it: a move, not
    // a copy.
    EXPECT_EQ(Colors(fig, made->GetDtbNo()), std::vector<int>{42});
    EXPECT_EQ(linesOnPaper(), 0);

    CZuCvNativeFigConverter::ZuCadConvert(&fig, "同率", 200, 50, 0);
    sheets.GetSheet("同率")->GetScale(&nx, &dx, &ny, &dy);
    EXPECT_EQ(dx, 200);
    EXPECT_EQ(dy, 200);  // y follows x without useS2
}

}  // namespace

namespace {

TEST(ZuCvNativeFigConverter, LayerScalesBecomeSheets) {
    CZuCvFig fig;
    fig.InitZuCvFig();
    CQoLayerCtrl& layers = *fig.GetLayerCtrl();
    layers.Remove(-1);
    struct Layer {
        const char* name;
        int den;
        int color;
    };
    // Three different scales stand on four layers, since "half" and "halfToo" share 1:50. Three
    // sheets are expected, numbered in the order in which the scales first appear.
    const Layer table[] = {{"plain", 1, 11}, {"half", 50, 12}, {"halfToo", 50, 13}, {"tenth", 10, 14}};
    CZuCvSheetCtrl& sheets = *ZuCvSheetCtrl(&fig);
    const int paper = sheets.FindName("STANDARD DTB");
    for (int i = 0; i < 4; ++i) {
        CQoLayer layer;
        layer.SetName(table[i].name);
        // Layers are numbered from 1 but fetched from index 0, hence i + 1 here and i on the next
        // line.
        layers.Add(layer, i + 1);
        layers.GetAt(i)->SetScale(1, table[i].den, 0, 0);
        // Each layer gets one line in a colour of its own, so the colours found on a sheet tell
        // which layers went there.
        sheets.Write(paper, i + 1, DtLine{{0, 0}, {1.0 + i, 1}},
                     LinAttr{1, static_cast<std::uint16_t>(table[i].color), 1, 0, 0, 0});
    }
    CZuCvNativeFigConverter native;
    native.SetFig(&fig);
    native.DoLoadConvertLayer();

    const auto on = [&](const char* name) {
        CZuCvSheet* sheet = sheets.GetSheet(name);
        // A missing sheet gives -1, which no element has as its colour, so the comparison fails
        // instead of reading through a null pointer.
        return sheet != nullptr ? Colors(fig, sheet->GetDtbNo()) : std::vector<int>{-1};
    };
    EXPECT_EQ(on("新規シート1"), std::vector<int>{11});
    // Both 1:50 layers go onto one sheet, their lines in layer order.
    EXPECT_EQ(on("新規シート2"), (std::vector<int>{12, 13}));
    EXPECT_EQ(on("新規シート3"), std::vector<int>{14});
    int nx = 0, dx = 0, ny = 0, dy = 0;
    sheets.GetSheet("新規シート2")->GetScale(&nx, &dx, &ny, &dy);
    EXPECT_EQ(dx, 50);
    EXPECT_EQ(sheets.GetSheet("新規シート2")->IsScaleXY(), 0);
    for (int i = 0; i < 4; ++i) {
        layers.GetAt(i)->GetScale(&nx, &dx, &ny, &dy);
        // The sheet carries the scale now, so the layer goes back to 1:1; otherwise it would apply
        // twice.
        EXPECT_EQ(dx, 1) << table[i].name;
    }
    for (const char* name : {"新規シート1", "新規シート2", "新規シート3"})
        EXPECT_NE(sheets.GetSheet(name)->IsDisplay(), 0) << name;
}

}  // namespace

namespace {

TEST(ZuCvFigManager, OpenDocumentByPathAndFigureByDocumentOrWindow) {
    CZuCvFigManager& manager = GetZuCvFigManager();
    CQoFigManager& kernel = qoGetFigManager();
    // This must come before the application object below, for afterwards AfxGetApp no longer gives
    // null.
    EXPECT_EQ(manager.GetZuCvOpenDocument("C:/zu/plan.qvx"), nullptr);  // no application

    CWinApp app("ZuCvDocs");
    auto* docs = new CMultiDocTemplate(VT_RUNTIME_CLASS(CDocument), nullptr, nullptr);
    app.AddDocTemplate(docs);
    struct Shown {
        CDocument* doc;
        CView* view;
        CZuCvFig* fig;
    };
    std::vector<Shown> shown;
    // The path searched for belongs to the second document, so a search that stopped at the first
    // would be caught.
    for (const char* path : {"C:/zu/other.qvx", "C:/zu/plan.qvx"}) {
        auto* doc = new CDocument;
        docs->AddDocument(doc);
        auto* view = new CView;
        view->Create(nullptr, "view");
        doc->AddView(view);
        // Given no figure, the manager makes one itself. The cast only picks the overload.
        const int index = kernel.Add(static_cast<CQoFig*>(nullptr), -1);
        ASSERT_GE(index, 0);
        CZuCvFig* fig = manager.GetZuCvAt(index);
        // A non-null result shows that the figure was made with the converter kernel's services; a
        // plain kernel figure would come back as null.
        ASSERT_NE(fig, nullptr);
        fig->SetPathName(path);
        CQoViewCtrl* views = fig->GetViewCtrl();
        const int no = views->Add(static_cast<CQoView*>(nullptr), -1);
        // The window ties the figure to its document: the look-ups by document and by window both
        // lead through the view shown in it.
        views->SetWindow(views->GetAt(no)->GetNo(), reinterpret_cast<HWND>(view->GetSafeHwnd()));
        shown.push_back({doc, view, fig});
    }
    auto* empty = new CDocument;  // a document without a drawing is passed over
    docs->AddDocument(empty);

    EXPECT_EQ(manager.GetZuCvFig(shown[1].doc), shown[1].fig);
    // The cast picks the overload for windows.
    EXPECT_EQ(manager.GetZuCvFig(static_cast<CWnd*>(shown[0].view)), shown[0].fig);
    EXPECT_EQ(manager.GetZuCvFig(reinterpret_cast<HWND>(shown[1].view->GetSafeHwnd())), shown[1].fig);
    EXPECT_EQ(manager.GetZuCvFig(empty), nullptr);
    EXPECT_EQ(manager.GetZuCvOpenDocument("c:/ZU/Plan.QVX"), shown[1].doc);  // letter case aside
    EXPECT_EQ(manager.GetZuCvOpenDocument("C:/zu/none.qvx"), nullptr);

    for (const Shown& each : shown) {
        // The kernel's manager outlives this test, so the figures have to be taken out of it here.
        kernel.Remove(each.fig);
        each.view->DestroyWindow();
    }
}

}  // namespace

namespace {

TEST(ZuCvNativeFigConverter, OldDrawingTakesANewDrawingsSetUp) {
    CZuCvFig fresh;
    // The reference drawing: what a new one holds is what the old one must hold after the step.
    fresh.InitZuCvFig();
    ZuCvExAttr want{};
    ASSERT_NE(fresh.GetZuCvFigInt()->GetZuCvExAttr(&want), 0);

    CZuCvFig old;  // as a kernel load leaves it: no converter settings yet
    ASSERT_EQ(old.GetZuCvExtraDataCtrl()->IsZuCvHeaderDataExist(), 0);
    // An old title text is set so that the reset below has something to remove.
    old.GetZuCvTitleSection()->SetValue(100, 0, "旧工事");
    CZuCvNativeFigConverter native;
    native.SetFig(&old);
    native.DoZuCadLoadInitFig();
    EXPECT_EQ(old.GetZuCvExtraDataCtrl()->GetZuCvHeaderDataEx()->GetFileVersion(), 350130);
    ZuCvExAttr got{};
    ASSERT_NE(old.GetZuCvFigInt()->GetZuCvExAttr(&got), 0);
    EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0);
    // A frame record number other than 0 means that the step has made the frame record.
    EXPECT_NE(CZuCvFrameRec::GetFrameRecElemNo(&old), 0u);
    EXPECT_EQ(old.GetTipInfoCtrl()->GetCount(), fresh.GetTipInfoCtrl()->GetCount());
    // With the header block in place the figure now counts as class 0, where a bare one gives -1.
    EXPECT_EQ(native.GetNativeFileType(), 0);
    // The title is the reset title of a new drawing, the old text gone.
    CZuCvTitleSection& title = *old.GetZuCvTitleSection();
    for (const int field : {100, 104, 0})
        EXPECT_STREQ(title.GetValue(field, 0), fresh.GetZuCvTitleSection()->GetValue(field, 0)) << field;
    // The reset title is a single blank, not an empty string.
    EXPECT_STREQ(title.GetValue(100, 0), " ");
    EXPECT_EQ(title.GetCount(104), 2);
}

}  // namespace

namespace {

// A drawing whose palette holds a colour of its own at index 40, used by a line, and a
// changed entry at 100 that no element uses.
struct OwnPalette {
    static constexpr std::uint32_t kOwn = 0x123456, kUnused = 0xABCDEF;
    CZuCvFig fig;
    int dtb = -1;
    OwnPalette() {
        fig.InitZuCvFig();
        ColorInfo info;
        fig.GetFigInt()->GetColorInfo(&info);
        info.Palette[40] = kOwn;
        info.Palette[100] = kUnused;
        fig.GetFigInt()->SetColorInfo(&info);
        // The colours to be saved are set to the same palette, so that both sets hold the
        // drawing's own colours.
        fig.GetFigInt()->SetSaveColorInfo(&info);
        CZuCvSheetCtrl& sheets = *ZuCvSheetCtrl(&fig);
        dtb = sheets.SheetNoToDtbNo(sheets.Add("平面図"));
        // Colour 41 of the element is palette index 40, since elements count from 1.
        sheets.Write(dtb, 0, DtLine{{0, 0}, {5, 5}}, LinAttr{1, 41, 1, 0, 0, 0});
    }
    std::uint32_t At(int index) {
        ColorInfo info;
        fig.GetFigInt()->GetColorInfo(&info);
        return info.Palette[index];
    }
};

TEST(ZuCvNativeFigConverter, FigureSettingsMadeAnewAroundTheElements) {
    std::uint32_t defaults[256];
    ZuCvGetDefaultColorPalette(defaults);
    // The colour must not be one of the defaults, or finding it later would not show that it was
    // kept.
    ASSERT_EQ(std::count(defaults, defaults + 256, OwnPalette::kOwn), 0);
    {
        // Each block starts from a new drawing, because every conversion changes the palette and
        // the elements.
        OwnPalette d;
        CZuCvNativeFigConverter native;
        native.SetFig(&d.fig);
        ASSERT_EQ(native.IsFigIntLoadConvert(), 1);
        native.DoLoadConvertFigInfo(1);
        EXPECT_EQ(native.IsFigIntLoadConvert(), 1);  // the kept colour differs from the defaults
        EXPECT_EQ(d.At(16), OwnPalette::kOwn);       // appended from 16 on
        EXPECT_EQ(d.At(100), defaults[100]);
        // The colour has moved from index 40 to 16, so the line's number goes from 41 to 17 and it
        // still looks the same.
        EXPECT_EQ(Colors(d.fig, d.dtb), std::vector<int>{17});  // the line follows its colour
        EXPECT_NE(CZuCvFrameRec::GetFrameRecElemNo(&d.fig), 0u);
    }
    {
        OwnPalette d;
        CZuCvNativeFigConverter native;
        native.SetFig(&d.fig);
        // With 0 the drawing's own colours are not kept, and the settings end up as the defaults.
        native.DoLoadConvertFigInfo(0);
        EXPECT_EQ(native.IsFigIntLoadConvert(), 0);  // a new drawing's settings
        // Only the number of elements is checked: the line must survive even though its colour is
        // gone from the palette.
        EXPECT_EQ(Colors(d.fig, d.dtb).size(), 1u);
    }
    {
        OwnPalette d;
        CZuCvNativeFigConverter native;
        native.SetFig(&d.fig);
        native.DoSXFLoadConvertFigInfo();
        EXPECT_EQ(d.At(40), OwnPalette::kOwn);  // used: kept in place
        EXPECT_EQ(d.At(100), defaults[100]);    // unused: the default again
        // As the entry stays at index 40, the line keeps its number 41.
        EXPECT_EQ(Colors(d.fig, d.dtb), std::vector<int>{41});
    }
}

}  // namespace
