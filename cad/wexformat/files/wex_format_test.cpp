/*
 * Drives the drawing reader and writer end to end, using prepared fixture drawings for reading and
 * scratch folders for anything written. A test builds a fresh control and canvas, passes both to
 * ReadWexFile and then looks in two places: header values land in the control's FileParams,
 * figures and view settings in the canvas. Round trips go the other way first, from a filled
 * canvas to a file and back, and compare figures by their serialized records. Library mode, the
 * message handler and OldVersionFlag outlive a single call, so scope objects or an explicit reset
 * put them back before the next case runs.
 */
#include "cad/wexformat/files/wex_format.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "cad/wexformat/files/wex_file_ctrl.h"
#include "cad/wexformat/files/wex_files_testing.h"
#include "cad/wexformat/model/wex_canvas.h"
#include "cad/wexformat/model/wex_image.h"
#include "cad/wexformat/model/wex_line.h"
#include "cad/wexformat/model/wex_settings.h"
#include "platform/ui/message_sink.h"

namespace tallis {
namespace {

using testing::AddEveryFigureKind;
using testing::FigureRecords;
using testing::FileBytes;
using testing::ScratchFolder;
using testing::WexFixture;

// Answers every message box with Answer and keeps the texts.
class ScriptedMessages {
public:
    // The handler captures this, so the object has to stay at its address for as long as the
    // handler is installed. The handler it replaces is kept for the destructor.
    explicit ScriptedMessages(int Answer) {
        previous_ = platform::ui::SetMessageHandler([this, Answer](const platform::ui::Message& M) {
            texts.push_back(M.text);
            return Answer;
        });
    }
    // Puts the earlier handler back, so nested instances must end in reverse order of creation,
    // which local scopes give by themselves.
    ~ScriptedMessages() { platform::ui::SetMessageHandler(previous_); }
    std::vector<std::string> texts;

private:
    platform::ui::MessageHandler previous_;
};

using testing::LibraryModeScope;

// A scale of exactly 100 still belongs to the reciprocal range: 100 / 100 is stored as 1. A scale
// of 500 is stored as 500 + 2147483647 = 2147484147, which keeps the two ranges apart when
// decoding.
TEST(WexGroupScale, EncodesAndDecodesBothRanges) {
    struct Case {
        double scale;
        std::uint32_t stored;
    } cases[] = {
        {0.01, 10000}, {1.0, 100}, {100.0, 1}, {500.0, 500u + 2147483647u}, {1000.0, 1000u + 2147483647u},
        {0.002, 50000}, {0.003, 33333},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EncodeGroupScale(c.scale), c.stored) << c.scale;
        // 100 / 0.003 is 33333.33 and is stored as 33333, which decodes to about 0.00300003. That
        // is some 3e-8 off, far outside the tolerance, so this case is checked in the encoding
        // direction only.
        if (c.scale != 0.003) { EXPECT_NEAR(DecodeGroupScale(c.stored), c.scale, 1e-12) << c.scale; }
    }
}

// Checks fields from the start of the header to the trailer. A field read with the wrong size
// would shift whatever follows it, so the late checks on title attributes and field definitions
// also guard the reads before them.
TEST(WexRead, GeneratedVersion7FileFillsParametersAndFigures) {
    TWexFileCtrl ctrl;
    TWexCanvas canvas;
    ASSERT_EQ(ReadWexFile(ctrl, WexFixture("v7_drawing.wex"), canvas, 1), kWexReadOk);
    const TFileParamStruct& f = ctrl.FileParams;
    EXPECT_EQ(f.Title, "試験図面");
    EXPECT_EQ(f.HeadValues[5], 6);
    EXPECT_EQ(f.HeadValue7, 7);
    EXPECT_EQ(canvas.GetPaperSize(), A3);
    EXPECT_EQ(f.GroupNames[2], "グループ2");
    // Groups 0 and 1 are looked up through the canvas and group 2 through the control's
    // parameters, so both holders of the scales are covered. The values also use both encodings:
    // 0.01 and 0.002 are reciprocals, 1000 is an offset value.
    EXPECT_NEAR(canvas.GetGroupScale(0), 0.01, 1e-12);
    EXPECT_DOUBLE_EQ(canvas.GetGroupScale(1), 1000.0);
    EXPECT_NEAR(f.GroupScales[2], 0.002, 1e-12);
    EXPECT_EQ(f.GroupStates[3], 0);
    // Layer names lie in one flat array with 256 places per group, so layer 1 of group 5 is at 5 *
    // 256 + 1 = 1281.
    EXPECT_EQ(f.LayerNames[5 * 256 + 1], "表層5-1");
    EXPECT_TRUE(f.LayerFlags[4][0]);
    EXPECT_TRUE(f.LayerFlags[4][9]);
    // Layer 8 must stay clear next to the set layer 9, which catches flags that are unpacked one
    // place off.
    EXPECT_FALSE(f.LayerFlags[4][8]);
    EXPECT_EQ(f.Misc9[8], 8);
    EXPECT_FALSE(canvas.ViewOption());  // stored inverted: 1 means clear
    EXPECT_EQ(canvas.LineWidthMode(), 2);
    EXPECT_EQ(f.HeadSettings.Color, 0x123456);
    ASSERT_EQ(f.TextStyles.size(), 2u);
    EXPECT_EQ(f.TextStyles[0]->Name, "本文");
    EXPECT_EQ(f.TextStyles[0]->Base.FontName, "ＭＳ 明朝");
    EXPECT_EQ(f.TextStyles[0]->UseCount, 4);
    EXPECT_EQ(f.TextAlign, 5);
    EXPECT_DOUBLE_EQ(f.Table6x6[5][5], 350.0);
    EXPECT_EQ(f.PrintSettings.RandomSize, 9);
    EXPECT_EQ(f.PrintSettings.DashDotDotPitch2[2], 17);
    EXPECT_EQ(f.Word3, 3);
    EXPECT_EQ(canvas.SurveyDigits(), 4);
    EXPECT_EQ(canvas.DisplayLevel(), 5);
    // The combined label byte: 128 is label 1 with the flag set; vertical bytes cleared.
    EXPECT_EQ(canvas.GetSurveySetting(1).PointLabelShow[0], 1);
    EXPECT_EQ(canvas.GetSurveySetting(1).PointLabelFlag, 1);
    EXPECT_EQ(canvas.GetSurveySetting(0).PointLabelFlag, 0);
    EXPECT_EQ(canvas.GetSurveySetting(0).PointLabelSettings[2].Vertical, 0);
    EXPECT_EQ(canvas.GetSurveySetting(7).KindNames[9], "種別9");
    EXPECT_EQ(canvas.GetSurveySetting(7).AreaDisplay, 1);

    // The third line of the drawing lies in a group not counted here; with the circle that makes
    // the four figures other tests expect.
    EXPECT_EQ(canvas.GetGroupDataCount(ftLine, 0, false), 1);
    EXPECT_EQ(canvas.GetGroupDataCount(ftLine, 3, false), 1);
    EXPECT_EQ(canvas.GetGroupDataCount(ftCircle, 1, false), 1);
    const TWexData* named = canvas.GetLayerData(ftLine, 0, 0, 1);
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->Name, "線A");
    EXPECT_EQ(named->Id, 5);
    ASSERT_NE(named->Attribute, nullptr);
    EXPECT_EQ(named->Attribute->Text, "属性");
    EXPECT_EQ(canvas.AttributeCounter, 7);
    // The highest id among the figures read, here that of the circle looked up by id 9 on the next
    // line.
    EXPECT_EQ(canvas.LastId, 9);
    EXPECT_EQ(canvas.FindDataById(9, {ftAll})->Kind, ftCircle);

    ASSERT_EQ(canvas.GetTitleAttrs().size(), 2u);
    EXPECT_EQ(canvas.GetTitleAttrs()[1], "図面名=平面図");
    ASSERT_EQ(canvas.GetAttFieldPropCount(), 1);
    EXPECT_EQ(canvas.GetAttFieldProp(0)->Name, "測点");
    EXPECT_EQ(canvas.GetAttFieldProp(0)->Text1, "文字");
}

// Browse mode has to be chosen on the control before the read, because groups are dropped and
// figures moved while loading. Of three lines and one circle, two lines and the circle remain, and
// the circle that an ordinary read puts in group 1 is now counted in group 0.
TEST(WexRead, BrowseModeDropsHiddenGroupsAndMovesTheRestToGroupZeroLayerZero) {
    TWexFileCtrl ctrl;
    ctrl.isForBrows = true;
    TWexCanvas canvas;
    ASSERT_EQ(ReadWexFile(ctrl, WexFixture("v7_drawing.wex"), canvas, 1), kWexReadOk);
    EXPECT_EQ(canvas.GetLayerDataCount(ftLine, 0, false, 0), 2);  // group 3's line is gone
    EXPECT_EQ(canvas.GetLayerDataCount(ftCircle, 0, false, 0), 1);
    EXPECT_EQ(canvas.GetDataCount(), 3);
}

TEST(WexRead, FileEndingAfterTheSurveyPathsHasNoTrailer) {
    TWexFileCtrl ctrl;
    TWexCanvas canvas;
    ASSERT_EQ(ReadWexFile(ctrl, WexFixture("v7_end_after_47.wex"), canvas, 1), kWexReadOk);
    EXPECT_TRUE(canvas.GetTitleAttrs().empty());
    // Without a trailer the count is -1, not 0, so callers that loop up to it or test it against
    // zero must allow for a negative value.
    EXPECT_EQ(canvas.GetAttFieldPropCount(), -1);
    EXPECT_EQ(canvas.GetDataCount(), 4);
}

// A refusal has to come before any figure reaches the canvas, so the count is 0 in both refused
// cases. The answer Ignore lets the same file load completely, with all four figures.
TEST(WexRead, NewerVersionIsRefusedInLibraryModeAndOnCancel) {
    struct Case {
        bool library;
        int answer;
        std::int32_t result;
        std::size_t messages;
    } cases[] = {
        {true, platform::ui::kResultIgnore, kWexNewerVersion, 0},  // nobody can be asked: refused
        {false, platform::ui::kResultCancel, kWexNewerVersion, 1},
        {false, platform::ui::kResultIgnore, kWexReadOk, 1},
    };
    for (const auto& c : cases) {
        LibraryModeScope mode(c.library);
        // In library mode this answer must go unused: the first case scripts Ignore, yet still
        // expects a refusal and no message.
        ScriptedMessages messages(c.answer);
        TWexFileCtrl ctrl;
        TWexCanvas canvas;
        EXPECT_EQ(ReadWexFile(ctrl, WexFixture("v8_future.wex"), canvas, 1), c.result) << c.library;
        EXPECT_EQ(messages.texts.size(), c.messages);
        EXPECT_EQ(canvas.GetDataCount(), c.result == kWexReadOk ? 4 : 0);
    }
}

TEST(WexRead, Version1FileHasSixteenLayersPerGroupAndNoIds) {
    TWexFileCtrl ctrl;
    // Values are planted in places that a version 1 file does not fill. If the reader cleared the
    // arrays first, the 9 and the name would be gone afterwards.
    ctrl.FileParams.LayerStates[2][200] = 9;
    ctrl.FileParams.LayerNames2[7] = "残る";
    TWexCanvas canvas;
    ASSERT_EQ(ReadWexFile(ctrl, WexFixture("v1_layers.wex"), canvas, 1), kWexReadOk);
    EXPECT_EQ(ctrl.FileParams.LayerStates[2][15], 1);
    EXPECT_EQ(ctrl.FileParams.LayerStates[2][200], 9);  // layers 16 .. 255 keep theirs
    EXPECT_EQ(ctrl.FileParams.LayerNames[2 * 256 + 1], "表層2-1");
    EXPECT_EQ(ctrl.FileParams.LayerNames2[7], "残る");
    EXPECT_EQ(canvas.GetDataCount(), 4);
    // Records without ids: the container numbers them.
    EXPECT_EQ(canvas.GetLayerData(ftLine, 0, 0, 1)->Id, 0);
}

TEST(WexRead, SignatureMismatchAndDamagedFigures) {
    const std::string dir = ScratchFolder("wex_damaged");
    const std::string good = FileBytes(WexFixture("v7_drawing.wex"));
    {
        // The temporary stream closes at the end of the statement, so the bytes are on disk before
        // the read. The false signature is 16 characters long like the real one and is followed by
        // 100 zero bytes, so the file is rejected for its content and not for being too short.
        std::ofstream(dir + "other.wex", std::ios::binary) << "we_cad(c)dataWEX" << std::string(100, '\0');
        TWexFileCtrl ctrl;
        TWexCanvas canvas;
        EXPECT_EQ(ReadWexFile(ctrl, dir + "other.wex", canvas, 1), kWexNotThisFormat);
    }
    // Cut inside the last figure record: link mode 1 reports 3, link mode 0 tells the
    // user and keeps the figures read before.
    std::ofstream(dir + "cut.wex", std::ios::binary) << good.substr(0, good.size() - 200);
    {
        TWexFileCtrl ctrl;
        TWexCanvas canvas;
        EXPECT_EQ(ReadWexFile(ctrl, dir + "cut.wex", canvas, 1), kWexFiguresFailed);
        EXPECT_EQ(canvas.AttributeCounter, 7);  // set on the failing path too
    }
    {
        // Library mode is switched off so that the failure is reported through the message
        // handler, where the scripted answer receives it.
        LibraryModeScope mode(false);
        ScriptedMessages messages(platform::ui::kResultOk);
        TWexFileCtrl ctrl;
        TWexCanvas canvas;
        EXPECT_EQ(ReadWexFile(ctrl, dir + "cut.wex", canvas, 0), kWexReadOk);
        ASSERT_EQ(messages.texts.size(), 1u);
        // Finding the text at position 0 means the message begins with it; whatever follows is
        // left open.
        EXPECT_EQ(messages.texts[0].rfind("フィーチャの読込みに失敗しました。", 0), 0u);
        EXPECT_GT(canvas.GetDataCount(), 0);
        // The complete drawing has four figures, so between one and three must have survived the
        // cut.
        EXPECT_LT(canvas.GetDataCount(), 4);
    }
}

class WexRoundTrip : public ::testing::TestWithParam<int> {};

// Writes a canvas, reads it, writes the result and reads that again. The first read may normalize
// a record, so the strict comparison over all kinds is between the two canvases that were read,
// while the original is compared with stated exceptions.
TEST_P(WexRoundTrip, EveryFigureKindWritesAndReadsBackEqual) {
    const int version = GetParam();
    const std::string dir = ScratchFolder("wex_round" + std::to_string(version));
    TWexFileCtrl ctrl;
    ctrl.FileParams.Title = "往復";
    ctrl.FileParams.GroupNames[1] = "一";
    ctrl.FileParams.LayerNames[256 + 3] = "層";
    ctrl.FileParams.LayerFlags[1][17] = true;
    TWexCanvas canvas;
    canvas.SetPaperSize(A1);
    // One scale for each encoding: 0.002 is stored as 50000, and 500 takes the offset form.
    canvas.SetGroupScale(1, 0.002);
    canvas.SetGroupScale(2, 500);
    AddEveryFigureKind(canvas);
    // A deleted figure is neither written nor counted.
    auto gone = std::make_unique<TWexLine>(TDataProps{0, 0, 1, 1, 0, 0}, MakeCood(0, 0, 0), MakeCood(1, 1, 0), nullptr,
                                           nullptr);
    // The raw pointer is taken before the move, since the line is marked deleted only once the
    // canvas owns it.
    TWexData* goneRaw = gone.get();
    canvas.AddData(std::move(gone), false);
    goneRaw->SetState(kStateDeleted);
    canvas.GetTitleAttrs().push_back("図面名=往復");
    canvas.AddAttFieldProp({"名", 1, "a", "b", 0}, -1);
    {
        // The bitmap is saved to disk first, because the image record below refers to it by path.
        // The record's top lies at 80 and its bottom at 60, so y grows upwards.
        platform::vcl::TBitmap picture;
        picture.SetSize(6, 3);
        picture.SaveToFile(dir + "picture.bmp");
        TImageStruct record;
        record.TopLeft = MakeCood(100, 80, 0);
        record.BottomRight = MakeCood(130, 60, 0);
        record.FileName = dir + "picture.bmp";
        canvas.AddData(canvas.CreateImageFigure(TDataProps{1, 4, 1, 1, 0, 0}, record), false);
    }

    // Has to be set before the first write and stay set through the second, so that both files
    // have the same version.
    OldVersionFlag = version == 6 ? 1 : 0;
    WriteWexFile(ctrl, dir + "out.wex", canvas, 1);
    const std::string bytes = FileBytes(dir + "out.wex");
    // The version is five decimal digits directly behind the 16-byte signature, hence offset 16.
    EXPECT_EQ(bytes.substr(16, 5), version == 6 ? "00006" : "00007");
    EXPECT_FALSE(std::filesystem::exists(dir + "out.wex.tmp-wex"));

    TWexFileCtrl back;
    TWexCanvas read;
    ASSERT_EQ(ReadWexFile(back, dir + "out.wex", read, 1), kWexReadOk);
    // Written again, the drawing read gives the same records once more.
    WriteWexFile(back, dir + "again.wex", read, 1);
    // The flag is process-wide, so leaving it set would make later tests in the same process write
    // version 6.
    OldVersionFlag = 0;
    TWexFileCtrl back2;
    TWexCanvas read2;
    ASSERT_EQ(ReadWexFile(back2, dir + "again.wex", read2, 1), kWexReadOk);
    // Hatches can be included here: their line width of 0 became 1 in the first read and stays 1
    // in the second.
    EXPECT_EQ(FigureRecords(read2), FigureRecords(read));

    auto expected = FigureRecords(canvas);
    auto got = FigureRecords(read);
    // The deleted line wrote nothing.
    std::erase(expected[ftLine], std::string());
    for (int k : {ftMarker, ftLine, ftPolyline, ftSpline, ftCircle, ftArc, ftEllipse, ftEllipseArc, ftText, ftDim,
                  ftFillArea, ftHatch, ftSfigloc, ftSurveyPt, ftSurveyArea, ftImage, ftMultiText, ftCellTable}) {
        // An empty list on both sides would compare equal and prove nothing, so a kind that
        // AddEveryFigureKind leaves out fails here. Hatches, and land lots in version 6, are
        // checked by number alone.
        ASSERT_FALSE(expected[k].empty()) << k;
        ASSERT_EQ(got[k].size(), expected[k].size()) << k;
        // A hatch's generated lines carry width 0, which every common record reads as 1.
        if (k != ftHatch && !(k == ftSurveyArea && version == 6)) { EXPECT_EQ(got[k], expected[k]) << k; }
    }
    // Version 6 stores no base point of a land lot's name.
    const auto& lot = *static_cast<const TWexKakuti*>(read.GetLayerData(ftSurveyArea, 2, 0, 0));
    EXPECT_EQ(lot.GetRecord().BaseAlign, version == 6 ? 0 : 3);
    EXPECT_EQ(back.FileParams.Title, "往復");
    EXPECT_EQ(back.FileParams.GroupNames[1], "一");
    EXPECT_EQ(back.FileParams.LayerNames[256 + 3], "層");
    EXPECT_TRUE(back.FileParams.LayerFlags[1][17]);
    EXPECT_EQ(read.GetPaperSize(), A1);
    EXPECT_NEAR(read.GetGroupScale(1), 0.002, 1e-12);
    EXPECT_DOUBLE_EQ(read.GetGroupScale(2), 500);
    EXPECT_EQ(read.GetTitleAttrs(), canvas.GetTitleAttrs());
    EXPECT_EQ(read.GetAttFieldPropCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Versions, WexRoundTrip, ::testing::Values(7, 6));

// The exception must reach the caller with the target untouched, the temporary file gone and no
// stream left in the control.
TEST(WexWrite, RefusedDrawingLeavesTheOldFile) {
    const std::string dir = ScratchFolder("wex_refused");
    std::ofstream(dir + "keep.wex", std::ios::binary) << "old bytes";
    TWexFileCtrl ctrl;
    ctrl.FileParams.Title = std::string(300, 'x');  // beyond what a word string holds
    TWexCanvas canvas;
    EXPECT_THROW(WriteWexFile(ctrl, dir + "keep.wex", canvas, 1), EWexFormatError);
    EXPECT_EQ(FileBytes(dir + "keep.wex"), "old bytes");
    EXPECT_FALSE(std::filesystem::exists(dir + "keep.wex.tmp-wex"));
    EXPECT_EQ(ctrl.Stream(), nullptr);
}

// Covers how a missing database shows itself: as a result code in link mode 1, as a question in
// link mode 0, and not at all in link mode 2. In each case the figures are still read in full and
// no database stays linked.
TEST(WexLinks, MissingDatabasesByLinkModeAgainstTheDrawingsFolder) {
    const auto cwd = std::filesystem::current_path();
    const std::string folder = std::filesystem::path(WexFixture("v7_links.wex")).parent_path().string() + "/";
    struct Case {
        const char* file;
        std::int32_t linkMode;
        std::int32_t result;
        int asked;
    } cases[] = {
        {"v7_links.wex", 1, kWexMissingAttributeDb, 0},  // the later result wins
        {"v7_survey_link.wex", 1, kWexMissingSurveyDb, 0},
        {"v7_links.wex", 2, kWexReadOk, 0},  // nothing is linked or asked
        {"v7_survey_link.wex", 0, kWexReadOk, 1},
    };
    for (const auto& c : cases) {
        LibraryModeScope mode(true);
        TWexFileCtrl ctrl;
        TWexCanvas canvas;
        int asked = 0;
        std::string missing;
        // The question goes through this callback even though library mode is on, which separates
        // it from the message boxes that library mode suppresses.
        const TWexFileCtrl::TMissingDatabaseAsk ask = [&](const std::string& Path, bool SameName, std::string&) {
            ++asked;
            missing = Path;
            EXPECT_FALSE(SameName);
            return 2;  // give up
        };
        EXPECT_EQ(ReadWexFile(ctrl, WexFixture(c.file), canvas, c.linkMode, ask), c.result) << c.file << c.linkMode;
        EXPECT_EQ(asked, c.asked);
        if (asked) { EXPECT_EQ(missing, folder + "survey_missing.mdb"); }
        EXPECT_TRUE(canvas.GetSurveyDatabasePath(0).empty());
        EXPECT_FALSE(canvas.HasAttributeDatabase());
        EXPECT_EQ(canvas.GetDataCount(), 4);
        // Names are resolved against the drawing's folder, and the process's working directory
        // must be the same after the call.
        EXPECT_EQ(std::filesystem::current_path(), cwd);
    }
}

TEST(WexLinks, RelativeAttributeDatabaseIsFoundInTheDrawingsFolder) {
    const std::string dir = ScratchFolder("wex_attr_link");
    std::filesystem::copy_file(WexFixture("v7_links.wex"), dir + "links.wex",
                               std::filesystem::copy_options::overwrite_existing);
    // An empty file is enough to count as found. Both databases missing gives -2, so the -1
    // expected below shows that only the survey database is still lacking.
    std::ofstream(dir + "attr_missing.mdb", std::ios::binary) << "";
    // If the working directory were the scratch folder, a lookup relative to it would succeed too
    // and the test would prove nothing.
    ASSERT_NE(std::filesystem::current_path().string() + "/", dir);
    LibraryModeScope mode(true);
    TWexFileCtrl ctrl;
    TWexCanvas canvas;
    // The survey database is still missing; the attribute database is not.
    EXPECT_EQ(ReadWexFile(ctrl, dir + "links.wex", canvas, 1, {}), kWexMissingSurveyDb);
}

}  // namespace
}  // namespace tallis
