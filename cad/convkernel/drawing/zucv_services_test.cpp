// What the converter kernel's figure services make: every object of a figure is of the
// converter kernel's class, and only such a figure is seen as a converter-kernel drawing.
#include <gtest/gtest.h>

#include <memory>

#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/kernel/dtb/qo_dtb_temp.h"
#include "cad/kernel/dtb/qo_work_dtb.h"

namespace {

TEST(ZuCvServices, TheFiguresObjectsAreTheConverterKernelsClasses) {
    // The manager's kind, then a figure it makes, and one copied by the kernel.
    EXPECT_EQ(qoGetFigManager().GetKind(), &GetZuCvFigManager());
    CQoFig* made = qoGetFigManager().GetAt(qoGetFigManager().Add(nullptr, -1));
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
    qoGetFigManager().Remove(made);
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

// A database, a style or a layer knows no figure: the control that holds it is asked.
TEST(ZuCvServices, AHeldObjectCastsOnlyThroughTheConverterKernelsControlThatHoldsIt) {
    CQoFig kernelOwn{-1, DefaultFigServices()};
    CZuCvFig fig;
    CZuCvFig other;
    CQoCharStyle style;
    style.SetName("S1");
    CQoLayer layer;
    layer.SetName("L1");
    for (CQoFig* each : {static_cast<CQoFig*>(&kernelOwn), static_cast<CQoFig*>(&fig),
                         static_cast<CQoFig*>(&other)}) {
        ASSERT_GE(each->GetCharStyleCtrl()->Add(style, -1), 0);
        ASSERT_GE(each->GetLayerCtrl()->Add(layer, -1), 0);
    }
    const auto dtbOf = [](CQoFig& f) { return f.GetDtbCtrl()->GetPtr("STANDARD DTB"); };
    const auto styleOf = [](CQoFig& f) { return f.GetCharStyleCtrl()->GetStyle("S1"); };
    const auto layerOf = [](CQoFig& f) { return f.GetLayerCtrl()->GetLayer("L1"); };
    ASSERT_NE(dtbOf(kernelOwn), nullptr);
    ASSERT_NE(dtbOf(fig), nullptr);

    // Each held by the converter kernel's control: itself.
    EXPECT_EQ(ZuCvCast<CZuCvSheet>(*fig.GetDtbCtrl(), dtbOf(fig)), dtbOf(fig));
    EXPECT_EQ(ZuCvCast<const CZuCvSheet>(*fig.GetDtbCtrl(), static_cast<const CQoDtb*>(dtbOf(fig))),
              dtbOf(fig));
    EXPECT_EQ(ZuCvCast<CZuCvCharStyle>(*fig.GetCharStyleCtrl(), styleOf(fig)), styleOf(fig));
    EXPECT_EQ(ZuCvCast<CZuCvLayer>(*fig.GetLayerCtrl(), layerOf(fig)), layerOf(fig));
    // A kernel figure's, through its own control: null.
    EXPECT_EQ(ZuCvCast<CZuCvSheet>(*kernelOwn.GetDtbCtrl(), dtbOf(kernelOwn)), nullptr);
    EXPECT_EQ(ZuCvCast<CZuCvCharStyle>(*kernelOwn.GetCharStyleCtrl(), styleOf(kernelOwn)), nullptr);
    EXPECT_EQ(ZuCvCast<CZuCvLayer>(*kernelOwn.GetLayerCtrl(), layerOf(kernelOwn)), nullptr);
    // A kernel figure's, or another drawing's, named with a control that does not hold it: null.
    EXPECT_EQ(ZuCvCast<CZuCvSheet>(*fig.GetDtbCtrl(), dtbOf(kernelOwn)), nullptr);
    EXPECT_EQ(ZuCvCast<CZuCvSheet>(*fig.GetDtbCtrl(), dtbOf(other)), nullptr);
    EXPECT_EQ(ZuCvCast<CZuCvCharStyle>(*fig.GetCharStyleCtrl(), styleOf(kernelOwn)), nullptr);
    EXPECT_EQ(ZuCvCast<CZuCvCharStyle>(*fig.GetCharStyleCtrl(), styleOf(other)), nullptr);
    EXPECT_EQ(ZuCvCast<CZuCvLayer>(*fig.GetLayerCtrl(), layerOf(other)), nullptr);
    EXPECT_EQ(ZuCvCast<CZuCvSheet>(*fig.GetDtbCtrl(), static_cast<CQoDtb*>(nullptr)), nullptr);

    // A work set's overlay stands in the drawing's control but is the kernel's own class.
    CQoWorkDtb work;
    ASSERT_GE(work.Open(&fig), 0);
    CQoDtb* overlay = fig.GetDtbCtrl()->GetPtr(work.GetDtbTemp()->GetDtbNo());
    ASSERT_EQ(overlay, static_cast<CQoDtb*>(work.GetDtbTemp()));
    EXPECT_EQ(ZuCvCast<CZuCvSheet>(*fig.GetDtbCtrl(), overlay), nullptr);
    EXPECT_EQ(ZuCvSheetOfDtb(fig.GetDtbCtrl(), overlay), nullptr);
    work.Close();

    // The typed getters answer through the same question.
    EXPECT_EQ(fig.GetZuCvCharStyleCtrl()->GetStyle("S1"), styleOf(fig));
    EXPECT_EQ(fig.GetZuCvLayerCtrl()->GetZuCvLayer("L1"), layerOf(fig));
    EXPECT_EQ(ZuCvSheetCtrl(&fig)->GetLayoutPaper(), ZuCvSheetCtrl(&fig)->GetAt(0));
    EXPECT_EQ(ZuCvSheetOfDtb(fig.GetDtbCtrl(), dtbOf(fig)), dtbOf(fig));
    EXPECT_EQ(ZuCvSheetOfDtb(kernelOwn.GetDtbCtrl(), dtbOf(kernelOwn)), nullptr);
    EXPECT_EQ(ZuCvSheetOfDtb(nullptr, dtbOf(fig)), nullptr);
}

// A database of another class under a partial drawing's name is no sheet: it is neither
// listed nor found, so every listed database casts to a sheet.
TEST(ZuCvServices, OnlyDatabasesOfTheSheetsClassAreSheets) {
    CZuCvFig fig;
    CZuCvSheetCtrl* sheets = ZuCvSheetCtrl(&fig);
    ASSERT_NE(sheets, nullptr);
    ASSERT_GE(sheets->Add("A"), 0);
    const int listed = sheets->GetSheetCount(1);
    auto* stranger = new CQoDtbTemp(CString(kZuCvFigurePrefix) + "[#FM]_B");
    ASSERT_GE(fig.GetDtbCtrl()->Add(stranger), 0);
    EXPECT_EQ(sheets->GetSheetCount(1), listed);
    CPtrArray list;
    sheets->GetSheets(list, 1);
    for (INT_PTR i = 0; i < list.GetSize(); ++i) {
        EXPECT_NE(list[i], static_cast<void*>(stranger));
        EXPECT_NE(ZuCvCast<CZuCvSheet>(*sheets, static_cast<CQoDtb*>(list[i])), nullptr);
    }
    EXPECT_EQ(sheets->GetSheet("B"), nullptr);
    EXPECT_NE(sheets->GetSheet("A"), nullptr);
}

}  // namespace
