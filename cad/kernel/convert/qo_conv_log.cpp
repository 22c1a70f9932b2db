#include "cad/kernel/convert/qo_conv_log.h"

#include <algorithm>
#include <cstring>

#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/geom/sync_ui.h"

VT_IMPLEMENT_DYNCREATE(CQoConvErrorLog, CObject)

namespace {

constexpr char kSeparator[] = "//////////////////////////////";
constexpr char kOverfullGroupName[] = "######";

}  // namespace

int CQoConvErrorLog::RemoveGrp(const char* group) {
    if (group == nullptr) return 0;
    return m_Groups.erase(group) != 0 ? 1 : 0;
}

int CQoConvErrorLog::EnableOutputLog(int enable) {
    const int previous = m_bOutput;
    m_bOutput = enable;
    return previous;
}

int CQoConvErrorLog::SetLog(const char* group, const char* text) {
    if (m_bOutput == 0) return -1;
    std::vector<std::string>& messages = m_Groups[group != nullptr ? group : ""];
    const std::string message = text != nullptr ? text : "";
    const auto found = std::find(messages.begin(), messages.end(), message);
    if (found != messages.end()) return static_cast<int>(found - messages.begin());
    messages.push_back(message);
    return static_cast<int>(messages.size()) - 1;
}

void CQoConvErrorLog::OutputLog(CQoSyncUI* sync) {
    if (m_bOutput == 0 || sync == nullptr) return;
    bool any = false;
    for (const auto& [group, messages] : m_Groups) {
        if (group.empty()) continue;
        bool named = false;
        for (const std::string& message : messages) {
            if (message.empty()) continue;
            if (!any) sync->OutputLog(0, kSeparator);
            if (!named) sync->OutputLog(0, group.c_str());
            any = named = true;
            sync->OutputLog(0, message.c_str());
        }
    }
    if (any) sync->OutputLog(0, kSeparator);
}

// ---- Layer groups ----

namespace {

// The group name a filter or layer name gives: what follows the first ":", else the first
// "-", else the first "_", without blanks around it.
CString GroupName(const char* name) {
    CString text(name != nullptr ? name : "");
    for (char separator : {':', '-', '_'}) {
        const int at = text.Find(separator);
        if (at >= 0) {
            text = text.Mid(at + 1);
            break;
        }
    }
    text.Trim();
    return text;
}

struct Packing {
    CQoTranslateLayerGroup* self;
    int perGroup;
    int usedOnly;
    int keepFirst;
};

}  // namespace

int CQoTranslateLayerGroup::CreateLayerMap(int highestTarget, int perGroup, CQoLayerCtrl* layers,
                                           int usedOnly, int keepFirstForUnitScale) {
    m_nPerGroup = perGroup;
    m_nHighestTarget = highestTarget;
    m_nGroupCount = kGroupCount;
    m_LayerMap.clear();
    for (int i = 0; i < kGroupCount; ++i) m_Groups[i] = Group{i, {}, 1, 1, CString()};
    if (layers == nullptr) return 0;
    layers->Modify(-1);

    int opened = 0;
    bool overflowSeen = false;
    const auto holds = [&](int number) {
        for (int g = 0; g < opened; ++g)
            if (std::find(m_Groups[g].Layers.begin(), m_Groups[g].Layers.end(), number) !=
                m_Groups[g].Layers.end())
                return true;
        return false;
    };
    // One pass over the layers of a filter (or, without one, all layers); the pass's
    // name names the groups it opens.
    const auto pass = [&](const CQoFilter* filter) {
        bool first = true;
        for (int i = 0; i < layers->GetCount(); ++i) {
            CQoLayer* layer = layers->GetAt(i);
            if (layer == nullptr || (filter != nullptr && !filter->Filterring(*layer, 1))) continue;
            if (usedOnly != 0 && layer->GetUsedCount() == 0) continue;
            const int number = layer->GetNo();
            if (holds(number)) continue;
            int a = 1;
            int b = 1;
            layer->GetScale(&a, &b);
            if (a == 0) a = 1;
            if (b == 0) b = 1;
            int target = -1;
            if (opened < kGroupCount) {
                Group* current = opened > 0 ? &m_Groups[opened - 1] : nullptr;
                if (!first && current != nullptr && current->ScaleA == a && current->ScaleB == b &&
                    static_cast<int>(current->Layers.size()) < perGroup) {
                    target = opened - 1;
                } else {
                    int next = opened;
                    if (next == 0 && keepFirstForUnitScale != 0 && !(a == 1 && b == 1)) next = 1;
                    target = next;
                    opened = next + 1;
                    Group& g = m_Groups[target];
                    g.ScaleA = a;
                    g.ScaleB = b;
                    g.Name = GroupName(filter != nullptr ? filter->GetName() : layer->GetName());
                }
            } else if (!overflowSeen) {
                overflowSeen = true;
                target = kGroupCount - 1;
            } else {
                target = kGroupCount - 1;
                for (int g = 0; g < kGroupCount; ++g) {
                    if (m_Groups[g].ScaleA == a && m_Groups[g].ScaleB == b &&
                        static_cast<int>(m_Groups[g].Layers.size()) < perGroup) {
                        target = g;
                        break;
                    }
                }
            }
            m_Groups[target].Layers.push_back(number);
            first = false;
        }
    };
    // The filters' own passes walk the layers each filter passes, without making it the
    // active filter, so the user's filter stays as it was.
    for (int f = 0; f < layers->GetFilterCount(); ++f) {
        const CQoFilter* filter = layers->GetFilter(f);
        if (filter == nullptr) continue;
        const char* text = filter->GetFilterString();
        if (text == nullptr || *text == 0) continue;
        if (std::strcmp(text, "*") == 0 && filter->GetScale() == 0) continue;
        pass(filter);
    }
    pass(nullptr);

    Group& last = m_Groups[kGroupCount - 1];
    if (static_cast<int>(last.Layers.size()) > perGroup) last.Name = kOverfullGroupName;
    for (int g = 0; g < opened; ++g) {
        const Group& group = m_Groups[g];
        for (std::size_t p = 0; p < group.Layers.size(); ++p) {
            m_LayerMap[group.Layers[p]] = std::min(static_cast<int>(p), perGroup - 1) +
                                          perGroup * std::min(group.No, m_nGroupCount - 1);
        }
    }
    return static_cast<int>(m_LayerMap.size());
}

int CQoTranslateLayerGroup::CappedIndex(int sourceLayer) const {
    const auto found = m_LayerMap.find(sourceLayer);
    const int index = found != m_LayerMap.end() ? found->second : 0;
    return std::min(index, m_nHighestTarget);
}

int CQoTranslateLayerGroup::GetTargetLayerNo(int sourceLayer) const {
    if (m_nPerGroup <= 0) return sourceLayer;
    return CappedIndex(sourceLayer);
}

int CQoTranslateLayerGroup::GetTargetGroupNo(int sourceLayer) const {
    if (m_nPerGroup <= 0) return sourceLayer;
    return CappedIndex(sourceLayer) / m_nPerGroup;
}

const CQoTranslateLayerGroup::Group* CQoTranslateLayerGroup::At(int group) const {
    return group >= 0 && group < m_nGroupCount ? &m_Groups[group] : nullptr;
}

const char* CQoTranslateLayerGroup::GetTargetLayerGroupName(int group) const {
    const Group* g = At(group);
    return g != nullptr ? g->Name.GetString() : nullptr;
}

const DPoint& CQoTranslateLayerGroup::GetTargetLayerGroupScale(int group) const {
    static DPoint result;
    const Group* g = At(group);
    const double a = g != nullptr && g->ScaleA != 0 ? g->ScaleA : 1;
    const double b = g != nullptr && g->ScaleB != 0 ? g->ScaleB : 1;
    result = {a / b, a / b};
    return result;
}

const platform::win::POINT& CQoTranslateLayerGroup::GetTargetLayerGroupScale(int, int group) const {
    static platform::win::POINT result;
    const Group* g = At(group);
    result.x = g != nullptr && g->ScaleA != 0 ? g->ScaleA : 1;
    result.y = g != nullptr && g->ScaleB != 0 ? g->ScaleB : 1;
    return result;
}
