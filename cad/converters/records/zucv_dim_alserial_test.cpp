// Arc-length serial records: texts from the arc lengths and the unit, prefixes kept
// across a stretch, and the short attribute of a record with a parent.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cad/converters/records/records_testing.h"
#include "cad/converters/records/zucv_dim_testing.h"
#include "cad/kernel/dimension/qo_dim_arc_len_testing.h"
#include "cad/kernel/dimension/qo_dim_text.h"

namespace {

class ALSerialRecord : public ::testing::Test {
protected:
    // Builds a series on the given arc with one further element per extra angle, at the arc's own
    // radius. It is not placed yet: the tests call ZuCvMakeDimension for that.
    std::unique_ptr<CZuCvDimALSerialRec> Series(const DtArc& arc, std::initializer_list<double> more) {
        auto s = std::make_unique<CZuCvDimALSerialRec>(&fig);
        const DimInfo info = dim_testing::Setting();
        s->SetDimInfo(&info);
        s->SetOrgArc(arc);
        // EXPECT is used because the fatal ASSERT macros need a function that returns void.
        for (double a : more) EXPECT_GE(s->AddElem(DimTestPolar(arc.R, a)), 0);
        return s;
    }
    static std::vector<std::string> Texts(CQoDimALSerial& s) {
        std::vector<std::string> out;
        for (int i = 0; i < s.GetDimensionCount(); ++i)
            out.emplace_back(s.FindDimText(i)->GetText(nullptr, nullptr, nullptr, nullptr));
        return out;
    }

    CZuCvFig fig;
};

TEST_F(ALSerialRecord, TextsAreArcLengthsInTheUnit) {
    auto s = Series(DimTestArc(100, 0, 90), {});
    // The arc is 100 * pi / 2 = 157.08 long, and divided by 10 it reads 15.71.
    s->SetUnit(10.0);
    ASSERT_EQ(s->ZuCvMakeDimension(2, DimTestPolar(120, 30), nullptr), 1);
    EXPECT_EQ(Texts(*s), std::vector<std::string>{"15.71"});
    auto plain = Series(DimTestArc(100, 0, 90), {});
    // A zero unit must act as 1. Separators are switched on as well, but three digits before the
    // point leave nothing to separate, so the text stays 157.08.
    plain->SetUnit(0.0);
    plain->SetSeparate(1);
    ASSERT_EQ(plain->ZuCvMakeDimension(2, DimTestPolar(120, 30), nullptr), 1);
    EXPECT_EQ(Texts(*plain), std::vector<std::string>{"157.08"});
}

TEST_F(ALSerialRecord, StretchKeepsPrefixes) {
    // The extra point at 45 degrees divides the quarter arc, so the prefix has to survive on more
    // than one text.
    auto s = Series(DimTestArc(10, 0, 90), {45});
    ASSERT_EQ(s->ZuCvMakeDimension(1, DimTestPolar(20, 30), nullptr), 1);
    for (int i = 0; i < s->GetDimensionCount(); ++i) {
        auto* text = dynamic_cast<CQoDimText*>(s->FindDimText(i));
        ASSERT_NE(text, nullptr);
        text->ModifyDimString(text->GetDimString(1), "A", "");
    }
    POSITION first = s->GetEntHeadPosition(DIMATTR_DIMENSION, 3);
    ASSERT_NE(first, nullptr);
    // A line is no end an arc-length member can take: refused, the texts as they were.
    const std::vector<std::string> before = Texts(*s);
    const DtLine across{DimTestPolar(5, 60), DimTestPolar(15, 60)};
    EXPECT_EQ(s->ZuCvStretchDimension(first, across, 0, 0, 0), 0);
    EXPECT_EQ(Texts(*s), before);
    // The new point lies on the arc's radius of 10, so this stretch is accepted. The lengths
    // change with it, which is why only the leading letter is compared below.
    ASSERT_EQ(s->ZuCvStretchDimension(first, DimTestPolar(10, 60), 0, 0, 0), 1);
    const std::vector<std::string> texts = Texts(*s);
    ASSERT_FALSE(texts.empty());
    for (const std::string& t : texts) EXPECT_EQ(t.substr(0, 1), "A") << t;
}

TEST_F(ALSerialRecord, ChildStoresTheShortAttribute) {
    auto s = Series(DimTestArc(10, 0, 90), {});
    s->SetUnit(1000.0);
    s->SetSeparate(1);
    ASSERT_EQ(s->SetInitRecData(), 1);
    EXPECT_EQ(records_testing::ExAttrBytes(*s->GetDtbRecord()).size(), 130u);
    CQoDimension parent(&fig);
    auto* child = new CZuCvDimALSerialRec(*s);
    // The child is attached before SetInitRecData because having a parent decides the stored form:
    // 12 bytes here against 130 for the free record above.
    parent.AddEntTail(child, 0);
    ASSERT_EQ(child->SetInitRecData(), 1);
    const records_testing::Bytes stored = records_testing::ExAttrBytes(*child->GetDtbRecord());
    ASSERT_EQ(stored.size(), 12u);
    std::uint32_t head = 0;
    std::memcpy(&head, stored.data(), 4);
    EXPECT_EQ(head & 0x10000u, 0u);
    EXPECT_EQ(child->GetDtbRecord()->GetCondition() & 0x23500000u, 0x23500000u);
    // The unit in memory is overwritten first, so the 1000 found afterwards can only come from the
    // stored 12 bytes.
    child->SetUnit(1.0);
    ASSERT_EQ(child->GetExAttrDataFromRec(), 1);
    EXPECT_EQ(child->GetUnit(), 1000.0);
    EXPECT_EQ(child->GetSeparate(), 1);
}

}  // namespace
