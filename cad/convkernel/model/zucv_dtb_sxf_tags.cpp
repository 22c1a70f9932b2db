// The upkeep of the drawing's SXF attribute tag tree that the element-database control
// does: references to figures that no longer exist go, and so do identifier-only figures
// that nothing refers to. Each operation builds the tree from the drawing's stored tags,
// works on it and frees it; a tree that cannot be built leaves everything as it was.
#include <algorithm>
#include <string>
#include <vector>

#include "cad/convkernel/model/zucv_extra_data.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/model/zucv_model.h"
#include "cad/convkernel/sxfattr/zucv_sxf_attr_tag.h"

namespace {

// The tree of one operation, given back to the manager at the end.
class SxfTree {
public:
    explicit SxfTree(CQoDtbCtrl* ctrl) : m_root(GetZuCvSxfAttrManager()->CreateSxfAttributeXMLTag()) {
        if (m_root != nullptr && m_root->BuildFromDtbCtrl(ctrl, 0) != 0) m_built = true;
    }
    ~SxfTree() { GetZuCvSxfAttrManager()->DeleteSxfAttrGroupTag(m_root); }
    SxfTree(const SxfTree&) = delete;
    SxfTree& operator=(const SxfTree&) = delete;

    CZuCvSxfAttributeXMLTag* operator->() const { return m_root; }
    bool Built() const { return m_built; }

private:
    CZuCvSxfAttributeXMLTag* m_root;
    bool m_built = false;
};

void AddOnce(std::vector<std::string>& ids, const char* id) {
    if (id != nullptr && std::find(ids.begin(), ids.end(), id) == ids.end()) ids.emplace_back(id);
}

// Every identifier named by a target or a target attribute, in the order met: for each
// figure its target sets first.
std::vector<std::string> NamedIds(const CZuCvSxfAttributeXMLTag& root) {
    std::vector<std::string> ids;
    for (int f = 0; f < root.GetFigureCount(); ++f) {
        const CZuCvSxfFigureTag* figure = root.GetFigure(f);
        if (figure == nullptr) continue;
        for (int s = 0; s < figure->GetTargetSetCount(); ++s) {
            const CZuCvSxfTargetSetTag* set = figure->GetTargetSet(s);
            for (int t = 0; set != nullptr && t < set->GetTargetCount(); ++t) {
                if (const CZuCvSxfTargetTag* target = set->GetTarget(t)) AddOnce(ids, target->GetId());
            }
        }
        for (int s = 0; s < figure->GetAttributeSetCount(); ++s) {
            CZuCvSxfAttributeSetTag* set = figure->GetAttributeSet(s);
            if (set == nullptr || set->HasTargetAttr() == 0) continue;
            CObArray attrs;
            set->GetTargetAttrs(&attrs);
            for (INT_PTR a = 0; a < attrs.GetSize(); ++a) {
                const auto* attr = static_cast<const CZuCvCustomSxfAttrTag*>(attrs.GetAt(a));
                if (attr != nullptr) AddOnce(ids, attr->GetValue());
            }
        }
    }
    return ids;
}

}  // namespace

int CZuCvDtbCtrl::IsResolveSxfAttrNode() const {
    auto* fig = static_cast<CZuCvFig*>(GetFig());
    if (fig == nullptr || fig->GetZuCvExtraDataCtrl() == nullptr) return 0;
    CZuCvFigInfoExtraData* info = fig->GetZuCvExtraDataCtrl()->GetZuCvFigInfoExtraData();
    return info != nullptr ? info->GetResolveSxfAttrNode() : 0;
}

void CZuCvDtbCtrl::AdjustSxfTargetTag() {
    {
        SxfTree tree(this);
        if (tree.Built()) {
            int removed = 0;
            for (const std::string& id : NamedIds(*tree.operator->())) {
                if (tree->FindFigureById(id.c_str()) != nullptr) continue;
                removed += tree->RemoveTarget(id.c_str(), 1);
                removed += tree->RemoveTargetAttr(id.c_str(), 1);
            }
            if (removed > 0) tree->UpdateRecords();
        }
    }
    RemoveSxfFigureIDTag();
}

void CZuCvDtbCtrl::RemoveSxfFigureIDTag() {
    SxfTree tree(this);
    if (!tree.Built()) return;
    for (int f = 0; f < tree->GetFigureCount(); ++f) {
        CZuCvSxfFigureTag* figure = tree->GetFigure(f);
        if (figure == nullptr || figure->IsEmpty() == 0) continue;
        const char* id = figure->GetId();
        if (tree->HasTarget(id) != 0 || tree->HasTargetAttr(id) != 0) continue;
        figure->SetDelete(1);
        figure->SetUpdate(1);
    }
    tree->UpdateRecords();
}

int CZuCvDtbCtrl::RemoveSxfTargetTag(const char* id) {
    SxfTree tree(this);
    if (!tree.Built() || id == nullptr) return 0;
    const int removed = tree->RemoveTarget(id, 1);
    if (removed > 0) tree->UpdateRecords();
    return removed;
}
