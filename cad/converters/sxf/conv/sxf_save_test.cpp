// Saving: a drawing read, saved and read again keeps its elements and their codes; the
// failures leave no file behind.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "cad/converters/sxf/conv/sxf_conv.h"
#include "cad/converters/sxf/conv/sxf_conv_testing.h"
#include "cad/kernel/calc/dtb_record.h"
#include "cad/kernel/calc/records.h"
#include "cad/kernel/dtb/color_info.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/dtb_record_visit.h"
#include "cad/kernel/dtb/extra_data.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/edit/qo_union_proc.h"
#include "cad/kernel/elem/qo_elem_array.h"
#include "cad/kernel/figure/qo_converter.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_font_style.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/figure/qo_line_style.h"
#include "cad/kernel/search/qo_hatching.h"
#include "platform/files/kill_testing.h"
#include "platform/files/test_folder.h"

namespace {

using namespace savrel::testing;

// Lines, an arc, a circle, an ellipse, polylines (open and closed), a point marker and a
// text on two layers, with a user colour, a user line type and a user width.
bool WritePlain(const std::string& path, int mode) {
    // The tables come before the features because a feature names its layer, colour, line type,
    // width and font by number. A false return from here on means the drawing at the path cannot
    // be relied on, so callers assert on the result before loading it.
    if (!OpenForWriting(path, mode)) return false;
    qoSXFAddLayer("walls", 1);
    qoSXFAddLayer("notes", 1);
    // The user colour, line type, width and font get their codes from the exchange. The features
    // below must use these returned values, not fixed numbers, because the codes depend on what
    // the tables already hold.
    const std::int32_t colour = qoSXFAddUColor(10, 20, 30);
    const double pitches[4] = {2, 1, 0.5, 1};
    const std::int32_t lineType = qoSXFAddULType("mine", 4, pitches);
    const std::int32_t width = qoSXFAddLWidth(0.8);
    const std::int32_t font = qoSXFAddFont("ＭＳ ゴシック", 0, 0);
    // Width and height stay zero from the initialiser. Type 3 with orientation 1 is what a 420 by
    // 297 drawing area gives in SheetSizeFromTheDrawingArea.
    QoSxfAssemblyInfo sheet{};
    sheet.kind = kQoSxfSheet;
    SetText(sheet.name, "plan");
    sheet.type = 3;
    sheet.orientation = 1;
    if (qoSXFAddAssembly(&sheet) <= 0) return false;
    std::vector<QoSxfFeatureRecord> features;
    // One record is reused for the nine features. Copying it into the vector fixes its state, and
    // the later r = {} clears what the previous kind set before the next kind is filled in.
    QoSxfFeatureRecord r{};
    r.kind = kQoSxfLine;
    // This line runs from (0, 0) to (100, 50).
    // ElementAttributesGoOutAsAnAttributeAssemblyFromThreeOnly recognises it by that end point and
    // takes it as the first line of the walk, so moving it or putting another line before it
    // breaks that test.
    r.line = {1, 2, 2, 4, 0, 0, 0, 100, 50};
    features.push_back(r);
    r.line = {2, colour, lineType, width, 0, 5, 5, 6, 70};
    features.push_back(r);
    r = {};
    r.kind = kQoSxfCircle;
    r.circle = {2, colour, lineType, width, 0, 10, 10, 5};
    features.push_back(r);
    r = {};
    r.kind = kQoSxfArc;
    r.arc = {1, 3, 1, 5, 0, 20, 20, 8, 0, 30, 120};
    features.push_back(r);
    // The polyline record takes the array as a pointer plus a count, so the points must still
    // exist when the features are added further down. The closed one repeats its first point as
    // its last, which makes four entries for a triangle.
    static QoSxfPoint closed[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 0}};
    static QoSxfPoint open[3] = {{0, 0}, {5, 5}, {9, 1}};
    r = {};
    r.kind = kQoSxfPolyline;
    r.polyline = {1, 4, 7, 3, 0, 4, closed};
    features.push_back(r);
    r.polyline = {2, 1, 1, 1, 0, 3, open};
    features.push_back(r);
    r = {};
    r.kind = kQoSxfEllipse;
    r.ellipse = {1, 6, 1, 2, 0, 50, 50, 20, 10, 30};
    features.push_back(r);
    r = {};
    r.kind = kQoSxfPointMarker;
    r.pointMarker = {2, 5, 2, 3, 4, 0, 1};
    features.push_back(r);
    r = {};
    r.kind = kQoSxfText;
    r.text.layer = 2;
    r.text.color = 2;
    r.text.font = font;
    r.text.x = 5;
    r.text.y = 6;
    SetText(r.text.text, "ABC");
    r.text.height = 5;
    r.text.width = 12;
    r.text.angle = 30;
    features.push_back(r);
    for (const QoSxfFeatureRecord& f : features)
        if (qoSXFAddFeature(0, &f) <= 0) return false;
    // Success here is zero or more, while the add calls above need a result greater than zero.
    return qoSXFWriteFile() >= 0;
}

// What a record is, in the figure's own terms: kind, geometry, layer name, palette
// colour, pen width, line style name, and a text's string.
struct Seen {
    int kind;
    // The layout depends on the kind. A line gives its two ends (4 numbers), an arc centre, radius
    // and two angles (5), an ellipse centre, two radii and angle (5), a point its place and style
    // (3), a text base, height, width and slope (5). A polyline gives two numbers per point and
    // then 1 if closed, 0 if open. Group and union nodes leave it empty.
    std::vector<double> geometry;
    // Empty when the record's layer number finds no layer in the figure.
    std::string layer;
    // The resolved palette value, not the colour number, so two figures compare equal even if they
    // reach the same colour through different numbers.
    std::uint32_t rgb;
    // Stays 0 for a text, as the style name stays empty, because a text is not drawn with a pen
    // width or line style here.
    float width;
    std::string style;
    std::string text;
};

// Flattens the figure's standard table into plain values that can outlive the walk and be compared
// with those of another figure. The order is that of the walk, so comparing two results index by
// index also checks that the order of the elements was kept.
std::vector<Seen> Records(CQoFig& fig) {
    struct Walk {
        CQoFig* fig;
        std::vector<Seen> seen;
        // LoopRead takes a plain function and a long, so the visitor is static and gets its state
        // as the address of the Walk object passed through that long. This needs a long wide
        // enough for a pointer. Returning 0 keeps the walk going; FirstLine further down returns
        // -1 to end it.
        static int Visit(std::uint32_t, CQoDtbRecord* r, long data) {
            auto* w = reinterpret_cast<Walk*>(data);
            ColorInfo colors;
            w->fig->GetFigInt()->GetColorInfo(&colors);
            Seen s{r->GetEtype(), {}, {}, 0, 0, {}, {}};
            if (const CQoLayer* l =
                    w->fig->GetLayerCtrl()->GetLayer(static_cast<int>(r->GetLayNo())))
                s.layer = l->GetName();
            // The mask keeps the pen number within 0 to 15, so it can index the pen table
            // directly.
            const int pen = r->GetPen() & 15;
            const int c = r->GetColorNo();
            // Colour numbers 1 to 256 count from one, so colour 3 is Palette[2]. A number outside
            // that range means the colour comes from the pen, through the palette index the pen
            // holds.
            s.rgb = colors.Palette[c >= 1 && c <= 256 ? c - 1 : colors.Pen[pen].PenIndex];
            VisitDtbRecord(*r->GetDtbRecordPtr(),
                           DtElemCases{
                               [&](const DPoint& at) {
                                   // The marker's style is kept as a third number beside its
                                   // place, so a marker that comes back with another shape fails
                                   // the geometry comparison.
                                   s.geometry = {at.x, at.y, static_cast<double>(r->GetPointStyle())};
                               },
                               [&](const DtLine& l) { s.geometry = {l.Start.x, l.Start.y, l.End.x, l.End.y}; },
                               [&](const DtArc& a) { s.geometry = {a.Center.x, a.Center.y, a.R, a.As, a.Ae}; },
                               [&](const DtEllipse& e) {
                                   s.geometry = {e.Center.x, e.Center.y, e.Rl, e.Rs, e.Angle};
                               },
                               [&](const DtPolyLine& p) {
                                   for (int i = 0; i < p.Count; ++i) {
                                       s.geometry.push_back(p.Points[i].x);
                                       s.geometry.push_back(p.Points[i].y);
                                   }
                                   // The flag goes after the points, so an open and a closed
                                   // polyline over the same points differ. It also makes the
                                   // length odd: three points give 7 numbers, which
                                   // LineEndsBecomeElementsOfTheirOwn uses to know its own
                                   // polyline.
                                   s.geometry.push_back((p.Condition & kDtPolyClosed) != 0 ? 1 : 0);
                               },
                               [&](const DtbRecChar& t) {
                                   s.geometry = {t.Base.x, t.Base.y, t.Info.Height, t.Info.Width, t.Info.Slope};
                                   // The string is fetched from the record itself, since the
                                   // visited structure is used here only for the base point and
                                   // the sizes.
                                   CString text;
                                   r->GetDtCharString(text);
                                   s.text = static_cast<const char*>(text);
                               },
                               [](const DtNoElem&) {}});
            if (s.kind != kEtypeChar) {
                s.width = colors.Pen[pen].PenWidth;
                if (const CQoLineStyle* st = w->fig->GetLineStyleCtrl()->GetStyle(
                        static_cast<std::uint16_t>(r->GetLineStyle())))
                    s.style = st->GetName();
            }
            w->seen.push_back(s);
            return 0;
        }
    } walk{&fig, {}};
    CQoDtbCtrl* ctrl = fig.GetDtbCtrl();
    // Nested records too: groups and unions come back as nodes around their members.
    ctrl->LoopRead(ctrl->FindName("STANDARD DTB"), 0x400, Walk::Visit,
                   reinterpret_cast<long>(&walk));
    return walk.seen;
}

// The plain drawing written as SFC at the path and read into the figure.
bool LoadPlain(const std::string& path, CQoFig& fig) {
    // Mode 1 writes the SFC syntax. The load is tried only if the write succeeded, and a result of
    // 1 is the success value the tests expect from both DoLoad and DoSave.
    return WritePlain(path, 1) &&
           qoGetFigManager().DoLoad(path.c_str(), &fig, nullptr, nullptr) == 1;
}

// For each syntax the drawing is written through the exchange calls, loaded, saved by the
// converter under a second name and loaded again. The two loaded figures are then compared, so
// what a load changes in the source file does not count as a saving error.
TEST(Save, PlainElementsReadBackTheSameInBothSyntaxes) {
    for (const int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        platform::files::TestFolder folder(mode == 1 ? "savrel-save-sfc" : "savrel-save-p21");
        const std::string ext = mode == 1 ? ".sfc" : ".p21";
        const std::string first = folder.path() + "/plan" + ext,
                          second = folder.path() + "/again" + ext;
        ASSERT_TRUE(WritePlain(first, mode));
        CQoFig fig{-1, DefaultFigServices()};
        ASSERT_EQ(qoGetFigManager().DoLoad(first.c_str(), &fig, nullptr, nullptr), 1);
        const std::vector<Seen> before = Records(fig);
        // WritePlain adds nine features: two lines, a circle, an arc, two polylines, an ellipse, a
        // marker and a text. A number lost already in the first load would otherwise go unseen, as
        // both sides would lack it.
        ASSERT_EQ(before.size(), 9u);

        CQoSfcConv& conv = mode == 1 ? SavrelSfcConverter() : SavrelP21Converter();
        SyncLog sync;
        ASSERT_EQ(conv.DoSave(second.c_str(), &fig, &sync, nullptr), 1);
        EXPECT_EQ(sync.hidden, 1);
        ASSERT_FALSE(sync.steps.empty());
        EXPECT_EQ(sync.steps.front(), 0);
        EXPECT_EQ(sync.steps.back(), 100);
        ASSERT_FALSE(sync.titles.empty());
        EXPECT_EQ(sync.titles[0], std::string(mode == 1 ? "SFC " : "P21 ") + "書き込み中");
        // Only the file is left in the folder: the work folder is gone.
        int entries = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder.path()))
            ++entries;
        // The two entries are the source drawing and the saved one.
        EXPECT_EQ(entries, 2);

        CQoFig again{-1, DefaultFigServices()};
        ASSERT_EQ(qoGetFigManager().DoLoad(second.c_str(), &again, nullptr, nullptr), 1);
        const std::vector<Seen> after = Records(again);
        // This has to be an assertion that ends the test, because the loop below indexes the
        // second list with the length of the first. The geometry sizes are asserted for the same
        // reason.
        ASSERT_EQ(after.size(), before.size());
        for (std::size_t i = 0; i < before.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(after[i].kind, before[i].kind);
            ASSERT_EQ(after[i].geometry.size(), before[i].geometry.size());
            // Coordinates pass through decimal text in the file, so they get a tolerance. Layer,
            // colour, width, style and string must match exactly.
            for (std::size_t k = 0; k < before[i].geometry.size(); ++k)
                EXPECT_NEAR(after[i].geometry[k], before[i].geometry[k], 1e-6) << k;
            EXPECT_EQ(after[i].layer, before[i].layer);
            EXPECT_EQ(after[i].rgb, before[i].rgb);
            EXPECT_EQ(after[i].width, before[i].width);
            EXPECT_EQ(after[i].style, before[i].style);
            EXPECT_EQ(after[i].text, before[i].text);
        }
    }
}

// A figure without elements and a target in a folder that does not exist both return 0, but the
// first must also log exactly one message that says why.
TEST(Save, NothingToWriteOrAFailedOpenLeavesNoFile) {
    platform::files::TestFolder folder("savrel-save-fail");
    CQoFig empty{-1, DefaultFigServices()};
    SyncLog sync;
    const std::string path = folder.path() + "/empty.sfc";
    EXPECT_EQ(SavrelSfcConverter().DoSave(path.c_str(), &empty, &sync, nullptr), 0);
    ASSERT_EQ(sync.logs.size(), 1u);
    EXPECT_EQ(sync.logs[0].second, "保存する要素がありません。");
    EXPECT_FALSE(std::filesystem::exists(path));

    // A folder that does not exist: nothing is written, and the next save still works.
    CQoFig fig{-1, DefaultFigServices()};
    ASSERT_TRUE(LoadPlain(folder.path() + "/plan.sfc", fig));
    const std::string nowhere = folder.path() + "/missing/plan.sfc";
    EXPECT_EQ(SavrelSfcConverter().DoSave(nowhere.c_str(), &fig, nullptr, nullptr), 0);
    EXPECT_FALSE(std::filesystem::exists(folder.path() + "/missing"));
    // std::filesystem::remove returns false when the file is not there and does not throw, so this
    // step works whether or not the load left such a file beside the drawing.
    std::filesystem::remove(folder.path() + "/plan.SAF");
    const std::string next = folder.path() + "/next.sfc";
    EXPECT_EQ(SavrelSfcConverter().DoSave(next.c_str(), &fig, nullptr, nullptr), 1);
    EXPECT_TRUE(std::filesystem::exists(next));
    EXPECT_FALSE(std::filesystem::exists(folder.path() + "/next.SAF"));
}

// The source is an SFC drawing in both passes, so the P2Z pass also changes the syntax on its way
// into the archive.
TEST(Save, ZippedFormsHoldTheDrawingAndLeaveNoWorkFolder) {
    for (const int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        platform::files::TestFolder folder(mode == 1 ? "savrel-save-sfz" : "savrel-save-p2z");
        CQoFig fig{-1, DefaultFigServices()};
        ASSERT_TRUE(LoadPlain(folder.path() + "/plan.sfc", fig));
        const std::string path = folder.path() + (mode == 1 ? "/plan.sfz" : "/plan.p2z");
        // The conditional operator needs one type for both branches. The cast turns the first into
        // a reference to the base class, to which the second converts by itself.
        CQoSfcConv& conv =
            mode == 1 ? static_cast<CQoSfcConv&>(SavrelSfzConverter()) : SavrelP2zConverter();
        ASSERT_EQ(conv.DoSave(path.c_str(), &fig, nullptr, nullptr), 1);
        int entries = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder.path()))
            ++entries;
        EXPECT_EQ(entries, 2);  // the source and the archive
        // The listing is made by the system's unzip, independent of the converter's own reading,
        // so the archive must have a table of contents that another tool accepts. The test needs
        // that command on the path; without it the result is not 0.
        EXPECT_EQ(std::system(("unzip -l '" + path + "' > /dev/null").c_str()), 0);
        CQoFig again{-1, DefaultFigServices()};
        ASSERT_EQ(qoGetFigManager().DoLoad(path.c_str(), &again, nullptr, nullptr), 1);
        // Comparing the counts is enough here, since the element by element comparison is done for
        // the unzipped syntaxes in PlainElementsReadBackTheSameInBothSyntaxes.
        EXPECT_EQ(Records(again).size(), Records(fig).size());
    }
}

TEST(Save, AStopAsked) {
    platform::files::TestFolder folder("savrel-save-stop");
    CQoFig fig{-1, DefaultFigServices()};
    ASSERT_TRUE(LoadPlain(folder.path() + "/plan.sfc", fig));
    SyncLog sync;
    // The request to stop already stands when the save begins. The save then gives 0, the same as
    // for a failure, and only the logged message tells the two apart.
    sync.cancel = 1;
    const std::string path = folder.path() + "/again.sfc";
    EXPECT_EQ(SavrelSfcConverter().DoSave(path.c_str(), &fig, &sync, nullptr), 0);
    EXPECT_FALSE(std::filesystem::exists(path));
    ASSERT_FALSE(sync.logs.empty());
    EXPECT_EQ(sync.logs[0].second, "処理が中断されました！");
    EXPECT_EQ(sync.hidden, 1);
}

TEST(Save, WithoutTheEngineNothingIsWritten) {
    platform::files::TestFolder folder("savrel-save-engine");
    CQoFig fig{-1, DefaultFigServices()};
    ASSERT_TRUE(LoadPlain(folder.path() + "/plan.sfc", fig));
    CQoSfcConv conv;  // a fresh object, whose library is not found yet
    // The flag is static and reached by reference, so it holds for other converters as well as for
    // this object. It must be set back before the test ends, or the tests that follow would save
    // nothing.
    CQoSfcConv::EnginePresent() = false;
    const std::string path = folder.path() + "/again.sfc";
    const int saved = conv.DoSave(path.c_str(), &fig, nullptr, nullptr);
    // The result is kept in a variable and the flag restored before anything is checked, so no
    // failed check can leave it switched off.
    CQoSfcConv::EnginePresent() = true;
    EXPECT_EQ(saved, 0);
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(Save, AFailedWriteKeepsTheOldFile) {
    platform::files::TestFolder folder("savrel-save-keep");
    CQoFig fig{-1, DefaultFigServices()};
    ASSERT_TRUE(LoadPlain(folder.path() + "/plan.sfc", fig));
    // The target is a folder: the rename fails and the folder stays as it was.
    const std::string target = folder.path() + "/taken.sfc";
    std::filesystem::create_directory(target);
    // A file inside the folder lets the test see that the folder was left with its content, not
    // emptied or made anew.
    WriteText(target + "/inside", "x");
    EXPECT_EQ(SavrelSfcConverter().DoSave(target.c_str(), &fig, nullptr, nullptr), 0);
    EXPECT_EQ(ReadFile(target + "/inside"), "x");
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder.path()))
        ++entries;
    EXPECT_EQ(entries, 2);  // the source and the target: no work folder is left
}

// A save killed in the middle of putting the drawing or the archive in place (after the
// engine has written it in the work folder) leaves the old file whole.
TEST(Save, KilledInItsWriteKeepsTheOldFile) {
    const struct {
        const char* name;
        // The engine's into the work folder; for an archive also the drawing's into the
        // archive's work folder and the packed archive's there.
        int commitsBefore;
    } saves[] = {{"/old.sfc", 1}, {"/old.sfz", 3}};
    for (const auto& [name, commitsBefore] : saves) {
        SCOPED_TRACE(name);
        platform::files::TestFolder folder("savrel-save-kill");
        CQoFig fig{-1, DefaultFigServices()};
        ASSERT_TRUE(LoadPlain(folder.path() + "/plan.sfc", fig));
        const std::string target = folder.path() + name;
        WriteText(target, "the drawing that was there before");
        CQoSfcConv& conv = name[5] == 'c' ? SavrelSfcConverter() : static_cast<CQoSfcConv&>(SavrelSfzConverter());
        const platform::files::KilledWrite killed =
            platform::files::KillInItsCommit([&] { conv.DoSave(target.c_str(), &fig, nullptr, nullptr); }, commitsBefore);
        ASSERT_TRUE(killed.killed);
        // Killed as the file made in the work folder was to take the target's place.
        EXPECT_EQ(std::filesystem::path(killed.temp).filename().string(), name + 1);
        EXPECT_GT(killed.tempSize, 100);
        EXPECT_EQ(ReadFile(target), "the drawing that was there before");
    }
}

// The saved file is read back to see which colour and layer each member ended up with, and the
// user's own figure is looked at afterwards to see that saving did not change it.
TEST(Save, UnionOverridesReachTheMembersAndHiddenRecordsStayOut) {
    platform::files::TestFolder folder("savrel-save-union");
    CQoFig fig{-1, DefaultFigServices()};
    ASSERT_TRUE(LoadPlain(folder.path() + "/plan.sfc", fig));
    CQoDtbCtrl* ctrl = fig.GetDtbCtrl();
    const int no = ctrl->FindName("STANDARD DTB");
    const int layer = static_cast<int>(fig.GetLayerCtrl()->GetLayer("notes")->GetNo());
    ASSERT_NE(fig.GetLayerCtrl()->GetAt(0)->GetName(),
              std::string("notes"));  // not the first layer
    // The outer colour 3 wins over the inner 7 and the member's own 1.
    std::uint32_t outerNo = 0, innerNo = 0;
    // Begin and end calls nest, and what is written between them becomes a member. The line at
    // height 300 lies in both unions; the one at 350 comes after the inner union has ended and so
    // belongs to the outer one alone.
    const int outer = ctrl->WriteUnionNodeBegin(no, layer, "outer", -1, 3, 0, &outerNo);
    const int inner = ctrl->WriteUnionNodeBegin(no, layer, "inner", -1, 7, 0, &innerNo);
    ctrl->Write(no, layer, DtLine{{0, 300}, {50, 300}}, LinAttr{0, 1, 0, 0, 0, 0});
    ctrl->WriteUnionNodeEnd(no, inner);
    // A member without a layer is written on its union's.
    ctrl->Write(no, 65535, DtLine{{0, 350}, {50, 350}}, LinAttr{0, 1, 0, 0, 0, 0});
    ctrl->WriteUnionNodeEnd(no, outer);
    const std::uint32_t hidden =
        static_cast<std::uint32_t>(ctrl->Write(no, layer, DtLine{{0, 400}, {50, 400}}, LinAttr{}));
    // A text made here, not read from SXF: it goes out with the width of its string.
    ChrInfo info{};
    info.Height = 4;
    info.Width = 3;
    info.LineSpace = 1;
    ASSERT_GT(ctrl->Write(no, layer, DPoint{20, 500}, info, "XY"), 0);
    CQoDtbRecord r;
    ASSERT_GE(ctrl->Read(no, hidden, &r), 0);
    // Read fills a copy of the record. The hidden condition reaches the drawing only through the
    // update that follows.
    r.ConditionON(kElemHidden);
    ctrl->UpdateRecord(r, 0, 0);

    ColorInfo colors;
    fig.GetFigInt()->GetColorInfo(&colors);
    for (const int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        const std::string path = folder.path() + (mode == 1 ? "/again.sfc" : "/again.p21");
        CQoSfcConv& conv = mode == 1 ? SavrelSfcConverter() : SavrelP21Converter();
        ASSERT_EQ(conv.DoSave(path.c_str(), &fig, nullptr, nullptr), 1);
        CQoFig again{-1, DefaultFigServices()};
        ASSERT_EQ(qoGetFigManager().DoLoad(path.c_str(), &again, nullptr, nullptr), 1);
        // The colour and layer checks run only for lines that came back, so the count is what
        // catches a member that was lost: one line at 300 and one at 350 make 2.
        int found = 0;
        for (const Seen& s : Records(again)) {
            if (s.kind != kEtypeLine) continue;
            EXPECT_NE(s.geometry[1], 400.0);  // the hidden line is not written
            if (s.geometry[1] == 300.0 || s.geometry[1] == 350.0) {
                ++found;
                // The outer union's colour 3 is Palette[2], as colour numbers count from one. The
                // expected value comes from the source figure's palette, the seen one from the
                // palette of the figure read back.
                EXPECT_EQ(s.rgb, colors.Palette[2]);
                EXPECT_EQ(s.layer, "notes");
            }
        }
        EXPECT_EQ(found, 2);
        int texts = 0;
        for (const Seen& s : Records(again)) {
            if (s.kind != kEtypeChar || s.text != "XY") continue;
            ++texts;
            // For a text, index 2 is the height and index 3 the width, so these are the 4 and 3
            // set in info above.
            EXPECT_NEAR(s.geometry[2], 4.0, 1e-9);
            EXPECT_NEAR(s.geometry[3], 3.0, 1e-9);
        }
        EXPECT_EQ(texts, 1);
    }
    // The user's figure keeps its unions as they were.
    CQoDtbRecord outerNode;
    ASSERT_GE(ctrl->Read(no, outerNo, &outerNode), 0);
    EXPECT_EQ(CQoUnionProc::GetExAttr(&outerNode)->ColorNo, 3);
    CQoDtbRecord node;
    ASSERT_GE(ctrl->Read(no, innerNo, &node), 0);
    ASSERT_NE(CQoUnionProc::GetExAttr(&node), nullptr);
    EXPECT_EQ(CQoUnionProc::GetExAttr(&node)->ColorNo, 7);
}

// The preparation of the copy: a union's override reaches the loops of a hatching and the
// parts of a dimension inside it, and a contour union loses its layer from SXF 3.0 on.
TEST(Save, PreparationPassesOverridesIntoWholeNodesAndFreesContourUnions) {
    // PrepareSaveRecords is called directly on this figure's own records, with no save around it,
    // so its changes can be read here from the same table.
    CQoFig fig{-1, DefaultFigServices()};
    CQoDtbCtrl* ctrl = fig.GetDtbCtrl();
    const int no = ctrl->FindName("STANDARD DTB");
    std::uint32_t unionNo = 0, dimNo = 0;
    const int outer = ctrl->WriteUnionNodeBegin(no, 1, "部品", -1, 3, 0, &unionNo);
    CQoHatching h;
    _HatchParam param{};
    param.Type = CQoHatching::Fill;
    param.Fill.Attr.ColorNo = 1;
    h.SetParam(&param);
    const DPoint square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // The square has four corners and no repeated first point, because the closed flag already
    // says that the last joins the first.
    const DtPolyLine loop{4, const_cast<DPoint*>(square), kDtPolyClosed};
    h.AddLoop(&loop);
    h.AddLoop(nullptr, 0, -1, -1);  // closes the loop
    const _HatchAttr loopAttr{0, 1, 0, 0, 0};
    h.SetLoopAttr(0, &loopAttr, 0);
    // The hatching is built while the outer union is still open, which makes it a member. Its loop
    // has colour 1 of its own, which the union's 3 must replace.
    const long hatchNo = h.Build(ctrl, no, 0, 1);
    ASSERT_GT(hatchNo, 0);
    const int dim = ctrl->WriteNodeBegin(no, 1, "BaseModule::Dimension::寸法", 0, &dimNo);
    const long partNo = ctrl->Write(no, 1, DtLine{{0, 0}, {10, 0}}, LinAttr{0, 1, 0, 0, 0, 0});
    ctrl->WriteNodeEnd(no, dim);
    ctrl->WriteUnionNodeEnd(no, outer);
    std::uint32_t contourNo = 0;
    // The leading mark in the name is what tells this union from an ordinary one such as the
    // first. Its colour of -1 overrides nothing.
    const int contour = ctrl->WriteUnionNodeBegin(no, 1, "$$CONTOUR$$等高線", -1, -1, 0, &contourNo);
    ctrl->Write(no, 1, DtLine{{0, 20}, {10, 20}}, LinAttr{0, 1, 0, 0, 0, 0});
    ctrl->WriteUnionNodeEnd(no, contour);

    // SXF 2.0 keeps the contour union's layer.
    CQoSfcConv conv;
    CQoDtbRecord r;
    long count = 0;
    // Output version 0 is 2.0, 1 is 3.0 and 2 is 3.1. Both runs change the same records in place,
    // so 2.0 must come first: after a 3.0 run the contour union has already lost its layer.
    conv.m_nOutputVer = 0;
    ASSERT_EQ(conv.PrepareSaveRecords(ctrl, nullptr, &count), 1);
    ASSERT_GE(ctrl->Read(no, contourNo, &r), 0);
    EXPECT_EQ(r.GetLayNo(), 1);
    conv.m_nOutputVer = 1;
    ASSERT_EQ(conv.PrepareSaveRecords(ctrl, nullptr, &count), 1);
    ASSERT_GE(ctrl->Read(no, contourNo, &r), 0);
    EXPECT_EQ(r.GetLayNo(), 0xFFFF);

    ASSERT_GE(ctrl->Read(no, static_cast<std::uint32_t>(hatchNo), &r), 0);
    const _HatchInfo* info = CQoHatching::GetInfo(&r, 1);
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->nLoop, 1);
    EXPECT_EQ(CQoHatching::GetTables(const_cast<_HatchInfo*>(info)).loops[0].Attr.ColorNo, 3);
    ASSERT_GE(ctrl->Read(no, static_cast<std::uint32_t>(partNo), &r), 0);
    EXPECT_EQ(r.GetColorNo(), 3);
    ASSERT_GE(ctrl->Read(no, unionNo, &r), 0);
    // With the override moved into the members, the union itself is left with -1, which means no
    // colour of its own, so it has nothing more to impose on them.
    EXPECT_EQ(CQoUnionProc::GetExAttr(&r)->ColorNo, -1);
}

// Saving turns the shape at a line's end into separate elements. The test works out how many there
// should be from the shapes themselves and then looks for them near the right ends.
TEST(Save, LineEndsBecomeElementsOfTheirOwn) {
    platform::files::TestFolder folder("savrel-save-tips");
    CQoFig fig{-1, DefaultFigServices()};
    ASSERT_TRUE(LoadPlain(folder.path() + "/plan.sfc", fig));
    CQoDtbCtrl* ctrl = fig.GetDtbCtrl();
    const int no = ctrl->FindName("STANDARD DTB");
    const int layer = static_cast<int>(fig.GetLayerCtrl()->GetLayer("walls")->GetNo());
    const long line =
        ctrl->Write(no, layer, DtLine{{0, 600}, {100, 600}}, LinAttr{0, 1, 0, 0, 0, 0});
    DPoint bend[3] = {{0, 700}, {50, 750}, {100, 700}};
    DtPolyLine poly{};
    poly.Count = 3;
    poly.Points = bend;
    const long polyline = ctrl->Write(no, layer, poly, LinAttr{0, 1, 0, 0, 0, 0});
    CQoDtbRecord r, p;
    ASSERT_GE(ctrl->Read(no, static_cast<std::uint32_t>(line), &r), 0);
    // The first value is the tip at the start and the second the tip at the end. The line gets one
    // only at its end, (100, 600), and the polyline only at its start, (0, 700), so mixing the two
    // up would put a shape at the wrong end.
    r.SetTip(0, 1);
    ctrl->UpdateRecord(r, 0, 0);
    ASSERT_GE(ctrl->Read(no, static_cast<std::uint32_t>(polyline), &p), 0);
    p.SetTip(1, 0);
    ctrl->UpdateRecord(p, 0, 0);
    // The shapes are expanded here apart from the save, which gives the number of elements to
    // expect without tying the test to one particular arrow shape.
    CQoElemArray lineShape, polyShape;
    ASSERT_GT(CQoConverter::ExpandElemTip(r, 1, &lineShape), 0);
    ASSERT_GT(CQoConverter::ExpandElemTip(p, 0, &polyShape), 0);
    // Counted after both curves were added, so it holds the nine plain elements and these two.
    const std::size_t plain = Records(fig).size();
    for (const int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        const std::string path = folder.path() + (mode == 1 ? "/again.sfc" : "/again.p21");
        CQoSfcConv& conv = mode == 1 ? SavrelSfcConverter() : SavrelP21Converter();
        ASSERT_EQ(conv.DoSave(path.c_str(), &fig, nullptr, nullptr), 1);
        CQoFig again{-1, DefaultFigServices()};
        ASSERT_EQ(qoGetFigManager().DoLoad(path.c_str(), &again, nullptr, nullptr), 1);
        // The curves and every element of their end shapes, which lie at their ends.
        const std::vector<Seen> seen = Records(again);
        EXPECT_EQ(seen.size(), plain + lineShape.GetCount() + polyShape.GetCount());
        int atTheEnd = 0, atTheStart = 0;
        for (const Seen& s : seen) {
            if (s.kind != kEtypePolyLine) continue;
            if (std::fabs(s.geometry[1] - 600) < 10 && s.geometry[0] > 80) ++atTheEnd;
            // The polyline itself starts at (0, 700) and would pass as its own tip. It is told
            // apart by its 7 numbers, three points and the closed flag, and by its middle point
            // (50, 750). The straight line needs no such test, since it is not a polyline.
            const bool itself = s.geometry.size() == 7 && s.geometry[2] == 50 && s.geometry[3] == 750;
            if (std::fabs(s.geometry[1] - 700) < 10 && s.geometry[0] < 20 && !itself) ++atTheStart;
        }
        EXPECT_EQ(atTheEnd, 1);
        EXPECT_EQ(atTheStart, 1);
    }
    int tips = 0, tipe = 0;
    // Read again from the user's figure after the saves, because r still holds what was set before
    // them.
    ASSERT_GE(ctrl->Read(no, static_cast<std::uint32_t>(line), &r), 0);
    r.GetTip(&tips, &tipe);
    EXPECT_EQ(tipe, 1);  // the user's figure keeps its line end
}

TEST(Save, HeaderVersionPerOutputVersion) {
    platform::files::TestFolder folder("savrel-save-version");
    CQoFig fig{-1, DefaultFigServices()};
    ASSERT_TRUE(LoadPlain(folder.path() + "/plan.sfc", fig));
    CQoSfcConv conv;
    for (const int version : {0, 1, 2}) {
        conv.m_nOutputVer = version;
        const std::string path = folder.path() + "/v" + std::to_string(version) + ".sfc";
        ASSERT_EQ(conv.DoSave(path.c_str(), &fig, nullptr, nullptr), 1);
        const std::string text = ReadFile(path);
        // The closing quote is part of what is looked for, so the version must end there and a
        // longer one that merely begins the same does not match.
        const char* expected[3] = {"$$2.0'", "$$3.0'", "$$3.1'"};
        EXPECT_NE(text.find(expected[version]), std::string::npos) << version;
    }
    // The author comes from the designer's entry, 42 bytes of it; without one the
    // exchange's own text stands.
    EXPECT_NE(ReadFile(folder.path() + "/v0.sfc").find("'Unknown'"), std::string::npos);
    // The entry is 45 letters long, three more than go into the file. The search below includes
    // both quotes, so 41 or 45 letters would fail as well.
    fig.GetFigInt()->SetFigInfoString("Designer", std::string(45, 'd').c_str());
    const std::string path = folder.path() + "/designer.sfc";
    // The converter still has version 2 from the last pass of the loop, so this file is written as
    // 3.1.
    ASSERT_EQ(conv.DoSave(path.c_str(), &fig, nullptr, nullptr), 1);
    const std::string text = ReadFile(path);
    EXPECT_NE(text.find("'" + std::string(42, 'd') + "'"), std::string::npos);
}

// The file with the time of writing in its FILE_NAME header blanked out.
std::string WithoutTime(std::string text) {
    // The second quoted value after FILE_NAME is replaced: FILE_NAME('plan.sfc','2026-12-28')
    // becomes FILE_NAME('plan.sfc','TIME'). The offset of 3 steps over the quote, comma and quote
    // between the two values. If one of the marks is missing, the text comes back unchanged.
    const std::size_t name = text.find("FILE_NAME('");
    const std::size_t start = name == std::string::npos ? name : text.find("','", name);
    if (start != std::string::npos) {
        const std::size_t end = text.find('\'', start + 3);
        if (end != std::string::npos) text.replace(start + 3, end - start - 3, "TIME");
    }
    return text;
}

// The font table holds the font styles the texts use, whatever character style they
// have: a text in the second style of a new figure, with no character style, takes its
// face into the file, not the stroke font's stand-in.
TEST(Save, TheFontTableHoldsTheFontStylesOfTheTexts) {
    platform::files::TestFolder folder("savrel-save-fonts");
    CQoFig fig{-1, DefaultFigServices()};
    CQoFontStyle mincho;
    mincho.SetName("ＭＳ 明朝");
    mincho.SetFaceName("ＭＳ 明朝");
    // The result is the number of the new style, and the text below uses that same 1 as its font
    // number.
    ASSERT_EQ(fig.GetFontStyleCtrl()->Add(mincho, 1), 1);
    ChrInfo info{};
    info.Height = info.Width = 5;
    info.Attr.FontNo = 1;
    const int dtb = fig.GetDtbCtrl()->FindName("STANDARD DTB");
    ASSERT_GE(fig.GetDtbCtrl()->Write(dtb, 0, DPoint{10, 10}, info, "ABC", 0), 0);
    CQoSfcConv conv;
    conv.m_bInitialized = 1;
    // With 0 only the entries in use go into the tables. The first style is not used by the one
    // text, so its face must not appear in the file.
    conv.m_nOptimizeAttr = 0;
    const std::string path = folder.path() + "/fonts.sfc";
    ASSERT_EQ(conv.DoSave(path.c_str(), &fig, nullptr, nullptr), 1);
    const std::string text = ReadFile(path);
    // Inside a feature the quotes are written with a backslash before them, so the doubled
    // backslash here stands for a single one in the file.
    EXPECT_NE(text.find("text_font_feature(\\'ＭＳ 明朝\\')"), std::string::npos);
    EXPECT_EQ(text.find("ＭＳ ゴシック"), std::string::npos);
}

TEST(Save, GoldenFilesPerVersionAndTableOption) {
    platform::files::TestFolder folder("savrel-save-golden");
    CQoFig fig{-1, DefaultFigServices()};
    ASSERT_TRUE(LoadPlain(folder.path() + "/plan.sfc", fig));
    // 2.0 has neither title block nor background group; 3.0 and 3.1 hold both. The
    // tables hold the entries the drawing uses, or every one with the table option.
    struct Case {
        int version;
        int optimize;
        const char* golden;
    } const cases[] = {{0, 0, "save_v20.sfc"}, {1, 0, "save_v30.sfc"}, {2, 0, "save_v31.sfc"},
                       {1, 0xFF, "save_v30_all.sfc"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        CQoSfcConv conv;
        conv.m_nOutputVer = c.version;
        conv.m_bInitialized = 1;  // the option as set here, not from a registration
        conv.m_nOptimizeAttr = c.optimize;
        // The cases share one file name, and each save replaces the last. The name also goes into
        // the header, so another name here would no longer match the golden files.
        const std::string path = folder.path() + "/golden.sfc";
        ASSERT_EQ(conv.DoSave(path.c_str(), &fig, nullptr, nullptr), 1);
        const std::string golden = std::string(VT_TESTDATA_DIR) + "/" + c.golden;
        // With the variable set, the golden file is made anew from this run and the check below
        // compares it with itself, so the new files have to be looked over by hand. The time is
        // blanked before storing, because the comparison blanks it only in the saved file.
        if (std::getenv("SAVREL_WRITE_GOLDEN") != nullptr) WriteText(golden, WithoutTime(ReadFile(path)));
        EXPECT_EQ(WithoutTime(ReadFile(path)), ReadFile(golden));
    }
}

// The work file carries its own name in the header, and this step puts the target's there. Where
// that cannot be done, the file stays as it was and the result is still 1, so a save does not fail
// over the header.
TEST(Save, FixHeaderFileNamePutsTheTargetNameOrRefuses) {
    platform::files::TestFolder folder("savrel-save-header");
    const std::string path = folder.path() + "/work.sfc";
    const std::string head =
        "ISO-10303-21;\r\nHEADER;\r\nFILE_NAME('work.sfc','2026-12-28');\r\nENDSEC;\r\n";
    CQoSfcConv conv;
    conv.m_strFilePath = path.c_str();
    struct Case {
        std::string target;
        std::string body;
        std::string expected;
    };
    const std::string longName(300, 'n');
    // The cases are a name that fits, a name of 304 characters that is not taken over, a header
    // value whose quote never closes, and a file with no header.
    for (const Case& c : {Case{"/x/plan.sfc", head, "FILE_NAME('plan.sfc','2026-12-28');"},
                          Case{"/x/" + longName + ".sfc", head, "FILE_NAME('work.sfc'"},
                          Case{"/x/plan.sfc", "FILE_NAME('open", "FILE_NAME('open"},
                          Case{"/x/plan.sfc", "no header", "no header"}}) {
        WriteText(path, c.body);
        conv.m_strTargetPath = c.target.c_str();
        EXPECT_EQ(conv.FixHeaderFileName(), 1);
        const std::string after = ReadFile(path);
        EXPECT_NE(after.find(c.expected), std::string::npos) << c.target.size() << " " << after;
        if (c.body == head && c.target.size() < 100) {
            // "work.sfc" and "plan.sfc" are both eight characters long, so the exchange of names
            // must leave the size as it was and the rest of the header whole.
            EXPECT_EQ(after.size(), head.size());
        }
    }
    // When the target is the work file itself, the name is already right and not a byte may
    // change.
    conv.m_strTargetPath = path.c_str();
    WriteText(path, head);
    EXPECT_EQ(conv.FixHeaderFileName(), 1);
    EXPECT_EQ(ReadFile(path), head);
}

TEST(Save, SheetSizeFromTheDrawingArea) {
    platform::files::TestFolder folder("savrel-save-sheet");
    CQoFig fig{-1, DefaultFigServices()};
    ASSERT_TRUE(LoadPlain(folder.path() + "/plan.sfc", fig));
    struct Case {
        DRect area;
        bool free;
        const char* sheet;  // type, orientation, width, height
    };
    // The area's upper corner decides: (-10, -10) to (420, 297) still gives type 3, although it
    // spans 430 by 307. A standard size goes out with zeros for width and height, since the type
    // implies them. Other sizes take type 9 with the fraction cut off, so 400.7 becomes 400. The
    // second value is 1 for wide sheets and 0 for tall ones.
    for (const Case& c : {Case{{{0, 0}, {420, 297}}, false, "'3','1','0','0'"},
                          Case{{{0, 0}, {297, 420}}, false, "'3','0','0','0'"},
                          Case{{{-10, -10}, {420, 297}}, false, "'3','1','0','0'"},
                          Case{{{0, 0}, {400.7, 300.2}}, false, "'9','1','400','300'"},
                          Case{{{0, 0}, {420, 297}}, true, "'9','1','420','297'"},
                          Case{{{0, 0}, {1189, 841}}, false, "'0','1','0','0'"}}) {
        SCOPED_TRACE(c.sheet);
        CQoFigInt* settings = fig.GetFigInt();
        settings->SetArea(&c.area, 1);
        // The cases share one figure, so the bit has to be cleared as well as set. Otherwise the
        // case after the free one would go out as type 9 too.
        settings->SetStatus(c.free ? settings->GetStatus() | 0x20u : settings->GetStatus() & ~0x20u);
        const std::string path = folder.path() + "/sheet.sfc";
        CQoSfcConv conv;
        ASSERT_EQ(conv.DoSave(path.c_str(), &fig, nullptr, nullptr), 1);
        EXPECT_NE(ReadFile(path).find(std::string("drawing_sheet_feature(\\'plan\\',") + c.sheet + ")"),
                  std::string::npos)
            << ReadFile(path).substr(ReadFile(path).find("drawing_sheet"), 60);
    }
}

TEST(Save, TitleBlockGoesOutFromVersionThreeWithBlanksForEmptyTexts) {
    platform::files::TestFolder folder("savrel-save-title");
    CQoFig fig{-1, DefaultFigServices()};
    ASSERT_TRUE(LoadPlain(folder.path() + "/plan.sfc", fig));
    // The block is seven texts of fixed size, three 32-bit numbers for the date (12 bytes) and two
    // more texts. The offsets below follow from that: the date is at 7 * kText and the last text
    // at 7 * kText + 12 + kText.
    constexpr std::size_t kText = kQoSxfTextSize, kBlock = 9 * kText + 12;
    std::vector<std::uint8_t> block(kBlock, 0);
    std::strcpy(reinterpret_cast<char*>(block.data()), "橋梁");  // the project; the contract stays empty
    std::strcpy(reinterpret_cast<char*>(block.data()) + 6 * kText, "1:100");
    const std::int32_t date[3] = {2026, 12, 28};
    // The date is copied bytewise, since its place in the byte buffer need not be aligned for a
    // 32-bit number.
    std::memcpy(block.data() + 7 * kText, date, sizeof date);
    std::strcpy(reinterpret_cast<char*>(block.data()) + 7 * kText + 12 + kText, "県");
    CQoExtraData* data = fig.GetExtraDataCtrl()->GetDataEx("SXF属性::図面表題欄");
    ASSERT_NE(data, nullptr);
    ASSERT_NE(data->SetSize(kBlock), 0);
    std::memcpy(data->GetBasePtr(), block.data(), kBlock);
    for (const int version : {0, 1}) {
        SCOPED_TRACE(version);
        CQoSfcConv conv;
        conv.m_nOutputVer = version;
        const std::string path = folder.path() + "/title" + std::to_string(version) + ".sfc";
        ASSERT_EQ(conv.DoSave(path.c_str(), &fig, nullptr, nullptr), 1);
        CQoFig again{-1, DefaultFigServices()};
        ASSERT_EQ(qoGetFigManager().DoLoad(path.c_str(), &again, nullptr, nullptr), 1);
        CQoExtraData* read = again.GetExtraDataCtrl()->GetData("SXF属性::図面表題欄");
        if (version == 0) {
            // Version 2.0 writes no title block, so after reading the data may be absent or
            // present with no bytes.
            EXPECT_TRUE(read == nullptr || read->GetSize() == 0);
            continue;
        }
        ASSERT_NE(read, nullptr);
        ASSERT_EQ(read->GetSize(), kBlock);
        const auto* got = static_cast<const char*>(read->GetBasePtr());
        EXPECT_STREQ(got, "橋梁");
        // The contract was left empty and comes back as a single space, because an empty text is
        // written as a blank.
        EXPECT_STREQ(got + kText, " ");
        EXPECT_STREQ(got + 6 * kText, "1:100");
        std::int32_t back[3];
        std::memcpy(back, got + 7 * kText, sizeof back);
        EXPECT_EQ(back[0], 2026);
        EXPECT_EQ(back[1], 12);
        EXPECT_EQ(back[2], 28);
        EXPECT_STREQ(got + 7 * kText + 12 + kText, "県");
    }
}

TEST(Save, BackgroundColourReadsBackAndCyclesAddNoGroups) {
    platform::files::TestFolder folder("savrel-save-background");
    CQoFig fig{-1, DefaultFigServices()};
    ASSERT_TRUE(LoadPlain(folder.path() + "/plan.sfc", fig));
    ColorInfo colors;
    fig.GetFigInt()->GetColorInfo(&colors);
    // Red is the lowest byte: 0x302010 splits into 0x10, 0x20 and 0x30, which the file carries as
    // 16_32_48.
    colors.Palette[200] = 0x302010;  // red 16, green 32, blue 48
    colors.SysPen[0].SysPenIndex = 200;
    fig.GetFigInt()->SetColorInfo(&colors);
    const std::size_t elements = Records(fig).size();

    CQoSfcConv old;
    old.m_nOutputVer = 0;
    const std::string plain = folder.path() + "/v20.sfc";
    ASSERT_EQ(old.DoSave(plain.c_str(), &fig, nullptr, nullptr), 1);
    EXPECT_EQ(ReadFile(plain).find("Area_control"), std::string::npos);

    // Each pass saves what the one before it read. The second therefore starts from a figure that
    // already holds a background group, and that is where a repeated group would show.
    CQoFig* from = &fig;
    CQoFig cycles[2]{CQoFig{-1, DefaultFigServices()}, CQoFig{-1, DefaultFigServices()}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        CQoSfcConv conv;
        conv.m_nOutputVer = 1;
        const std::string path = folder.path() + "/cycle" + std::to_string(i) + ".sfc";
        ASSERT_EQ(conv.DoSave(path.c_str(), from, nullptr, nullptr), 1);
        EXPECT_NE(ReadFile(path).find("16_32_48"), std::string::npos);
        ASSERT_EQ(qoGetFigManager().DoLoad(path.c_str(), &cycles[i], nullptr, nullptr), 1);
        ColorInfo read;
        cycles[i].GetFigInt()->GetColorInfo(&read);
        // The cast keeps an index above 127, such as 200, from turning negative if the field is a
        // signed byte.
        EXPECT_EQ(read.Palette[static_cast<std::uint8_t>(read.SysPen[0].SysPenIndex)], 0x302010u);
        // One background group each time: the one read back is not written again.
        const std::string text = ReadFile(path);
        int groups = 0;
        for (std::size_t at = text.find("Area_control"); at != std::string::npos;
             at = text.find("Area_control", at + 1))
            ++groups;
        EXPECT_EQ(groups, 1);
        // The attribute group read back stays as one empty union; no cycle adds another.
        EXPECT_EQ(Records(cycles[i]).size(), elements + 1);
        from = &cycles[i];
    }
}

// Visitor for LoopRead that stores the number of the first line it meets and ends the walk with
// -1. If there is no line the target keeps its old value, so the caller starts from 0 and checks
// that it changed.
int FirstLine(std::uint32_t, CQoDtbRecord* record, long data) {
    if (record->GetEtype() != kEtypeLine) return 0;
    *reinterpret_cast<std::uint32_t*>(data) = record->GetElemNo();
    return -1;
}

TEST(Save, ElementAttributesGoOutAsAnAttributeAssemblyFromThreeOnly) {
    platform::files::TestFolder folder("savrel-save-attributes");
    CQoFig fig{-1, DefaultFigServices()};
    ASSERT_TRUE(LoadPlain(folder.path() + "/plan.sfc", fig));
    CQoDtbCtrl* ctrl = fig.GetDtbCtrl();
    const int standard = ctrl->FindName("STANDARD DTB");
    std::uint32_t elem = 0;
    // The walk finds the line from (0, 0) to (100, 50), the first feature WritePlain adds.
    ctrl->LoopRead(standard, 0x400, &FirstLine, reinterpret_cast<long>(&elem));
    ASSERT_NE(elem, 0u);
    CQoDtbRecord line;
    ASSERT_GE(ctrl->Read(standard, elem, &line), 0);
    CQoSxfFigureTag tag;
    // After the leading mark and number come the name, then the attribute's own name and its
    // value. The checks after reading look for the first as GetName and the last as the
    // attribute's value.
    ASSERT_EQ(tag.SetAttributes("$$ATRU$$1$$部材$$名称$$柱"), 1);
    ASSERT_NE(tag.SetRecordSubExAttr(&line, nullptr), 0);
    // The tag was put on the copy that Read filled, so it needs this update to become part of the
    // drawing that is saved.
    ASSERT_GE(ctrl->Update(line), 0);
    const std::size_t elements = Records(fig).size();

    for (const int version : {0, 1, 2}) {
        SCOPED_TRACE(version);
        CQoSfcConv conv;
        conv.m_nOutputVer = version;
        const std::string path = folder.path() + "/v" + std::to_string(version) + ".sfc";
        ASSERT_EQ(conv.DoSave(path.c_str(), &fig, nullptr, nullptr), 1);
        const bool named = ReadFile(path).find("$$ATRU$$1$$部材$$名称$$柱") != std::string::npos;
        EXPECT_EQ(named, version >= 1);
        if (version == 0) continue;
        // The background group takes an id of its own, not the element's.
        EXPECT_EQ(ReadFile(path).find("$$ATRU$$1$$背景色"), std::string::npos);
        CQoFig again{-1, DefaultFigServices()};
        // Above level 0 the reader keeps attributes of any name.
        CQoSfcConv reader;
        reader.m_nInputLevel = 1;
        ASSERT_EQ(reader.DoLoad(path.c_str(), &again, nullptr, CQoConverter::LoadNormal), 1);
        // The attribute union read back is dissolved: the line itself carries the
        // attributes again, and no other element has them.
        struct Found {
            CQoDtbCtrl* ctrl;
            int tagged = 0, tagLines = 0;
        } found{again.GetDtbCtrl()};
        auto visit = [](std::uint32_t, CQoDtbRecord* r, long data) {
            auto* f = reinterpret_cast<Found*>(data);
            // The walk's copy holds no sub-extended attributes: the record is read whole.
            CQoDtbRecord whole;
            // Nodes are passed over, as is a record that cannot be read. Only elements are
            // counted, so attributes left on the union itself would not be mistaken for the
            // line's.
            if (r->IsNodeType() != 0 || f->ctrl->Read(r->GetDtbNo(), r->GetElemNo(), &whole) < 0) return 0;
            CQoSxfFigureTag read;
            if (read.GetRecordSubExAttr(&whole) == 0) return 0;
            ++f->tagged;
            if (r->GetEtype() == kEtypeLine && read.GetKind() == kSxfFigureATRU &&
                std::strcmp(read.GetName(), "部材") == 0 && std::strcmp(read.GetAttr().GetValue(), "柱") == 0 &&
                r->RefDtLine()->End.x == 100.0 && r->RefDtLine()->End.y == 50.0)
                ++f->tagLines;
            return 0;
        };
        again.GetDtbCtrl()->LoopRead(again.GetDtbCtrl()->FindName("STANDARD DTB"), 0x400, visit,
                                     reinterpret_cast<long>(&found));
        // Two counts are needed: the first is for elements with any attributes, the second only
        // for the right line with the right name and value. Both being 1 means that the line has
        // them and nothing else does.
        EXPECT_EQ(found.tagged, 1);
        EXPECT_EQ(found.tagLines, 1);
        // Every element came back, plus the background group's union.
        EXPECT_EQ(Records(again).size(), elements + 1);
    }
}

// The file size limit stands in for a full disk: writes beyond it fail as they would
// there (the signal that would end the process is ignored meanwhile).
struct FileSizeLimit {
    // The signal is ignored before the limit drops, so no write can end the process in between.
    // Only the soft limit is lowered, which lets the destructor raise it again without special
    // rights. Both settings hold for the whole process, so other files written during its lifetime
    // are limited too.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old);
        previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        // Undone in the reverse order: the limit goes back up first, while the signal is still
        // ignored.
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, previous);
    }
    rlimit old{};
    void (*previous)(int) = nullptr;
};

TEST(Save, ADiskFullDuringTheWriteKeepsTheOldFileAndFails) {
    platform::files::TestFolder folder("savrel-save-full");
    CQoFig fig{-1, DefaultFigServices()};
    ASSERT_TRUE(LoadPlain(folder.path() + "/plan.sfc", fig));
    const std::string path = folder.path() + "/again.sfc";
    WriteText(path, "the old drawing");
    // Starts at a value that is neither success nor failure, so the check for 0 can only pass on
    // what DoSave returned.
    int saved = -1;
    {
        // The old file is written before the limit applies, and the inner block lifts it before
        // the checks and the second save. The test depends on the drawing needing more than 1024
        // bytes.
        const FileSizeLimit full(1024);
        saved = SavrelSfcConverter().DoSave(path.c_str(), &fig, nullptr, nullptr);
    }
    EXPECT_EQ(saved, 0);
    EXPECT_EQ(ReadFile(path), "the old drawing");
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder.path())) ++entries;
    EXPECT_EQ(entries, 2);  // the source and the old file: no work folder is left
    // With room again the save goes through.
    EXPECT_EQ(SavrelSfcConverter().DoSave(path.c_str(), &fig, nullptr, nullptr), 1);
    EXPECT_NE(ReadFile(path), "the old drawing");
}

TEST(Save, ATextOfTwoLinesGoesOutAsOneTextPerLine) {
    platform::files::TestFolder folder("savrel-save-lines");
    CQoFig fig{-1, DefaultFigServices()};
    ASSERT_TRUE(LoadPlain(folder.path() + "/plan.sfc", fig));
    CQoDtbCtrl* ctrl = fig.GetDtbCtrl();
    const int no = ctrl->FindName("STANDARD DTB");
    const int layer = static_cast<int>(fig.GetLayerCtrl()->GetLayer("notes")->GetNo());
    ChrInfo info{};
    info.Height = 4;
    info.Width = 3;
    info.LineSpace = 1;
    // Escape and underscore part the two lines within the string. The underscore also ends the
    // hexadecimal escape; a letter such as C right after it would be read as another digit.
    ASSERT_GT(ctrl->Write(no, layer, DPoint{20, 500}, info, "AB\x1b_CDE"), 0);
    const std::string path = folder.path() + "/again.sfc";
    ASSERT_EQ(SavrelSfcConverter().DoSave(path.c_str(), &fig, nullptr, nullptr), 1);
    CQoFig again{-1, DefaultFigServices()};
    ASSERT_EQ(qoGetFigManager().DoLoad(path.c_str(), &again, nullptr, nullptr), 1);
    std::vector<std::string> texts;
    for (const Seen& s : Records(again))
        if (s.kind == kEtypeChar) texts.push_back(s.text);
    // "ABC" is the text already in the plain drawing. The new one must follow as two texts in the
    // order of its lines, with nothing of the separator left in either.
    EXPECT_EQ(texts, (std::vector<std::string>{"ABC", "AB", "CDE"}));
}

}  // namespace
