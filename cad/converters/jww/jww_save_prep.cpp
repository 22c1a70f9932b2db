/*
 * Reworks a copy of a figure in place until its records, layers, sheet and names fit a JW drawing,
 * then fills the document head from it. JwwPrepareElements resolves hatchings, parts and unions
 * through the kernel, then walks the records, where lines and curves go to ExpandTips and texts to
 * ExpandText. JwwChooseScaleAndPaper folds the figure scale into the layers, so it has to come
 * before JwwFillHead, which takes the group scales from the layer map. That map, built in
 * JwwFillHead, is what JwwMapElementLayers later reads to renumber the collected elements.
 */
#include "cad/converters/jww/jww_save_prep.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "cad/converters/jww/jww_document.h"
#include "cad/converters/jww/jww_util.h"
#include "cad/kernel/calc/dtb_etype.h"
#include "cad/kernel/convert/qo_conv_log.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/edit/qo_proc_ctrl.h"
#include "cad/kernel/elem/qo_elem_array.h"
#include "cad/kernel/figure/qo_converter.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_font_style.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/util/text_utils.h"

namespace {

using jww::IsLeadByte;

// Opens an escape in a kernel text; the byte after it gives the kind: '[' starts a run, ']' ends
// it, '@' and '^' stand alone.
constexpr char kEsc = 0x1B;

// The byte position of the first c at a character boundary, or npos.
std::size_t FindChar(const std::string& s, char c, std::size_t from = 0) {
    for (std::size_t i = from; i < s.size();) {
        // A lead byte takes the next byte with it, so a trail byte that happens to equal c is no
        // match. A lead byte at the very end has no partner and is compared as a single byte.
        if (IsLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size()) {
            i += 2;
            continue;
        }
        if (s[i] == c) return i;
        ++i;
    }
    return std::string::npos;
}

// ---- The element pass ----

struct PassContext {
    // JwwPrepareElements fills this on its stack and PassRecord gets it back through the data
    // argument of LoopRead; both pointers are borrowed.
    CQoFig* fig;
    CQoDtbCtrl* ctrl;
    int dtbNo;
};

// True when the text's escapes are all of the kinds a JW text can say: symbols, one
// raised run, any lowered runs.
bool EscapesFitJw(const std::string& s) {
    // Stays set after the run has ended, so two raised runs are refused even when they stand
    // apart, as in a², b³.
    bool raised = false;
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (IsLeadByte(c) && i + 1 < s.size()) {
            i += 2;
            continue;
        }
        if (c != kEsc) {
            ++i;
            continue;
        }
        if (i + 1 >= s.size()) return false;
        const char d = s[i + 1];
        if (d == '@' || d == '^' || d == ']') {
            i += 2;
        } else if (d == '[') {
            // A '[' directly followed by ESC _ opens a lowered run, which is not counted; after
            // any other byte it is a raised one.
            if (i + 3 < s.size() && s[i + 2] == kEsc && s[i + 3] == '_') {
                i += 4;
            } else {
                if (raised) return false;
                raised = true;
                i += 2;
            }
        } else {
            return false;
        }
    }
    return true;
}

// Turns the shapes at the two ends of a line or curve into separate records on the same layer.
// They take over the pen and colour of the record but not its style, so a dashed line still gets
// solid-styled ends. A record without tips or without line attributes is left as it is.
void ExpandTips(PassContext& c, CQoDtbRecord* rec) {
    int tips = 0;
    int tipe = 0;
    LinAttr attr{};
    if (rec->GetTip(&tips, &tipe) == 0 || (tips == 0 && tipe == 0) || rec->GetLineAttr(&attr) == 0) return;
    rec->ClearExAttr();
    LinAttr shape = attr;
    shape.Style = 0;
    shape.Tips = 0;
    shape.Tipe = 0;
    const int ends[2] = {tips, tipe};
    for (int k = 0; k < 2; ++k) {
        if (ends[k] == 0) continue;
        CQoElemArray elems;
        if (CQoConverter::ExpandElemTip(*rec, k == 0 ? 0x6000 : 0x6001, &elems) >= 1)
            CQoConverter::WriteTip(c.ctrl, c.dtbNo, static_cast<int>(rec->GetLayNo()), &shape, elems);
    }
    // Cleared after the loop, because ExpandElemTip reads the tips from the record itself.
    rec->SetTip(0, 0);
    c.ctrl->Update(*rec);
}

// Replaces a text by the simple records that ExpandString makes of it. The text stays untouched
// when its escapes fit, it is no tolerance text and it holds no \U+ code; one failed condition is
// enough to split it.
void ExpandText(PassContext& c, CQoDtbRecord* rec) {
    CString text;
    rec->GetDtCharString(text);
    if (EscapesFitJw(text.str()) && rec->IsToleranceText(nullptr, static_cast<unsigned long>(-1)) == 0 &&
        text.Find("\\U+") < 0)
        return;
    rec->ClearExAttr();
    CQoConverter::RecordArray made;
    CQoConverter::ExpandString(*rec, made, c.fig->GetFontStyleCtrl(), 0x700);
    const QoLayerScale scale = c.fig->GetLayerCtrl() != nullptr
                                   ? c.fig->GetLayerCtrl()->GetScale(static_cast<int>(rec->GetLayNo()))
                                   : QoLayerScale{};
    for (INT_PTR i = 0; i < made.GetSize(); ++i) {
        CQoDtbRecord* k = made[i];
        if (k == nullptr) continue;
        if (k->GetEtype() == kEtypeChar) {
            DtbRecChar* ch = k->RefDtbRecChar();
            ChrInfo info = ch->Info;
            // Heights and line spacing follow the y scale of the layer, widths and character
            // spacing the x scale; they have to be set before the record is written.
            info.Height *= scale.y;
            info.LineSpace *= scale.y;
            info.Width *= scale.x;
            info.Space *= scale.x;
            ch->Info = info;
        }
        c.ctrl->Write(c.dtbNo, *k);
    }
    // The original goes after the parts have been made from it. The array holds plain pointers, so
    // the parts are freed here once they are written.
    c.ctrl->Delete(c.dtbNo, rec->GetElemNo());
    for (INT_PTR i = 0; i < made.GetSize(); ++i) delete made[i];
}

int PassRecord(std::uint32_t, CQoDtbRecord* rec, long data) {
    PassContext& c = *reinterpret_cast<PassContext*>(data);
    // Turns the runtime type into a compile-time kind; kinds outside the two branches pass through
    // unchanged.
    DispatchEtype(rec->GetEtype(), [&](auto kind) {
        using K = decltype(kind);
        if constexpr (IsEtype<K, kEtypeLine, kEtypeArc, kEtypeEllipse, kEtypePolyLine>)
            ExpandTips(c, rec);
        else if constexpr (IsEtype<K, kEtypeChar>)
            ExpandText(c, rec);
    });
    return 0;
}

// ---- Scale and paper ----

constexpr int kScaleSteps[23] = {1,     2,     5,     10,     20,     25,     50,     100,
                                 200,   250,   500,   1000,   2000,   2500,   5000,   10000,
                                 20000, 25000, 50000, 100000, 200000, 250000, 500000};
// Long sides in millimetres, indexed by the paper code: 0 is A0, 4 is A4.
constexpr double kPaperLong[5] = {1189, 841, 594, 420, 297};

// a * m and b * n reduced, when both fit an int.
bool ScaledPair(std::int64_t a, std::int64_t m, std::int64_t b, std::int64_t n, int* outA, int* outB) {
    std::int64_t x = a * m;
    std::int64_t y = b * n;
    // The gcd of two zeros is 0, which the test below keeps from becoming a divisor.
    const std::int64_t g = std::gcd(x, y);
    if (g > 1) {
        x /= g;
        y /= g;
    }
    // Zero and negative results are refused along with those too large, and the outputs are then
    // left unset.
    if (x < 1 || y < 1 || x > INT_MAX || y > INT_MAX) return false;
    *outA = static_cast<int>(x);
    *outB = static_cast<int>(y);
    return true;
}

}  // namespace

int UpdateUnionToGroup(CQoDtbCtrl* ctrl, int dtbNo) {
    return ctrl != nullptr ? ctrl->UpdateUnionToGroup(dtbNo) : 0;
}

int JwwPrepareElements(CQoFig* copy, int dtbNo) {
    CQoDtbCtrl* ctrl = copy->GetDtbCtrl();
    if (CQoConverter::TranslateHatching(ctrl, -1, 3) == 0) return 0;
    if (CQoConverter::Resolve(copy, nullptr) == 0) return 0;
    // Runs before the record pass, so that a tip shape copied from a line's attributes already has
    // the pen and colour lent by the union. Its result does not decide the outcome.
    UpdateUnionToGroup(ctrl, dtbNo);
    PassContext context{copy, ctrl, dtbNo};
    ctrl->LoopRead(dtbNo, 0, &PassRecord, reinterpret_cast<long>(&context), 1);
    if (copy->GetLayerCtrl() != nullptr) copy->GetLayerCtrl()->Modify(-1);
    return 1;
}

int JwwChooseScaleAndPaper(CQoFig* copy, int dtbNo, int* paper, double* textScale) {
    CQoFigInt* fi = copy->GetFigInt();
    FigInfo info{};
    fi->GetFigInfo(&info);
    double s = info.FigScale != 0.0 ? info.FigScale : 1.0;
    double r = 1.0;
    bool changed = false;
    const double width = (info.Area.Max.x - info.Area.Min.x) * s + 0.5;
    // A width that no paper can hold at any step (or none at all) chooses no pair.
    const bool measurable = std::isfinite(width) && std::fabs(width) < 9e18;
    // The cast is made only for a value in the range of int64; converting a larger one or a NaN is
    // undefined. INT64_MAX fits no paper and ends in the fallback.
    const std::int64_t w = measurable ? static_cast<std::int64_t>(width) : INT64_MAX;
    int step = kScaleSteps[22];
    int p = -1;
    // Steps go up and papers go from A4 to A0, so a larger paper is preferred to a larger step.
    // The width alone decides, with 5 mm of slack on the paper: 303 exceeds 297 + 5 and takes A3;
    // 2000 exceeds 1194 and takes A0 at step 2, which reaches 2383.
    for (const int S : kScaleSteps) {
        for (int code = 4; code >= 0 && p < 0; --code) {
            if (kPaperLong[code] * S + 5 >= static_cast<double>(w)) p = code;
        }
        step = S;
        if (p >= 0) break;
    }
    std::int64_t n = info.ScaleNumerator;
    std::int64_t d = info.ScaleDenominator;
    if (p >= 0 && step > 1) {
        d *= step;
        s /= step;
        r = step;
        const double cx = (info.Area.Min.x + info.Area.Max.x) / 2.0;
        const double cy = (info.Area.Min.y + info.Area.Max.y) / 2.0;
        const double L = kPaperLong[p];
        const double h = std::trunc(L * 0.707142857 + 0.5);
        // The area becomes the whole sheet around the old centre. For a width of 2000 at step 2, s
        // is 0.5 and the sheet spans 1189 / 0.5 = 2378 drawing units.
        info.Area = {{cx - L / (2.0 * s), cy - h / (2.0 * s)}, {cx + L / (2.0 * s), cy + h / (2.0 * s)}};
        changed = true;
    } else if (p < 0) {
        p = 1;
    }
    // A step above 1 leads in here as well, since d is then a multiple of it and cannot be 1.
    if (!(n == 1 && d == 1)) {
        // The figure scale goes into every layer; a layer whose numbers would no longer fit
        // refuses the save rather than write a drawing at the wrong size.
        CQoLayerCtrl* layers = copy->GetLayerCtrl();
        struct Scaled {
            CQoLayer* layer;
            int v[4];
        };
        std::vector<Scaled> scaled;
        for (int i = 0; layers != nullptr && i < layers->GetCount(); ++i) {
            CQoLayer* layer = layers->GetAt(i);
            if (layer == nullptr) continue;
            int v[4] = {1, 1, 1, 1};
            layer->GetScale(&v[0], &v[1], &v[2], &v[3]);
            for (int& x : v) {
                if (x == 0) x = 1;
            }
            // New scales are collected first and set after the loop, so a refusal at a late layer
            // leaves the earlier ones unchanged.
            Scaled entry{layer, {}};
            if (!ScaledPair(v[0], n, v[1], d, &entry.v[0], &entry.v[1]) ||
                !ScaledPair(v[2], n, v[3], d, &entry.v[2], &entry.v[3]))
                return 0;
            scaled.push_back(entry);
        }
        for (Scaled& e : scaled) e.layer->SetScale(e.v[0], e.v[1], e.v[2], e.v[3]);
        n = 1;
        d = step;
        // The layers now carry the scale, so the area goes to paper size and s to 1. With s at
        // 0.01 texts get the factor 100.
        r = 1.0 / s;
        info.Area.Min.x *= s;
        info.Area.Min.y *= s;
        info.Area.Max.x *= s;
        info.Area.Max.y *= s;
        s = 1.0;
        changed = true;
    }
    info.ScaleNumerator = static_cast<std::int32_t>(n);
    info.ScaleDenominator = static_cast<std::int32_t>(d);
    info.FigScale = s;
    const double areaW = info.Area.Max.x - info.Area.Min.x;
    const double areaH = info.Area.Max.y - info.Area.Min.y;
    DPoint P{-(info.Area.Min.x + info.Area.Max.x) / 2.0, -(info.Area.Min.y + info.Area.Max.y) / 2.0};
    // Both axes have to be off by more than a tenth of the area; a drawing displaced along one
    // axis stays where it is.
    if (std::fabs(P.x) > 0.1 * areaW && std::fabs(P.y) > 0.1 * areaH) {
        // The move is rounded to whole units, and the area takes the same offset as the records so
        // that they stay aligned.
        P = {std::round(P.x), std::round(P.y)};
        CQoProcCtrl proc;
        CQoDtb* dtb = copy->GetDtbCtrl()->GetPtr(dtbNo);
        proc.SetData(copy, dtb, nullptr, 0, 0);
        proc.SetPrll(DPoint{0.0, 0.0}, P);
        proc.Move(copy, dtb);
        info.Area.Min.x += P.x;
        info.Area.Max.x += P.x;
        info.Area.Min.y += P.y;
        info.Area.Max.y += P.y;
        fi->SetFigInfo(&info);
    } else if (changed) {
        fi->SetFigInfo(&info);
    }
    *paper = p;
    *textScale = r;
    return 1;
}

void JwwParseLayerName(const char* name, CString* group, CString* rest) {
    const std::string s = name != nullptr ? name : "";
    *group = CString();
    *rest = CString(s);
    const std::size_t colon = FindChar(s, ':');
    if (colon == std::string::npos) return;
    // One blank separates the parts, as reading writes them; further blanks belong to the
    // name: JW layer names of real drawings begin with blanks of their own (" 敷地他"),
    // which a drawing read and saved again keeps.
    const auto after = [&](std::size_t at) { return at < s.size() && s[at] == ' ' ? at + 1 : at; };
    int a = 0;
    int b = 0;
    // The count covers the two numbers and not the text behind them; that a colon exists is known
    // from the search above.
    if (qoSscanf(s.c_str(), "%d-%d : ", &a, &b) == 2) {
        // Leaves the full name as the rest. Without the return, "2-17 : x" would reach the scan
        // for a single number, which reads the 2 and would cut the name to "x".
        if (a <= 0 || b < 1 || b > 16) return;
        std::size_t at = after(colon + 1);
        if (at < s.size() && s[at] == '[') {
            const std::size_t close = FindChar(s, ']', at + 1);
            if (close != std::string::npos) {
                *group = CString(s.substr(at + 1, close - at - 1));
                at = after(close + 1);
            }
        }
        *rest = CString(s.substr(at));
        return;
    }
    if (qoSscanf(s.c_str(), "%d : ", &b) == 1 && b >= 1 && b <= 16) *rest = CString(s.substr(after(colon + 1)));
}

void JwwFillHead(CJwwData& doc, CQoFig* copy, CQoTranslateLayerGroup& map, int writePenColor) {
    CQoLayerCtrl* layers = copy->GetLayerCtrl();
    // Has to come first: the group scales and target numbers below are read from this map.
    map.CreateLayerMap(255, 16, layers, 1, 0);
    JwwHead& h = doc.m_head;
    for (int g = 0; g < 16; ++g) {
        const double x = map.GetTargetLayerGroupScale(g).x;
        // JW keeps the denominator: a layer group of 1:100 has x = 0.01 and gets 100.
        h.Groups[g].Scale = x != 0.0 ? 1.0 / x : 1.0;
        h.Groups[g].State = 2;
        h.Groups[g].WriteLayer = 0;
        h.Groups[g].Protect = 0;
    }
    if (layers != nullptr) {
        const int active = layers->GetActive();
        // The map holds the layers that elements use, in the order of their numbers.
        std::vector<CQoLayer*> mapped;
        for (int i = 0; i < layers->GetCount(); ++i) {
            CQoLayer* layer = layers->GetAt(i);
            if (layer != nullptr && layer->GetUsedCount() > 0) mapped.push_back(layer);
        }
        std::sort(mapped.begin(), mapped.end(), [](const CQoLayer* x, const CQoLayer* y) { return x->GetNo() < y->GetNo(); });
        for (CQoLayer* layer : mapped) {
            const int k = layer->GetNo();
            const int t = map.GetTargetLayerNo(k);
            const int g = t / 16;
            const int l = t % 16;
            CString group;
            CString rest;
            JwwParseLayerName(layer->GetName(), &group, &rest);
            // The first layer in number order with a group text names the group; a name already in
            // the head stays.
            if (h.GroupNames[g].IsEmpty()) h.GroupNames[g] = group;
            h.LayerNames[g * 16 + l] = rest;
            const int condition = layer->GetCondition();
            h.Groups[g].LayerState[l] = static_cast<std::uint32_t>(std::clamp(condition, 0, 2));
            // State 3 replaces the layer's own condition, which is clamped to 0..2. An active
            // layer without elements is not in the list, so WriteGroup then keeps its earlier
            // value.
            if (k == active) {
                h.Groups[g].LayerState[l] = 3;
                h.WriteGroup = static_cast<std::uint32_t>(g);
                h.Groups[g].WriteLayer = static_cast<std::uint32_t>(l);
            }
            h.Groups[g].LayerProtect[l] = 0;
        }
    }
    CQoFigInt* fi = copy->GetFigInt();
    fi->GetColorInfo(&doc.m_ColorInfo);
    if (writePenColor != 0) {
        // Screen pen i carries the colour of the kernel pen that JW pen i is read as.
        h.ScreenPens[0].Color = fi->GetColorPalette(doc.m_ColorInfo.SysPen[0].SysPenIndex);
        h.ScreenPens[0].Width = 1;
        for (int i = 1; i <= 8; ++i) {
            h.ScreenPens[i].Color = fi->GetColorPalette(doc.m_ColorInfo.Pen[i - 1].PenIndex);
            h.ScreenPens[i].Width = 1;
        }
    }
}

void JwwMapElementLayers(CJwwData& doc, const CQoTranslateLayerGroup& map) {
    for (POSITION pos = doc.m_Elements.GetHeadPosition(); pos != nullptr;) {
        auto* e = static_cast<CData*>(doc.m_Elements.GetNext(pos));
        // Group and layer hold the kernel number split by 16, and the result overwrites them, so
        // this may run just once per document. Numbers outside the map end in group 15, layer 15.
        int t = map.GetTargetLayerNo(e->m_nGLayer * 16 + e->m_nLayer);
        if (t < 0 || t > 255) t = 255;
        e->m_nGLayer = static_cast<std::uint16_t>(t / 16);
        e->m_nLayer = static_cast<std::uint16_t>(t % 16);
    }
}
