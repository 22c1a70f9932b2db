// Composite figures on writing: the kinds and part names of nodes, the placements that
// refer to one definition, the definitions placed once (written as part figures) and
// the scale a placement takes from the layers of its members.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cad/converters/sxf/conv/sxf_conv.h"
#include "cad/converters/sxf/conv/sxf_write_walk.h"
#include "cad/converters/sxf/conv/sxf_feature_record.h"
#include "cad/kernel/calc/dtb_record.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/edit/qo_arrange_ctrl.h"
#include "cad/kernel/edit/qo_arrange_proc.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"
#include "platform/text/text.h"

namespace {

constexpr char kBase[] = "BaseModule::";
constexpr char kFigureHead[] = "BaseModule::Figure::";
constexpr char kStandardDtb[] = "STANDARD DTB";

bool StartsWith(const std::string& s, const char* head) {
    // A string shorter than the head compares unequal, so no separate length check is needed.
    return s.compare(0, std::strlen(head), head) == 0;
}

bool AllDigits(const std::string& s) {
    // An empty string passes, so a marker without a number, as in "[#A]_hills", is accepted
    // wherever this check is used.
    return s.find_first_not_of("0123456789") == std::string::npos;
}

// Removes every occurrence; true when there was one.
bool RemoveAll(std::string& s, const char* what) {
    // The search resumes at the place of the erasure, so a match that begins there after the text
    // closes up is removed as well. The text to remove must not be empty, or the loop would not
    // end.
    const std::size_t n = std::strlen(what);
    bool found = false;
    for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at)) {
        s.erase(at, n);
        found = true;
    }
    return found;
}


std::string NodeName(const CQoDtbRecord& record) {
    const char* name = record.GetDtNode();
    return name != nullptr ? name : "";
}

// Search argument for CollectSameNameNode, which receives it through the long parameter of
// LoopRead. It holds the exact node name to match and the list that takes the copies.
struct Collection {
    std::string name;
    std::vector<std::unique_ptr<CQoDtbRecord>>* found;
};

}  // namespace

// At most limit bytes, never splitting a double-byte character.
std::string CutAtCharacter(const std::string& s, std::size_t limit) {
    // The walk has to start at the beginning, because a byte in the middle cannot be told to be
    // the first or second half of a character. With 17 single bytes followed by double-byte
    // characters and a limit of 255, it stops at 17 + 119 * 2 = 255. A lead byte at the very end
    // counts as one byte.
    std::size_t i = 0;
    while (i < s.size()) {
        const std::size_t n = platform::text::IsLeadByte(s[i]) && i + 1 < s.size() ? 2 : 1;
        if (i + n > limit) break;
        i += n;
    }
    return s.substr(0, i);
}

// Returns 0 for whatever is not a recognised node. Type 3 can only give 5, and type 6 gets its
// kind from the marker right behind the figure prefix. For example,
// "BaseModule::Figure::[#FG7]_valve" gives 2.
int ClassifyFigureNode(const CQoDtbRecord* record) {
    if (record == nullptr || record->GetEtype() != kEtypeNode) return 0;
    const std::string name = NodeName(*record);
    const int type = record->GetNodeType();
    if (type == 3) return StartsWith(name, "BaseModule::Symbol::SXF_MARKER_") ? 5 : 0;
    if (type != 6) return 0;
    // No head is the beginning of another, so at most one can match and the order is free. That is
    // also why a bad number behind a matching head ends the search with 0.
    static const struct {
        const char* head;
        int kind;
    } kHeads[] = {{"[#FM", 1}, {"[#FG", 2}, {"[#G", 3}, {"[#P", 4}, {"[#A", 7}};
    const std::size_t base = sizeof kFigureHead - 1;
    if (!StartsWith(name, kFigureHead)) return 0;
    for (const auto& h : kHeads) {
        if (name.compare(base, std::strlen(h.head), h.head) != 0) continue;
        const std::size_t tail = base + std::strlen(h.head);
        const std::size_t mark = name.find("]_", tail);
        if (mark == std::string::npos || !AllDigits(name.substr(tail, mark - tail))) return 0;
        // A [#G node whose remaining name starts with the contour mark gets a kind of its own. The
        // offset skips the two characters "]_", and 11 is the length of the mark.
        if (h.kind == 3 && name.compare(mark + 2, 11, "$$CONTOUR$$") == 0) return 6;
        return h.kind;
    }
    return 0;
}

// Writes the part name of a node to out, which must hold kSxfNameBufferBytes. A null argument or a
// record that is not a node returns 0 and leaves out untouched.
int MakeSxfNodeName(const CQoDtbRecord* record, char* out, int withCounter, unsigned counter) {
    if (record == nullptr || out == nullptr || record->GetEtype() != kEtypeNode) return 0;
    std::string name = NodeName(*record);
    std::string suffix;
    if (withCounter != 0) {
        // A counter of 0 means that the caller has none, and the element number of the record
        // takes its place.
        const unsigned n = counter != 0 ? counter : record->GetElemNo();
        char buffer[24];
        std::snprintf(buffer, sizeof buffer, "_[#%u]", n);
        suffix = buffer;
        // An earlier suffix gives way to the new one.
        const std::size_t at = name.find("_[#");
        // Only a suffix that closes the name and has nothing but digits inside is dropped. In
        // "bolt_[#12]" the mark is at 4 and the size is 10, so the two characters from 7 on are
        // tested. The size test keeps the subtraction from going below zero, and a mark at
        // position 0 is left alone so that the name does not become empty.
        if (at != std::string::npos && at > 0 && name.size() > at + 3 && name.back() == ']' &&
            AllDigits(name.substr(at + 3, name.size() - at - 4)))
            name.erase(at);
    }
    bool tailed = false;
    if (RemoveAll(name, kBase)) {
        // Group and Union are tried first because "Unit::" is removed only behind one of them.
        // Otherwise the first of Dimension, Symbol and Figure that occurs is removed, so
        // "BaseModule::Figure::bolt" becomes "bolt".
        const bool group = RemoveAll(name, "Group::") || RemoveAll(name, "Union::");
        if (group)
            RemoveAll(name, "Unit::");
        else if (!RemoveAll(name, "Dimension::") && !RemoveAll(name, "Symbol::"))
            RemoveAll(name, "Figure::");
        // The bare "[#" must stay last: it also occurs in "[#FG7]_valve", where the rest "FG7" is
        // not a number and the marker would be left in the name. The first marker found ends the
        // loop, whether or not a number follows it.
        for (const char* marker : {"[#FM", "[#FG", "[#G", "[#P", "[#A", "[#"}) {
            const std::size_t at = name.find(marker);
            if (at == std::string::npos) continue;
            const std::string tail = name.substr(at + std::strlen(marker));
            const std::size_t mark = tail.find("]_");
            if (mark != std::string::npos && AllDigits(tail.substr(0, mark))) {
                name = tail.substr(mark + 2);
                tailed = true;
            }
            break;
        }
    }
    if (tailed && withCounter == 0) {
        // A placed definition may carry its own part name.
        if (CQoFig* fig = record->GetFig(); fig != nullptr) {
            CQoArrangeCtrl arrange(fig);
            CString text;
            const CQoDtb* dtb = record->GetDtb();
            // The own name counts only for a record of the arrangement database, because the
            // element number is looked up there. It is skipped when a counter is wanted, since
            // this path returns without adding the suffix.
            if (dtb != nullptr && fig->GetDtbCtrl() != nullptr &&
                fig->GetDtbCtrl()->GetPtr(arrange.GetDtbNo()) == dtb &&
                arrange.ReadAttrString(arrange.GetDtbNo(), record->GetElemNo(), 101, &text) != 0 &&
                text.GetLength() <= 256) {
                qoCopyString(out, text, kSxfNameBufferBytes, 1);
                return 1;
            }
        }
    }
    // Room for the suffix is taken off before the cut, so the counter always survives whole. A
    // suffix of 5 bytes leaves 250 for the name, and the result with its terminator fits in 256
    // bytes.
    name = CutAtCharacter(name, 255 - suffix.size()) + suffix;
    std::memcpy(out, name.c_str(), name.size() + 1);
    return 1;
}

int CollectSameNameNode(std::uint32_t, CQoDtbRecord* record, long data) {
    auto* c = reinterpret_cast<Collection*>(data);
    if (record->GetEtype() != kEtypeNode || NodeName(*record) != c->name) return 0;
    const _ArrangeExAttr* attr = CQoArrangeProc::GetArrangeExAttr(record);
    // An attribute with Link 0 marks a definition, which is not a placement of itself. A node
    // without the attribute is still taken.
    if (attr != nullptr && attr->Link == 0) return 0;
    if (c->found != nullptr) c->found->push_back(std::make_unique<CQoDtbRecord>(*record));
    return 0;
}

namespace {

// Argument for IndexPlacementNode; into selects the half of the index being filled, 0 for the
// standard database and 1 for the arrangement database.
struct IndexNodes {
    CQoSfcConv* conv;
    int into = 0;
};

// The same nodes CollectSameNameNode takes, filed under their names.
int IndexPlacementNode(std::uint32_t, CQoDtbRecord* record, long data) {
    auto* index = reinterpret_cast<IndexNodes*>(data);
    if (record->GetEtype() != kEtypeNode) return 0;
    // This filter has to stay in step with the one in CollectSameNameNode, because
    // CollectChildRecords answers from either of them and its counts must agree.
    const _ArrangeExAttr* attr = CQoArrangeProc::GetArrangeExAttr(record);
    if (attr != nullptr && attr->Link == 0) return 0;
    index->conv->m_mapNodeIndex[index->into][NodeName(*record)].push_back(std::make_unique<CQoDtbRecord>(*record));
    return 0;
}

}  // namespace

// Finds the placements that share the node's name and returns their number. Bit 1 of flags asks
// for the standard database and bit 2 for the arrangement database. Copies are appended to list,
// which may be null when only the count matters.
int CQoSfcConv::CollectChildRecords(CQoDtbRecord* node, std::vector<std::unique_ptr<CQoDtbRecord>>* list,
                                    int flags) {
    if (node == nullptr || node->GetEtype() != kEtypeNode) return 0;
    const int type = node->GetNodeType();
    if (type != 3 && type != 6) return 0;
    CQoFig* fig = node->GetFig();
    if (fig == nullptr || fig->GetDtbCtrl() == nullptr) return 0;
    CQoDtbCtrl* ctrl = fig->GetDtbCtrl();
    std::vector<std::unique_ptr<CQoDtbRecord>> found;
    if (m_bIndexNodes != 0) {
        // The index is built once, on first use, and covers both databases whatever flags asks
        // for, since later calls may ask for the other one. Nodes added or renamed afterwards are
        // not seen until m_bNodeIndexBuilt is set back to 0.
        if (m_bNodeIndexBuilt == 0) {
            for (auto& index : m_mapNodeIndex) index.clear();
            IndexNodes index{this};
            const int standard = ctrl->FindName(kStandardDtb);
            const int arrange = CQoArrangeCtrl(fig).GetDtbNo();
            if (standard >= 0) ctrl->LoopRead(standard, 1024, &IndexPlacementNode, reinterpret_cast<long>(&index));
            index.into = 1;
            if (arrange != 0) ctrl->LoopRead(arrange, 1024, &IndexPlacementNode, reinterpret_cast<long>(&index));
            m_bNodeIndexBuilt = 1;
        }
        int count = 0;
        const std::string name = NodeName(*node);
        for (int i = 0; i < 2; ++i) {
            if ((flags & (1 << i)) == 0) continue;
            const auto at = m_mapNodeIndex[i].find(name);
            if (at == m_mapNodeIndex[i].end()) continue;
            count += static_cast<int>(at->second.size());
            // The index has to answer later calls too, so the caller gets copies and not the
            // indexed records.
            if (list != nullptr)
                for (const auto& r : at->second) list->push_back(std::make_unique<CQoDtbRecord>(*r));
        }
        return count;
    }
    Collection c{NodeName(*node), &found};
    if ((flags & 1) != 0)
        if (const int standard = ctrl->FindName(kStandardDtb); standard >= 0)
            ctrl->LoopRead(standard, 1024, &CollectSameNameNode, reinterpret_cast<long>(&c));
    if ((flags & 2) != 0)
        if (const int arrange = CQoArrangeCtrl(fig).GetDtbNo(); arrange != 0)
            ctrl->LoopRead(arrange, 1024, &CollectSameNameNode, reinterpret_cast<long>(&c));
    const int count = static_cast<int>(found.size());
    if (list != nullptr)
        for (auto& r : found) list->push_back(std::move(r));
    return count;
}

namespace {

int RegisterArrangedDefinition(std::uint32_t, CQoDtbRecord* record, long data) {
    auto* conv = reinterpret_cast<CQoSfcConv*>(data);
    if (record->GetEtype() != kEtypeNode) return 0;
    const int type = record->GetNodeType();
    if (type != 3 && type != 6) return 0;
    const _ArrangeExAttr* attr = CQoArrangeProc::GetArrangeExAttr(record);
    // Only definitions pass: placements have a Link of 1 or more, and a node without the attribute
    // is neither.
    if (attr == nullptr || attr->Link >= 1) return 0;
    if (type != 6) return 0;
    if (const int kind = ClassifyFigureNode(record); kind != 0 && kind != 1 && kind != 2) return 0;
    std::vector<std::unique_ptr<CQoDtbRecord>> found;
    // Flags 3 counts the placements in both databases. A part placed twice gives 2 and is left
    // out, so it is not treated as a part figure.
    if (conv->CollectChildRecords(record, &found, 3) != 1) return 0;
    CQoDtbRecord& only = *found.front();
    const CQoDtb* dtb = only.GetDtb();
    // The single placement must also stand at the top level of the standard database; one nested
    // in another node does not qualify.
    if (only.GetLinkFather() != 0 || dtb == nullptr || dtb->GetName() != kStandardDtb) return 0;
    char part[kSxfNameBufferBytes] = {};
    MakeSxfNodeName(record, part, 0, 0);
    const std::string name = NodeName(*record);
    // The two maps are each other's inverse, from node name to part name and back, and have to be
    // filled together.
    conv->m_mapNamesA[name] = part;
    conv->m_mapNamesD[part] = name;
    std::uint32_t size = 0;
    if (const _ArrangeExAttr* placed = CQoArrangeProc::GetArrangeExAttr(&only, &size); placed != nullptr) {
        // The longer structure is copied only if both the condition flag and the stored size
        // confirm it, so the copy never reads past the attribute. The bytes are kept by value
        // because the records in found are gone when this function returns.
        const std::size_t bytes =
            (placed->Cond & SMBCOND_EXATTR2) != 0 && size >= sizeof(_ArrangeExAttr2) ? sizeof(_ArrangeExAttr2)
                                                                                       : sizeof(_ArrangeExAttr);
        const auto* from = reinterpret_cast<const std::uint8_t*>(placed);
        conv->m_mapBlocks[part].assign(from, from + bytes);
    }
    return 0;
}

// Serves two checks in CheckChildLayerScale. Without a pair, children are looked up in the layer
// list; with a pair, their layer scales are compared and the list is ignored.
struct ScaleCheck {
    CQoFig* figure;
    const std::vector<std::uint16_t>* layers;
    QoLayerScale* pair;
};

// found separates a missing layer from one whose scale is merely the default, which the returned
// value alone could not show.
QoLayerScale LayerScale(CQoFig* fig, unsigned layerNo, bool* found) {
    *found = false;
    CQoLayerCtrl* layers = fig->GetLayerCtrl();
    if (layers == nullptr) return {};
    const CQoLayer* layer = layers->GetLayer(static_cast<int>(layerNo));
    if (layer == nullptr) return {};
    *found = true;
    return layer->GetScale();
}

}  // namespace

int CheckChildLayerScale(std::uint32_t, CQoDtbRecord* child, long data) {
    auto* c = reinterpret_cast<ScaleCheck*>(data);
    if (c == nullptr || c->figure == nullptr || (c->layers == nullptr && c->pair == nullptr)) return -1;
    if (c->pair == nullptr) {
        // In this mode -119 reports that a child lies on one of the listed layers.
        for (std::uint16_t n : *c->layers)
            if (n == child->GetLayNo()) return -119;
        return 0;
    }
    bool found = false;
    const QoLayerScale s = LayerScale(c->figure, child->GetLayNo(), &found);
    if (!found) return 0;
    // A pair of zeros means that no scale has been seen yet, so the first child on a known layer
    // sets it and the others must match it exactly. Scales of 100, 100 and 50 give -119 at the
    // third child.
    if (c->pair->x == 0 && c->pair->y == 0) {
        *c->pair = s;
        return 0;
    }
    return s.x != c->pair->x || s.y != c->pair->y ? -119 : 0;
}

int CheckChildLayerScaleIn(CQoFig* fig, const CQoDtbRecord& node, const std::vector<std::uint16_t>* layers,
                           QoLayerScale* pair, std::uint32_t flags) {
    // A caller that wants the common scale must pass a pair of zeros; another value is taken as
    // the scale that the children must have.
    ScaleCheck c{fig, layers, pair};
    return node.LoopChildLink(flags, &CheckChildLayerScale, reinterpret_cast<long>(&c));
}

int GetPlacementScale(CQoDtbRecord* record, double* scale) {
    // The scale is set to 1 before the first check, so a caller that ignores a result of 0 still
    // has usable numbers.
    if (scale != nullptr) scale[0] = scale[1] = 1.0;
    if (record == nullptr || record->GetEtype() != kEtypeNode || record->GetFig() == nullptr) return 0;
    CQoFig* fig = record->GetFig();
    const int type = record->GetNodeType();
    auto own = [&]() {
        bool found = false;
        const QoLayerScale s = LayerScale(fig, record->GetLayNo(), &found);
        if (!found) return 0;
        if (scale != nullptr) scale[0] = s.x, scale[1] = s.y;
        return 1;
    };
    if (type != 3 && type != 6) return own();
    const _ArrangeExAttr* attr = CQoArrangeProc::GetArrangeExAttr(record);
    if (attr == nullptr) return 0;
    // A placed symbol, or a placement with the layer condition set, takes the scale of its own
    // layer. Other placements take it from the members of their definition.
    if (attr->Link != 0 && (type == 3 || (attr->Cond & SMBCOND_LAYER) != 0)) return own();
    CQoDtbRecord definition;
    const CQoDtbRecord* of = record;
    // Link is the record number of the definition in the arrangement database. With Link 0 the
    // record is itself the definition, and its own members are walked.
    if (attr->Link != 0) {
        CQoArrangeCtrl arrange(fig);
        if (fig->GetDtbCtrl()->Read(arrange.GetDtbNo(), attr->Link, &definition) < 0) return 0;
        of = &definition;
    }
    QoLayerScale pair{0, 0};
    // Members on layers of different scales have no common scale, so the result is 0 and the scale
    // stays at 1.
    if (CheckChildLayerScaleIn(fig, *of, nullptr, &pair, kLoopDescend) == -119) return 0;
    // If no member lies on a known layer the pair is still zero; the scale then remains 1 and the
    // call succeeds.
    if (pair.x != 0 && pair.y != 0 && scale != nullptr) scale[0] = pair.x, scale[1] = pair.y;
    return 1;
}

int CQoSfcConv::RegisterArrangedDefinitions(CQoFig* fig, int dtbNo) {
    CQoDtbCtrl* ctrl = fig != nullptr ? fig->GetDtbCtrl() : nullptr;
    if (ctrl == nullptr) return 0;
    // dtbNo only decides whether there is anything to do; the definitions themselves are read from
    // the arrangement database.
    if (ctrl->GetRecordCount(dtbNo) < 1) return 1;
    // The callback only adds entries, so those of an earlier drawing must be cleared before the
    // walk.
    m_mapNamesA.clear();
    m_mapNamesB.clear();
    m_mapNamesC.clear();
    m_mapNamesD.clear();
    m_mapBlocks.clear();
    if (const int arrange = CQoArrangeCtrl(fig).GetDtbNo(); arrange != 0)
        ctrl->LoopRead(arrange, 0x500, &RegisterArrangedDefinition, reinterpret_cast<long>(this));
    return 1;
}

int CQoSfcConv::MakeUniquePartName(const CQoDtbRecord* record, std::string* part, std::string* key) {
    char name[kSxfNameBufferBytes];
    // A name that is already free is kept and uses up no number. Otherwise the member counter
    // moves on for good, so later calls do not try the same numbers again. The result is -1 once
    // the counter reaches its upper limit.
    for (long count = m_nFeatureNo; IsPartNameFree(part->c_str()) == 0; ++count) {
        if (m_nFeatureNo >= 0x7FFFFFFF || count >= 0x7FFFFFFF) return -1;
        ++m_nFeatureNo;
        // The name is rebuilt from the record in each round, so suffixes do not pile up. If "bolt"
        // is taken and the counter stands at 4, the next try is "bolt_[#5]". The record must be a
        // node, because no name is written for anything else.
        MakeSxfNodeName(record, name, 1, static_cast<unsigned>(m_nFeatureNo));
        *part = name;
        if (key != nullptr) {
            char buffer[32];
            // The key puts the same number in front of the full node name, as in "[5]
            // BaseModule::Figure::bolt", so it changes together with the part name.
            std::snprintf(buffer, sizeof buffer, "[%u] ", static_cast<unsigned>(m_nFeatureNo));
            *key = buffer + NodeName(*record);
        }
    }
    return 0;
}
