// Drawing a slot's figure through libYarrow.so onto the raster back end, against golden
// images, with the kernel's drawing settings unchanged afterwards; the extent and
// coordinate queries; and the filled boxes behind chosen texts.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cad/converters/records/zucv_element_rec.h"
#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/drawingapi/yarrow_testing.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_converter.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "cad/kernel/view/golden_image_testing.h"
#include "cad/kernel/view/qo_gdi.h"
#include "cad/kernel/view/qo_view.h"
#include "cad/kernel/view/qo_view_ctrl.h"
#include "platform/files/test_folder.h"
#include "platform/gdi/dib_dc_testing.h"
#include "platform/ui/message_sink.h"

namespace {

namespace dynlib = platform::win::dynlib;
using cad::kernel::view::testing::ExpectMatchesGolden;
using platform::gdi::testing::DibDc;
using yarrow::testing::LoadYarrow;
using yarrow::testing::Wide;

QoSxfFeatureRecord Line(std::int32_t layer, std::int32_t colour, double x0, double y0, double x1, double y1) {
    QoSxfFeatureRecord r{};
    r.kind = kQoSxfLine;
    r.line = {layer, colour, 1, 1, 0, x0, y0, x1, y1};
    return r;
}

QoSxfFeatureRecord Text(std::int32_t layer, const char* text, double x, double y) {
    QoSxfFeatureRecord r{};
    r.kind = kQoSxfText;
    r.text.layer = layer;
    r.text.color = 1;
    r.text.font = 1;
    r.text.x = x;
    r.text.y = y;
    std::strncpy(r.text.text, text, sizeof r.text.text - 1);
    r.text.height = 8;
    r.text.width = 6;
    r.text.spacing = 0;
    return r;
}

// The features as a P21 drawing, which the library reads through the SXF plug-in and the
// converter front's SXF figure converter.
bool WriteDrawing(const std::string& path, const std::vector<QoSxfFeatureRecord>& features) {
    QoSxfOpenInfo info{};
    if (qoSXFOpenFileP21('w', path.c_str(), &info) == 0) return false;
    qoSXFAddLayer("外形", 1);
    qoSXFAddLayer("文字", 1);
    qoSXFEnableColor(0);
    qoSXFEnableLType(0);
    qoSXFEnableLWidth(0);
    qoSXFAddFont("ＭＳ ゴシック", 0, 0);
    for (const QoSxfFeatureRecord& r : features)
        if (qoSXFAddFeature(0, &r) <= 0) return false;
    return qoSXFWriteFile() >= 0;
}

// The kernel's process-wide drawing settings that a drawing pass changes for its time.
struct KernelSettings {
    int reverse = CQoViewCtrl::IsDispBkReverse();
    int textLimit = CQoView::GetTextDrawLimit();
    int penWidth = CQoViewCtrl::IsDisplayPenWidth();
    int detail = CQoViewCtrl::IsDetailPenWidth();
    int pitch = CQoViewCtrl::IsDisplayLinePitch();
    int marker = CQoViewCtrl::GetElementMarkerSize();
    int minimised = CQoGdi::GetMinimizePsetDraw();
    bool operator==(const KernelSettings&) const = default;
};

class YarrowDraw : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(module_, nullptr) << dynlib::LastLoadError();
        slot_ = YARROW_FN(module_, GCDLL_GetFreeFigNo)();
        path_ = folder_.path() + "/FRAME.P21";
        // A box of 100 by 60 with a diagonal and a shorter line in red.
        ASSERT_TRUE(WriteDrawing(path_, {Line(1, 1, 0, 0, 100, 0), Line(1, 1, 100, 0, 100, 60),
                                         Line(1, 1, 100, 60, 0, 60), Line(1, 1, 0, 60, 0, 0),
                                         Line(1, 1, 0, 0, 100, 60), Line(1, 2, 20, 40, 60, 40)}));
        ASSERT_EQ(YARROW_FN(module_, GCDLL_Load)(slot_, Wide(path_).c_str()), 1);
    }
    void TearDown() override {
        if (module_ != nullptr) YARROW_FN(module_, GCDLL_Close)(slot_);
    }
    GCDLL_HDC Dc(const DibDc& d) const { return reinterpret_cast<GCDLL_HDC>(d.dc); }

    // The start-up loads the SXF plug-in that reads the fixtures; it runs before the
    // test's converters exist, which would keep the plug-ins from loading.
    static dynlib::ModuleHandle Started() {
        dynlib::ModuleHandle module = LoadYarrow();
        if (module != nullptr) YARROW_FN(module, GCDLL_GetFreeFigNo)();
        return module;
    }

    platform::ui::ScriptedMessages messages_;
    dynlib::ModuleHandle module_ = Started();
    platform::files::TestFolder folder_{"yarrow-draw"};
    std::string path_;
    int slot_ = -1;
};

TEST_F(YarrowDraw, DrawFitZoomAndReDrawMatchTheirImagesAndLeaveTheKernelSettings) {
    auto draw = YARROW_FN(module_, GCDLL_Draw);
    auto fit = YARROW_FN(module_, GCDLL_Fit);
    auto zoom = YARROW_FN(module_, GCDLL_Zoom);
    auto redraw = YARROW_FN(module_, GCDLL_ReDraw);
    auto window = reinterpret_cast<GCDLL_HWND>(this);
    // Options the pass turns into kernel settings for its time only.
    YARROW_FN(module_, GCDLL_SetPenWidthDetail)(1);
    YARROW_FN(module_, GCDLL_SetDisplayLinePitch)(1);
    const KernelSettings before;

    DibDc whole(160, 120);
    ASSERT_EQ(draw(slot_, window, Dc(whole), 0, 0, 160, 120), 1);
    ExpectMatchesGolden(whole.bits, whole.width, whole.height, "draw_whole");
    EXPECT_TRUE(KernelSettings{} == before);

    DibDc fitted(160, 120);
    ASSERT_EQ(fit(slot_, window, Dc(fitted), 0, 0, 160, 120), 1);
    ExpectMatchesGolden(fitted.bits, fitted.width, fitted.height, "draw_fit");

    // The content alone, then twice as large about the diagonal's middle.
    DibDc matched(160, 120);
    ASSERT_EQ(YARROW_FN(module_, GCDLL_Matching)(slot_, window, Dc(matched), 0, 0, 160, 120), 1);
    ExpectMatchesGolden(matched.bits, matched.width, matched.height, "draw_matching");
    DibDc zoomed(160, 120);
    ASSERT_EQ(zoom(slot_, Dc(zoomed), 2.0, 80, 60), 1);
    ExpectMatchesGolden(zoomed.bits, zoomed.width, zoomed.height, "draw_zoom");

    // Keeping the zoomed world area in a wider rectangle.
    DibDc wider(240, 120);
    ASSERT_EQ(redraw(slot_, Dc(wider), 0, 0, 240, 120, 1), 1);
    ExpectMatchesGolden(wider.bits, wider.width, wider.height, "draw_redraw_keep");
    EXPECT_TRUE(KernelSettings{} == before);

    // Element markers grow a hundredfold on a HIMETRIC device, for that pass only.
    DibDc metric(160, 120);
    SetMapMode(metric.dc, MM_HIMETRIC);
    ASSERT_EQ(draw(slot_, window, Dc(metric), 0, 0, 160, 120), 1);
    EXPECT_TRUE(KernelSettings{} == before);

    // Mono tone: every element in the slot's black.
    YARROW_FN(module_, GCDLL_SetMonoTone)(0, 1);
    DibDc mono(160, 120);
    ASSERT_EQ(YARROW_FN(module_, GCDLL_Matching)(slot_, window, Dc(mono), 0, 0, 160, 120), 1);
    YARROW_FN(module_, GCDLL_SetMonoTone)(0, 0);
    EXPECT_EQ(mono.Count(0x0000FF), 0);
    EXPECT_GT(mono.Count(0x000000), matched.Count(0x000000));
    EXPECT_GT(matched.Count(0x0000FF), 0);

    // A device context that cannot be drawn on: nothing drawn, still 1, settings back.
    EXPECT_EQ(draw(slot_, window, nullptr, 0, 0, 160, 120), 1);
    EXPECT_TRUE(KernelSettings{} == before);
    YARROW_FN(module_, GCDLL_SetPenWidthDetail)(0);
    YARROW_FN(module_, GCDLL_SetDisplayLinePitch)(0);

    // An empty slot draws nothing.
    EXPECT_EQ(draw(slot_ + 1, window, Dc(whole), 0, 0, 160, 120), 0);
    EXPECT_EQ(zoom(slot_ + 1, Dc(whole), 2.0, 0, 0), 0);
    EXPECT_EQ(YARROW_FN(module_, GCDLL_Scroll)(slot_ + 1, Dc(whole), 1, 1), 0);
    EXPECT_EQ(redraw(slot_ + 1, Dc(whole), 0, 0, 1, 1, 0), 0);
}

TEST_F(YarrowDraw, ExtentsPaperAndCoordinates) {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    ASSERT_EQ(YARROW_FN(module_, GCDLL_GetElemMinMax)(slot_, &x0, &y0, &x1, &y1), 1);
    EXPECT_NEAR(x0, 0, 1e-6);
    EXPECT_NEAR(y0, 0, 1e-6);
    EXPECT_NEAR(x1, 100, 1e-6);
    EXPECT_NEAR(y1, 60, 1e-6);
    double m[4] = {};
    ASSERT_EQ(YARROW_FN(module_, GCDLL_GetMinMax)(slot_, &m[0], &m[1], &m[2], &m[3]), 1);
    EXPECT_EQ(m[2], x1);
    EXPECT_EQ(YARROW_FN(module_, GCDLL_GetElemMinMax)(slot_ + 1, &x0, &y0, &x1, &y1), 0);

    double p[4] = {};
    ASSERT_EQ(YARROW_FN(module_, GCDLL_GetPaperSize)(slot_, &p[0], &p[1], &p[2], &p[3]), 1);
    DRect paper{};
    qoGetFigManager().GetFig(slot_)->GetFigInt()->GetArea(&paper);
    EXPECT_EQ(p[0], paper.Min.x);
    EXPECT_EQ(p[3], paper.Max.y);
    GCDLL_DPoint c[4] = {};
    ASSERT_EQ(YARROW_FN(module_, GCDLL_GetPaperSizeActiveSheet)(slot_, &c[0], &c[1], &c[2], &c[3]), 1);
    EXPECT_LT(c[0].x, c[2].x);
    EXPECT_LT(c[0].y, c[2].y);
    EXPECT_EQ(c[0].x, c[1].x);
    EXPECT_EQ(c[2].y, c[1].y);
    EXPECT_EQ(YARROW_FN(module_, GCDLL_GetPaperSizeActiveSheet)(slot_, &c[0], nullptr, &c[2], &c[3]), 0);

    // Matching shows the content: the box's corners land near the rectangle's corners,
    // and a device point goes back to the same drawing point.
    DibDc d(200, 120);
    ASSERT_EQ(YARROW_FN(module_, GCDLL_Matching)(slot_, nullptr, reinterpret_cast<GCDLL_HDC>(d.dc), 0, 0, 200, 120), 1);
    int column = -1, row = -1;
    ASSERT_EQ(YARROW_FN(module_, GCDLL_CadToClient)(slot_, 50, 30, &column, &row), 1);
    EXPECT_NEAR(column, 100, 2);
    EXPECT_NEAR(row, 60, 2);
    double x = 0, y = 0;
    ASSERT_EQ(YARROW_FN(module_, GCDLL_ClientToCad)(slot_, column, row, &x, &y), 1);
    EXPECT_NEAR(x, 50, 1);
    EXPECT_NEAR(y, 30, 1);
    // Scrolling by device lengths moves the drawing by as many pixels.
    ASSERT_EQ(YARROW_FN(module_, GCDLL_Scroll)(slot_, reinterpret_cast<GCDLL_HDC>(d.dc), 10, 0), 1);
    int scrolled = -1, same = -1;
    ASSERT_EQ(YARROW_FN(module_, GCDLL_CadToClient)(slot_, 50, 30, &scrolled, &same), 1);
    EXPECT_NEAR(std::abs(scrolled - column), 10, 1);
    EXPECT_EQ(same, row);
    EXPECT_EQ(YARROW_FN(module_, GCDLL_CadToClient)(slot_ + 1, 0, 0, &column, &row), 0);
    EXPECT_EQ(YARROW_FN(module_, GCDLL_hasPictureElem)(slot_), 0);
    EXPECT_EQ(YARROW_FN(module_, GCDLL_hasPictureElem)(slot_ + 1), 0);
}

// The live records of the figure's databases in their drawing order, as "kind:text" for
// texts and "box:colour" for filled polylines.
std::vector<std::string> Elements(int slot) {
    std::vector<std::string> out;
    CQoDtbCtrl* ctrl = qoGetFigManager().GetFig(slot)->GetDtbCtrl();
    ctrl->DtbLoopRead(0, 0x401, [](std::uint32_t, CQoDtbRecord* r, long data) {
        auto* list = reinterpret_cast<std::vector<std::string>*>(data);
        if (r->IsCharType()) {
            std::uint32_t length = 0;
            const char* text = r->GetDtCharString(&length);
            list->push_back(std::string("text:") + std::string(text, length));
        } else if (r->IsPolyLineType() && r->IsFillElem()) {
            list->push_back("box:" + std::to_string(r->GetColorNo()));
        }
        return 0;
    }, reinterpret_cast<long>(&out));
    return out;
}

TEST_F(YarrowDraw, FilledBoxesGoBehindTheirTextsInTheTextsColours) {
    const std::string path = folder_.path() + "/TEXTS.P21";
    ASSERT_TRUE(WriteDrawing(path, {Line(1, 1, 0, 0, 100, 60), Text(2, "表題", 10, 10), Text(2, "ABC", 10, 30),
                                    Text(2, "表題", 50, 45), Text(2, "X", 70, 10)}));
    ASSERT_EQ(YARROW_FN(module_, GCDLL_Load)(slot_, Wide(path).c_str()), 1);
    ASSERT_EQ(Elements(slot_), (std::vector<std::string>{"text:表題", "text:ABC", "text:表題", "text:X"}));

    auto fill = YARROW_FN(module_, GCDLL_SetFillTexts);
    const char* none[] = {"missing"};
    const int32_t noColour[] = {0x0000FF};
    EXPECT_EQ(fill(slot_, none, noColour, 1), 1);
    EXPECT_EQ(Elements(slot_).size(), 4u);
    EXPECT_EQ(fill(slot_ + 1, none, noColour, 1), 0);
    EXPECT_EQ(fill(slot_, none, noColour, 0), 1);

    // The empty text and its colour drop out; "ABC" keeps its own colour.
    const char* texts[] = {"表題", "", "ABC"};
    const int32_t colours[] = {0x00FFFF, 0x00FF00, 0xFF8000};
    ASSERT_EQ(fill(slot_, texts, colours, 3), 1);
    ColorInfo info{};
    qoGetFigManager().GetFig(slot_)->GetFigInt()->GetSaveColorInfo(&info);
    auto numberOf = [&](std::uint32_t colour) {
        for (int i = 0; i < 256; ++i)
            if (info.Palette[i] == colour) return i + 1;
        return 0;
    };
    const std::string yellow = "box:" + std::to_string(numberOf(0x00FFFF));
    const std::string blue = "box:" + std::to_string(numberOf(0xFF8000));
    ASSERT_NE(yellow, "box:0");
    ASSERT_NE(blue, "box:0");
    EXPECT_EQ(Elements(slot_),
              (std::vector<std::string>{yellow, "text:表題", blue, "text:ABC", yellow, "text:表題", "text:X"}));

    // Each box is a converter polyline: its block with the default tip sizes, pen and
    // style 0, the fill word equal to the colour, the text's layer and the sheet of its
    // database.
    CQoFig* fig = qoGetFigManager().GetFig(slot_);
    CZuCvSheetCtrl* sheets = dynamic_cast<CZuCvFig*>(fig) != nullptr
                                 ? dynamic_cast<CZuCvFig*>(fig)->GetZuCvSheetCtrl() : nullptr;
    struct Box {
        CZuCvPolylineRec box;
        int dtb;
        long textLayer;  // the layer of the text that follows the box; -1 before it
    };
    std::vector<Box> boxes;
    fig->GetDtbCtrl()->DtbLoopRead(0, 0x401, [](std::uint32_t, CQoDtbRecord* r, long data) {
        auto& list = *reinterpret_cast<std::vector<Box>*>(data);
        if (r->IsPolyLineType() && r->IsFillElem())
            list.push_back({CZuCvPolylineRec(*r), r->GetDtbNo(), -1});
        else if (r->IsCharType() && !list.empty() && list.back().textLayer < 0)
            list.back().textLayer = r->GetLayNo();
        return 0;
    }, reinterpret_cast<long>(&boxes));
    ASSERT_EQ(boxes.size(), 3u);
    const ZuCv_PolylineData defaults = ZuCvDefaultTipData();
    for (auto& [box, dtb, textLayer] : boxes) {
        EXPECT_EQ(box.IsZuCvPolylineRec(), 1);
        EXPECT_EQ(box.GetZuCvDataType(), 4);
        EXPECT_NE(box.GetCondition() & 0x40u, 0u);
        ZuCv_PolylineData block{};
        ASSERT_EQ(box.GetZuCvPolylineData(&block), 1);
        EXPECT_EQ(std::memcmp(&block, &defaults, sizeof block), 0);
        EXPECT_EQ(box.GetPen(), 0);
        EXPECT_EQ(box.GetLineStyle(), 0);
        EXPECT_EQ(box.GetFillNo(), box.GetColorNo());
        EXPECT_EQ(static_cast<long>(box.GetLayNo()), textLayer);
        const int sheetNo = sheets != nullptr ? sheets->GetSheetNoFromDtbNo(dtb) : -1;
        EXPECT_EQ(box.GetSheetNo(), sheetNo);
        const DtPolyLine* outline = box.GetDtPolyLine();
        ASSERT_NE(outline, nullptr);
        EXPECT_EQ(outline->Count, 4);
        EXPECT_NE(outline->Condition & kDtPolyClosed, 0);
    }

    DibDc d(200, 120);
    ASSERT_EQ(YARROW_FN(module_, GCDLL_Matching)(slot_, nullptr, reinterpret_cast<GCDLL_HDC>(d.dc), 0, 0, 200, 120), 1);
    ExpectMatchesGolden(d.bits, d.width, d.height, "fill_texts");

    // A second call adds a second set.
    ASSERT_EQ(fill(slot_, texts, colours, 3), 1);
    EXPECT_EQ(Elements(slot_).size(), 10u);
}


// Texts inside a node get their boxes inside the node, in ascending order, each just
// before its text.
TEST_F(YarrowDraw, BoxesOfTextsInANodeGoIntoTheNode) {
    CQoDtbCtrl* ctrl = qoGetFigManager().GetFig(slot_)->GetDtbCtrl();
    int dtb = -1;
    ctrl->DtbLoopRead(0, 0x401, [](std::uint32_t, CQoDtbRecord* r, long data) {
        *reinterpret_cast<int*>(data) = r->GetDtbNo();
        return -1;
    }, reinterpret_cast<long>(&dtb));
    ASSERT_GE(dtb, 0);
    std::uint32_t node = 0;
    const int index = ctrl->WriteNodeBegin(dtb, 1, "BaseModule::Group::G", 0, &node);
    ASSERT_GE(index, 0);
    ChrInfo info{};
    info.Height = 5;
    info.Width = 5;
    ASSERT_GT(ctrl->Write(dtb, 1, DPoint{10, 10}, info, "甲"), 0);
    ASSERT_GT(ctrl->Write(dtb, 1, DPoint{30, 10}, info, "甲"), 0);
    ctrl->WriteNodeEnd(dtb, index);

    const char* texts[] = {"甲"};
    const int32_t colours[] = {0x00FFFF};
    ASSERT_EQ(YARROW_FN(module_, GCDLL_SetFillTexts)(slot_, texts, colours, 1), 1);
    std::vector<std::string> children;
    CQoDtbRecord father;
    ASSERT_GE(ctrl->Read(dtb, node, &father), 0);
    for (std::uint32_t n = father.GetLinkChild(); n != 0;) {
        CQoDtbRecord child;
        ASSERT_GE(ctrl->Read(dtb, n, &child), 0);
        std::uint32_t length = 0;
        children.push_back(child.IsCharType() ? std::string(child.GetDtCharString(&length))
                                              : child.IsFillElem() ? "box" : "other");
        n = child.GetLinkNext();
    }
    EXPECT_EQ(children, (std::vector<std::string>{"box", "甲", "box", "甲"}));
}

}  // namespace
