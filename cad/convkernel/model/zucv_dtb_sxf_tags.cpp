// The upkeep of the drawing's SXF attributes that the element-database control does:
// attribute nodes resolved into attributed records and packed back into union nodes,
// references to figures that no longer exist dropped, and identifier-only figures that
// nothing refers to removed. Each operation on the tag tree builds it from the drawing's
// stored tags, works on it and frees it; a tree that cannot be built leaves everything as
// it was.
#include <algorithm>
#include <string>
#include <vector>

#include "cad/convkernel/base/install_folders.h"
#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/drawing/zucv_std_title_char_rec.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/model/zucv_extra_data.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/model/zucv_model.h"
#include "cad/convkernel/sxfattr/zucv_sxf_attr_std_title_tag.h"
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

CZuCvFigInfoExtraData* FigInfoBlock(const CQoDtbCtrl& ctrl) {
    CZuCvFig* fig = ZuCvFig(ctrl.GetFig());
    if (fig == nullptr || fig->GetZuCvExtraDataCtrl() == nullptr) return nullptr;
    return fig->GetZuCvExtraDataCtrl()->GetZuCvFigInfoExtraData();
}

void SetResolvedFlag(const CQoDtbCtrl& ctrl, int value) {
    if (CZuCvFigInfoExtraData* info = FigInfoBlock(ctrl)) info->SetResolveSxfAttrNode(value);
}

int AppendElemNo(std::uint32_t, CQoDtbRecord* rec, long out) {
    reinterpret_cast<std::vector<std::uint32_t>*>(out)->push_back(rec->GetElemNo());
    return 0;
}

// The direct children of a node, in link order.
std::vector<std::uint32_t> Children(const CQoDtbRecord& node) {
    std::vector<std::uint32_t> children;
    node.LoopChildLink(0x500, AppendElemNo, reinterpret_cast<long>(&children));
    return children;
}

// Every record below the node, a node's children before the node, in link order; kept on
// a stack of its own so that deep nesting cannot exhaust the call stack.
std::vector<std::uint32_t> ChildrenFirst(CQoDtbCtrl& ctrl, int dtbNo, const CQoDtbRecord& top) {
    std::vector<std::uint32_t> order;
    struct Open {
        std::vector<std::uint32_t> children;
        std::size_t next = 0;
    };
    std::vector<Open> stack{{Children(top), 0}};
    const auto limit = static_cast<std::size_t>(ctrl.GetRecordCount(dtbNo));
    while (!stack.empty()) {
        Open& open = stack.back();
        if (open.next == open.children.size()) {
            stack.pop_back();
            if (!stack.empty()) order.push_back(stack.back().children[stack.back().next++]);
            continue;
        }
        CQoDtbRecord child;
        const std::uint32_t no = open.children[open.next];
        if (ctrl.Read(dtbNo, no, &child) >= 0 && child.IsNodeType() != 0 && stack.size() <= limit) {
            stack.push_back({Children(child), 0});
        } else {
            order.push_back(no);
            ++open.next;
        }
    }
    return order;
}

int CollectGroupNodes(std::uint32_t, CQoDtbRecord* rec, long out) {
    if (rec->IsNodeTypeGrp() != 0 || rec->IsNodeTypeUni() != 0) return AppendElemNo(0, rec, out);
    return 0;
}

void ResolveOne(CQoDtbCtrl& ctrl, int dtbNo, std::uint32_t no) {
    CZuCvRecord rec;
    if (ctrl.Read(dtbNo, no, &rec) >= 0 && rec.IsDelete() == 0) rec.ResolveSxfAttrNode(1);
}

CString UnionName(const CZuCvSxfFigureTag& tag) {
    CString group;
    tag.MakeGroupName(group);
    return CString("BaseModule::") + "Union::" + "[#A]_$$" + group;
}

// First pass of the packing: a resolve or contour node takes the children of the other
// records of its figure and becomes the figure's union node.
struct PackPass {
    CZuCvDtbCtrl* ctrl;
    CZuCvSxfAttributeXMLTag* tree;
};

int PackResolveNode(std::uint32_t, CQoDtbRecord* read, long data) {
    const auto* pass = reinterpret_cast<PackPass*>(data);
    CZuCvRecord rec = CZuCvRecord::View(*read);
    if (rec.IsZuCvSxfAttrResolveNodeRec() == 0 && rec.IsZuCvContourNodeRec() == 0) return 0;
    CZuCvSxfFigureTag* tag = pass->tree->FindFigureById(rec.GetSxfFigureID());
    if (tag == nullptr) return 0;
    CQoDtbCtrl& ctrl = *pass->ctrl;
    const int dtbNo = tag->GetDtbNo();
    if (tag->GetElemCount() > 1) {
        for (int i = 0; i < tag->GetElemCount(); ++i) {
            const std::uint32_t no = tag->GetElemNo(i);
            if (no == rec.GetElemNo()) continue;
            CZuCvRecord target;
            if (ctrl.Read(dtbNo, no, &target) < 0) break;
            target.RemoveSxfAttr(1, 0);
            if (ctrl.InsertLinkChild(dtbNo, rec.GetElemNo(), -1, no) == 0) break;
            ctrl.Delete(target);
        }
        // The links changed under the record: its own copy is read again.
        CQoDtbRecord fresh;
        if (ctrl.Read(rec.GetDtbNo(), rec.GetElemNo(), &fresh) >= 0) *read = fresh;
    }
    rec = CZuCvRecord::View(*read);
    rec.SetDtNode(UnionName(*tag));
    rec.ClearZuCvSubExAttr();
    rec.ConvertToCarrowby();
    ctrl.Update(*read);
    return 0;
}

// Second pass: the records of one figure bound under a new union node. false stops the
// pass.
bool PackFigure(CZuCvDtbCtrl& ctrl, CZuCvSxfFigureTag& tag) {
    const int dtbNo = tag.GetDtbNo();
    CZuCvRecord first;
    if (ctrl.Read(dtbNo, tag.GetElemNo(0), &first) < 0) return false;
    const std::uint32_t parent = first.GetLinkFather();
    std::uint32_t previous = first.GetElemPrevious();
    if (previous == parent) previous = 0;

    CZuCvRecord node;
    node.SetFig(ctrl.GetFig());
    node.SetDtbCtrl(&ctrl);
    node.SetDtb(ctrl.GetPtr(dtbNo));
    node.SetEtype(kEtypeNode);
    node.SetDtNode(UnionName(tag));
    node.SetLayNo(0xFFFF);
    node.ConvertToCarrowby();
    tag.WriteToRecord(&node);
    const long written = ctrl.CQoDtbCtrl::Write(dtbNo, &node);
    if (written <= 0) return true;
    auto nodeNo = static_cast<std::uint32_t>(written);
    if (parent == 0) {
        const std::uint32_t last = tag.GetElemNo(tag.GetElemCount() - 1);
        if (ctrl.MoveElemOrder(dtbNo, 1, &nodeNo, static_cast<long>(last)) != 0) {
            DebugAssert(0, "CZuCvDtbCtrl::PackSxfAttrNode MoveElemOrder 失敗");
            return false;
        }
        nodeNo = last + 1;
    }
    std::uint32_t after = 0;
    for (int i = 0; i < tag.GetElemCount(); ++i) {
        const std::uint32_t no = tag.GetElemNo(i);
        ctrl.InsertLink(dtbNo, nodeNo, static_cast<long>(after), no);
        CZuCvRecord target;
        if (ctrl.Read(dtbNo, no, &target) < 0) {
            DebugAssert(0, "CZuCvDtbCtrl::PackSxfAttrNode 要素が読み込めません。");
            break;
        }
        target.RemoveSxfAttr(1, 0);
        ctrl.Update(target);
        after = no;
    }
    if (parent != 0) ctrl.InsertLink(dtbNo, parent, static_cast<long>(previous), nodeNo);
    return true;
}

}  // namespace

int CZuCvDtbCtrl::IsResolveSxfAttrNode() const {
    CZuCvFigInfoExtraData* info = FigInfoBlock(*this);
    return info != nullptr ? info->GetResolveSxfAttrNode() : 0;
}

void CZuCvDtbCtrl::ResolveSxfAttrNode() {
    SetResolvedFlag(*this, 1);
    for (int dtbNo = 0; dtbNo < GetDtbCount(); ++dtbNo) {
        CQoDtb* dtb = GetPtr(dtbNo);
        if (dtb == nullptr || dtb->IsWorkDtb() != 0) continue;
        std::vector<std::uint32_t> nodes;
        LoopRead(dtbNo, 0x500, CollectGroupNodes, reinterpret_cast<long>(&nodes));
        for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
            CQoDtbRecord node;
            if (Read(dtbNo, *it, &node) < 0) continue;
            for (const std::uint32_t no : ChildrenFirst(*this, dtbNo, node)) ResolveOne(*this, dtbNo, no);
            ResolveOne(*this, dtbNo, *it);
        }
    }
}

void CZuCvDtbCtrl::PackSxfAttrNode() {
    SetResolvedFlag(*this, 0);
    {
        SxfTree tree(this);
        if (!tree.Built()) return;
        PackPass pass{this, tree.operator->()};
        // Every level, a node before its children (storage order).
        DtbLoopRead(static_cast<std::uint32_t>(-257), 0x400, PackResolveNode, reinterpret_cast<long>(&pass));
    }
    SxfTree tree(this);
    if (!tree.Built()) return;
    for (int f = tree->GetFigureCount() - 1; f >= 0; --f) {
        CZuCvSxfFigureTag* figure = tree->GetFigure(f);
        if (figure == nullptr || figure->GetElemCount() <= 1) continue;
        if (!PackFigure(*this, *figure)) break;
    }
}

int CZuCvDtbCtrl::ForceDeleteSxfAttr(CZuCvRecord* rec, int mode) {
    if (rec == nullptr || rec->HasSxfAttr() == 0) return 0;
    // The title item the text gives up is known only while it still has its attribute.
    CString titleName;
    const bool title = CZuCvStdTitleCharRec::IsStdTitleCharRec(rec) != 0 &&
                       rec->GetSxfAttrS(nullptr, &titleName, nullptr, nullptr) != 0;
    const int result = rec->RemoveSxfAttr(1, mode);
    if (result == 0 || ZuCvSheetOfDtb(rec->GetDtbCtrl(), rec->GetDtb()) == nullptr) return result;
    AdjustSxfTargetTag();
    if (title) UpdateStdTitleItems(titleName, rec);
    return result;
}

void CZuCvDtbCtrl::UpdateStdTitleItems(const char* name, CQoDtbRecord* given) {
    CZuCvSxfAttrStdTitleTag::DropTitleText(this, CZuCvSxfAttrStdTitleTag::GetNameToType(name, nullptr), given);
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
