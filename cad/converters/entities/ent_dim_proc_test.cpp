// The dimension processes: the kinds' names and companions, Resolve into the kernel's
// form, the attribute zooms, the number formats, the unknown-dimension demotion and the
// pen order of serial dimensions.
#include "cad/converters/entities/ent_dim_proc.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cad/converters/entities/ent_testing.h"
#include "cad/converters/records/records_testing.h"
#include "cad/converters/records/zucv_dim_parts.h"
#include "cad/converters/records/zucv_dim_testing.h"
#include "cad/convkernel/entity/zucv_fig_conv_manager.h"
#include "cad/kernel/dimension/qo_dimension.h"

namespace {

// Gives the tests a figure to write dimensions into and readers that fetch the attributes back as
// raw structures. The tests compare what is held before and after a process has worked on a
// record.
class DimProcTest : public EntFigTest {
protected:
    // A serial linear dimension over the xs; its top record as stored.
    CZuCvRecord Serial(std::initializer_list<double> xs) {
        CZuCvDimLSerialRec node(&fig_);
        // WriteChain answers the number of the top record, and a number above 0 means it was
        // written. Reading the record back by that number gives the tests the stored form, not the
        // state of the node object.
        const long no = dim_testing::WriteChain(fig_, node, xs);
        EXPECT_GT(no, 0);
        CZuCvRecord rec;
        fig_.GetDtbCtrl()->Read(dtb_, static_cast<std::uint32_t>(no), &rec);
        return rec;
    }

    static DimLSerialAttr SerialAttr(const CQoDtbRecord& rec, const char* name) {
        DimLSerialAttr attr{};
        std::uint32_t size = 0;
        // The attribute is filed under a process name, so the caller must pass the name the record
        // carries at that moment. When it is missing the lengths come back as zeros and the size
        // check reports it.
        const void* data = rec.GetExAttr(name, &size);
        EXPECT_EQ(size, sizeof attr);
        if (data != nullptr) std::memcpy(&attr, data, sizeof attr);
        return attr;
    }

    static std::vector<double> Lengths(const DimLSerialAttr& a) {
        // The five lengths that a zoom is expected to scale. The tests compare them index by
        // index, so the order matters only in being the same for each call.
        return {a.TextGapL, a.ELExtension, a.ELOffset, a.DLExtension, a.DLOffset};
    }
};

TEST_F(DimProcTest, KindsAnswerTheirNamesCodesAndCompanions) {
    struct Row {
        const char* proc;
        const char* name;
        int type;
        const char* kernel;
        const char* sub;  // null: none
    };
    // The radius companion has "Sub" before the kind, unlike the other companions. Types 108 and
    // 132 share one display name, so the name alone does not tell those two kinds apart.
    const Row rows[] = {
        {"CZuCvDimLSerialEntityProc", "直列寸法線", 102, "CQoDimLSerialProc", "CZuCvDimLSerialSubEntityProc"},
        {"CZuCvDimASerialEntityProc", "角度寸法線", 103, "CQoDimASerialProc", "CZuCvDimASerialSubEntityProc"},
        {"CZuCvDimRadiusEntityProc", "半径寸法線", 104, "CQoDimRadiusProc", "CZuCvDimSubRadiusEntityProc"},
        {"CZuCvDimDiameterEntityProc", "直径寸法線", 105, "CQoDimDiameterProc", "CZuCvDimDiameterSubEntityProc"},
        {"CZuCvDimLeaderEntityProc", "引出し線", 106, "CQoDimLeaderProc", "CZuCvDimLeaderSubEntityProc"},
        {"CZuCvDimBalloonEntityProc", "バルーン", 107, "CQoDimBalloonProc", "CZuCvDimBalloonSubEntityProc"},
        {"CZuCvDimALSerialEntityProc", "円弧長寸法線", 108, "CQoDimALSerialProc", "CZuCvDimALSerialSubEntityProc"},
        {"CZuCvDimArcLenEntityProc", "円弧長寸法線", 132, "CQoDimArcLenProc", nullptr},
    };
    for (const Row& row : rows) {
        auto* proc = Registered<CZuCvDimKindEntityProc>(row.proc);
        ASSERT_NE(proc, nullptr) << row.proc;
        EXPECT_STREQ(proc->GetName(nullptr), row.name) << row.proc;
        EXPECT_EQ(proc->GetZuCvDType(), row.type);
        EXPECT_EQ(proc->GetEType(), 0x1000);
        EXPECT_STREQ(proc->GetBaseProcName(), row.kernel);
        // An empty mask must answer 0 even without a record, so this call has to work before any
        // dimension exists.
        EXPECT_EQ(proc->MaskTest(nullptr, CQoElemMask(), nullptr), 0);
        CCarrowbySubEntityProc* sub = proc->GetZuCvSubEntityProc(nullptr);
        if (row.sub == nullptr) {
            EXPECT_EQ(sub, nullptr);
            // The kind without a sub-process has no property process either; both lookups must
            // answer null and not fall back to another kind's.
            EXPECT_EQ(proc->GetZuCvPropertyEntityProc(nullptr), nullptr);
        } else {
            ASSERT_NE(sub, nullptr) << row.proc;
            EXPECT_STREQ(sub->GetRuntimeClass()->m_lpszClassName, row.sub);
        }
        // The kind's own record class, also without a record.
        std::unique_ptr<CQoDimEntity> made(proc->CreateDimObject(nullptr));
        ASSERT_NE(made, nullptr);
        // The type must also be right through the general lookup by name, which is not tied to the
        // dimension class.
        EXPECT_EQ(proc->GetZuCvDType(), CZuCvEntityProc::Find(row.proc)->GetZuCvDType());
    }
}

TEST_F(DimProcTest, ResolveInPlaceKeepsTheAttributeUnderTheKernelName) {
    CZuCvRecord top = Serial({0, 30, 50});
    const records_testing::Bytes before = records_testing::ExAttrBytes(top);
    // 130 is the full size of the serial attribute. Fixing it here keeps the later byte comparison
    // from passing on two empty attributes.
    ASSERT_EQ(before.size(), 130u);
    // The converter's base block has to be there first, otherwise finding it gone after Resolve
    // would prove nothing.
    ASSERT_NE(top.FindSubExAttr("CCarrowbyDataEntity"), nullptr);
    auto* proc = Registered<CZuCvDimKindEntityProc>("CZuCvDimLSerialEntityProc");
    ArrangeParam arrange{};
    EXPECT_EQ(proc->Resolve(&top, &arrange, fig_.GetDtbCtrl(), dtb_), 1);
    // The result is read again from the store, so Resolve must have written the record and not
    // only changed the copy in memory. Only the process name and the base block may differ; the
    // attribute bytes stay.
    const CZuCvRecord back = Reread(top);
    EXPECT_STREQ(back.GetEntityProcName(), "CQoDimLSerialProc");
    EXPECT_EQ(records_testing::ExAttrBytes(back), before);
    EXPECT_EQ(back.FindSubExAttr("CCarrowbyDataEntity"), nullptr);
}

TEST_F(DimProcTest, SerialLengthsFollowTheHorizontalFactorOnly) {
    CZuCvRecord top = Serial({0, 30, 50});
    const std::vector<double> before = Lengths(SerialAttr(top, "CZuCvDimLSerialEntityProc"));
    auto* proc = Registered<CZuCvDimKindEntityProc>("CZuCvDimLSerialEntityProc");
    // The two factors differ so that a mix-up shows: a length of 4 must become 8, while 12 would
    // mean that the vertical factor was used.
    const DPoint base{0, 0}, factors{2, 3};
    ASSERT_NE(proc->ZoomRecord(&top, &base, &factors, 0), 0);
    const std::vector<double> after = Lengths(SerialAttr(top, "CZuCvDimLSerialEntityProc"));
    for (std::size_t i = 0; i < before.size(); ++i) EXPECT_DOUBLE_EQ(after[i], before[i] * 2) << i;

    // A placement change scales by the ratio of the X scales; from scale 0 nothing moves.
    auto* sub = Registered<CCarrowbySubEntityProc>("CZuCvDimLSerialSubEntityProc");
    ArrangeParam from{}, to{};
    // The X scales go from 2 to 3, a ratio of 1.5, and the Y scales from 1 to 7. A length of 8
    // must therefore become 12, and a factor of 7 would give the wrong axis away.
    from.Zoom = {2, 1};
    to.Zoom = {3, 7};
    sub->ChangeArrangeParam(&top, &from, &to, 0);
    const std::vector<double> moved = Lengths(SerialAttr(top, "CZuCvDimLSerialEntityProc"));
    for (std::size_t i = 0; i < before.size(); ++i) EXPECT_DOUBLE_EQ(moved[i], after[i] * 1.5) << i;
    // With an old scale of 0 the ratio cannot be formed. The call has to answer 0 and leave the
    // lengths exactly as they were, hence the comparison without tolerance.
    from.Zoom = {0, 1};
    EXPECT_EQ(sub->ZuCvMoveLook(&top, &from, &to), 0);
    EXPECT_EQ(Lengths(SerialAttr(top, "CZuCvDimLSerialEntityProc")), moved);
}

// A radius record with its 86-byte attribute: text height 2.5, character style 4.
CZuCvRecord RadiusRecord(std::uint32_t bytes = 86) {
    CZuCvRecord rec;
    rec.SetDtNode("BaseModule::Dimension::Radius");
    rec.InitZuCvBaseInfo();
    rec.SetZuCvDataType(104);
    // The bytes behind the head stay zero. The size is a parameter so that a test can build an
    // attribute of the wrong length, but it must be at least as large as the head copied into it.
    std::vector<std::uint8_t> attr(bytes, 0);
    DimSettingsHead head{};
    head.CharInfo.Height = 2.5;
    head.CharInfo.Width = 2.0;
    head.StyleNo = 4;
    std::memcpy(attr.data(), &head, sizeof head);
    rec.SetZuCvEntityProc("CZuCvDimRadiusEntityProc", attr.data(), bytes);
    ZuCvNodeData node{};
    rec.SetNodeData(&node);
    return rec;
}

DimSettingsHead RadiusHead(const CQoDtbRecord& rec) {
    DimSettingsHead head{};
    std::uint32_t size = 0;
    const void* data = rec.GetExAttr("CZuCvDimRadiusEntityProc", &size);
    // A missing or short attribute gives a head of zeros. A failed read then shows up as height 0,
    // which none of the cases below expects.
    if (data != nullptr && size >= sizeof head) std::memcpy(&head, data, sizeof head);
    return head;
}

TEST_F(DimProcTest, RadiusTextFollowsOnlyAScaleChangeWithFlagBitZero) {
    auto* sub = Registered<CCarrowbySubEntityProc>("CZuCvDimSubRadiusEntityProc");
    ArrangeParam from{}, to{};
    from.Zoom = {1, 1};
    struct Case {
        DPoint to;
        unsigned long flags;
        double height;
        int style;
    };
    // Neither a new scale without the flag nor the flag without a new scale may touch the text.
    // With both, the height goes from 2.5 to 5.0 and the style number drops from 4 to 0.
    for (const Case& c : {Case{{2, 2}, 0, 2.5, 4}, Case{{1, 1}, 1, 2.5, 4}, Case{{2, 2}, 1, 5.0, 0}}) {
        // Each case starts from a new record, so the scaling of one case cannot carry over into
        // the next.
        CZuCvRecord rec = RadiusRecord();
        to.Zoom = c.to;
        sub->ChangeArrangeParam(&rec, &from, &to, c.flags);
        const DimSettingsHead head = RadiusHead(rec);
        EXPECT_DOUBLE_EQ(head.CharInfo.Height, c.height) << c.flags << " " << c.to.x;
        EXPECT_EQ(head.StyleNo, c.style);
    }
}

TEST_F(DimProcTest, NumberFormatNeedsTheKindsAttributeSize) {
    auto* radius = Registered<CZuCvDimKindEntityProc>("CZuCvDimRadiusEntityProc");
    _ZuNumStrFormat format{};
    CZuCvRecord good = RadiusRecord();
    EXPECT_EQ(radius->GetDimNumStrFormat(&good, &format), 1);
    EXPECT_EQ(radius->GetDimNumStrFormat(&good, nullptr), 0);
    // 130 bytes is the serial kind's size. The head inside is still well formed, so the refusal
    // can come only from the length of the attribute.
    CZuCvRecord wrong = RadiusRecord(130);
    EXPECT_EQ(radius->GetDimNumStrFormat(&wrong, &format), 0);
    CZuCvRecord top = Serial({0, 30});
    EXPECT_EQ(Registered<CZuCvDimKindEntityProc>("CZuCvDimLSerialEntityProc")->GetDimNumStrFormat(&top, &format), 1);
}

TEST_F(DimProcTest, TheExtentIsThatOfThePlainParts) {
    CZuCvRecord top = Serial({0, 30, 50});
    auto* proc = Registered<CZuCvDimKindEntityProc>("CZuCvDimLSerialEntityProc");
    // The rectangle starts inside out, with its minimum above its maximum. If GetMaxRect answered
    // 1 without filling it, the bounds below would fail, as a minimum x of 1 is greater than 0.
    DRect rect{{1, 1}, {-1, -1}};
    ASSERT_EQ(proc->GetMaxRect(&top, nullptr, 0, nullptr, &rect), 1);
    // The chain runs from x 0 to 50, its dimension line at y 10.
    EXPECT_LE(rect.Min.x, 0.0 + 1e-9);
    // The bounds are one-sided because texts and tips may reach beyond the chain; only the stretch
    // from 0 to 50 has to be covered.
    EXPECT_GE(rect.Max.x, 50.0 - 1e-9);
    EXPECT_LE(rect.Min.y, 10.0);
    EXPECT_GE(rect.Max.y, 10.0);
    // A node without parts has no extent.
    CZuCvRecord empty;
    empty.SetDtNode("BaseModule::Dimension::LSerial");
    DRect none{{1, 1}, {-1, -1}};
    EXPECT_EQ(proc->GetMaxRect(&empty, nullptr, 0, nullptr, &none), 0);
}

// The zoom look's steps as a kind calls them: every step runs whatever the one before
// answered, and only the serial kinds zoom the dimension information.
template <class Kind>
class CountingZoomLook : public Kind {
public:
    // Each override adds its letter and then gives a fixed answer through the comma expression.
    // The string thus records both which steps ran and in which order.
    std::string calls;
    int ZoomDimInfo(CQoDtbRecord*, DPoint, int) override { return calls += 'I', 1; }
    int ZoomDimChar(CQoDtbRecord*, DPoint) override { return calls += 'C', 0; }
    int ZoomDimTip(CQoDtbRecord*, DPoint) override { return calls += 'T', 0; }
};

TEST(DimZoomLook, StepsOfTheKinds) {
    CountingZoomLook<CZuCvDimLSerialEntityProc> serial;
    // The information step answers 1 and the two later steps 0, yet the whole must answer 1, so
    // the result is not simply that of the last step. The null record does no harm because the
    // overrides never look at it.
    EXPECT_EQ(serial.ChangeZoomLook(nullptr, DPoint{2, 2}), 1);
    EXPECT_EQ(serial.calls, "ICT");
    CountingZoomLook<CZuCvDimLeaderEntityProc> leader;
    EXPECT_EQ(leader.ChangeZoomLook(nullptr, DPoint{2, 2}), 0);
    EXPECT_EQ(leader.calls, "CT");
}

TEST_F(DimProcTest, ArcLenVersionComesFromItsBlock) {
    auto* proc = Registered<CZuCvDimKindEntityProc>("CZuCvDimArcLenEntityProc");
    CZuCvRecord rec;
    // Without the block there is no version to read, and the answer is -1, which cannot be
    // mistaken for a stored number.
    EXPECT_EQ(proc->GetDataVersion(&rec), -1);
    // The version is the first of nine integers; the other eight are zero here.
    const std::int32_t block[9] = {10002};
    rec.SetSubExAttr("CZuCvDimArcLenSubEntityProc", block, sizeof block);
    EXPECT_EQ(proc->GetDataVersion(&rec), 10002);
}

TEST_F(DimProcTest, OnlyTheTopLevelNodeBecomesAnUnknownDimension) {
    CZuCvRecord top = Serial({0, 30, 50});
    const std::vector<CZuCvRecord> spans =
        records_testing::LiveChildren(*fig_.GetDtbCtrl(), dtb_, top.GetElemNo());
    ASSERT_FALSE(spans.empty());
    auto* proc = Registered<CZuCvDimKindEntityProc>("CZuCvDimLSerialEntityProc");
    CZuCvRecord inner = spans[0];
    // For a span the call still answers 1 although nothing is demoted, so the answer alone does
    // not tell whether the dimension was replaced. The checks on the top record do.
    EXPECT_EQ(proc->ChangeEasyNode(&inner), 1);
    EXPECT_FALSE(Reread(top).IsDelete());
    EXPECT_STREQ(Reread(top).GetEntityProcName(), "CZuCvDimLSerialEntityProc");

    EXPECT_EQ(proc->ChangeEasyNode(&top), 1);
    EXPECT_TRUE(Reread(top).IsDelete());
    bool plain = false;
    // After the demotion the old top is deleted and a live node of the unknown kind takes its
    // place. No live record may still name a dimension process; records without a process name are
    // fine.
    for (const CZuCvRecord& rec : Live()) {
        CString name;
        if (rec.IsNodeType() && rec.GetDtNode(name) != 0 && name == "BaseModule::Dimension::Unknown") plain = true;
        const char* own = rec.GetEntityProcName();
        EXPECT_TRUE(own == nullptr || std::strstr(own, "Dim") == nullptr) << own;
    }
    EXPECT_TRUE(plain);
}

TEST_F(DimProcTest, PenOperationsVisitTheSameEntriesInTheSameOrder) {
    CZuCvRecord top = Serial({0, 30, 50, 80});
    auto* sub = Registered<CCarrowbySubEntityProc>("CZuCvDimLSerialSubEntityProc");
    CZuCvFigConvPenAttrList list;
    ASSERT_EQ(sub->GetPenColorArray(&top, &list), 1);
    std::unique_ptr<CQoDimension> dim(CreateDimTop(&top));
    ASSERT_NE(dim, nullptr);
    int spans = 0;
    // A serial dimension's entries may include objects that are no dimensions themselves, so the
    // cast picks out the spans. Four positions on the chain give three spans.
    for (POSITION pos = dim->GetEntHeadPosition(); pos != nullptr;)
        if (dynamic_cast<CQoDimension*>(dim->GetEntNext(pos)) != nullptr) ++spans;
    ASSERT_EQ(spans, 3);
    // Each span gives its text and at least its dimension line.
    ASSERT_GE(list.GetCount(), 2 * spans);
    for (int i = 0; i < list.GetCount(); ++i) list.GetPenAttr(i)->SetPen(5);
    // UpdatePen takes entries from this index on and moves it forward. Ending at the count shows
    // that it consumed as many entries as GetPenColorArray had collected.
    int index = 0;
    ASSERT_EQ(sub->UpdatePen(&top, &list, &index), 1);
    EXPECT_EQ(index, list.GetCount());
    // The dimension is built anew from the record, so the pens seen below are those that were
    // stored with it.
    std::unique_ptr<CQoDimension> after(CreateDimTop(&top));
    ASSERT_NE(after, nullptr);
    for (POSITION pos = after->GetEntHeadPosition(); pos != nullptr;) {
        auto* span = dynamic_cast<CQoDimension*>(after->GetEntNext(pos));
        if (span == nullptr) continue;
        DimInfo info{};
        ASSERT_EQ(span->GetDimInfo(&info), 1);
        EXPECT_EQ(info.LineAttr.Pen, 5);
        EXPECT_EQ(info.CharInfo.Attr.Pen, 5);
    }
}

// Parts stored in converter form (under the processes of this library) are read with the
// dimension: the dimension stays whole instead of falling back to a plain node.
TEST_F(DimProcTest, PartsInConverterFormReadWithTheirDimension) {
    CZuCvRecord top = Serial({0, 30, 50});
    const std::vector<CZuCvRecord> spans =
        records_testing::LiveChildren(*fig_.GetDtbCtrl(), dtb_, top.GetElemNo());
    ASSERT_FALSE(spans.empty());
    int converted = 0;
    for (const CZuCvRecord& part : records_testing::LiveChildren(*fig_.GetDtbCtrl(), dtb_, spans[0].GetElemNo())) {
        const char* name = part.GetEntityProcName();
        std::unique_ptr<CQoDimEntity> object;
        if (name != nullptr && std::strcmp(name, "CQoDimTipArrowProc") == 0) {
            CQoDimTipArrow kernel(&fig_);
            ASSERT_EQ(kernel.SetDtbRecord(part), 1);
            auto* ours = new CZuCvDimTipArrowRec(&fig_);
            // Only the kernel's base part is assigned. The converter object keeps its own class,
            // which is what later makes it file its attribute under the converter's process name.
            static_cast<CQoDimTipArrow&>(*ours) = kernel;
            object.reset(ours);
        }
        if (!object) continue;
        // As the element converters do: the kernel entry goes, the converter base comes.
        object->GetDtbRecord()->ClearExAttr();
        CZuCvRecord::View(*object->GetDtbRecord()).InitZuCvBaseInfo();
        ASSERT_EQ(object->SetExAttrDataToRec(), 1) << name;
        ASSERT_GT(fig_.GetDtbCtrl()->Update(*object->GetDtbRecord()), 0);
        ++converted;
    }
    // Without at least one converted part the comparisons that follow would hold trivially at
    // zero.
    ASSERT_GT(converted, 0);
    int named = 0;
    for (const CZuCvRecord& part : records_testing::LiveChildren(*fig_.GetDtbCtrl(), dtb_, spans[0].GetElemNo())) {
        const char* name = part.GetEntityProcName();
        if (name != nullptr && std::strncmp(name, "CZuCvDim", 8) == 0) ++named;
    }
    EXPECT_EQ(named, converted);
    std::unique_ptr<CQoDimension> dim(CreateDimTop(&top));
    ASSERT_NE(dim, nullptr);
    auto* first = dynamic_cast<CQoDimension*>(dim->GetEntHead());
    ASSERT_NE(first, nullptr);
    int parts = 0;
    int ours = 0;
    // The parts must come back as the converter's record class and not merely be present, so their
    // class is tested and not their number alone.
    for (POSITION pos = first->GetEntHeadPosition(); pos != nullptr; ++parts) {
        CQoDimEntity* part = first->GetEntNext(pos);
        if (dynamic_cast<CZuCvDimTipArrowRec*>(part) != nullptr) ++ours;
    }
    EXPECT_EQ(ours, converted);
    // Falling back to a plain node would have deleted the top record, so a live top with its old
    // process name shows that the dimension stayed whole.
    EXPECT_FALSE(Reread(top).IsDelete());
    EXPECT_STREQ(Reread(top).GetEntityProcName(), "CZuCvDimLSerialEntityProc");
}

}  // namespace
