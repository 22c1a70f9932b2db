// The writers' context: copies own their tag and their description buffer, and entering
// and leaving an attribute assembly.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "cad/converters/sxf/attr/sxf_attr_tags.h"
#include "cad/converters/sxf/conv/sxf_conv_testing.h"
#include "cad/converters/sxf/conv/sxf_reg_param.h"

namespace {

QoSxfAssemblyInfo Named(const char* name) {
    QoSxfAssemblyInfo info{};
    savrel::testing::SetText(info.name, name);
    return info;
}

TEST(RegParam, CopiesPointIntoTheirOwnBufferAndOwnTheirTag) {
    QoSxfAssemblyInfo sheet = Named("sheet");
    CQoSxfFigureTag tag;
    tag.SetName("部材");
    auto source = std::make_unique<CQoSxfRegParam>(1, &sheet, nullptr, nullptr, &tag);
    ASSERT_NE(source->pFigureTag, nullptr);
    EXPECT_NE(source->pFigureTag, &tag);
    const QoSxfAssemblyInfo group = Named("$$ATRU$$a");
    source->PushAssembly(7, &group);

    CQoSxfRegParam copy(*source);
    EXPECT_EQ(copy.pAssembly, &copy.m_descAssembly);
    EXPECT_STREQ(copy.pAssembly->name, "$$ATRU$$a");
    EXPECT_EQ(copy.hAssembly, 7);
    EXPECT_EQ(copy.hSavedAssembly, 1);
    EXPECT_EQ(copy.pSavedAssembly, &sheet);
    ASSERT_NE(copy.pFigureTag, nullptr);
    EXPECT_NE(copy.pFigureTag, source->pFigureTag);
    source.reset();  // the copy lives on alone
    EXPECT_STREQ(copy.pFigureTag->GetName(), "部材");
    EXPECT_STREQ(copy.pAssembly->name, "$$ATRU$$a");

    // Assigning a context without a tag clears the target's and takes the saved fields.
    CQoSxfRegParam plain(2, &sheet, nullptr, nullptr, nullptr);
    copy = plain;
    EXPECT_EQ(copy.pFigureTag, nullptr);
    EXPECT_EQ(copy.hAssembly, 2);
    EXPECT_EQ(copy.pAssembly, &sheet);
    EXPECT_EQ(copy.hSavedAssembly, 0);
    EXPECT_EQ(copy.pSavedAssembly, nullptr);
}

TEST(RegParam, PushAndPopKeepOneLevel) {
    QoSxfAssemblyInfo sheet = Named("sheet");
    CQoSxfRegParam param(1, &sheet, nullptr, nullptr, nullptr);
    param.PopAssembly();  // not entered: nothing changes
    EXPECT_EQ(param.hAssembly, 1);
    EXPECT_EQ(param.pAssembly, &sheet);

    const QoSxfAssemblyInfo first = Named("first"), second = Named("second");
    param.PushAssembly(5, &first);
    param.PushAssembly(6, &second);
    param.PopAssembly();
    EXPECT_EQ(param.hAssembly, 5);  // before the second push, not before the first
    EXPECT_EQ(param.pAssembly, &param.m_descAssembly);
    EXPECT_EQ(param.hSavedAssembly, 0);
    param.PopAssembly();
    EXPECT_EQ(param.hAssembly, 5);
}

}  // namespace
