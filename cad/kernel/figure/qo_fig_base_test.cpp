#include "cad/kernel/dtb/qo_fig_base.h"

#include <gtest/gtest.h>

#include <memory>

#include "cad/kernel/figure/qo_fig.h"

namespace {

// Two figures to bind to: binding hands a figure down as its host.
class FigBaseBinding : public ::testing::Test {
protected:
    CQoFig* FigureAt(int i) { return &figures[i]; }
    CQoFig figures[2]{CQoFig{-1, DefaultFigServices()}, CQoFig{-1, DefaultFigServices()}};
};

TEST(FigBase, UnboundAnswersNothing) {
    CQoFigBase base;
    EXPECT_EQ(base.GetFig(), nullptr);
    EXPECT_EQ(base.GetFigNo(), -1);
    EXPECT_TRUE(base.GetFigName().IsEmpty());
    EXPECT_EQ(base.GetFigInt(), nullptr);
    EXPECT_EQ(base.GetDtbCtrl(), nullptr);
    EXPECT_EQ(base.GetViewCtrl(), nullptr);
    EXPECT_EQ(base.GetLayerCtrl(), nullptr);
    EXPECT_EQ(base.GetCharStyleCtrl(), nullptr);
    EXPECT_EQ(base.GetUserLogCtrl(), nullptr);
    EXPECT_EQ(base.GetExtraDataCtrl(), nullptr);
    EXPECT_EQ(base.GetLineStyleCtrl(), nullptr);
    EXPECT_EQ(base.GetFontStyleCtrl(), nullptr);
    EXPECT_EQ(base.GetUndoCtrl(), nullptr);
    EXPECT_EQ(base.GetTipInfoCtrl(), nullptr);
    CQoFigEntity entity;
    entity.SetModifiedFlag(1);
    EXPECT_EQ(entity.IsModified(), 0);
}

// The class-name cache is the object's own: a copy fills its own on first use.
class Named : public CQoFigObject {
public:
    using CQoFigObject::CQoFigObject;
    const char* Name() const { return GetClassString(); }
};

TEST_F(FigBaseBinding, CopiesShareTheFigureOnly) {
    Named a(FigureAt(0));
    const char* first = a.Name();
    EXPECT_STREQ(first, "CQoFigObject");
    Named b(a);
    EXPECT_EQ(b.GetFig(), FigureAt(0));
    EXPECT_NE(b.Name(), first);  // filled anew, not copied
    EXPECT_STREQ(b.Name(), "CQoFigObject");
    Named c;
    c = a;
    EXPECT_EQ(c.GetFig(), FigureAt(0));
}

TEST_F(FigBaseBinding, FigCloseLetsGoOfTheBoundFigureOnly) {
    CQoFigObject object(FigureAt(0));
    EXPECT_EQ(object.FigClose(FigureAt(1)), 0);
    EXPECT_EQ(object.GetFig(), FigureAt(0));
    EXPECT_EQ(object.FigClose(nullptr), 0);
    EXPECT_EQ(object.FigClose(FigureAt(0)), 1);
    EXPECT_EQ(object.GetFig(), nullptr);
    EXPECT_EQ(object.FigClose(FigureAt(0)), 0);
}

TEST(FigBase, ClassesAreCreatedByName) {
    for (const char* name : {"CQoFigBase", "CQoFigEntity", "CQoFigObject"}) {
        const CRuntimeClass* cls = CRuntimeClass::FromName(name);
        ASSERT_NE(cls, nullptr) << name;
        std::unique_ptr<CObject> made(cls->CreateObject());
        ASSERT_NE(made, nullptr) << name;
        EXPECT_TRUE(made->IsKindOf(VT_RUNTIME_CLASS(CQoFigBase))) << name;
        EXPECT_EQ(static_cast<CQoFigBase*>(made.get())->GetFig(), nullptr) << name;
    }
}

}  // namespace
