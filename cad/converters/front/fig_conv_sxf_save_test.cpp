// The SXF member's save conversion: saves through the SXF plug-in and read back, the
// caller's drawing left as it was, and the steps on small drawings of their own.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cad/converters/front/fig_conv_sxf.h"
#include "cad/converters/front/front_testing.h"
#include "cad/convkernel/entity/zucv_fig_conv_manager.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/model/zucv_model.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_line_style.h"
#include "cad/kernel/search/qo_hatching.h"
#include "platform/com/variant.h"
#include "platform/files/test_folder.h"
#include "platform/ui/message_sink.h"

namespace {

using front_testing::KernelConverter;
using front_testing::SetOutputVer;
using front_testing::NewFigure;
using front_testing::WriteSxfDrawing;

// Loop callback that appends one text line for each record it is handed; data carries the address
// of the std::string that collects them. Deleted, added or reordered records and changed
// attributes therefore all show up as a difference between two dumps.
int DumpRecord(std::uint32_t, CQoDtbRecord* rec, long data) {
    auto& out = *reinterpret_cast<std::string*>(data);
    // Zeroed first, so the printed values are defined even if no attributes are filled in.
    LinAttr attr{};
    rec->GetLineAttr(&attr);
    // snprintf stops at 159 characters and the terminator, so a long node name is cut rather than
    // overrunning the buffer.
    char line[160];
    std::snprintf(line, sizeof line, "%d:%u e%d l%u c%d s%d f%d n%s\n", rec->GetDtbNo(), rec->GetElemNo(),
                  rec->GetEtype(), rec->GetLayNo(), attr.ColorNo, attr.Style, attr.FillNo,
                  rec->IsNodeType() && rec->GetDtNode() != nullptr ? rec->GetDtNode() : "-");
    out += line;
    return 0;
}

// What a save must not change: the records, the name and the line styles.
std::string Dump(CQoFig& fig) {
    std::string out;
    // The address of out travels through the long parameter, so this only builds where a long is
    // as wide as a pointer.
    fig.GetDtbCtrl()->DtbLoopRead(0x2207, 0x400, &DumpRecord, reinterpret_cast<long>(&out));
    // A null name and an empty one give the same text, "name=".
    const char* name = fig.GetFigInt()->GetFigInfoString("Name");
    out += std::string("name=") + (name != nullptr ? name : "") + "\n";
    CQoLineStyleCtrl* styles = fig.GetLineStyleCtrl();
    // A style prints as its number, its pair count and its dash lengths with six decimals; gaps
    // are not part of the text. A dash of 0 prints as 0.000000 and one of 0.1 as 0.100000, so a
    // replaced zero dash is noticed.
    for (int i = 0; i < styles->GetCount(); ++i) {
        LinePitch pitch{};
        styles->GetAt(i)->GetPitch(&pitch);
        out += std::to_string(styles->GetAt(i)->GetStyleNo()) + "/" + std::to_string(pitch.Count);
        for (int d = 0; d < pitch.Count; ++d) out += " " + std::to_string(pitch.Pair[d].Dash);
        out += "\n";
    }
    return out;
}

// Fixture for tests that go through real files: each test gets its own folder with a freshly
// written drawing of three lines. The converter pointers are borrowed and are not freed here.
class SxfSave : public ::testing::Test {
protected:
    void SetUp() override {
        // The call itself is what counts, since the address of a reference is never null: the
        // plug-in is asked for before its converters are looked up by class name.
        ASSERT_NE(&front_testing::SxfPlugin(), nullptr);
        sfc_ = KernelConverter("CQoSfcConv");
        p21_ = KernelConverter("CQoP21Conv");
        ASSERT_NE(sfc_, nullptr);
        ASSERT_NE(p21_, nullptr);
        source_ = folder_.path() + "/SRC.sfc";
        ASSERT_TRUE(WriteSxfDrawing(source_, true, {"外形", "文字"},
                                    {{1, 1, 0, 0, 100, 0}, {1, 2, 100, 0, 100, 60}, {2, 3, 0, 0, 50, 50}}));
    }
    // The output version is set on the converter, not on the drawing, so a test that changes it
    // has to put 2 back for those that follow.
    void TearDown() override { SetOutputVer(*sfc_, 2); }
    // The caller owns the returned drawing. A failed load is reported but does not stop the test,
    // so the drawing is returned in that case too.
    std::unique_ptr<CQoFig> Load(const std::string& path) {
        auto fig = NewFigure();
        EXPECT_EQ(GetZuCvFigManager().DoLoad(path.c_str(), fig.get(), nullptr, nullptr, 1, 0), 1) << path;
        return fig;
    }
    platform::files::TestFolder folder_{"trevane-save"};
    CQoConverter* sfc_ = nullptr;
    CQoConverter* p21_ = nullptr;
    std::string source_;
};

// One drawing is saved three times, once per output version, and compared with its first dump
// after each save. Anything a save failed to undo would show at once and would also be carried
// into the next round.
TEST_F(SxfSave, EachVersionWritesAReadableDrawingAndLeavesTheCallersDrawingAsItWas) {
    auto fig = Load(source_);
    // What the conversion changes for the writer: an empty name and a zero pitch.
    fig->GetFigInt()->SetFigInfoString("Name", "");
    CQoLineStyle dashed;
    LinePitch pitch{};
    pitch.Count = 1;
    // A dash of zero with a gap of 2: the writer needs a replacement for the zero, but the
    // caller's style must still hold 0 afterwards.
    pitch.Pair[0] = {0.0f, 2.0f};
    dashed.SetPitch(&pitch);
    ASSERT_GE(fig->GetLineStyleCtrl()->Add(dashed, -1), 0);
    // Taken after the name and the style were changed, so the empty name and the zero dash belong
    // to the state that has to survive.
    const std::string before = Dump(*fig);
    for (int version : {0, 1, 2}) {
        SetOutputVer(*sfc_, version);
        const std::string out = folder_.path() + "/OUT" + std::to_string(version) + ".sfc";
        ASSERT_EQ(GetZuCvFigManager().DoSave(out.c_str(), fig.get(), sfc_, nullptr, nullptr, 0), 1) << version;
        EXPECT_EQ(Dump(*fig), before) << version;
        auto back = Load(out);
        int lines = 0;
        back->GetDtbCtrl()->DtbLoopRead(0x2207, 0x400, [](std::uint32_t, CQoDtbRecord* r, long d) {
            if (r->GetEtype() == kEtypeLine) ++*reinterpret_cast<int*>(d);
            return 0;
        }, reinterpret_cast<long>(&lines));
        // The source has three lines; the lower bound leaves room for further line records in the
        // drawing read back.
        EXPECT_GE(lines, 3) << version;
    }
    // The limit is static and outlives the drawing, so it is checked after the last save. The test
    // counts on finding it at 0 when it starts.
    EXPECT_EQ(CQoHatching::GetMaxResolveLineCnt(), 0);
}

// Lifts the single save steps into public access so that tests can call them one by one. It
// overrides nothing, so the real steps run.
struct Probe : CZuCvFigConvSXF {
    using CZuCvFigConvSXF::CheckPictureNames;
    using CZuCvFigConvSXF::DoZuCvContourChange;
    using CZuCvFigConvSXF::ExchangeFigureTagKind;
    using CZuCvFigConvSXF::FillToHatching;
    using CZuCvFigConvSXF::PadBareNodeName;
    using CZuCvFigConvSXF::PatternFillToLineHatch;
    using CZuCvFigConvSXF::PrepareRecordsForSave;
    using CZuCvFigConvSXF::ReplaceZeroPitches;
    using CZuCvFigConvSXF::TranslateSxfATRFSpecialAttr;
};

// The limit in force during a write follows the setting of the converter's kind: 1 for SFC gives
// 1000, 0 for P21 gives 0. DoSaveConvert sets it and DoSaveConverted puts the earlier value back,
// so the two calls belong together.
TEST_F(SxfSave, TheHatchingLimitOfTheKindIsSetForTheWriteAndPutBackAfter) {
    auto fig = Load(source_);
    Probe member;
    member.resolveHatchSfc = 1;
    member.resolveHatchP21 = 0;
    // Neither setting leads to 7, so seeing 7 again proves that the earlier value was restored.
    CQoHatching::SetMaxResolveLineCnt(7);
    const std::string out = folder_.path() + "/H.sfc";
    ASSERT_EQ(member.DoSaveConvert(out.c_str(), *fig, *sfc_), 1);
    EXPECT_EQ(CQoHatching::GetMaxResolveLineCnt(), 1000);
    member.DoSaveConverted(out.c_str(), *fig, *sfc_);
    EXPECT_EQ(CQoHatching::GetMaxResolveLineCnt(), 7);
    // Deliberately left without its DoSaveConverted. The next DoSaveConvert must first restore 7;
    // if it took the current 0 for the caller's value, the last check would find 0.
    ASSERT_EQ(member.DoSaveConvert(out.c_str(), *fig, *p21_), 1);
    EXPECT_EQ(CQoHatching::GetMaxResolveLineCnt(), 0);
    // A save whose converted step never came is finished by the next one.
    ASSERT_EQ(member.DoSaveConvert(out.c_str(), *fig, *sfc_), 1);
    member.DoSaveConverted(out.c_str(), *fig, *sfc_);
    EXPECT_EQ(CQoHatching::GetMaxResolveLineCnt(), 7);
    // Other tests share this static value and expect 0.
    CQoHatching::SetMaxResolveLineCnt(0);
}

TEST(SxfSaveSteps, ZeroPitchesBecomeATenthAndTheNameIsSetWhenEmpty) {
    auto fig = NewFigure();
    ZuCvFig(fig.get())->InitZuCvFig();
    CQoLineStyle style;
    LinePitch pitch{};
    pitch.Count = 2;
    pitch.Pair[0] = {0.0f, 1.5f};
    // 1e-9 is not exactly zero and is still replaced, so the step has to compare with a tolerance.
    // Dash and gap are judged separately: 2.0 and 1.5 stay while their partners become 0.1.
    pitch.Pair[1] = {2.0f, 1e-9f};
    style.SetPitch(&pitch);
    const int index = fig->GetLineStyleCtrl()->Add(style, -1);
    ASSERT_GE(index, 0);
    Probe::ReplaceZeroPitches(*fig);
    LinePitch got{};
    fig->GetLineStyleCtrl()->GetAt(index)->GetPitch(&got);
    EXPECT_FLOAT_EQ(got.Pair[0].Dash, 0.1f);
    EXPECT_FLOAT_EQ(got.Pair[0].Gap, 1.5f);
    EXPECT_FLOAT_EQ(got.Pair[1].Dash, 2.0f);
    EXPECT_FLOAT_EQ(got.Pair[1].Gap, 0.1f);
}

// Fixture for steps that work on records in memory, without a file. InitZuCvFig runs before the
// lookup of the paper, whose number all later reads and writes need.
class SxfSaveRecords : public ::testing::Test {
protected:
    void SetUp() override {
        ZuCvFig(fig_.get())->InitZuCvFig();
        ctrl_ = fig_->GetDtbCtrl();
        paper_ = ctrl_->FindName("STANDARD DTB");
        ASSERT_GE(paper_, 0);
    }
    // Writes a full circle of radius 5 and returns its record number. The fill style goes into the
    // top four bits of a 16-bit word, so 3 becomes 0x3000 and only 0 to 15 fit.
    std::uint32_t WriteArc(std::uint16_t condition, int fillStyle) {
        CQoDtbRecord rec;
        DtArc arc{{0, 0}, 5, 0, 360, condition};
        rec.SetDtArc(&arc);
        LinAttr attr{1, 2, 1, 0, 0, static_cast<std::uint16_t>(fillStyle << 12)};
        rec.SetLineAttr(&attr);
        return static_cast<std::uint32_t>(ctrl_->Write(paper_, rec));
    }
    std::unique_ptr<CQoFig> fig_ = NewFigure();
    CQoDtbCtrl* ctrl_ = nullptr;
    int paper_ = -1;
};

// Both arcs run from 0 to 360 degrees with fill style 3, so the condition word alone decides. The
// circle's record is deleted and one hatching node takes its place; the open arc stays an arc.
TEST_F(SxfSaveRecords, AClosedFilledCircleBecomesAHatchingAnOpenArcStays) {
    const std::uint32_t circle = WriteArc(0x12, 3);
    const std::uint32_t open = WriteArc(0x00, 3);
    for (std::uint32_t no : {circle, open}) {
        CQoDtbRecord rec;
        ASSERT_GE(ctrl_->Read(paper_, no, &rec), 0);
        Probe::FillToHatching(rec);
    }
    CQoDtbRecord rec;
    // Read again by number, because the check is about what the database holds, not about the copy
    // given to the step.
    ASSERT_GE(ctrl_->Read(paper_, circle, &rec), 0);
    EXPECT_NE(rec.IsDelete(), 0);
    ASSERT_GE(ctrl_->Read(paper_, open, &rec), 0);
    EXPECT_EQ(rec.IsDelete(), 0);
    EXPECT_NE(rec.IsArcType(), 0);
    int hatchings = 0;
    ctrl_->LoopRead(paper_, 0x100, [](std::uint32_t, CQoDtbRecord* r, long d) {
        if (r->IsNodeType() && r->IsNodeTypeHat()) {
            ++*reinterpret_cast<int*>(d);
            CQoDtbRecord full;
            EXPECT_GE(r->GetDtbCtrl()->Read(r->GetDtbNo(), r->GetElemNo(), &full), 0);
            const _HatchInfo* info = CQoHatching::GetInfo(&full, 0);
            // ASSERT macros return without a value and do not compile in a callback that returns
            // int, hence EXPECT and a separate null test.
            EXPECT_NE(info, nullptr);
            // Style 3 is one family at 315 degrees, 8 pixels of 96 dpi apart.
            if (info != nullptr) {
                EXPECT_EQ(info->Param.Type, 1u);
                EXPECT_EQ(info->Param.Line.nAngle, 1);
                EXPECT_DOUBLE_EQ(info->Param.Line.Angle[0], 315.0);
                // An inch of 25.4 mm over 96 pixels is about 0.2646 mm, so 8 pixels make about
                // 2.1167.
                EXPECT_NEAR(info->Param.Line.Pitch[0], 8 * 25.4 / 96, 1e-9);
            }
        }
        return 0;
    }, reinterpret_cast<long>(&hatchings));
    EXPECT_EQ(hatchings, 1);
}

// A node name that ends in "::" has nothing after the prefix and gets a blank there; a name with
// even one character after it must stay as it is.
TEST_F(SxfSaveRecords, BareNodeNamesGetABlank) {
    const struct {
        const char* name;
        const char* after;
    } cases[] = {{"BaseModule::Group::", "BaseModule::Group:: "},
                 {"BaseModule::Union::", "BaseModule::Union:: "},
                 {"BaseModule::Union::A", "BaseModule::Union::A"}};
    for (const auto& c : cases) {
        std::uint32_t recNo = 0;
        const int index = ctrl_->WriteNodeBegin(paper_, c.name, 0, &recNo);
        // Closes the node that WriteNodeBegin opened, before its record is read and changed.
        ctrl_->WriteNodeEnd(paper_, index);
        CQoDtbRecord node;
        ASSERT_GE(ctrl_->Read(paper_, recNo, &node), 0);
        Probe::PadBareNodeName(node);
        ASSERT_GE(ctrl_->Read(paper_, recNo, &node), 0);
        EXPECT_STREQ(node.GetDtNode(), c.after);
    }
}

// With no file in the way the check returns 1. With one there, the answer decides: 2 gives 0 and 1
// gives 1.
TEST(SxfSaveFiles, TheOverwriteQuestionNamesTheExistingFiles) {
    platform::files::TestFolder folder{"trevane-overwrite"};
    ASSERT_NE(&front_testing::SxfPlugin(), nullptr);
    CQoConverter* sfc = KernelConverter("CQoSfcConv");
    auto fig = NewFigure();
    CZuCvFigConvSXF member;
    const std::string path = folder.path() + "/A.sfc";
    EXPECT_EQ(member.CheckSaveOverWrite(*fig, *sfc, path.c_str()), 1);
    // An empty file will do, as only its existence matters here.
    std::fclose(std::fopen(path.c_str(), "w"));
    platform::ui::ScriptedMessages messages;
    messages.Answer(2);
    EXPECT_EQ(member.CheckSaveOverWrite(*fig, *sfc, path.c_str()), 0);
    // One question for one clash; its text must carry the full path.
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].text, "'" + path + "' は既に存在します。\n上書きします。\n\nよろしいですか？");
    messages.Answer(1);
    EXPECT_EQ(member.CheckSaveOverWrite(*fig, *sfc, path.c_str()), 1);
}

}  // namespace

namespace {

// Fill style 5 has to become a line hatching with families at 0 and 90 degrees, while style 0
// keeps type 0.
TEST_F(SxfSaveRecords, APatternFillBecomesALineHatchingAndAPlainFillStays) {
    for (const auto& [style, kind] : std::vector<std::pair<int, unsigned>>{{5, 1u}, {0, 0u}}) {
        CQoHatching h;
        _HatchParam param{};
        param.Type = CQoHatching::Fill;
        param.Fill.Type = style;
        h.SetParam(&param);
        DtArc circle{{0, 0}, 5, 0, 360, 0x12};
        h.AddLoop(&circle);
        const long node = h.Build(ctrl_, paper_, 0, 1);
        ASSERT_GT(node, 0);
        CQoDtbRecord rec;
        ASSERT_GE(ctrl_->Read(paper_, static_cast<std::uint32_t>(node), &rec), 0);
        Probe member;
        front_testing::FakeConverter writer("SFC", ".sfc");
        member.PrepareRecordsForSave(*fig_, writer);
        // The same record number is read again: this conversion changes the hatching in place,
        // unlike the filled circle, which is deleted and replaced.
        ASSERT_GE(ctrl_->Read(paper_, static_cast<std::uint32_t>(node), &rec), 0);
        const _HatchInfo* info = CQoHatching::GetInfo(&rec, 0);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->Param.Type, kind) << style;
        if (kind == 1u) {
            ASSERT_EQ(info->Param.Line.nAngle, 2);
            EXPECT_DOUBLE_EQ(info->Param.Line.Angle[0], 0.0);
            EXPECT_DOUBLE_EQ(info->Param.Line.Angle[1], 90.0);
        }
        // The figure is shared by both rounds, and PrepareRecordsForSave takes the whole figure,
        // so the first hatching must be gone before the second is built.
        ctrl_->Delete(rec);
    }
}

}  // namespace

#include <filesystem>

#include "cad/kernel/image/qo_picture.h"
#include "cad/kernel/image/qo_picture_testing.h"

namespace {

using cad::image::testing::MakeBitmap;
using cad::image::testing::Place;
using cad::image::testing::SaveBitmap;

// Lists picture paths in the order of the loop and keeps duplicates, so a test can match them by
// position. Each name is copied into a string before Detach.
std::vector<std::string> PicturePaths(CQoFig& fig) {
    std::vector<std::string> out;
    fig.GetDtbCtrl()->DtbLoopRead(0x2207, 0x400, [](std::uint32_t, CQoDtbRecord* r, long d) {
        if (!r->IsNodeType() || !r->IsNodeTypePic()) return 0;
        CQoPicture pic;
        if (pic.Attach(r, 0) != 0 && pic.GetFileName() != nullptr)
            reinterpret_cast<std::vector<std::string>*>(d)->push_back(pic.GetFileName());
        pic.Detach();
        return 0;
    }, reinterpret_cast<long>(&out));
    return out;
}

// Without a window to ask in, a clashing picture name gets the first free "<name>_<n>";
// pictures of one path keep it.
TEST_F(SxfSaveRecords, ClashingPictureNamesAreRenamedWithoutAWindow) {
    platform::files::TestFolder folder{"trevane-pictures"};
    std::filesystem::create_directories(folder.path() + "/x");
    std::filesystem::create_directories(folder.path() + "/y");
    // The two names differ only in case and folder, which must already count as a clash.
    const std::string first = folder.path() + "/x/ABC.jpg";
    const std::string second = folder.path() + "/y/abc.jpg";
    ASSERT_TRUE(SaveBitmap(MakeBitmap(8, 8, 24), first));
    ASSERT_TRUE(SaveBitmap(MakeBitmap(8, 8, 24), second));
    // The first path is placed twice to show that a repeated path is no clash; only the third
    // picture has a different file behind the same name.
    for (const std::string& file : {first, first, second}) {
        CQoPicture pic;
        Place(pic, 0, 0, 8, 8);
        // Load reports success with 0, while Write returns a positive number.
        ASSERT_EQ(pic.Load(file.c_str(), 0, 1), 0);
        ASSERT_GT(pic.Write(ctrl_, paper_, 0), 0);
    }
    Probe member;
    const std::string out = folder.path() + "/out/D.sfc";
    ASSERT_TRUE(member.CheckPictureNames(out.c_str(), *fig_));
    const std::vector<std::string> paths = PicturePaths(*fig_);
    ASSERT_EQ(paths.size(), 3u);
    EXPECT_EQ(paths[0], first);
    EXPECT_EQ(paths[1], first);
    // The renamed picture keeps its own spelling, gets _1 as the first free number and moves to
    // the folder of the drawing being saved.
    EXPECT_EQ(paths[2], folder.path() + "/out/abc_1.jpg");
}

}  // namespace
