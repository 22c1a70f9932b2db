// Highlighting texts: every text element of a slot's figure equal to one of the given
// texts gets a filled box of the text's colour, placed in the drawing order just behind
// the text so that the text stays readable on it.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "cad/converters/records/zucv_element_rec.h"
#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/entity/zucv_entity_proc.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/model/zucv_cad_utils.h"
#include "cad/convkernel/model/zucv_char_utils.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/model/zucv_model.h"
#include "cad/drawingapi/gcdll.h"
#include "cad/drawingapi/yarrow_export.h"
#include "cad/kernel/dimension/qo_dimension.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"

using namespace yarrow;

namespace {

// A matching text record and the request text it matched.
struct FillTextArrayItem {
    std::uint32_t elemNo;
    std::int32_t textIndex;
};

// A box to be placed behind a top-level text, once every box inside nodes is written.
struct MoveElemParam {
    DPoint points[5];
    std::int32_t layer;
    std::int32_t textIndex;
    std::uint32_t after;  // the element the box follows in the drawing order; 0 none
};

constexpr std::uint32_t kAllDatabases = 0x2307;
constexpr std::uint32_t kAllLiveRecords = 0x401;

struct Request {
    CQoFig* fig = nullptr;
    CQoDtbCtrl* ctrl = nullptr;
    CZuCvSheetCtrl* sheets = nullptr;
    std::vector<std::string> texts;
    std::vector<std::uint32_t> colours;
    std::vector<std::int32_t> colourNumbers;  // -1 until first used
};

// The figure's colour number of the text's colour (palette index + 1), looked up once;
// 0 when the palette has no room, which is looked up again for the next box.
std::int32_t ColourNumber(Request& request, std::int32_t textIndex) {
    std::int32_t& number = request.colourNumbers[static_cast<std::size_t>(textIndex)];
    if (number < 1)
        number = CZuCvCadUtils::GetColorNo(request.fig, request.colours[static_cast<std::size_t>(textIndex)], 1) + 1;
    return number;
}

// The box: a closed, filled converter polyline of four points in the colour; the
// element number it was written under, or a negative value.
long WriteBox(Request& request, const DPoint* points, int dtb, int sheetNo, int layer, std::int32_t textIndex) {
    const int colour = ColourNumber(request, textIndex);
    CZuCvPolylineRec box;
    box.InitZuCvRecord();
    DPoint corners[4] = {points[0], points[1], points[2], points[3]};
    const DtPolyLine outline{4, corners, kDtPolyClosed};
    box.SetDtPolyLine(&outline);
    ZuCvLinAttr attr{};
    attr.Attr.Pen = 0;
    attr.Attr.ColorNo = static_cast<std::uint16_t>(colour);
    attr.Attr.Style = 0;
    attr.Attr.FillNo = static_cast<std::uint16_t>(colour & 0x0FFF);
    attr.TipInfo = kZuCvTipInfoDefault;
    attr.FillElem = 1;
    // Without a registered polyline process the base process's rule sets the attribute
    // and the fill bit; the tip sizes then stay the defaults of the polyline block.
    if (box.SetZuCvLineAttr(&attr) == 0) {
        CZuCvEntityProc plain;
        plain.SetZuCvLineAttr(&box, &attr);
    }
    box.SetLayNo(layer);
    box.SetSheetNo(sheetNo);
    return request.ctrl->Write(dtb, &box);
}

struct SearchState {
    const Request* request;
    std::vector<FillTextArrayItem>* found;
};

int CollectText(std::uint32_t, CQoDtbRecord* record, long data) {
    auto* state = reinterpret_cast<SearchState*>(data);
    if (record == nullptr || record->IsNodeType() || !record->IsCharType()) return 0;
    std::uint32_t length = 0;
    const char* text = record->GetDtCharString(&length);
    if (text == nullptr) return 0;
    const std::string_view string(text, length);
    const std::vector<std::string>& texts = state->request->texts;
    for (std::size_t i = 0; i < texts.size(); ++i)
        if (string == texts[i]) state->found->push_back({record->GetElemNo(), static_cast<std::int32_t>(i)});
    return 0;
}

// The nearest element at or before `from` that is readable, live and top-level; 0 none.
std::uint32_t TopLevelAtOrBefore(CQoDtbCtrl* ctrl, int dtb, std::uint32_t from) {
    for (std::uint32_t n = from; n >= 1; --n) {
        CQoDtbRecord rec;
        if (ctrl->Read(dtb, n, &rec) >= 0 && !rec.IsDelete() && rec.IsTopLevel()) return n;
    }
    return 0;
}

void ControlPoints(const Request& request, CQoDtbRecord& record, DPoint* points) {
    DPoint scale{1, 1};
    DPoint base{0, 0};
    double angle = 0;
    if (request.sheets != nullptr)
        if (CZuCvSheet* sheet = request.sheets->GetSheet(CZuCvRecord::View(record).GetSheetNo())) {
            scale = sheet->GetScale(nullptr, nullptr, nullptr, nullptr);
            base = sheet->GetBase();
            angle = sheet->GetAngle();
        }
    CZuCvCharUtils::GetControlPointsEx(&record, scale, base, angle, points);
}

int FillDatabase(CQoDtb* database, long data) {
    auto& request = *reinterpret_cast<Request*>(data);
    if (database == nullptr) return 0;
    const int dtb = database->GetDtbNo();
    CQoDtbCtrl* ctrl = request.ctrl;
    std::vector<FillTextArrayItem> found;
    SearchState state{&request, &found};
    ctrl->LoopRead(dtb, kAllLiveRecords, CollectText, reinterpret_cast<long>(&state), 1);
    if (found.empty()) return 0;
    std::stable_sort(found.begin(), found.end(),
                     [](const FillTextArrayItem& a, const FillTextArrayItem& b) { return a.elemNo < b.elemNo; });
    const int sheetNo = request.sheets != nullptr ? request.sheets->GetSheetNoFromDtbNo(dtb) : -1;

    std::vector<MoveElemParam> queued;
    for (const FillTextArrayItem& item : found) {
        CQoDtbRecord record;
        if (ctrl->Read(dtb, item.elemNo, &record) < 0) continue;
        DPoint points[5] = {};
        ControlPoints(request, record, points);
        // A text of a dimension is placed relative to the dimension's top-level node.
        const int top = qoGetTopLevelDimNode(ctrl, dtb, static_cast<int>(item.elemNo));
        if (top > 0 && ctrl->Read(dtb, static_cast<std::uint32_t>(top), &record) < 0) continue;
        CZuCvRecord view = CZuCvRecord::View(record);
        const std::uint32_t previous = record.GetElemNo() <= 1 ? 0 : view.GetElemPrevious();
        if (!record.IsTopLevel()) {
            const long box = WriteBox(request, points, dtb, sheetNo, static_cast<int>(record.GetLayNo()), item.textIndex);
            if (box <= 0) continue;
            const std::uint32_t father = record.GetLinkFather();
            ctrl->InsertLink(dtb, father, previous == father ? 0 : static_cast<long>(previous),
                             static_cast<std::uint32_t>(box));
            continue;
        }
        MoveElemParam param{};
        std::memcpy(param.points, points, sizeof points);
        param.layer = static_cast<std::int32_t>(record.GetLayNo());
        param.textIndex = item.textIndex;
        param.after = previous != 0 ? TopLevelAtOrBefore(ctrl, dtb, previous) : 0;
        queued.push_back(param);
    }
    for (auto it = queued.rbegin(); it != queued.rend(); ++it) {
        const long box = WriteBox(request, it->points, dtb, sheetNo, it->layer, it->textIndex);
        if (box <= 0) continue;
        const auto number = static_cast<std::uint32_t>(box);
        ctrl->MoveElemOrder(dtb, 1, &number, static_cast<long>(it->after));
    }
    return 0;
}

}  // namespace

YARROW_EXPORT int32_t GCDLL_SetFillTexts(int32_t slot, const char* const* texts, const int32_t* colours,
                                         int32_t count) {
    return Run<int32_t>(0, [&] {
        CQoFig* fig = SlotFigure(slot);
        if (fig == nullptr) return 0;
        if (count <= 0 || texts == nullptr || colours == nullptr || fig->GetDtbCtrl() == nullptr) return 1;
        Request request;
        request.fig = fig;
        request.ctrl = fig->GetDtbCtrl();
        if (auto* zucv = ZuCvFig(fig)) request.sheets = zucv->GetZuCvSheetCtrl();
        for (int32_t i = 0; i < count; ++i) {
            if (texts[i] == nullptr || texts[i][0] == '\0') continue;
            request.texts.emplace_back(texts[i]);
            request.colours.push_back(static_cast<std::uint32_t>(colours[i]));
        }
        request.colourNumbers.assign(request.texts.size(), -1);
        if (request.texts.empty()) return 1;
        request.ctrl->DtbLoop(kAllDatabases, FillDatabase, reinterpret_cast<long>(&request));
        return 1;
    });
}
