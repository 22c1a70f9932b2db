// Hatchings written as SXF: which loop becomes the outer boundary, what holes, nested
// islands and degenerate loops give, and crossing loops going out as plain elements.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "cad/converters/sxf/conv/sxf_conv.h"
#include "cad/converters/sxf/conv/sxf_conv_testing.h"
#include "cad/kernel/dtb/color_info.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/edit/qo_arrange_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/search/qo_hatching.h"
#include "platform/files/test_folder.h"

namespace {

// What the file holds: per composite curve the width of its members' extent, and the
// colour fills with their outer and inner curves, and the count of plain features.
struct Written {
    std::map<std::int32_t, double> curveWidth;
    std::vector<std::pair<double, std::vector<double>>> fills;  // outer width, inner widths
    int plain = 0;
    std::vector<std::string> hatches;  // the other hatch features, described
    int arcs = 0;                      // arc members of the composite curves
};

Written ReadBack(const std::string& path) {
    struct Collect {
        Written w;
        std::int32_t curve = 0;
        bool inAttributes = false;
        double minX = 1e300, maxX = -1e300;
        std::vector<QoSxfFeatureRecord> fills;
        std::vector<std::vector<std::int32_t>> inner;
        static std::int32_t Member(QoSxfFeatureRecord* r, void* user) {
            auto* c = static_cast<Collect*>(user);
            return c->inAttributes ? 1 : Feature(r, user);
        }
        static std::int32_t Feature(QoSxfFeatureRecord* r, void* user) {
            auto* c = static_cast<Collect*>(user);
            char line[512];  // a tiles line holds a whole name
            if (r->kind == kQoSxfHatchFill) {
                c->fills.push_back(*r);
                c->inner.emplace_back(r->hatchFill.innerIds, r->hatchFill.innerIds + r->hatchFill.innerCount);
            } else if (r->kind == kQoSxfHatchUser) {
                const QoSxfHatchUserBody& h = r->hatchUser;
                std::string sets = "hatching";
                for (int i = 0; i < h.count && i < kQoSxfHatchSets; ++i) {
                    std::snprintf(line, sizeof line, " (%.3g,%.3g %g@%g)", h.starts[i].x, h.starts[i].y,
                                  h.spacings[i], h.angles[i]);
                    sets += line;
                }
                c->w.hatches.push_back(sets);
            } else if (r->kind == kQoSxfHatchTiles) {
                std::snprintf(line, sizeof line, "tiles %s", r->hatchTiles.name);
                c->w.hatches.emplace_back(line);
            } else if (r->kind == kQoSxfHatchDefined) {
                c->w.hatches.emplace_back(std::string("defined ") + r->hatchDefined.name);
            } else if (r->kind != kQoSxfFigLocate && r->kind != kQoSxfTitleAttr) {
                ++c->w.plain;
            }
            return 1;
        }
        static std::int32_t Assembly(QoSxfAssemblyInfo* a, void* user) {
            auto* c = static_cast<Collect*>(user);
            if (a->kind != kQoSxfCurve) {
                // The background colour of a 3.x file is an attribute group of its own.
                c->inAttributes = a->closing == 0 && std::string(a->name).rfind("$$ATR", 0) == 0;
                return a->closing == 0 ? 5 : 1;
            }
            if (a->closing == 0) {
                c->curve = a->id;
                c->minX = 1e300;
                c->maxX = -1e300;
                return 5;
            }
            c->w.curveWidth[c->curve] = c->maxX - c->minX;
            return 1;
        }
        static std::int32_t CurveMember(QoSxfFeatureRecord* r, void* user) {
            auto* c = static_cast<Collect*>(user);
            if (r->kind == kQoSxfArc) ++c->w.arcs;
            if (r->kind == kQoSxfPolyline)
                for (int i = 0; i < r->polyline.count; ++i) {
                    c->minX = std::min(c->minX, r->polyline.points[i].x);
                    c->maxX = std::max(c->maxX, r->polyline.points[i].x);
                }
            return 1;
        }
    } c;
    QoSxfOpenInfo info{};
    info.sheetFeatureCallback = Collect::Feature;
    info.sheetFeatureUser = &c;
    info.assemblyCallback = Collect::Assembly;
    info.assemblyUser = &c;
    info.curveMemberCallback = Collect::CurveMember;
    info.curveMemberUser = &c;
    info.symbolMemberCallback = Collect::Member;
    info.symbolMemberUser = &c;
    if (qoSXFOpenFileSfc('r', path.c_str(), &info) == 0) return {};
    qoSXFReadFile();
    for (std::size_t i = 0; i < c.fills.size(); ++i) {
        std::vector<double> inner;
        for (const std::int32_t id : c.inner[i]) inner.push_back(c.w.curveWidth[id]);
        std::sort(inner.begin(), inner.end());
        c.w.fills.emplace_back(c.w.curveWidth[c.fills[i].hatchFill.outerId], inner);
    }
    std::sort(c.w.fills.begin(), c.w.fills.end());
    return c.w;
}

// A square loop from (x, y) of side s, or a flat loop (a line there and back).
struct Loop {
    double x, y, s;
    bool flat = false;
};

void BuildHatching(CQoFig& fig, const std::vector<Loop>& loops) {
    CQoHatching h;
    _HatchParam p{};
    p.Type = CQoHatching::Fill;
    p.Option = 1;
    p.Layer = 0;
    p.Fill.Attr.ColorNo = 2;
    ASSERT_NE(h.SetParam(&p), 0);
    for (const Loop& l : loops) {
        if (l.flat) {
            const DtLine there{{l.x, l.y}, {l.x + l.s, l.y}}, back{{l.x + l.s, l.y}, {l.x, l.y}};
            h.AddLoop(&there);
            h.AddLoop(&back);
            h.AddLoop(static_cast<const DtElement*>(nullptr), 1, -1, -1);
        } else {
            const DRect r{{l.x, l.y}, {l.x + l.s, l.y + l.s}};
            h.AddLoop(&r);
        }
    }
    for (int i = 0; i < h.GetLoopCount(-1); ++i) {
        const _HatchAttr attr{0, 1, 0, 0, 0};
        h.SetLoopAttr(i, &attr, 1);
    }
    CQoDtbCtrl* ctrl = fig.GetDtbCtrl();
    ASSERT_GT(h.Build(ctrl, ctrl->FindName("STANDARD DTB"), 0, 1), 0);
}

TEST(HatchWrite, OuterBoundariesHolesIslandsAndDegenerateLoops) {
    using Fills = std::vector<std::pair<double, std::vector<double>>>;
    struct Case {
        const char* what;
        std::vector<Loop> loops;
        Fills fills;
    };
    const Case cases[] = {
        {"outline first", {{0, 0, 100}, {40, 40, 20}}, {{100, {20}}}},
        {"hole first", {{40, 40, 20}, {0, 0, 100}}, {{100, {20}}}},
        // A loop without area is left out wherever it stands; the loops after it stay.
        {"flat loop first", {{0, 0, 300, true}, {0, 0, 100}, {40, 40, 20}}, {{100, {20}}}},
        {"flat loop between", {{0, 0, 100}, {10, 90, 300, true}, {40, 40, 20}, {70, 5, 10}}, {{100, {10, 20}}}},
        // An island in a hole is an outline of its own.
        {"island in a hole", {{0, 0, 100}, {20, 20, 60}, {40, 40, 20}}, {{20, {}}, {100, {60}}}},
        {"two apart", {{0, 0, 10}, {50, 0, 30}}, {{10, {}}, {30, {}}}},
    };
    CQoSfcConv& conv = SavrelSfcConverter();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::files::TestFolder folder("savrel-hatch-write");
        CQoFig fig{-1, DefaultFigServices()};
        BuildHatching(fig, c.loops);
        const std::string path = folder.path() + "/hatch.sfc";
        ASSERT_EQ(conv.DoSave(path.c_str(), &fig, nullptr, nullptr), 1);
        const Written w = ReadBack(path);
        EXPECT_EQ(w.fills, c.fills);
        EXPECT_EQ(w.plain, 0);
    }
}

TEST(HatchWrite, CrossingLoopsGoOutAsPlainElements) {
    platform::files::TestFolder folder("savrel-hatch-cross");
    CQoFig fig{-1, DefaultFigServices()};
    BuildHatching(fig, {{0, 0, 100}, {50, 50, 100}});
    const std::string path = folder.path() + "/cross.sfc";
    ASSERT_EQ(SavrelSfcConverter().DoSave(path.c_str(), &fig, nullptr, nullptr), 1);
    const Written w = ReadBack(path);
    EXPECT_TRUE(w.fills.empty());
    EXPECT_GT(w.plain, 0);
}

// A hatching of the kind over one square, or over a full circle.
void BuildKind(CQoFig& fig, const _HatchParam& p, bool circle) {
    CQoHatching h;
    ASSERT_NE(h.SetParam(&p), 0);
    if (circle) {
        const DtArc c{{50, 50}, 25, 0, 360, kDtFull};
        h.AddLoop(&c);
        h.AddLoop(static_cast<const DtElement*>(nullptr), 1, -1, -1);
    } else {
        const DRect r{{0, 0}, {100, 100}};
        h.AddLoop(&r);
    }
    const _HatchAttr attr{0, 1, 0, 0, 0};
    h.SetLoopAttr(0, &attr, 1);
    CQoDtbCtrl* ctrl = fig.GetDtbCtrl();
    ASSERT_GT(h.Build(ctrl, ctrl->FindName("STANDARD DTB"), 0, 1), 0);
}

// A definition of that name in the arrange database with one line: its number.
std::int32_t Definition(CQoFig& fig, const char* name) {
    CQoArrangeCtrl arrange(&fig);
    _ArrangeExAttr attr{};
    attr.Zoom = DPoint{1, 1};
    const std::uint32_t no = arrange.WriteBegin(arrange.GetDtbNo(), 0xFFFF, name, 0, &attr, nullptr);
    CQoDtbRecord line;
    const DtLine l{{0, 0}, {10, 0}};
    line.SetDtLine(&l);
    fig.GetDtbCtrl()->Write(arrange.GetDtbNo(), line);
    arrange.WriteEnd(arrange.GetDtbNo());
    return static_cast<std::int32_t>(no);
}

TEST(HatchWrite, KindsAndTheirFeatures) {
    enum Pattern { None, BuiltIn, Foreign };
    struct Case {
        const char* what;
        int kind;
        Pattern pattern;
        int version;
        bool circle;
        std::vector<std::string> hatches;
        int fills, arcs;
        bool plain;
    };
    const Case cases[] = {
        // Two pitches by two angles: the sets in pitch order, each angle's start a pitch
        // sum further along its normal.
        {"line", CQoHatching::Line, None, 1, false,
         {"hatching (0,5 5@0) (-5,0 5@90) (0,12 5@0) (-12,0 5@90)"}, 0, 0, false},
        {"full circle", CQoHatching::Fill, None, 1, true, {}, 1, 2, false},
        {"built-in tiles", CQoHatching::Pattern, BuiltIn, 1, false, {"tiles sxf_hatch_style_8_symbol"}, 0, 0, false},
        // Tiles of a symbol SXF does not know go out as what they resolve into.
        {"foreign tiles", CQoHatching::Pattern, Foreign, 1, false, {}, 0, 0, true},
        {"area control", CQoHatching::AreaControl, None, 1, false, {"defined Area_control"}, 0, 0, false},
        // SXF 2.0 has no area control: its drawn boundary goes out as plain curves.
        {"area control in 2.0", CQoHatching::AreaControl, None, 0, false, {}, 0, 0, true},
    };
    CQoSfcConv& conv = SavrelSfcConverter();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::files::TestFolder folder("savrel-hatch-kinds");
        CQoFig fig{-1, DefaultFigServices()};
        _HatchParam p{};
        p.Type = static_cast<std::uint32_t>(c.kind);
        p.Option = 1;
        if (c.kind == CQoHatching::Line) {
            p.Line.nPitch = 2;
            p.Line.Pitch[0] = 5;
            p.Line.Pitch[1] = 7;
            p.Line.nAngle = 2;
            p.Line.Angle[0] = 0;
            p.Line.Angle[1] = 90;
        } else if (c.kind == CQoHatching::Pattern) {
            p.Pattern.Zoom = DPoint{1, 1};
            p.Pattern.Pitch[0] = {100, 0};
            p.Pattern.Pitch[1] = {100, 90};
            if (c.pattern == BuiltIn) p.Pattern.PatternNo = Definition(fig, "BaseModule::Symbol::Hatching::sxf_hatch_style_8_symbol");
            if (c.pattern == Foreign) p.Pattern.PatternNo = Definition(fig, "BaseModule::Symbol::brick");
        }
        BuildKind(fig, p, c.circle);
        conv.m_nOutputVer = c.version;
        const std::string path = folder.path() + "/kind.sfc";
        ASSERT_EQ(conv.DoSave(path.c_str(), &fig, nullptr, nullptr), 1);
        const Written w = ReadBack(path);
        EXPECT_EQ(w.hatches, c.hatches);
        EXPECT_EQ(static_cast<int>(w.fills.size()), c.fills);
        EXPECT_EQ(w.arcs, c.arcs);
        EXPECT_EQ(w.plain > 0, c.plain);
    }
    conv.m_nOutputVer = 0;
}

// The colours of a hatching's fill and hatch lines, which no record of their own carries,
// go into the colour table, so the file gives the hatching its own colours.
TEST(HatchWrite, FillAndHatchLineColoursReachTheColourTable) {
    struct Seen {
        std::map<std::int32_t, std::uint32_t> user;  // code -> red | green << 8 | blue << 16
        std::vector<std::int32_t> colours;            // of the fill or the first hatch-line set
        static std::int32_t Colour(std::int32_t id, std::int32_t r, std::int32_t g, std::int32_t b, void* user) {
            static_cast<Seen*>(user)->user[id] = static_cast<std::uint32_t>(r | g << 8 | b << 16);
            return 1;
        }
        static std::int32_t Feature(QoSxfFeatureRecord* f, void* user) {
            auto* seen = static_cast<Seen*>(user);
            if (f->kind == kQoSxfHatchFill) seen->colours.push_back(f->hatchFill.color);
            if (f->kind == kQoSxfHatchUser) seen->colours.push_back(f->hatchUser.colors[0]);
            return 1;
        }
        static std::int32_t Assembly(QoSxfAssemblyInfo* a, void*) { return a->closing == 0 ? 5 : 1; }
        static std::int32_t Member(QoSxfFeatureRecord*, void*) { return 1; }
    };
    for (const int kind : {static_cast<int>(CQoHatching::Fill), static_cast<int>(CQoHatching::Line)}) {
        SCOPED_TRACE(kind);
        platform::files::TestFolder folder("savrel-hatch-colour");
        CQoFig fig{-1, DefaultFigServices()};
        ColorInfo colors;
        fig.GetFigInt()->GetColorInfo(&colors);
        colors.Palette[49] = 0x5A3C1E;  // red 30, green 60, blue 90: used by the hatching only
        fig.GetFigInt()->SetColorInfo(&colors);
        _HatchParam p{};
        p.Type = static_cast<std::uint32_t>(kind);
        p.Option = 1;
        if (kind == CQoHatching::Fill) {
            p.Fill.Attr.ColorNo = 50;
        } else {
            p.Line.Attr.ColorNo = 50;
            p.Line.nPitch = 1;
            p.Line.Pitch[0] = 5;
            p.Line.nAngle = 1;
        }
        BuildKind(fig, p, false);
        CQoSfcConv conv;
        conv.m_nOutputVer = 1;
        const std::string path = folder.path() + "/colour.sfc";
        ASSERT_EQ(conv.DoSave(path.c_str(), &fig, nullptr, nullptr), 1);
        Seen seen;
        QoSxfOpenInfo info{};
        info.userColorCallback = Seen::Colour;
        info.userColorUser = &seen;
        info.sheetFeatureCallback = Seen::Feature;
        info.sheetFeatureUser = &seen;
        info.assemblyCallback = Seen::Assembly;
        info.curveMemberCallback = Seen::Member;
        info.symbolMemberCallback = Seen::Member;
        ASSERT_NE(qoSXFOpenFileSfc('r', path.c_str(), &info), 0);
        qoSXFReadFile();
        ASSERT_EQ(seen.colours.size(), 1u);
        ASSERT_EQ(seen.user.count(seen.colours[0]), 1u) << seen.colours[0];
        EXPECT_EQ(seen.user[seen.colours[0]], 0x5A3C1Eu);
    }
}

}  // namespace
