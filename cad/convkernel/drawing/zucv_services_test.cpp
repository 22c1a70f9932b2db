// What the converter kernel's figure services make: every object of a figure is of the
// converter kernel's class, and only such a figure is seen as a converter-kernel drawing.
#include <gtest/gtest.h>

#include <memory>

#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/model/zucv_fig.h"

namespace {

TEST(ZuCvServices, TheFiguresObjectsAreTheConverterKernelsClasses) {
    // The manager itself, then a figure it makes, and one copied by the kernel.
    EXPECT_NE(GetZuCvFigManager(), nullptr);
    CQoFig* made = qoGetFigManager()->GetAt(qoGetFigManager()->Add(nullptr, -1));
    ASSERT_NE(made, nullptr);
    EXPECT_NE(dynamic_cast<CZuCvFig*>(made), nullptr);
    auto* fig = ZuCvFig(made);
    EXPECT_NE(dynamic_cast<CZuCvSheetCtrl*>(fig->GetDtbCtrl()), nullptr);
    EXPECT_NE(dynamic_cast<CZuCvFigInt*>(fig->GetFigInt()), nullptr);
    EXPECT_NE(dynamic_cast<CZuCvLayerCtrl*>(fig->GetLayerCtrl()), nullptr);
    EXPECT_NE(dynamic_cast<CZuCvCharStyleCtrl*>(fig->GetCharStyleCtrl()), nullptr);
    EXPECT_NE(dynamic_cast<CZuCvFontStyleCtrl*>(fig->GetFontStyleCtrl()), nullptr);
    EXPECT_NE(dynamic_cast<CZuCvLineStyleCtrl*>(fig->GetLineStyleCtrl()), nullptr);
    EXPECT_NE(dynamic_cast<CZuCvTitleSection*>(fig->GetExtraDataCtrl()), nullptr);
    EXPECT_NE(dynamic_cast<CZuCvUndoCtrl*>(fig->GetUndoCtrl()), nullptr);
    EXPECT_NE(dynamic_cast<CZuCvTipInfoCtrl*>(fig->GetTipInfoCtrl()), nullptr);
    EXPECT_NE(dynamic_cast<CZuCvUserLogCtrl*>(fig->GetUserLogCtrl()), nullptr);
    // Its databases, blocks and table entries.
    EXPECT_NE(dynamic_cast<CZuCvSheet*>(fig->GetDtbCtrl()->GetPtr("STANDARD DTB")), nullptr);
    const int work = fig->GetDtbCtrl()->Create("Sheet 2");
    EXPECT_NE(dynamic_cast<CZuCvSheet*>(fig->GetDtbCtrl()->GetPtr(work)), nullptr);
    EXPECT_NE(dynamic_cast<CZuCvExtraData*>(fig->GetExtraDataCtrl()->GetDataEx("X")), nullptr);
    CQoLayer layer;
    layer.SetName("L1");
    const int li = fig->GetLayerCtrl()->Add(layer, -1);
    EXPECT_NE(dynamic_cast<CZuCvLayer*>(fig->GetLayerCtrl()->GetAt(li)), nullptr);
    // The kernel's run-time class is kept: the figure file names the kernel's classes.
    EXPECT_STREQ(fig->GetRuntimeClass()->m_lpszClassName, "CQoFig");
    EXPECT_STREQ(fig->GetDtbCtrl()->GetRuntimeClass()->m_lpszClassName, "CQoDtbCtrl");

    CQoFig* copy = fig->Duplicate(CQoFig::CopyAll);
    EXPECT_NE(dynamic_cast<CZuCvFig*>(copy), nullptr);
    EXPECT_NE(dynamic_cast<CZuCvSheet*>(copy->GetDtbCtrl()->GetPtr("Sheet 2")), nullptr);
    EXPECT_NE(dynamic_cast<CZuCvExtraData*>(copy->GetExtraDataCtrl()->GetData("X")), nullptr);
    delete copy;
    qoGetFigManager()->Remove(made);
}

TEST(ZuCvServices, OnlyTheConverterKernelsFiguresAreItsDrawings) {
    CQoFig kernelOwn{-1, DefaultFigServices()};
    EXPECT_EQ(ZuCvFig(&kernelOwn), nullptr);
    EXPECT_EQ(ZuCvFig(nullptr), nullptr);
    // A copy into the converter kernel's class takes its services, whatever the source's.
    CZuCvFig copied(kernelOwn);
    EXPECT_EQ(ZuCvFig(&copied), &copied);
    EXPECT_NE(dynamic_cast<CZuCvSheetCtrl*>(copied.GetDtbCtrl()), nullptr);
    // By class name: the services of the process's manager, which is the converter kernel's.
    std::unique_ptr<CQoFig> byName(static_cast<CQoFig*>(VT_RUNTIME_CLASS(CQoFig)->CreateObject()));
    EXPECT_NE(ZuCvFig(byName.get()), nullptr);
}

TEST(ZuCvServices, AControlCastsOnlyWhereItsFigureIsTheConverterKernels) {
    CQoFig kernelOwn{-1, DefaultFigServices()};
    EXPECT_EQ(ZuCvCast<CZuCvFig>(&kernelOwn), nullptr);
    EXPECT_EQ(ZuCvCast<CZuCvDtbCtrl>(kernelOwn.GetDtbCtrl()), nullptr);
    EXPECT_EQ(ZuCvCast<CZuCvLayerCtrl>(kernelOwn.GetLayerCtrl()), nullptr);
    EXPECT_EQ(ZuCvCast<CZuCvExtraDataCtrl>(kernelOwn.GetExtraDataCtrl()), nullptr);
    EXPECT_EQ(ZuCvCast<CZuCvDtbCtrl>(static_cast<CQoDtbCtrl*>(nullptr)), nullptr);
    // A control of no figure is no converter-kernel control either.
    CQoLayerCtrl loose;
    EXPECT_EQ(ZuCvCast<CZuCvLayerCtrl>(&loose), nullptr);

    CZuCvFig fig;
    EXPECT_EQ(ZuCvCast<CZuCvFig>(static_cast<CQoFig*>(&fig)), &fig);
    EXPECT_EQ(ZuCvCast<CZuCvDtbCtrl>(fig.GetDtbCtrl()), fig.GetDtbCtrl());
    EXPECT_EQ(ZuCvCast<CZuCvLayerCtrl>(fig.GetLayerCtrl()), fig.GetLayerCtrl());
    EXPECT_EQ(ZuCvCast<CZuCvExtraDataCtrl>(fig.GetExtraDataCtrl()), fig.GetExtraDataCtrl());
}

}  // namespace
