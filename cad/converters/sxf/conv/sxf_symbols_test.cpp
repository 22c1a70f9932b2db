// Symbols, point markers and hatches through a read and a save: what the figure holds
// after reading, and the features the save hands the SXF engine, read back from the file.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cad/converters/sxf/conv/sxf_conv.h"
#include "cad/converters/sxf/conv/sxf_conv_testing.h"
#include "cad/converters/sxf/procs/sxf_marker.h"
#include "cad/converters/sxf/procs/sxf_undef_symbol.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/edit/qo_arrange_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "cad/kernel/search/qo_hatching.h"
#include "platform/files/test_folder.h"

namespace {

using namespace savrel::testing;

// Writes one SXF sheet through the engine, loads it into a figure and checks both ends of the
// conversion. WriteDrawing makes the input each test starts from. On the figure's side
// CountRecords and RecolourUndefined walk the records of "STANDARD DTB"; on the file's side
// SheetFeatures turns the saved features into text lines that Has compares whole. The qoSXF calls
// carry no file handle, so each sequence of opening, adding and writing or reading runs to its end
// before the next one begins. Expected values in the tests follow from the numbers set in
// WriteDrawing and Symbol.
QoSxfPoint g_outer[5] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}};
QoSxfPoint g_inner[5] = {{40, 40}, {60, 40}, {60, 60}, {40, 60}, {40, 40}};

// A closed square as a composite curve: its id.
std::int32_t Curve(QoSxfPoint* points, int drawn = 1) {
    QoSxfAssemblyInfo curve{};
    curve.kind = kQoSxfCurve;
    curve.color = 1;
    curve.lineType = 1;
    curve.lineWidth = 1;
    curve.curveFlag = drawn;
    // The assembly comes first because the polyline is added to it by id, and the same id is what
    // a hatch later names as its outline or hole.
    const std::int32_t id = qoSXFAddAssembly(&curve);
    QoSxfFeatureRecord r{};
    r.kind = kQoSxfPolyline;
    // The 5 is the number of points and has to match the arrays passed in; their fifth point
    // repeats the first, which closes the square.
    r.polyline = {1, 1, 1, 1, 0, 5, points};
    qoSXFAddFeature(id, &r);
    return id;
}

// The record keeps the pointer `inner`, not a copy of the ids, so the array has to stay alive and
// unchanged until the record has been added. With k = 0 it may be null.
QoSxfFeatureRecord Defined(const char* name, std::int32_t outer, std::int32_t* inner, int k) {
    QoSxfFeatureRecord r{};
    r.kind = kQoSxfHatchDefined;
    r.hatchDefined.layer = 1;
    SetText(r.hatchDefined.name, name);
    r.hatchDefined.outerId = outer;
    r.hatchDefined.innerCount = k;
    r.hatchDefined.innerIds = inner;
    return r;
}

// The position's y, the scale and the colour are fixed here, so a placement differs only in name,
// x, angle and colour flag. Symbol(name, 7, 30, 1) is expected back as "(7,5) angle=30 scale=2
// flag=1 color=3".
QoSxfFeatureRecord Symbol(const char* name, double x, double angle, int colourFlag) {
    QoSxfFeatureRecord r{};
    r.kind = kQoSxfSymbolDefined;
    r.symbolDefined.layer = 1;
    r.symbolDefined.color = 3;
    r.symbolDefined.colorFlag = colourFlag;
    SetText(r.symbolDefined.name, name);
    r.symbolDefined.x = x;
    r.symbolDefined.y = 5;
    r.symbolDefined.angle = angle;
    r.symbolDefined.scale = 2;
    return r;
}

// Hatches of every kind over a square with a square hole, the seven point markers and
// two externally defined symbols.
bool WriteDrawing(const std::string& path) {
    if (!OpenForWriting(path, 1)) return false;
    qoSXFAddLayer("hatch", 1);
    QoSxfAssemblyInfo sheet{};
    sheet.kind = kQoSxfSheet;
    SetText(sheet.name, "plan");
    sheet.type = 3;
    if (qoSXFAddAssembly(&sheet) <= 0) return false;
    // One row for each style, as the records point into it until they are added at the end. A
    // single shared cell would leave all eight hatches with the id of the last hole.
    static std::int32_t holes[8][1];
    // Records are gathered here while their curves are being added, so every outline and hole id
    // exists before the hatch that refers to it goes to the engine.
    std::vector<QoSxfFeatureRecord> features;
    for (int style = 1; style <= 8; ++style) {
        const std::int32_t outer = Curve(g_outer);
        holes[style - 1][0] = Curve(g_inner);
        const std::string name = "sxf_hatch_style_" + std::to_string(style);
        features.push_back(Defined(name.c_str(), outer, holes[style - 1], 1));
    }
    features.push_back(Defined("Area_control", Curve(g_outer), nullptr, 0));
    QoSxfFeatureRecord fill{};
    fill.kind = kQoSxfHatchFill;
    fill.hatchFill = {1, 5, Curve(g_outer), 0, nullptr};
    features.push_back(fill);
    QoSxfFeatureRecord user{};
    user.kind = kQoSxfHatchUser;
    user.hatchUser.layer = 1;
    // Two line sets, so only entries 0 and 1 of the arrays are filled. They are expected back as
    // "(1,2 5@30) (3,4 6@120)", which shows that start, spacing and angle stay together and in
    // order.
    user.hatchUser.count = 2;
    user.hatchUser.colors[0] = user.hatchUser.colors[1] = 2;
    user.hatchUser.lineTypes[0] = user.hatchUser.lineTypes[1] = 1;
    user.hatchUser.lineWidths[0] = user.hatchUser.lineWidths[1] = 1;
    user.hatchUser.starts[0] = {1, 2};
    user.hatchUser.starts[1] = {3, 4};
    user.hatchUser.spacings[0] = 5;
    user.hatchUser.spacings[1] = 6;
    user.hatchUser.angles[0] = 30;
    user.hatchUser.angles[1] = 120;
    user.hatchUser.outerId = Curve(g_outer);
    features.push_back(user);
    QoSxfFeatureRecord tiles{};
    tiles.kind = kQoSxfHatchTiles;
    QoSxfHatchTilesBody& t = tiles.hatchTiles;
    t.layer = 1;
    t.color = t.tileColor = 4;
    SetText(t.name, "sxf_hatch_style_7_symbol");
    t.originX = 1;
    t.scaleX = t.scaleY = 2;
    // The two repeat angles are left at 0 on purpose of the later check: the save is expected to
    // give them as directions that include this rotation.
    t.rotation = 30;
    t.repeat1Length = 400;
    t.repeat2Length = 200;
    t.outerId = Curve(g_outer);
    features.push_back(tiles);
    // The x position is ten times the code, so each marker has a line of its own in the saved
    // file: code 3 stands at (30,20).
    for (int code = 1; code <= 7; ++code) {
        QoSxfFeatureRecord m{};
        m.kind = kQoSxfPointMarker;
        m.pointMarker = {1, 2, code, 10.0 * code, 20, 15, 1.5};
        features.push_back(m);
    }
    features.push_back(Symbol("sxf_hatch_style_8_symbol", 7, 30, 1));
    // The negative angle tests the range on the way out: -30 is expected as 330. The flag 0 goes
    // with a colour of 3 in the record, which must not reappear after the save.
    features.push_back(Symbol("sxf_hatch_style_8_symbol", 8, -30, 0));
    // A name that ends up as an undefined-symbol placeholder after reading, unlike the two
    // placements before it.
    features.push_back(Symbol("north_arrow", 9, -90, 1));
    // The first feature the engine refuses ends the function before anything is written, so the
    // tests stop at their ASSERT_TRUE on WriteDrawing.
    for (const QoSxfFeatureRecord& f : features)
        if (qoSXFAddFeature(0, &f) <= 0) return false;
    return qoSXFWriteFile() >= 0;
}

// The sheet features of a file as short texts, in file order.
std::vector<std::string> SheetFeatures(const std::string& path) {
    // The engine calls plain functions, so the callbacks are static members and the collector
    // itself travels as the `user` pointer. It lives on this function's stack, which is enough
    // because the read finishes before the return.
    struct Collect {
        std::vector<std::string> lines;
        static std::int32_t Feature(QoSxfFeatureRecord* r, void* user) {
            auto* c = static_cast<Collect*>(user);
            char line[512] = "";
            switch (r->kind) {
                case kQoSxfHatchDefined:
                    // The %g formats here and below print six significant digits without trailing
                    // zeros. That lets the tests compare whole lines: 1.5 gives "1.5", 400 gives
                    // "400", and a rounding error far behind the point does not show.
                    std::snprintf(line, sizeof line, "defined %s inner=%d", r->hatchDefined.name,
                                  r->hatchDefined.innerCount);
                    break;
                case kQoSxfHatchFill:
                    std::snprintf(line, sizeof line, "fill color=%d inner=%d", r->hatchFill.color,
                                  r->hatchFill.innerCount);
                    break;
                case kQoSxfHatchUser: {
                    const QoSxfHatchUserBody& h = r->hatchUser;
                    std::string sets;
                    // The count comes from the file, so it is also held to the size of the arrays.
                    for (int i = 0; i < h.count && i < kQoSxfHatchSets; ++i) {
                        char set[96];
                        std::snprintf(set, sizeof set, " (%g,%g %g@%g)", h.starts[i].x, h.starts[i].y, h.spacings[i],
                                      h.angles[i]);
                        sets += set;
                    }
                    std::snprintf(line, sizeof line, "hatching%s inner=%d", sets.c_str(), h.innerCount);
                    break;
                }
                case kQoSxfHatchTiles: {
                    const QoSxfHatchTilesBody& h = r->hatchTiles;
                    std::snprintf(line, sizeof line, "tiles %s rot=%g v1=%g@%g v2=%g@%g", h.name, h.rotation,
                                  h.repeat1Length, h.repeat1Angle, h.repeat2Length, h.repeat2Angle);
                    break;
                }
                case kQoSxfPointMarker:
                    std::snprintf(line, sizeof line, "marker %d (%g,%g) rot=%g scale=%g", r->pointMarker.markerCode,
                                  r->pointMarker.x, r->pointMarker.y, r->pointMarker.rotation, r->pointMarker.scale);
                    break;
                case kQoSxfSymbolDefined:
                    std::snprintf(line, sizeof line, "symbol %s (%g,%g) angle=%g scale=%g flag=%d color=%d",
                                  r->symbolDefined.name, r->symbolDefined.x, r->symbolDefined.y,
                                  r->symbolDefined.angle, r->symbolDefined.scale, r->symbolDefined.colorFlag,
                                  r->symbolDefined.color);
                    break;
                default:
                    // Kinds the tests do not expect still leave a line, so they show up in the
                    // trace of a failed check instead of vanishing.
                    std::snprintf(line, sizeof line, "kind %d", r->kind);
                    break;
            }
            c->lines.emplace_back(line);
            return 1;
        }
        static std::int32_t Assembly(QoSxfAssemblyInfo*, void*) { return 1; }
    } collect;
    QoSxfOpenInfo info{};
    info.sheetFeatureCallback = Collect::Feature;
    info.sheetFeatureUser = &collect;
    info.assemblyCallback = Collect::Assembly;
    // A file that cannot be opened gives an empty list, on which every positive Has check fails.
    if (qoSXFOpenFileSfc('r', path.c_str(), &info) == 0) return {};
    qoSXFReadFile();
    return collect.lines;
}

// Compares whole lines and says only that at least one is equal; repeated lines are not counted.
bool Has(const std::vector<std::string>& lines, const std::string& line) {
    for (const std::string& l : lines)
        if (l == line) return true;
    return false;
}

struct Counts {
    // Indexed by the hatching's type. CountRecords takes the type modulo 6, so a type of 6 would
    // be counted in slot 0 rather than past the end.
    int hatchings[6] = {};
    int markers = 0, undefined = 0, placements = 0;
    // Copies in the order of the walk. The read test relies on that order when it takes entry code
    // - 1 for each marker code.
    std::vector<CQoSxfMarkerRec::_MParam> params;
    std::string undefinedName;
};

// Each record is counted once at most. Markers and placeholders are asked for before the node
// types, so one of them that is also a node of type 3 does not raise `placements` as well.
Counts CountRecords(CQoFig& fig) {
    struct Walk {
        Counts c;
        // The visitor's only free argument is a long, so the address of the Walk passes through
        // it; this needs a long as wide as a pointer.
        static int Visit(std::uint32_t, CQoDtbRecord* r, long data) {
            auto* w = reinterpret_cast<Walk*>(data);
            if (SxfIsMarker(*r) != 0) {
                ++w->c.markers;
                w->c.params.push_back(*SxfMarkerParam(*r));
            } else if (SxfIsUndefSbl(*r) != 0) {
                ++w->c.undefined;
                w->c.undefinedName = SxfUndefSblParam(*r)->name;
            } else if (r->IsNodeType() != 0 && r->GetNodeType() == 4) {
                CQoHatching h;
                // A node of type 4 counts only if it can be attached as a hatching; other groups
                // of that type are passed over.
                if (h.Attach(r, 1) != 0) ++w->c.hatchings[h.GetInfo()->Param.Type % 6];
            } else if (r->IsNodeType() != 0 && r->GetNodeType() == 3) {
                ++w->c.placements;
            }
            return 0;
        }
    } walk;
    CQoDtbCtrl* ctrl = fig.GetDtbCtrl();
    ctrl->LoopRead(ctrl->FindName("STANDARD DTB"), 0x500, Walk::Visit, reinterpret_cast<long>(&walk));
    return walk.c;
}

// Gives the figure's undefined-symbol placeholders colour number `colour`, as an edit would.
void RecolourUndefined(CQoFig& fig, int colour) {
    struct Walk {
        // Element numbers are only collected during the walk, and the records are changed
        // afterwards, so no update happens under a running loop.
        std::vector<std::uint32_t> found;
        static int Visit(std::uint32_t, CQoDtbRecord* r, long data) {
            if (SxfIsUndefSbl(*r) != 0) reinterpret_cast<Walk*>(data)->found.push_back(r->GetElemNo());
            return 0;
        }
    } walk;
    CQoDtbCtrl* ctrl = fig.GetDtbCtrl();
    const int no = ctrl->FindName("STANDARD DTB");
    ctrl->LoopRead(no, 0x500, Walk::Visit, reinterpret_cast<long>(&walk));
    for (std::uint32_t n : walk.found) {
        // Each placeholder is read again into a record of its own, changed there and stored with
        // Update; setting the colour alone would leave the database as it was.
        CQoDtbRecord r;
        ASSERT_GE(ctrl->Read(no, n, &r), 0);
        r.SetColorNo(colour);
        ASSERT_GT(ctrl->Update(r), 0);
    }
    // Exactly one placeholder is expected. Without this check a walk that found none would leave
    // the colour test with a misleading failure much later. A failed ASSERT leaves this function
    // only, not the test that called it.
    ASSERT_EQ(walk.found.size(), 1u);
}

// Looks up the seven marker names one by one, so 7 means all are defined and 0 means none is.
int MarkerDefinitions(CQoFig& fig) {
    int n = 0;
    const CQoArrangeCtrl arrange(&fig);
    for (const char* name : {"ASTERISK", "CIRCLE", "DOT", "PLUS", "SQUARE", "TRIANGLE", "X"})
        if (arrange.Find((std::string("BaseModule::Symbol::SXF_MARKER_") + name).c_str()) != 0) ++n;
    return n;
}

TEST(SymbolsAndHatches, ReadIntoTheFigure) {
    platform::files::TestFolder folder("savrel-symbols-read");
    const std::string path = folder.path() + "/plan.sfc";
    ASSERT_TRUE(WriteDrawing(path));
    CQoFig fig{-1, DefaultFigServices()};
    ASSERT_EQ(qoGetFigManager().DoLoad(path.c_str(), &fig, nullptr, nullptr), 1);
    const Counts c = CountRecords(fig);
    // Styles 1 to 6 and the user hatching are line sets, 7 and 8 and the colour fill
    // fills; the tiles a pattern.
    EXPECT_EQ(c.hatchings[CQoHatching::Line2], 7);
    EXPECT_EQ(c.hatchings[CQoHatching::Fill], 3);
    EXPECT_EQ(c.hatchings[CQoHatching::AreaControl], 1);
    // The four types add up to 7 + 3 + 1 + 1 = 12 hatchings: eight styles, the area control, the
    // fill, the user hatching and the tiles. The round trip checks this same sum.
    EXPECT_EQ(c.hatchings[CQoHatching::Pattern], 1);
    // ASSERT and not EXPECT, because the loop below indexes the seven parameters.
    ASSERT_EQ(c.markers, 7);
    for (int code = 1; code <= 7; ++code) {
        // The kernel's marker kind counts from 0 and the SXF code from 1: code 1 is kind 0, code 7
        // is kind 6.
        EXPECT_EQ(c.params[static_cast<std::size_t>(code - 1)].kind, code - 1);
        EXPECT_DOUBLE_EQ(c.params[static_cast<std::size_t>(code - 1)].angle, 15);
    }
    EXPECT_EQ(c.undefined, 1);
    EXPECT_EQ(c.undefinedName, "north_arrow");
    EXPECT_EQ(c.placements, 2);  // the tile symbol placed twice
    // The marker symbols made for the read go with the read's packing while nothing
    // places them.
    EXPECT_EQ(MarkerDefinitions(fig), 0);
    const CQoArrangeCtrl arrange(&fig);
    EXPECT_NE(arrange.Find("BaseModule::Symbol::sxf_hatch_style_7_symbol"), 0u);
    EXPECT_NE(arrange.Find("BaseModule::Symbol::sxf_hatch_style_8_symbol"), 0u);
}

// A placement of a marker symbol, in the AG2 form unless plain.
void PlaceMarker(CQoFig& fig, const char* name, double x, bool plain) {
    CQoSymbolCtrl symbols(&fig);
    const int standard = fig.GetDtbCtrl()->FindName("STANDARD DTB");
    const std::string definition = std::string("BaseModule::Symbol::") + name;
    // The placement links to the definition by its number, so the marker symbols must have been
    // made in this figure before the call.
    const std::uint32_t defNo = symbols.Find(definition.c_str());
    ASSERT_NE(defNo, 0u);
    if (plain) {
        // Both branches make the same call; the type of `attr` alone selects the form that is
        // written. This one carries no pen or colour.
        _ArrangeExAttr attr{};
        attr.Pos = DPoint{x, 1};
        attr.Zoom = DPoint{1, 1};
        attr.Cond = SMBCOND_EXATTR2;
        attr.Link = defNo;
        ASSERT_NE(symbols.WriteSymbolBegin(standard, 1, definition.c_str(), 0, &attr), 0u);
    } else {
        _ArrangeExAttr2 attr{};
        attr.ExAttr.Pos = DPoint{x, 1};
        // Angle 45 and zoom 3 are what the saved marker line must show as "rot=45 scale=3".
        attr.ExAttr.Angle = 45;
        attr.ExAttr.Zoom = DPoint{3, 3};
        attr.ExAttr.Cond = 0x1200;
        attr.ExAttr.Link = defNo;
        attr.Pen = -1;
        attr.Color = 4;
        ASSERT_NE(symbols.WriteSymbolBegin(standard, 1, definition.c_str(), 0, &attr), 0u);
    }
    // Closes the placement begun in either branch. A Begin that returns 0 leaves the function
    // before this point.
    symbols.WriteSymbolEnd(standard);
}

TEST(SymbolsAndHatches, SymbolsAreDefinedOnceAndPlacementsWrittenAsMarkers) {
    platform::files::TestFolder folder("savrel-symbols-twice");
    const std::string path = folder.path() + "/plan.sfc", saved = folder.path() + "/placed.sfc";
    ASSERT_TRUE(WriteDrawing(path));
    CQoFig fig{-1, DefaultFigServices()};
    ASSERT_EQ(qoGetFigManager().DoLoad(path.c_str(), &fig, nullptr, nullptr), 1);
    CQoSfcConv& conv = SavrelSfcConverter();
    // Counts the records of the table that holds the symbol definitions. Comparing two counts
    // reveals a duplicate definition that a lookup by name would not.
    auto records = [&] { return fig.GetDtbCtrl()->GetRecordCount(CQoArrangeCtrl(&fig).GetDtbNo()); };
    // Loading has left no marker definitions behind, so this first call has to create all seven.
    // With code 0 the result is the number of symbols, with a single code it is that symbol's
    // definition number.
    EXPECT_EQ(conv.MakeMarkerSymbols(0, &fig), 7);
    const long once = records();
    // A second read of the file defines them again: the ones there are are taken.
    EXPECT_EQ(conv.MakeMarkerSymbols(0, &fig), 7);
    EXPECT_EQ(conv.MakeMarkerSymbols(6, &fig),
              static_cast<int>(CQoArrangeCtrl(&fig).Find("BaseModule::Symbol::SXF_MARKER_TRIANGLE")));
    // One past the last marker code gives 0, as does an unknown hatch symbol name further down.
    EXPECT_EQ(conv.MakeMarkerSymbols(8, &fig), 0);
    QoSxfFeatureRecord tile = Symbol("sxf_hatch_style_7_symbol", 0, 0, 0);
    EXPECT_EQ(conv.MakeHatchStyleSymbol(&fig, &tile),
              CQoArrangeCtrl(&fig).Find("BaseModule::Symbol::sxf_hatch_style_7_symbol"));
    // The repeated calls above found what was there: the table has not grown since the first one.
    EXPECT_EQ(records(), once);
    EXPECT_EQ(MarkerDefinitions(fig), 7);
    tile = Symbol("not_built_in", 0, 0, 0);
    EXPECT_EQ(conv.MakeHatchStyleSymbol(&fig, &tile), 0u);

    PlaceMarker(fig, "SXF_MARKER_TRIANGLE", 500, false);
    PlaceMarker(fig, "SXF_MARKER_SQUARE", 600, true);  // no "AG2": not a point marker
    ASSERT_EQ(conv.DoSave(saved.c_str(), &fig, nullptr, nullptr), 1);
    const std::vector<std::string> lines = SheetFeatures(saved);
    EXPECT_TRUE(Has(lines, "marker 6 (500,1) rot=45 scale=3"));
    // Searches for the beginning of the line only, so a square written as a marker at x = 600 is
    // caught whatever its rotation or scale.
    for (const std::string& l : lines) EXPECT_EQ(l.find("marker 5 (600"), std::string::npos) << l;
}

TEST(SymbolsAndHatches, SavedAndReadBack) {
    platform::files::TestFolder folder("savrel-symbols-save");
    const std::string first = folder.path() + "/plan.sfc", second = folder.path() + "/again.sfc";
    ASSERT_TRUE(WriteDrawing(first));
    CQoFig fig{-1, DefaultFigServices()};
    ASSERT_EQ(qoGetFigManager().DoLoad(first.c_str(), &fig, nullptr, nullptr), 1);
    // The placeholder recoloured after reading goes out in its new colour.
    RecolourUndefined(fig, 6);
    CQoSfcConv& conv = SavrelSfcConverter();
    // The converter is obtained by reference and keeps its settings between calls, so the version
    // chosen for this save is put back to 0 after it.
    conv.m_nOutputVer = 1;
    SyncLog sync;
    ASSERT_EQ(conv.DoSave(second.c_str(), &fig, &sync, nullptr), 1);
    conv.m_nOutputVer = 0;
    const std::vector<std::string> lines = SheetFeatures(second);
    // All lines in one string, attached to every failure below, since a failed Has by itself does
    // not show what the file held instead.
    std::string all;
    for (const std::string& l : lines) all += l + "\n";
    SCOPED_TRACE(all);
    // Styles 1, 2 and 5 become their two line sets, 3 and 4 theirs, 6 its one.
    EXPECT_TRUE(Has(lines, "hatching (0,0 2@45) (0,0 2@135) inner=1"));
    // Has cannot tell how many styles produced a line, so the number of hatchings is left to the
    // second load at the end.
    EXPECT_TRUE(Has(lines, "hatching (0,0 2@0) (0,0 2@135) inner=1"));
    EXPECT_TRUE(Has(lines, "hatching (0,0 2@45) inner=1"));
    EXPECT_TRUE(Has(lines, "hatching (1,2 5@30) (3,4 6@120) inner=0"));
    // Area control stays a predefined hatch under its own name, while the styles checked above
    // come back as line sets.
    EXPECT_TRUE(Has(lines, "defined Area_control inner=0"));
    EXPECT_TRUE(Has(lines, "fill color=5 inner=0"));
    // Both repeat angles 0 with the rotation 30: 30 and 120; lengths as written.
    EXPECT_TRUE(Has(lines, "tiles sxf_hatch_style_7_symbol rot=30 v1=400@30 v2=200@120"));
    // Code 3, for example, must give "marker 3 (30,20) rot=15 scale=1.5", the values WriteDrawing
    // put in.
    for (int code = 1; code <= 7; ++code)
        EXPECT_TRUE(Has(lines, "marker " + std::to_string(code) + " (" + std::to_string(10 * code) +
                                   ",20) rot=15 scale=1.5"));
    EXPECT_TRUE(Has(lines, "symbol sxf_hatch_style_8_symbol (7,5) angle=30 scale=2 flag=1 color=3"));
    // Without a colour of its own the placement goes out without one.
    EXPECT_TRUE(Has(lines, "symbol sxf_hatch_style_8_symbol (8,5) angle=330 scale=2 flag=0 color=0"));
    // The placeholder keeps its name and its colour flag; -90 goes out as 270.
    EXPECT_TRUE(Has(lines, "symbol north_arrow (9,5) angle=270 scale=2 flag=1 color=6"));

    // A second, empty figure, so the counts come from the saved file alone and not from what the
    // first load left behind.
    CQoFig again{-1, DefaultFigServices()};
    ASSERT_EQ(qoGetFigManager().DoLoad(second.c_str(), &again, nullptr, nullptr), 1);
    const Counts c = CountRecords(again);
    EXPECT_EQ(c.markers, 7);
    EXPECT_EQ(c.undefined, 1);
    // Only the sum over the four types is compared here, not how the hatchings are divided among
    // them.
    EXPECT_EQ(c.hatchings[CQoHatching::Line2] + c.hatchings[CQoHatching::Fill] + c.hatchings[CQoHatching::Pattern] +
                  c.hatchings[CQoHatching::AreaControl],
              12);
}

}  // namespace
