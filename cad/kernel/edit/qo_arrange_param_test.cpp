/*
 * Checks placement data from its stored bytes up to nested composition. The first tests fix byte
 * layouts and the lifetime of ids, the next ones take a CQoArrangeParam alone through comparison,
 * Init and Translate, and the last ones store an attribute on a record through MakeNode, read it
 * back with GetArrangeExAttr and compose it or attach an outline. Tests that need layers or a unit
 * build a CLayeredFig, declared before the records that point to it so that it outlives them.
 */
#include "cad/kernel/dtb/qo_arrange_param.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"
#include "cad/kernel/edit/qo_arrange_proc.h"
#include "cad/kernel/elem/qo_area_elem_array.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"
#include "platform/mfc/list.h"

namespace {

// Prints bytes in memory order, high half first, so a 32-bit 0x4101 gives 01410000 on a
// little-endian machine.
std::string Hex(const void* data, std::size_t n) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < n; ++i) {
        const auto b = static_cast<const std::uint8_t*>(data)[i];
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// A figure whose settings and layer table are plain members that a test can fill directly; the
// base class pointers aim at them, so code that goes through the figure finds them.
class CLayeredFig : public CQoFig {
public:
    CLayeredFig() : CQoFig(NoControllers{}, DefaultFigServices()) {
        m_pFigInt = &settings;
        m_pLayerCtrl = &layers;
        settings.SetFig(this);
        layers.SetFig(this);
    }
    // Members are destroyed before the base class destructor runs, so the base pointers are
    // cleared first; otherwise the base would see addresses of objects that are already gone.
    ~CLayeredFig() {
        m_pFigInt = nullptr;
        m_pLayerCtrl = nullptr;
    }
    CQoFigInt settings;
    CQoLayerCtrl layers;
};

TEST(ArrangeParamBytes, StoredHeadAndPlacementRecords) {
    CQoArrangeParam p;
    p.Cond = 0x4101;
    p.LayNo = 3;
    p.Level = 2;
    p.Pos = {1.5, -2};
    p.Base = {0.25, 0};
    p.Angle = 30;
    p.Zoom = {2, 0.5};
    p.Pen = 4;
    p.TransKind = 0xAAAAAAAA;  // memory only: past the stored bytes
    // Read in order: Cond 01410000, LayNo 0300, Level 0200, then the doubles, where 1.5 is
    // 000000000000f83f. The unit was not set and shows its default 1 at the end of the third row;
    // Color was not set either and shows -1 as ffffffff.
    EXPECT_EQ(Hex(&p, kArrangeParamStoredBytes),
              "0141000003000200000000000000f83f00000000000000c0"
              "000000000000d03f00000000000000000000000000003e40"
              "0000000000000040000000000000e03f000000000000f03f"
              "04000000ffffffff00000000");

    // Zeroed as a whole, since the comparison also covers bytes that no assignment here touches,
    // such as Base.
    _ArrangeExAttr2 a{};
    a.ExAttr.Pos = {1, 2};
    a.ExAttr.Angle = 45;
    a.ExAttr.Zoom = {1, 1};
    a.ExAttr.Cond = SMBCOND_EXATTR2;
    a.ExAttr.Link = 7;
    a.ExAttr.Time = {2009, 3, 4, 5, 10, 20, 30, 0};
    std::strcpy(a.ExAttr.Path, "C:\\parts\\a.sfc");
    std::memcpy(a.Sign, "AG2", 4);
    a.Pen = 3;
    a.Color = 5;
    EXPECT_EQ(Hex(&a, 80),
              "000000000000f03f00000000000000400000000000000000"
              "00000000000000000000000000804640000000000000f03f"
              "000000000000f03f0002000007000000d907030004000500"
              "0a0014001e000000");
    EXPECT_EQ(Hex(reinterpret_cast<const char*>(&a) + 80, 15), Hex("C:\\parts\\a.sfc", 15));
    // The signature begins 260 bytes after the path, at offset 340; pen 3 and colour 5 close the
    // sixteen bytes compared.
    EXPECT_EQ(Hex(reinterpret_cast<const char*>(&a) + 340, 16), "41473200000000000300000005000000");
}

// An id stands for a list while its CQoResolveKeepList exists. Ids read from stored data may be
// stale, so an unknown one must give null and not a stray pointer.
TEST(ArrangeParamBytes, ResolveKeepIdsNameLiveListsOnly) {
    CStringList names;
    names.AddTail("CQoHatchingProc");
    std::uint32_t id = 0;
    {
        CQoResolveKeepList keep(names);
        id = keep.GetId();
        EXPECT_NE(id, 0u);
        EXPECT_EQ(CQoResolveKeepList::Find(id), &names);
        CQoResolveKeepList other(names);
        EXPECT_NE(other.GetId(), id);
    }
    EXPECT_EQ(CQoResolveKeepList::Find(id), nullptr);  // the list is gone
    EXPECT_EQ(CQoResolveKeepList::Find(0), nullptr);
    EXPECT_EQ(CQoResolveKeepList::Find(0x12345678), nullptr);  // as a file might hold
}

// IsValid answers 1 for a parameter that differs from the identity, while IsTranslate looks at
// translation, zoom and angle. An angle of 360 splits them: IsValid takes it as no change,
// IsTranslate still reports it.
TEST(ArrangeParamCompare, IdentityValidityAndEquality) {
    CLayeredFig fig;
    fig.settings.RefFigInfo()->Unit = 10;
    CQoArrangeParam fresh;
    fresh.Init(&fig, nullptr, nullptr);
    EXPECT_EQ(fresh.Unit, 10);
    EXPECT_EQ(fresh.IsValid(), 0);  // units count only with SMBCOND_UNIT
    EXPECT_EQ(fresh.IsTranslate(), 0);

    struct Case {
        const char* what;
        void (*change)(ArrangeParam&);
        int valid, translate;
    } cases[] = {
        {"layer", [](ArrangeParam& p) { p.LayNo = 2; }, 1, 0},
        {"pen", [](ArrangeParam& p) { p.Pen = 0; }, 1, 0},
        {"colour", [](ArrangeParam& p) { p.Color = 3; }, 1, 0},
        {"cond", [](ArrangeParam& p) { p.Cond = SMBCOND_ZOOMCHAR; }, 1, 0},
        {"unit with its bit", [](ArrangeParam& p) { p.Cond = SMBCOND_UNIT, p.Unit = 2; }, 1, 0},
        {"same translation", [](ArrangeParam& p) { p.Pos = {5, 5}, p.Base = {5, 5}; }, 0, 0},
        {"translation", [](ArrangeParam& p) { p.Pos = {5, 5}; }, 1, 1},
        {"zoom", [](ArrangeParam& p) { p.Zoom.y = 2; }, 1, 1},
        {"angle", [](ArrangeParam& p) { p.Angle = 1; }, 1, 1},
        {"a whole turn", [](ArrangeParam& p) { p.Angle = 360; }, 0, 1},
        {"level and name", [](ArrangeParam& p) { p.Level = 4, p.NodeName[0] = 'x'; }, 0, 0},
    };
    for (const Case& c : cases) {
        CQoArrangeParam p;
        c.change(p);
        EXPECT_EQ(p.IsValid(), c.valid) << c.what;
        EXPECT_EQ(p.IsTranslate(), c.translate) << c.what;
    }
    // Equality compares Pos minus Base, not the two points: both parameters move by (8, 2), as 10
    // - 2 = 9 - 1 and 3 - 1 = 2 - 0. With Base.x at 1.5 the second moves by 7.5 in x and they
    // differ.
    CQoArrangeParam a, b;
    a.Pos = {10, 3};
    a.Base = {2, 1};
    b.Pos = {9, 2};
    b.Base = {1, 0};
    EXPECT_TRUE(a == b);
    b.Base.x = 1.5;
    EXPECT_TRUE(a != b);
}

// Init takes over the database's own parameter and divides its position by the layer scale handed
// in: (4, 6) under (2, 3) gives (2, 2). SMBCOND_NOSCALE keeps (4, 6). In both cases the unit 25
// replaces the figure's 10.
TEST(ArrangeParamInit, TakesAPlacedDatabaseScaledBackByTheLayer) {
    CLayeredFig fig;
    fig.settings.RefFigInfo()->Unit = 10;
    CQoDtb dtb("PLACED");
    ArrangeParam own = *dtb.GetArrangeParam();
    own.Pos = {4, 6};
    own.Base = {2, 3};
    own.Angle = 30;
    own.Unit = 25;
    dtb.SetArrangeParam(&own);
    const DPoint scale{2, 3};
    struct Case {
        const CQoFig* fig;
        std::uint32_t cond;
        DPoint pos;
        double unit;
    } cases[] = {
        {&fig, 0, {2, 2}, 25},
        {&fig, SMBCOND_NOSCALE, {4, 6}, 25},
        {nullptr, 0, {0, 0}, 1},  // no figure: the database is not looked at
    };
    for (const Case& c : cases) {
        own.Cond = c.cond;
        dtb.SetArrangeParam(&own);
        CQoArrangeParam p;
        p.Init(c.fig, &dtb, &scale);
        EXPECT_EQ(p.Pos.x, c.pos.x) << c.cond;
        EXPECT_EQ(p.Pos.y, c.pos.y) << c.cond;
        EXPECT_EQ(p.Unit, c.unit) << c.cond;
    }
    CQoDtb plain("PLAIN");  // an identity parameter leaves the figure's unit
    CQoArrangeParam p;
    p.Init(&fig, &plain, &scale);
    EXPECT_EQ(p.Unit, 10);
}

// The last argument of Translate picks the direction: 0 maps forward, 1 maps back. One pass each
// way must return the start point, also with an uneven or negative zoom and a layer scale.
TEST(ArrangeParamTranslate, RoundTripsAndAZeroZoomHasNoWayBack) {
    struct Case {
        DPoint zoom;
        double angle;
        DPoint pos, base, scale;
        std::uint32_t cond;
    } cases[] = {
        {{2, 2}, 90, {10, 0}, {0, 0}, {1, 1}, 0},
        {{0.5, 3}, 33, {-4, 7}, {1, 2}, {2, 0.25}, 0},
        {{-1, 1}, 200, {0, 0}, {3, 3}, {5, 5}, SMBCOND_NOSCALE},
    };
    for (const Case& c : cases) {
        CQoArrangeParam p;
        p.Zoom = c.zoom;
        p.Angle = c.angle;
        p.Pos = c.pos;
        p.Base = c.base;
        p.Cond = c.cond;
        const DPoint start{1.25, -3.5};
        DPoint q = start;
        EXPECT_EQ(p.Translate(&q, &c.scale, 0), 1);
        EXPECT_EQ(p.Translate(&q, &c.scale, 1), 1);
        EXPECT_NEAR(q.x, start.x, 1e-9);
        EXPECT_NEAR(q.y, start.y, 1e-9);
    }
    // Zoom 2, 90 degrees, moved by (10, 0): (1, 0) lands on (10, 2); the scale zooms about
    // the translation unless the placement ignores it.
    CQoArrangeParam p;
    p.Zoom = {2, 2};
    p.Angle = 90;
    p.Pos = {10, 0};
    DPoint q{1, 0};
    const DPoint twice{2, 2};
    // Zoom first, then turn, then move: (1, 0) becomes (2, 0), then (0, 2), then (10, 2).
    p.Translate(&q, nullptr, 0);
    EXPECT_NEAR(q.x, 10, 1e-12);
    EXPECT_NEAR(q.y, 2, 1e-12);
    q = {1, 0};
    p.Translate(&q, &twice, 0);
    EXPECT_NEAR(q.y, 4, 1e-12);
    p.Cond = SMBCOND_NOSCALE;
    q = {1, 0};
    p.Translate(&q, &twice, 0);
    EXPECT_NEAR(q.y, 2, 1e-12);

    // A zero zoom in x flattens points onto a line and has no inverse, so the way back must answer
    // 0 and leave the point untouched. The zero layer factor further down is refused in the same
    // way.
    p.Zoom = {0, 2};
    q = {3, 4};
    EXPECT_EQ(p.Translate(&q, nullptr, 1), 0);
    EXPECT_EQ(q.x, 3);
    EXPECT_EQ(q.y, 4);
    p.Zoom = {1, 1};
    p.Cond = 0;
    const DPoint flat{1, 0};
    EXPECT_EQ(p.Translate(&q, &flat, 1), 0);
    EXPECT_EQ(q.y, 4);
}

// An arrange node on the given layer with the attribute as its node data.
void MakeNode(CQoDtbRecord& node, CQoFig* fig, int layer, const char* name, const void* attr, std::uint32_t size) {
    node.SetFig(fig);
    node.SetDtNode(name);
    node.SetLayNo(layer);
    // A fatal assertion ends just this helper, not the test that called it, and needs a void
    // return type.
    ASSERT_NE(node.SetEntityProc(kArrangeProcName, attr, size), 0);
}

TEST(ArrangeParamCompose, LayersAnglesZoomsAndForcedPens) {
    CLayeredFig fig;
    CQoLayer twice;
    twice.SetName("x2");
    twice.SetScale(2, 1, 2, 1);
    fig.layers.Add(twice, 5);

    _ArrangeExAttr2 attr{};
    attr.ExAttr.Pos = {10, 0};
    attr.ExAttr.Base = {1, 0};
    attr.ExAttr.Zoom = {3, 3};
    attr.ExAttr.Angle = 30;
    // Layer 5 doubles lengths. The net translation Pos - Base is 20 where that scale applies and
    // 10 where SMBCOND_LAYER on either side turns it off; the symbol name in the last row brings
    // the scale back despite the bit.
    struct Case {
        const char* name;
        std::uint32_t paramCond, attrCond;
        double posX;  // of the composed translation at level 0
        std::uint16_t layNo;
    } cases[] = {
        {"Part", 0, 0, 20, 5},
        {"Part", SMBCOND_LAYER, 0, 10, 0xFFFF},  // the parameter's own layer (none) rules
        {"Part", 0, SMBCOND_LAYER, 10, 5},
        {"BaseModule::Symbol::S", 0, SMBCOND_LAYER, 20, 5},
    };
    for (const Case& c : cases) {
        attr.ExAttr.Cond = c.attrCond;
        CQoDtbRecord node;
        MakeNode(node, &fig, 5, c.name, &attr, sizeof(_ArrangeExAttr));
        CQoArrangeParam p;
        p.Cond = c.paramCond;
        CQoArrangeProc::ArrangeParamInc(&p, &node, CQoArrangeProc::GetArrangeExAttr(&node));
        EXPECT_NEAR(p.Pos.x - p.Base.x, c.posX, 1e-9) << c.name << " " << c.paramCond;
        EXPECT_EQ(p.LayNo, c.layNo) << c.name;
        EXPECT_EQ(p.Level, 1);
        EXPECT_EQ(p.Angle, 30);
        EXPECT_EQ(p.Zoom.x, 3);
    }

    // Fixed angles and zooms: an inner level changes them only when it carries the bit.
    CQoDtbRecord outer, inner;
    attr.ExAttr.Cond = SMBCOND_FIXANGLE | SMBCOND_FIXZOOM;
    MakeNode(outer, &fig, 0xFFFF, "Outer", &attr, sizeof(_ArrangeExAttr));
    CQoArrangeParam p;
    // At level 0 the parameter takes over the two fix bits along with angle 30 and zoom 3, and the
    // bits then guard both values against deeper levels.
    CQoArrangeProc::ArrangeParamInc(&p, &outer, CQoArrangeProc::GetArrangeExAttr(&outer));
    _ArrangeExAttr2 second = attr;
    second.ExAttr.Cond = 0;
    second.ExAttr.Angle = 45;
    second.ExAttr.Zoom = {5, 5};
    MakeNode(inner, &fig, 0xFFFF, "Inner", &second, sizeof(_ArrangeExAttr));
    // Composition changes its parameter in place, so the inner level works on a copy and p can
    // serve again below.
    CQoArrangeParam nested = p;
    CQoArrangeProc::ArrangeParamInc(&nested, &inner, CQoArrangeProc::GetArrangeExAttr(&inner));
    EXPECT_EQ(nested.Angle, 30);
    EXPECT_EQ(nested.Zoom.x, 3);
    EXPECT_EQ(nested.Level, 2);
    // The inner placement point is zoomed and turned by the outer level.
    EXPECT_NEAR(nested.Pos.x - nested.Base.x, 10 + 30 * std::cos(30 * 3.14159265358979323846 / 180), 1e-9);
    // With the bit on the inner level its angle replaces the outer one: 45, not 30 + 45 = 75.
    second.ExAttr.Cond = SMBCOND_FIXANGLE;
    inner.SetEntityProc(kArrangeProcName, &second, sizeof(_ArrangeExAttr));
    nested = p;
    CQoArrangeProc::ArrangeParamInc(&nested, &inner, CQoArrangeProc::GetArrangeExAttr(&inner));
    EXPECT_EQ(nested.Angle, 45);

    // Pens and colours only from a signed extended attribute; the outermost wins.
    second.ExAttr.Cond = SMBCOND_EXATTR2;
    second.Pen = 6;
    second.Color = 9;
    for (const char* sign : {"AG2", "AG3"}) {
        std::memcpy(second.Sign, sign, 4);
        inner.SetEntityProc(kArrangeProcName, &second, sizeof second);
        CQoArrangeParam q;
        CQoArrangeProc::ArrangeParamInc(&q, &inner, CQoArrangeProc::GetArrangeExAttr(&inner));
        const bool signed2 = sign[2] == '2';
        EXPECT_EQ(q.Pen, signed2 ? 6 : -1) << sign;
        EXPECT_EQ(q.Color, signed2 ? 9 : -1) << sign;
        q.Pen = 1;
        CQoArrangeProc::ArrangeParamInc(&q, &inner, CQoArrangeProc::GetArrangeExAttr(&inner));
        EXPECT_EQ(q.Pen, 1);
    }
    // An extended flag on a short entry is no extended attribute.
    inner.SetEntityProc(kArrangeProcName, &second, sizeof(_ArrangeExAttr));
    std::uint32_t size = 0;
    // The basic part is still readable, so the first call succeeds; the second compares the size
    // with the extended record before it looks for a signature.
    const _ArrangeExAttr* shortAttr = CQoArrangeProc::GetArrangeExAttr(&inner, &size);
    ASSERT_NE(shortAttr, nullptr);
    EXPECT_EQ(CQoArrangeProc::GetArrangeExAttr2(shortAttr, size), nullptr);
}

// The stored form checked here is the attribute, a 4-byte length and then the archived outline.
TEST(ArrangeParamRecords, AreaOutlineRoundTripAndShortEntries) {
    CLayeredFig fig;
    _ArrangeExAttr attr{};
    attr.Zoom = {1, 1};
    CQoDtbRecord node;
    MakeNode(node, &fig, 0xFFFF, "Part", &attr, sizeof attr);
    CQoDtbRecord plain;
    plain.SetDtNode("Group");
    EXPECT_EQ(CQoArrangeProc::GetArrangeExAttr(&plain), nullptr);
    CQoAreaElemArray none;
    EXPECT_EQ(CQoArrangeProc::SetAreaElemArray(plain, none), 0);

    CQoAreaElemArray outline;
    const DPoint square[4] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    const DtPolyLine poly{4, const_cast<DPoint*>(square), 1};
    outline.AddDt(&poly, 0);
    ASSERT_NE(CQoArrangeProc::SetAreaElemArray(node, outline), 0);
    std::uint32_t size = 0;
    // Fetched after the store, because SetEntityProc has given the record new data.
    const _ArrangeExAttr* stored = CQoArrangeProc::GetArrangeExAttr(&node, &size);
    ASSERT_NE(stored, nullptr);
    EXPECT_NE(stored->Cond & SMBCOND_ARRANGEAREA, 0u);
    EXPECT_GT(size, sizeof attr + 4);
    CQoAreaElemArray back;
    EXPECT_EQ(CQoArrangeProc::GetAreaElemArray(stored, size, back), 1);
    DRect box{};
    back.GetMaxRect(&box);
    EXPECT_EQ(box.Max.x, 4);
    EXPECT_EQ(box.Max.y, 4);

    // A length word that promises more than the entry holds gives no outline.
    std::vector<std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(stored),
                                    reinterpret_cast<const std::uint8_t*>(stored) + size);
    // Cut by one byte, the length exceeds what is left; at sizeof attr + 4 there is a length but
    // no outline; at sizeof attr + 2 the length word itself is incomplete.
    for (std::uint32_t cut : {size - 1, std::uint32_t(sizeof attr + 4), std::uint32_t(sizeof attr + 2)}) {
        CQoAreaElemArray lost;
        EXPECT_EQ(CQoArrangeProc::GetAreaElemArray(reinterpret_cast<const _ArrangeExAttr*>(bytes.data()), cut, lost),
                  0)
            << cut;
    }
    // A damaged outline is refused, not thrown.
    bytes[sizeof attr + 4] ^= 0xFF;
    bytes[sizeof attr + 5] ^= 0xFF;
    CQoAreaElemArray damaged;
    EXPECT_EQ(CQoArrangeProc::GetAreaElemArray(reinterpret_cast<const _ArrangeExAttr*>(bytes.data()), size, damaged),
              0);
}

}  // namespace
