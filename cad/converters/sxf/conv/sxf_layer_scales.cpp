// SXF layers have no scale: the records of every used layer whose scale is not 1:1 move
// into a part definition named after the scale, placed once in the standard database, so
// that the writer gives the scale as the placement's ratios.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cad/converters/sxf/conv/sxf_conv.h"
#include "cad/kernel/calc/dtb_record.h"
#include "cad/kernel/dimension/qo_dim_entity.h"
#include "cad/kernel/dimension/qo_dim_node_proc.h"
#include "cad/kernel/dimension/qo_dimension.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/edit/qo_arrange_ctrl.h"
#include "cad/kernel/edit/qo_arrange_proc.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"

namespace {

// Gathers the used layers whose scale is not 1:1, then runs three callbacks over the standard
// database through LoopRead. The first resolves placements that touch those layers, the second
// releases groups holding scaled members, and the third moves records into one part definition for
// each distinct scale. The order matters: the move judges a record by its own layer and never
// looks inside a group lying on another layer. The callbacks share their state through a context
// struct whose address travels in the long argument.
constexpr char kStandardDtb[] = "STANDARD DTB";
constexpr std::uint16_t kNoLayer = 65535;

// Lives on the stack of MoveScaledLayers, so it is valid only while LoopRead runs. In the resolve
// pass layers holds every scaled layer; in a move pass it holds just the layers of one scale, and
// MoveScaledRecord adds to it for a while.
struct ScaleContext {
    CQoFig* figure;
    CQoSfcConv* conv;
    std::vector<std::uint16_t>* layers;
    int standard;
    int arrange;
};

bool Listed(const std::vector<std::uint16_t>& layers, unsigned layer) {
    return std::find(layers.begin(), layers.end(), static_cast<std::uint16_t>(layer)) != layers.end();
}

// An exact comparison on both axes, so a layer with x 1.0 and y 2.0 counts as scaled.
bool IsOne(const QoLayerScale& s) {
    return s.x == 1.0 && s.y == 1.0;
}

// Members at every depth: -119 as soon as one lies on a listed layer (list) or on a
// layer whose scale is not 1:1 (no list).
struct MemberCheck {
    CQoFig* figure;
    const std::vector<std::uint16_t>* layers;
};

// Any value other than 0 is meant to end the loop, and HasScaledMember looks for exactly -119 as
// its result. Without a list, a member whose layer cannot be found counts as not scaled.
int FindScaledMember(std::uint32_t, CQoDtbRecord* child, long data) {
    auto* c = reinterpret_cast<MemberCheck*>(data);
    if (c->layers != nullptr) return Listed(*c->layers, child->GetLayNo()) ? -119 : 0;
    const CQoLayer* layer = c->figure->GetLayerCtrl()->GetLayer(static_cast<int>(child->GetLayNo()));
    return layer != nullptr && !IsOne(layer->GetScale()) ? -119 : 0;
}

bool HasScaledMember(CQoFig* fig, const CQoDtbRecord& node, const std::vector<std::uint16_t>* layers) {
    MemberCheck c{fig, layers};
    return node.LoopChildLink(kLoopDescend, &FindScaledMember, reinterpret_cast<long>(&c)) == -119;
}

// A placement goes one of two ways: if it passes its own layer on to its members it is resolved at
// once, otherwise its definition is read and it is resolved only when a member needs it. A result
// of 0 lets the loop go on, also for records that are left alone.
int ResolveScaledPlacement(std::uint32_t, CQoDtbRecord* record, long data) {
    auto* c = reinterpret_cast<ScaleContext*>(data);
    if (c == nullptr || c->figure == nullptr || c->layers == nullptr) return -1;
    if (record->GetEtype() != kEtypeNode || record->GetNodeType() != 6) return 0;
    const unsigned layer = record->GetLayNo();
    // A placement on an unscaled layer stays whole. One without a layer goes on, because the
    // members of its definition may still lie on scaled layers.
    if (layer != kNoLayer && !Listed(*c->layers, layer)) return 0;
    const _ArrangeExAttr* attr = CQoArrangeProc::GetArrangeExAttr(record);
    if (attr == nullptr || attr->Link == 0) return 0;
    CQoDtbCtrl* ctrl = c->figure->GetDtbCtrl();
    // Layer 0 and 65535 are no real layers to hand down, so such placements take the member check
    // below even when the condition bit is set.
    if ((attr->Cond & SMBCOND_LAYER) != 0 && layer > 0 && layer != kNoLayer) {
        record->Resolve(ctrl, c->standard, nullptr);
        return 0;
    }
    CQoDtbRecord definition;
    if (ctrl->Read(c->arrange, attr->Link, &definition) < 0) return 0;
    // The definition is searched at every depth. The copy is resolved first and the placement
    // deleted after it, by the element number of the untouched record.
    if (HasScaledMember(c->figure, definition, c->layers)) {
        CQoDtbRecord placed(*record);
        placed.Resolve(ctrl, c->standard, nullptr);
        ctrl->Delete(c->standard, record->GetElemNo());
    }
    return 0;
}

bool IsSxfDimension(CQoDtbRecord* record) {
    return IsSxfDimensionNode(record) != 0;
}

int ReleaseScaledGroup(std::uint32_t, CQoDtbRecord* record, long data) {
    auto* c = reinterpret_cast<ScaleContext*>(data);
    if (c == nullptr || c->figure == nullptr) return -1;
    if (record->GetEtype() != kEtypeNode) return 0;
    const int type = record->GetNodeType();
    // Groups of type 1 can be released. Nodes of type 2 can be too, unless they are SXF
    // dimensions, which have to stay in one piece to be written as dimensions.
    if (type != 1 && !(type == 2 && !IsSxfDimension(record))) return 0;
    // With no list, each member's layer is judged by its scale itself.
    if (HasScaledMember(c->figure, *record, nullptr)) {
        CQoDtbRecord node;
        if (c->figure->GetDtbCtrl()->Read(c->standard, record->GetElemNo(), &node) >= 0) node.LinkRelease(1);
    }
    return 0;
}

// Copies a listed record into the arrange database and deletes the original. For a node it calls
// itself on the members, so nested nodes are rebuilt level by level inside the copy.
int MoveScaledRecord(std::uint32_t, CQoDtbRecord* record, long data) {
    auto* c = reinterpret_cast<ScaleContext*>(data);
    if (c == nullptr || c->figure == nullptr || c->layers == nullptr) return -1;
    if (!Listed(*c->layers, record->GetLayNo())) return 0;
    CQoDtbCtrl* ctrl = c->figure->GetDtbCtrl();
    CQoDtbRecord copy(*record);
    const long written = ctrl->Write(c->arrange, copy);
    // Write gives the new element number, which BeginNode needs below; zero or less ends the whole
    // pass with the original still in place.
    if (written <= 0) return -1;
    if (record->GetEtype() != kEtypeNode) {
        ctrl->Delete(c->standard, record->GetElemNo());
        return 0;
    }
    CQoDtb* target = ctrl->GetPtr(c->arrange);
    const int opened = target != nullptr ? target->BeginNode(static_cast<std::uint32_t>(written)) : 0;
    // Members without a layer of their own go with their node.
    c->layers->push_back(kNoLayer);
    int result = record->LoopChildLink(0, &MoveScaledRecord, data);
    // Attribute records follow only after the members went through without an error.
    if (result == 0 && record->GetLinkAttr() != 0) result = record->LoopAttrLink(0, &MoveScaledRecord, data);
    // The list and the opened node are put back even when a member failed, so that the levels
    // above find both as they left them.
    c->layers->pop_back();
    if (opened > 0) target->EndNode(-1);
    // The node goes last, and only after success, since its links were needed to reach the
    // members.
    if (result == 0) ctrl->Delete(c->standard, record->GetElemNo());
    return result;
}

}  // namespace

int IsSxfDimensionNode(CQoDtbRecord* record) {
    static constexpr char kHead[] = "BaseModule::Dimension::";
    if (record == nullptr || record->GetEtype() != kEtypeNode || record->GetNodeType() != 2) return 0;
    const char* name = record->GetDtNode();
    if (name == nullptr || std::strncmp(name, kHead, sizeof kHead - 1) != 0) return 0;
    if (qoGetTopLevelDimNode(record->GetDtbCtrl(), record->GetDtbNo(), static_cast<int>(record->GetElemNo())) == 0)
        return 0;
    // A kernel dimension is written as one when its process can build it.
    CString procName;
    record->GetEntityProcName(procName);
    // When the named process is a dimension process its answer is final: the list of names below
    // is not tried, even if no dimension object could be built.
    if (auto* proc = dynamic_cast<CQoDimensionProc*>(qoGetFigManager().GetEntityProc(procName))) {
        const std::unique_ptr<CQoDimEntity> dim(proc->CreateDimObject(record));
        return dim != nullptr ? 1 : 0;
    }
    const char* rest = name + sizeof kHead - 1;
    // The names are compared as prefixes: "LABEL_[#1]" after the head matches "LABEL_[#", while
    // "LABEL_1" does not.
    for (const char* kind : {"LINEAR_DIMENSION_[#", "ANGULAR_DIMENSION_[#", "LABEL_[#", "BALLOON_[#",
                             "RADIUS_DIMENSION_[#", "DIAMETER_DIMENSION_[#"})
        if (std::strncmp(rest, kind, std::strlen(kind)) == 0) return 1;
    return 0;
}

// A layer with 1/100 gives "BaseModule::Figure::[#FM]_QSK Scale(1/100)"; with separate ratios
// 1/100 and 1/50 the end reads "Scale(1/100 : 1/50)".
std::string ScaledPartName(const CQoLayer& layer) {
    int a = 1, b = 1, c = 1, d = 1;
    layer.GetScale(&a, &b, &c, &d);
    char name[128];
    if (layer.IsScaleXY() != 0)
        std::snprintf(name, sizeof name, "%s%s[#FM]_QSK Scale(%d/%d : %d/%d)", "BaseModule::", "Figure::", a, b, c,
                      d);
    else
        std::snprintf(name, sizeof name, "%s%s[#FM]_QSK Scale(%d/%d)", "BaseModule::", "Figure::", a, b);
    return name;
}

void CQoSfcConv::MoveScaledLayers(CQoFig* fig) {
    CQoLayerCtrl* layers = fig->GetLayerCtrl();
    CQoDtbCtrl* ctrl = fig->GetDtbCtrl();
    if (layers == nullptr || ctrl == nullptr) return;
    std::vector<std::uint16_t> scaled;
    for (int i = 0; i < layers->GetCount(); ++i)
        if (const CQoLayer* l = layers->GetAt(i); l->IsUsed() != 0 && !IsOne(l->GetScale())) scaled.push_back(l->GetNo());
    if (scaled.empty()) return;
    const int standard = ctrl->FindName(kStandardDtb);
    if (standard < 0) return;
    CQoArrangeCtrl arrange(fig);
    const int arrangeNo = arrange.GetDtbNo();
    ScaleContext context{fig, this, &scaled, standard, arrangeNo};
    ctrl->LoopRead(standard, 1024, &ResolveScaledPlacement, reinterpret_cast<long>(&context));
    ctrl->LoopRead(standard, 1024, &ReleaseScaledGroup, reinterpret_cast<long>(&context));
    for (std::size_t i = 0; i < scaled.size(); ++i) {
        if (scaled[i] == kNoLayer) continue;
        const CQoLayer* layer = layers->GetLayer(static_cast<int>(scaled[i]));
        if (layer == nullptr) continue;
        const QoLayerScale scale = layer->GetScale();
        const std::string name = ScaledPartName(*layer);
        std::vector<std::uint16_t> gathered{scaled[i]};
        // Layers of equal scale share one definition. With layers 3, 5 and 8, where 3 and 8 have
        // the same scale, the first turn gathers 3 and 8 and overwrites the entry of 8 with 65535,
        // so that only 5 is left for a later turn.
        for (std::size_t k = i + 1; k < scaled.size(); ++k) {
            const CQoLayer* other = scaled[k] != kNoLayer ? layers->GetLayer(static_cast<int>(scaled[k])) : nullptr;
            if (other != nullptr && other->GetScale().x == scale.x && other->GetScale().y == scale.y) {
                gathered.push_back(scaled[k]);
                scaled[k] = kNoLayer;
            }
        }
        _ArrangeExAttr attr{};
        attr.Zoom = DPoint{1, 1};
        const std::uint32_t defNo = arrange.WriteBegin(arrangeNo, kNoLayer, name.c_str(), 0, &attr, nullptr);
        // Without a definition to receive them, the records of this scale stay in the standard
        // database.
        if (defNo == 0) continue;
        ScaleContext move{fig, this, &gathered, standard, arrangeNo};
        // Runs between WriteBegin and WriteEnd, so that what it writes lands inside the open
        // definition.
        ctrl->LoopRead(standard, 0x500, &MoveScaledRecord, reinterpret_cast<long>(&move));
        arrange.WriteEnd(arrangeNo);
        _ArrangeExAttr placed{};
        placed.Zoom = DPoint{1, 1};
        // The link ties the placement to its definition. Both are written with a zoom of 1, so the
        // ratio itself stands in their common name.
        placed.Link = defNo;
        if (arrange.WriteBegin(standard, kNoLayer, name.c_str(), 0, &placed, nullptr) != 0) arrange.WriteEnd(standard);
    }
}
