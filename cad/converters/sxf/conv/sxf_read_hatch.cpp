// Reading fill and hatch features: the style of the feature becomes the hatching's
// parameter block, and the composite curves it names become its boundary loops.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "cad/converters/sxf/conv/sxf_conv.h"
#include "cad/converters/sxf/conv/sxf_feature_record.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dtb/color_info.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/edit/qo_arrange_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/search/qo_hatching.h"
#include "platform/mfc/exceptions.h"

namespace {

// Reads one hatch feature into a CQoHatching in two stages. The record's kind first decides how a
// parameter block is filled; then the curve ids are turned into record numbers, and those nodes of
// the temporary work database become loops. The composite curves and the layer map must therefore
// be in place before a hatch is read. The parameters reach the hatching only after the loops,
// because an area-control hatch takes its colour from them, and only if at least one loop was
// made.
constexpr double kBoundaryTolerance = 9.99e-05;

// Restores the kernel's distance tolerance on leaving.
class BoundaryTolerance {
public:
    // The initialiser stores the old tolerance before the body replaces it; the other way round
    // the destructor would restore kBoundaryTolerance.
    BoundaryTolerance() : m_saved(qoCalErrDistGet()) { qoCalErrDistSet(kBoundaryTolerance); }
    ~BoundaryTolerance() { qoCalErrDistSet(m_saved); }
    // A copy would put the old tolerance back when it died, while the original might still need
    // the changed one.
    BoundaryTolerance(const BoundaryTolerance&) = delete;
    BoundaryTolerance& operator=(const BoundaryTolerance&) = delete;

private:
    double m_saved;
};

// One family of parallel hatch lines; a crossed hatch is two of them with different angles.
struct StyleSet {
    double pitch;
    double angle;
};

// The line sets of the SXF hatch style names; an empty list for the fill styles.
std::vector<StyleSet> StyleSets(const char* name) {
    // Names are compared whole and with case, so a variant spelling falls through to the empty
    // list.
    static const char* const kCross[] = {"sxf_hatch_style_1", "sxf_hatch_style_2", "sxf_hatch_style_5"};
    static const char* const kLevel[] = {"sxf_hatch_style_3", "sxf_hatch_style_4"};
    for (const char* n : kCross)
        if (std::strcmp(name, n) == 0) return {{2.0, 45.0}, {2.0, 135.0}};
    for (const char* n : kLevel)
        if (std::strcmp(name, n) == 0) return {{2.0, 0.0}, {2.0, 135.0}};
    if (std::strcmp(name, "sxf_hatch_style_6") == 0) return {{2.0, 45.0}};
    // "Area_control" ends up here as well, so the caller has to test for that name before it takes
    // an empty list to mean a fill.
    return {};
}

}  // namespace

// Gathers the record numbers stored under each id in m_mapCurveNodes. An id without a curve adds
// nothing and is no error, so the result may be empty or shorter than the list of ids.
std::vector<std::uint32_t> CQoSfcConv::FindBoundaryNodes(const std::vector<int>& ids, std::size_t limit) const {
    std::vector<std::uint32_t> nodes;
    for (const int id : ids)
        if (const auto it = m_mapCurveNodes.find(id); it != m_mapCurveNodes.end())
            nodes.insert(nodes.end(), it->second.begin(), it->second.end());
    // A curve named twice in the list counts once, as a walk over the database meets it.
    std::sort(nodes.begin(), nodes.end());
    nodes.erase(std::unique(nodes.begin(), nodes.end()), nodes.end());
    // The cut follows the sort, so the lowest record numbers survive: nodes 7, 3, 3 with a limit
    // of 1 give 3.
    if (nodes.size() > limit) nodes.resize(limit);
    return nodes;
}

// Returns 0 only for a missing argument. A result of 1 doesn't promise a usable hatch: a record of
// another kind or one whose curves are not found also gives 1, so the loop count has to be
// checked.
int CQoSfcConv::ReadHatching(const QoSxfFeatureRecord* f, CQoFig** figure, CQoHatching* hatching) {
    if (f == nullptr || figure == nullptr || *figure == nullptr || hatching == nullptr) return 0;
    CQoFig* fig = *figure;
    const bool colours = fig->GetFigInt()->IsUsedPenAndColor() != 0;
    auto colourOf = [colours](int c) { return static_cast<std::uint16_t>(colours ? c : 0); };
    CQoLineStyleCtrl* styles = fig->GetLineStyleCtrl();
    // The hatch records carry no pen or line-type code of their own: SXF's default 1.
    const auto defaultPen = static_cast<std::uint8_t>(CodeToIndex(1));
    const auto defaultStyle = static_cast<std::uint8_t>(GetLineStyleNo(1, styles));

    // The braces zero the block, and the branches set only what differs from zero; the plain fill
    // of an unknown style name relies on this.
    _HatchParam param{};
    param.Option = 1;
    int layerCode = 0, outer = 0, innerCount = 0, borderColour = 0;
    const std::int32_t* inner = nullptr;
    // The layer and the boundary curves every hatch body begins with.
    const auto region = [&](const auto& h) {
        layerCode = h.layer;
        outer = h.outerId;
        innerCount = h.innerCount;
        // Only the pointer is taken, so the record's id array must stay alive until the loops are
        // built.
        inner = h.innerIds;
    };
    switch (f->kind) {
        case kQoSxfHatchDefined: {
            const QoSxfHatchDefinedBody& h = f->hatchDefined;
            region(h);
            const std::vector<StyleSet> sets = StyleSets(h.name);
            if (std::strcmp(h.name, "Area_control") == 0) {
                param.Type = CQoHatching::AreaControl;
                param.Fill.Option = 1;
                param.Fill.Type = 6;
                param.Fill.Attr.Pen = defaultPen;
                ColorInfo info;
                fig->GetFigInt()->GetColorInfo(&info);
                // Palette entries count from 0 and colour numbers from 1, so entry 0 is colour 1.
                // This is only a starting value: each loop added below replaces it.
                param.Fill.Attr.ColorNo = colourOf(info.SysPen[0].SysPenIndex + 1);
                param.Fill.Attr.Style = defaultStyle;
            } else if (!sets.empty()) {
                param.Type = CQoHatching::Line2;
                param.SxfLine.nLine = static_cast<std::int32_t>(sets.size());
                for (std::size_t i = 0; i < sets.size(); ++i) {
                    _HatchSxfAttr& line = param.SxfLine.Line[i];
                    line.Attr.Pen = defaultPen;
                    line.Attr.ColorNo = colourOf(4);
                    line.Attr.Style = defaultStyle;
                    line.Pitch = sets[i].pitch;
                    line.Angle = sets[i].angle;
                }
            } else {
                param.Type = CQoHatching::Fill;  // pen, colour and line style 0
            }
            break;
        }
        case kQoSxfHatchFill: {
            const QoSxfHatchFillBody& h = f->hatchFill;
            region(h);
            param.Type = CQoHatching::Fill;
            param.Fill.Attr.Pen = defaultPen;
            param.Fill.Attr.ColorNo = colourOf(h.color);
            param.Fill.Attr.Style = defaultStyle;
            // Kept for boundary loops whose node has no readable child record to take a colour
            // from.
            borderColour = h.color;
            break;
        }
        case kQoSxfHatchUser: {
            const QoSxfHatchUserBody& h = f->hatchUser;
            region(h);
            param.Type = CQoHatching::Line2;
            const int n = std::clamp(h.count, 0, kQoSxfHatchSets);
            param.SxfLine.nLine = h.count;
            // The first set's start becomes the common base, and every set then stores its start
            // relative to it. Starts (10, 5) and (12, 9) give base (10, 5) with offsets (0, 0) and
            // (2, 4).
            param.SxfLine.Base = n > 0 ? DPoint{h.starts[0].x, h.starts[0].y} : DPoint{0, 0};
            for (int i = 0; i < n; ++i) {
                _HatchSxfAttr& line = param.SxfLine.Line[i];
                line.Attr.Pen = static_cast<std::uint8_t>(CodeToIndex(h.lineWidths[i]));
                line.Attr.ColorNo = colourOf(h.colors[i]);
                line.Attr.Style = static_cast<std::uint8_t>(GetLineStyleNo(h.lineTypes[i], styles));
                line.Pitch = h.spacings[i];
                line.Angle = h.angles[i];
                line.Offset = DPoint{h.starts[i].x - param.SxfLine.Base.x, h.starts[i].y - param.SxfLine.Base.y};
            }
            if (n > 0) borderColour = h.colors[0];
            break;
        }
        case kQoSxfHatchTiles: {
            const QoSxfHatchTilesBody& h = f->hatchTiles;
            region(h);
            param.Type = CQoHatching::Pattern;
            _HatchPattern& p = param.Pattern;
            p.Option = 1;
            p.Attr.Pen = defaultPen;
            p.Attr.ColorNo = colourOf(h.color);
            p.Base = DPoint{h.originX, h.originY};
            p.Angle = h.rotation;
            p.Zoom = DPoint{h.scaleX, h.scaleY};
            // The scale is already held in Zoom, so the repeat length is stored without it: length
            // 20 at scale 2 becomes pitch 10. A scale of 0 keeps the length as it is instead of
            // dividing by zero.
            p.Pitch[0] = {h.scaleX != 0 ? h.repeat1Length / h.scaleX : h.repeat1Length, h.repeat1Angle};
            p.Pitch[1] = {h.scaleY != 0 ? h.repeat2Length / h.scaleY : h.repeat2Length, h.repeat2Angle};
            // For any other name no definition is looked up and PatternNo keeps its zero.
            if (IsHatchStyleSymbolName(h.name, 0) != 0) {
                char definition[kSxfNameBufferBytes];
                std::snprintf(definition, sizeof definition, "%s%s%s", "BaseModule::", "Symbol::", h.name);
                p.PatternNo = static_cast<std::int32_t>(CQoArrangeCtrl(fig).Find(definition));
            }
            borderColour = h.color;
            break;
        }
        default:
            // Leaves before the layer check, so a record that is not a hatch never throws.
            return 1;
    }
    // Checked before the first loop is added, so the exception leaves the hatching untouched.
    if (layerCode < 0 || static_cast<std::size_t>(layerCode) >= m_arrLayerMap.size()) throw CInvalidArgException();
    param.Layer = m_arrLayerMap[static_cast<std::size_t>(layerCode)];

    CQoDtbCtrl* ctrl = fig->GetDtbCtrl();
    // Without a work database no curve can be found; the loop stage is skipped and the hatching
    // stays empty.
    const int workNo = m_strTmpDtbName.IsEmpty() ? -1 : ctrl->FindName(m_strTmpDtbName);
    if (workNo >= 0) {
        const BoundaryTolerance tolerance;
        std::vector<int> ids{outer};
        for (int i = 0; i < innerCount && inner != nullptr; ++i) ids.push_back(inner[i]);
        // One loop for the outer curve and one for each hole, counted from the record even if some
        // curves turn out to be missing.
        const std::size_t wanted = static_cast<std::size_t>(std::max(innerCount, 0)) + 1;
        // No limit is passed, because a node that cannot be read or makes no loop must not use up
        // a place; the check inside the loop counts loops made.
        for (const std::uint32_t nodeNo : FindBoundaryNodes(ids, SIZE_MAX)) {
            // The search ends once k + 1 loops were made.
            if (static_cast<std::size_t>(hatching->GetLoopCount(-1)) >= wanted) break;
            CQoDtbRecord node;
            if (ctrl->Read(workNo, nodeNo, &node) < 0) continue;
            hatching->AddLoop(&node, -1, -1);
            hatching->AddLoop(static_cast<const DtElement*>(nullptr), 1, -1, -1);
            const int loop = hatching->GetLoopCount(-1) - 1;
            if (loop < 0) continue;
            _HatchAttr attr{};
            CQoDtbRecord child;
            // The border takes the pen, colour and style of the node's first child; the hatch's
            // own values serve only when there is none to read.
            if (node.GetLinkChild() != 0 && ctrl->Read(workNo, node.GetLinkChild(), &child) >= 0) {
                attr.Pen = static_cast<std::uint8_t>(child.GetPen());
                attr.ColorNo = static_cast<std::uint16_t>(child.GetColorNo());
                attr.Style = static_cast<std::uint8_t>(child.GetLineStyle());
            } else {
                attr.Pen = defaultPen;
                attr.ColorNo = colourOf(borderColour);
                attr.Style = defaultStyle;
            }
            // The option is 1 when bit 2 of the node's condition is clear and 0 when it is set:
            // condition 0 gives 1, condition 3 gives 0.
            hatching->SetLoopAttr(loop, &attr, (node.GetCondition() & 2u) == 0 ? 1u : 0u);
            // With several loops the last one added decides the colour.
            if (param.Type == CQoHatching::AreaControl) param.Fill.Attr.ColorNo = attr.ColorNo;
        }
    }
    if (hatching->GetLoopCount(-1) > 0) hatching->SetParam(&param);
    return 1;
}
