#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"

namespace {

constexpr char kUnionPrefix[] = "BaseModule::Union::";
constexpr char kGroupPrefix[] = "BaseModule::Group::";

// What the unions above a record lend it; the first union to give a value keeps it.
struct Lent {
    bool HasLayer = false;
    unsigned Layer = 0xFFFF;
    int Pen = -1;
    int Colour = -1;
    bool Any() const { return HasLayer || Pen >= 0 || Colour >= 0; }
};

int CollectTopNode(std::uint32_t, CQoDtbRecord* rec, long data) {
    if (rec->IsNodeType()) reinterpret_cast<std::vector<std::uint32_t>*>(data)->push_back(rec->GetElemNo());
    return 0;
}

// A node's records, a node before its children, each with its father.
int CollectLinked(std::uint32_t, CQoDtbRecord* rec, long data) {
    reinterpret_cast<std::vector<std::pair<std::uint32_t, std::uint32_t>>*>(data)->emplace_back(rec->GetElemNo(),
                                                                                               rec->GetLinkFather());
    return 0;
}

bool IsUnion(const CQoDtbRecord& rec) {
    const char* name = rec.IsNodeType() ? rec.GetDtNode() : nullptr;
    return name != nullptr && std::strncmp(name, kUnionPrefix, sizeof kUnionPrefix - 1) == 0;
}

// The pen and colour words of a union block (u32 version, pen, colour, ...); -1 each when
// the block is not there.
void UnionBlock(const CQoDtbRecord& rec, int* pen, int* colour) {
    *pen = *colour = -1;
    const DtbRecord* r = rec.GetDtbRecordPtr();
    if (r->ExAttr.Ptr == nullptr || r->ExAttr.Length < 12) return;
    std::int32_t words[3];
    std::memcpy(words, r->ExAttr.Ptr, sizeof words);
    *pen = words[1];
    *colour = words[2];
}

// The lent values into the record; true when something changed.
bool Apply(CQoDtbRecord& rec, const Lent& lent) {
    bool changed = false;
    if (lent.HasLayer && rec.GetLayNo() != lent.Layer) {
        rec.SetLayNo(static_cast<int>(lent.Layer));
        changed = true;
    }
    if (lent.Pen < 0 && lent.Colour < 0) return changed;
    // The attribute blocks are packed: their fields are set by value.
    const auto set = [&](auto* attr) {
        if (lent.Pen >= 0) attr->Pen = static_cast<std::uint8_t>(lent.Pen);
        if (lent.Colour >= 0) attr->ColorNo = static_cast<std::uint16_t>(lent.Colour);
        changed = true;
    };
    if (LinAttr* a = rec.RefLineAttr()) {
        set(a);
    } else if (PntAttr* p = rec.RefPointAttr()) {
        set(p);
    } else if (rec.GetEtype() == kEtypeChar) {
        DtbRecChar* ch = rec.RefDtbRecChar();
        ChrInfo info = ch->Info;
        set(&info.Attr);
        ch->Info = info;
    }
    return changed;
}

}  // namespace

int CQoDtbCtrl::UpdateUnionToGroup(int no) {
    if (no < 0) {
        int any = 0;
        for (int n = GetNextDtbNo(-1); n >= 0; n = GetNextDtbNo(n)) any |= UpdateUnionToGroup(n);
        return any;
    }
    if (GetPtr(no) == nullptr) return 0;
    std::vector<std::uint32_t> tops;
    LoopRead(no, kLoopTopLevel | kLoopFullRead, &CollectTopNode, reinterpret_cast<long>(&tops));
    for (const std::uint32_t top : tops) {
        CQoDtbRecord node(0u);
        if (Read(no, top, &node) < 0) continue;
        // The tree in walking order; the walk keeps its own stack, so that a deep tree
        // cannot exhaust the call stack, and what each record is lent follows from its
        // father's, which comes before it.
        std::vector<std::pair<std::uint32_t, std::uint32_t>> order{{top, 0}};
        node.LoopChildLink(kLoopDescend, &CollectLinked, reinterpret_cast<long>(&order));
        std::unordered_map<std::uint32_t, Lent> lentBy{{0, Lent{}}};
        for (std::size_t i = 0; i < order.size(); ++i) {
            const auto [n, father] = order[i];
            const auto from = lentBy.find(i == 0 ? 0 : father);
            Lent lent = from != lentBy.end() ? from->second : Lent{};
            CQoDtbRecord rec(0u);
            if (Read(no, n, &rec) < 0) continue;
            bool changed = false;
            if (IsUnion(rec)) {
                int pen = -1, colour = -1;
                UnionBlock(rec, &pen, &colour);
                if (rec.GetLayNo() != 0xFFFF && !lent.HasLayer) lent.HasLayer = true, lent.Layer = rec.GetLayNo();
                if (lent.Pen < 0 && pen >= 0) lent.Pen = pen;
                if (lent.Colour < 0 && colour >= 0) lent.Colour = colour;
                const std::string rest = rec.GetDtNode() + (sizeof kUnionPrefix - 1);
                rec.SetDtNode((std::string(kGroupPrefix) + rest).c_str());
                rec.ClearExAttr();
                rec.SetCondition(0);
                changed = true;
            }
            if (rec.IsNodeType()) lentBy[n] = lent;
            if (lent.Any()) changed |= Apply(rec, lent);
            if (changed) Update(rec);
        }
    }
    return 1;
}
