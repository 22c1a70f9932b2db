// The converter class's tidying of a converted drawing: placed parts resolved, work
// layers and their elements removed.
#include "cad/convkernel/model/zucv_converter.h"

#include <gtest/gtest.h>

#include "cad/convkernel/base/zucv_consts.h"
#include "cad/convkernel/drawing/zucv_layer.h"
#include "cad/convkernel/model/testdata/zucv_arrange_testing.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/dtb/qo_dtb.h"

namespace {

// Counts undeleted top-level records, either nodes or plain ones as asked. Numbers are tried from
// 1 to 20 past the record count, and those that cannot be read are skipped, so a gap in the
// numbering does not end the count.
int LiveTopLevel(CZuCvFig& fig, int dtb, bool nodes) {
    int n = 0;
    for (std::uint32_t i = 1; i <= static_cast<std::uint32_t>(fig.GetDtbCtrl()->GetRecordCount(dtb)) + 20; ++i) {
        CQoDtbRecord rec;
        if (fig.GetDtbCtrl()->Read(dtb, i, &rec) < 0 || rec.IsDelete() != 0 || rec.IsTopLevel() == 0) continue;
        n += (rec.IsNodeType() != 0) == nodes;
    }
    return n;
}

TEST(ZuCvConverter, PlacedPartsBecomePlainElements) {
    CZuCvFig fig;
    const std::uint32_t def = zucv_testing::Definition(fig, "BaseModule::Figure::part", 2001);
    ASSERT_NE(zucv_testing::Placement(fig, def, "BaseModule::Figure::part"), 0u);
    const int standard = fig.GetDtbCtrl()->FindName("STANDARD DTB");
    ASSERT_EQ(LiveTopLevel(fig, standard, true), 1);
    // Taken after the placement, so the growth checked below comes from the resolve alone.
    const long before = fig.GetDtbCtrl()->GetRecordCount(standard);
    // No names are given, so no process is asked to stay whole and the placed part may be
    // resolved.
    EXPECT_EQ(CZuCvConverter::Resolve(&fig, nullptr), 1);
    // The definition's two lines are written out as plain records.
    EXPECT_GE(fig.GetDtbCtrl()->GetRecordCount(standard), before + 2);
    EXPECT_EQ(CZuCvConverter::Resolve(nullptr, nullptr), 0);
}

TEST(ZuCvConverter, WorkLayersGoWithTheirElementsAndTheActiveLayerFollows) {
    CZuCvFig fig;
    CQoLayerCtrl* layers = fig.GetLayerCtrl();
    // Empties the table: four layers are added below and one goes, so the expected count of 3
    // leaves no room for an earlier layer.
    layers->Remove(-1);
    // A work layer carries the work-layer name and flag, so a drawing holds one.
    const char* names[] = {ZuCvString(16085), "下図", "本図", "注記"};
    for (int i = 0; i < 4; ++i) {
        CZuCvLayer layer;
        layer.SetName(names[i]);
        // Layer numbers run from 1 while indexes run from 0, so index 0 holds layer 1 and index 2
        // holds layer 3.
        ASSERT_GE(layers->Add(layer, i + 1), 0);
    }
    ZuCvCast<CZuCvLayer>(*layers, layers->GetAt(0))->SetWorkLayer(1);
    ASSERT_EQ(ZuCvCast<CZuCvLayer>(*layers, layers->GetAt(0))->IsWorkLayer(), 1);
    layers->SetActiveIndex(2);
    const int dtb = fig.GetDtbCtrl()->FindName("STANDARD DTB");
    LinAttr attr{};
    // This line goes on layer 1, the work layer, and the next one on layer 3, so one should vanish
    // and the other stay.
    const long onWork = fig.GetDtbCtrl()->Write(dtb, 1, DtLine{{0, 0}, {1, 0}}, attr);
    const long onPlain = fig.GetDtbCtrl()->Write(dtb, 3, DtLine{{0, 1}, {1, 1}}, attr);

    EXPECT_EQ(CZuCvConverter::RemoveWorkLayElem(&fig), 1);
    ASSERT_EQ(layers->GetCount(), 3);
    // The active index was 2 and one layer below it went, so 1 still means the same layer, as the
    // name check confirms.
    EXPECT_EQ(layers->GetActiveIndex(), 1);
    EXPECT_STREQ(layers->GetAt(1)->GetName(), "本図");
    CQoDtbRecord rec;
    // A deleted record may be unreadable or still readable with its delete mark; either passes.
    EXPECT_TRUE(fig.GetDtbCtrl()->Read(dtb, static_cast<std::uint32_t>(onWork), &rec) < 0 || rec.IsDelete() != 0);
    ASSERT_GE(fig.GetDtbCtrl()->Read(dtb, static_cast<std::uint32_t>(onPlain), &rec), 0);
    EXPECT_EQ(rec.IsDelete(), 0);

    // Without a work layer nothing changes.
    EXPECT_EQ(CZuCvConverter::RemoveWorkLayElem(&fig), 1);
    EXPECT_EQ(layers->GetCount(), 3);
}

}  // namespace
