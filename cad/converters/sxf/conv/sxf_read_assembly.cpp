// Sheets, composite figures and their placements: the sheet sets the drawing's name and
// area; parts (sfig flags 1, 2 and 4) become part definitions in the arrange database that
// placements refer to; drawing groups (flag 3) are copied where they are placed, under a
// union node unless they hold a single member without attributes.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "cad/converters/sxf/attr/sxf_attr_text.h"
#include "cad/converters/sxf/conv/sxf_conv.h"
#include "cad/converters/sxf/conv/sxf_feature_record.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/edit/qo_arrange_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"

namespace {

// Turns the opening and closing calls for sheets, curves and symbols into database nodes, and
// later turns placements into references or copies. ReadAssembly writes a symbol definition under
// a part name and records it in maps: SXF name to part, part to SXF name, and part to the
// definition's record number. ReadPlacement follows the first and last of these, so a definition
// has to be read before it is placed. A group goes on to ExpandGroup, which copies the members and
// deletes the definition. DissolveAttrUnions works on the unions noted during those copies and so
// has to run after the placements.
constexpr char kFigurePrefix[] = "BaseModule::Figure::";
constexpr char kTagName[] = "CQoSxfFigureTag";

SxfReadContext* ContextOf(void* context) {
    return static_cast<SxfReadContext*>(context);
}

std::string Marker(const char* name) {
    return SplitAttrMarker(1, name);
}

bool HasAttrMarker(const char* name) {
    const std::string m = Marker(name);
    return m == "ATRU" || m == "ATRS" || m == "ATRF";
}

// Reads back the record number that ReadAssembly copied into the block byte for byte. A block
// under four bytes gives 0, which ReadPlacement takes as no definition.
std::uint32_t BlockNumber(const std::vector<std::uint8_t>& block) {
    std::uint32_t n = 0;
    if (block.size() >= sizeof n) std::memcpy(&n, block.data(), sizeof n);
    return n;
}

// The members of a definition: true for exactly one, without a figure tag of its own.
bool HasSingleMember(CQoDtbCtrl* ctrl, int dtbNo, const CQoDtbRecord& definition) {
    const std::uint32_t first = definition.GetLinkChild();
    // An empty or unreadable definition also answers false, so ExpandGroup still makes a union for
    // it where unions are allowed.
    if (first == 0) return false;
    CQoDtbRecord member;
    if (ctrl->Read(dtbNo, first, &member) < 0) return false;
    return member.GetLinkNext() == 0 && member.GetSubExAttrSize(kTagName) == 0;
}

// The attribute goes into the figure's only attribute set, or else into its set
// "フィーチャ定義属性セット", which is made when missing.
void AddOwnAttribute(CQoSxfFigureTag& figure, const CQoSxfAttrTag& attr) {
    CQoSxfAttributeSetTag* set = figure.GetAttrSetTagCount() == 1 ? figure.GetAttrSetTag(0) : nullptr;
    for (int i = 0; set == nullptr && i < figure.GetAttrSetTagCount(); ++i)
        if (CQoSxfAttributeSetTag* s = figure.GetAttrSetTag(i); s != nullptr && s->GetName() == "フィーチャ定義属性セット")
            set = s;
    if (set == nullptr) {
        auto made = std::make_unique<CQoSxfAttributeSetTag>();
        made->SetAttributes("フィーチャ定義属性セット", "1.0", "SCADEC");
        // Ownership passes only when Add succeeds: made and copy are released after a result of 0
        // or more, and are otherwise freed here by their unique_ptr.
        if (figure.Add(made.get()) < 0) return;
        set = made.release();
    }
    auto copy = std::make_unique<CQoSxfAttrTag>(attr);
    if (set->Add(copy.get()) >= 0) copy.release();
}

}  // namespace

// Builds the prefix, a head chosen by type, the counter and the SXF name. Type 1, name ABC and
// prefixMode 2 give BaseModule::Figure::[#FM]_ABC, and with counter 3
// BaseModule::Figure::[#FM3]_ABC. The buffer out must hold kSxfNameBufferBytes; a longer name is
// cut there. Answers 0 and leaves out untouched for a type outside 1 to 4.
std::int32_t MakePartName(const QoSxfAssemblyInfo* info, int counter, char* out, int prefixMode) {
    if (info == nullptr || out == nullptr || info->kind != kQoSxfSymbol || info->type < 1 || info->type > 4) return 0;
    const char* head = "[#G";
    switch (info->type) {
        case 1: head = "[#FM"; break;
        case 2: head = "[#FG"; break;
        case 4: head = "[#P"; break;
        default: head = HasAttrMarker(info->name) ? "[#A" : "[#G"; break;
    }
    char count[16] = "";
    if (counter != 0) std::snprintf(count, sizeof count, "%d", counter);
    const char* prefix = prefixMode == 1 ? "BaseModule::Symbol::" : kFigurePrefix;
    std::snprintf(out, kSxfNameBufferBytes, "%s%s%s]_%s", prefix, head, count, info->name);
    return 1;
}

// m_mapNamesD is keyed by part name, so one lookup settles it. While that map is empty, the other
// three are searched by value, entry by entry.
int CQoSfcConv::IsPartNameFree(const char* name) const {
    if (m_mapNamesD.empty()) {
        for (const auto* map : {&m_mapNamesA, &m_mapNamesB, &m_mapNamesC})
            for (const auto& entry : *map)
                if (entry.second == name) return 0;
        return 1;
    }
    return m_mapNamesD.count(name) != 0 ? 0 : 1;
}

// Gives the caller a tag of its own, or null when the name has no marker, the content test fails
// or the attributes cannot be set. ReadAssembly calls it with addToTree 0, which leaves the
// attribute tree as it is; ExpandGroup calls it with 1, so a figure joins the tree when its group
// is placed.
CQoSxfFigureTag* CQoSfcConv::MakeGroupTag(const char* name, int addToTree) {
    const std::string marker = Marker(name);
    const std::string id = SplitAttrMarker(2, name);
    std::unique_ptr<CQoSxfFigureTag> tag;
    bool fromTree = false;
    if (marker == "ATRF") {
        if (const CQoSxfFigureTag* found = m_xmlAttr.Find(id.c_str()); found != nullptr) {
            tag = std::make_unique<CQoSxfFigureTag>(*found);
            fromTree = true;
        } else {
            // An ATRF name only points to a figure by its ID. Without that figure, level 0 has
            // nothing to keep, while higher levels go on with a tag that holds the ID alone.
            if (m_nInputLevel <= 0) return nullptr;
            tag = std::make_unique<CQoSxfFigureTag>();
            tag->SetID(id.c_str());
        }
    } else if (marker == "ATRU" || marker == "ATRS") {
        if (const CQoSxfFigureTag* found = m_xmlAttr.Find(id.c_str()); found != nullptr && addToTree != 0) {
            tag = std::make_unique<CQoSxfFigureTag>(*found);
            fromTree = true;
        } else {
            tag = std::make_unique<CQoSxfFigureTag>();
            if (tag->SetAttributes(name) == 0) return nullptr;
        }
    } else {
        return nullptr;
    }
    // Level 0 keeps only the contents the drawing itself needs, the attribute file's
    // figures included.
    if (m_nInputLevel <= 0 && tag->OptCC1() == 0) return nullptr;
    // The tree gets a second object, so the tag returned stays the caller's to delete. A tag
    // copied from the tree is not added again, which would double its ID.
    if (addToTree != 0 && !fromTree) m_xmlAttr.Add(new CQoSxfFigureTag(*tag));
    return tag.release();
}

std::int32_t ReadSxfAssembly(QoSxfAssemblyInfo* assembly, void* context) {
    SxfReadContext* c = ContextOf(context);
    if (assembly == nullptr || c == nullptr || c->figure == nullptr || c->converter == nullptr) return 0;
    return c->converter->ReadAssembly(assembly, c);
}

int CQoSfcConv::ReadAssembly(QoSxfAssemblyInfo* a, SxfReadContext* c) {
    CQoFig* fig = c->figure;
    if (m_bMarkerFlag == 0) {
        // The symbols SXF names without defining them, before anything can place them.
        // An arrange database with no records yet holds none of them (their names
        // differ), so they are not looked for one by one.
        const CQoDtb* arranges = CQoArrangeCtrl(fig).GetDtb();
        const bool lookUp = arranges == nullptr || arranges->GetRecordCount() != 0;
        MakeMarkerSymbols(0, fig, lookUp);
        for (const char* name : {"sxf_hatch_style_7_symbol", "sxf_hatch_style_8_symbol"}) {
            QoSxfFeatureRecord symbol{};
            symbol.kind = kQoSxfSymbolDefined;
            qoCopyString(symbol.symbolDefined.name, name, kQoSxfTextSize, 1);
            MakeHatchStyleSymbol(fig, &symbol, lookUp);
        }
    }
    switch (a->kind) {
        case kQoSxfSheet:
            if (a->closing == 0) ReadSheet(fig, *a);
            ResetReadProgress();
            return 1;
        case kQoSxfCurve:
            return a->closing == 0 ? BeginCurve(*a, c) : EndCurve(c);
        case kQoSxfSymbol:
            break;
        default:
            return 1;
    }
    CQoArrangeCtrl arrange(fig);
    const int arrangeNo = arrange.GetDtbNo();
    if (a->closing != 0) {
        // The same raster test as on opening: a raster group began no node, so there is none to
        // end here.
        if (!(a->type == 3 && GetRasterGroupFile(a->name, &m_xmlAttr, nullptr) != 0)) arrange.WriteEnd(arrangeNo);
        return 1;
    }
    // A raster group is no part: its frame polyline is kept, the rest goes in loose.
    if (a->type == 3 && GetRasterGroupFile(a->name, &m_xmlAttr, nullptr) != 0) return 5;
    char part[kSxfNameBufferBytes] = {};
    if (MakePartName(a, 0, part, 2) == 0) return 1;
    // m_nFeatureNo runs on from part to part instead of restarting. If ABC of type 1 is taken and
    // the number stands at 4, the next try is [#FM5]_ABC. The count of tries bounds the search.
    for (int tries = 0; IsPartNameFree(part) == 0 && tries < 65534; ++tries) {
        ++m_nFeatureNo;
        MakePartName(a, m_nFeatureNo, part, 2);
    }
    m_mapNamesD[part] = a->name;
    _ArrangeExAttr attr{};
    attr.Zoom = DPoint{1, 1};
    attr.Cond = SMBCOND_ZOOMCHAR;
    const std::uint32_t defNo = arrange.WriteBegin(arrangeNo, 0xFFFF, part, 0, &attr, nullptr);
    if (defNo == 0) return 0;
    // A later definition with the same SXF name replaces this entry, so placements read after it
    // use the newer part.
    m_mapNamesA[a->name] = part;
    std::vector<std::uint8_t> block(sizeof defNo);
    std::memcpy(block.data(), &defNo, sizeof defNo);
    m_mapBlocks[part] = block;
    if (a->type == 3 && HasAttrMarker(a->name)) {
        const std::unique_ptr<CQoSxfFigureTag> tag(MakeGroupTag(a->name, 0));
        CQoDtbRecord definition;
        if (tag != nullptr && fig->GetDtbCtrl()->Read(arrangeNo, defNo, &definition) >= 0) {
            tag->SetRecordSubExAttr(&definition, nullptr);
            fig->GetDtbCtrl()->Update(definition);
        }
    }
    return 5;
}

void CQoSfcConv::ReadSheet(CQoFig* fig, const QoSxfAssemblyInfo& sheet) {
    CQoFigInt* settings = fig->GetFigInt();
    settings->SetFigInfoString("Name", sheet.name);
    // Portrait width and height by sheet type. Type 3 gives 297 by 420, and a nonzero orientation
    // turns that into 420 by 297.
    static const double kSizes[5][2] = {{841, 1189}, {594, 841}, {420, 594}, {297, 420}, {210, 297}};
    double w = 0, h = 0;
    if (sheet.type >= 0 && sheet.type <= 4) {
        w = kSizes[sheet.type][0];
        h = kSizes[sheet.type][1];
        if (sheet.orientation != 0) std::swap(w, h);
        settings->SetStatus(settings->GetStatus() & ~0x20u);
    } else {
        w = static_cast<std::uint32_t>(sheet.freeWidth);
        h = static_cast<std::uint32_t>(sheet.freeHeight);
        settings->SetStatus(settings->GetStatus() | 0x20u);
    }
    const DRect area{{0, 0}, {w, h}};
    settings->SetArea(&area, 1);
}

// Places a part as a reference, or a group as copies of its members. The definition is found
// through the SXF name: first its part name, then the record number kept at definition, or a
// search in the arrange database when no number is kept.
int CQoSfcConv::ReadPlacement(const QoSxfFeatureRecord& feature, CQoDtbRecord& record, int dtbNo,
                              SxfReadContext* c) {
    CQoFig* fig = c->figure;
    CQoDtbCtrl* ctrl = fig->GetDtbCtrl();
    const QoSxfFigLocateBody& l = feature.figLocate;
    const bool group = l.symbolType == 3;
    char file[kQoSxfTextSize] = {};
    if (group && GetRasterGroupFile(l.name, &m_xmlAttr, file) != 0) {
        if (qoSXFIsRasterGroup(l.name, nullptr) != 0) m_nRasterLimit = 1;
        PlaceRaster(feature, file, dtbNo, c);
        return 1;
    }
    std::string part;
    if (const auto it = m_mapNamesA.find(l.name); it != m_mapNamesA.end()) part = it->second;
    CQoArrangeCtrl arrange(fig);
    std::uint32_t defNo = 0;
    if (const auto it = m_mapBlocks.find(part); it != m_mapBlocks.end()) {
        defNo = BlockNumber(it->second);
        // The number is used up, since ExpandGroup deletes the record it names.
        if (group) m_mapBlocks.erase(it);
    } else if (!part.empty()) {
        defNo = arrange.Find(part.c_str());
    }
    _ArrangeExAttr attr{};
    attr.Pos = DPoint{l.x, l.y};
    attr.Angle = l.angle;
    attr.Zoom = DPoint{l.scaleX, l.scaleY};
    attr.Cond = SMBCOND_ZOOMCHAR;
    attr.Link = defNo;
    int layer = 0xFFFF;
    // Types 1 and 2 and placements without a positive layer code keep 0xFFFF; the others take the
    // record's layer and say so in Cond.
    if (l.layer > 0 && l.symbolType != 1 && l.symbolType != 2) {
        layer = record.GetLayNo();
        attr.Cond = SMBCOND_ZOOMCHAR | SMBCOND_LAYER;
    }
    CQoDtbRecord definition;
    // Only a group whose definition can be read is expanded. All else becomes a reference, begun
    // and ended at once as it has no members of its own.
    if (!group || defNo == 0 || ctrl->Read(arrange.GetDtbNo(), defNo, &definition) < 0) {
        if (arrange.WriteBegin(dtbNo, layer, part.c_str(), 0, &attr, nullptr) == 0) return 0;
        arrange.WriteEnd(dtbNo);
        return 1;
    }
    return ExpandGroup(definition, part, l, layer, dtbNo, c);
}

// Decides where the group's tag goes before copying: onto the union node when one is made, else
// onto the first member copied. From l only the name is read. The definition is deleted after the
// copy; when the union cannot be started, it stays.
int CQoSfcConv::ExpandGroup(CQoDtbRecord& definition, const std::string& part, const QoSxfFigLocateBody& l,
                            int layer, int dtbNo, SxfReadContext* c) {
    CQoDtbCtrl* ctrl = c->figure->GetDtbCtrl();
    const int arrangeNo = definition.GetDtbNo();
    std::unique_ptr<CQoSxfFigureTag> tag;
    bool unionAllowed = true;
    if (HasAttrMarker(l.name)) {
        tag.reset(MakeGroupTag(l.name, 1));
        // At level 0 a group whose attributes fail the content test stays loose.
        if (tag == nullptr && m_nInputLevel <= 0) unionAllowed = false;
    } else {
        char value[kQoSxfTextSize] = {};
        if (qoSXFIsContourGroup(l.name, value, nullptr) != 0) {
            tag = std::make_unique<CQoSxfFigureTag>();
            tag->SetID(m_xmlAttr.CreateNewID());
            tag->SetAttribute("等高線", value);
            m_xmlAttr.Add(new CQoSxfFigureTag(*tag));
            tag->SetRecordSubExAttr(&definition, nullptr);
            ctrl->Update(definition);
        }
    }
    const bool makeUnion = unionAllowed && !HasSingleMember(ctrl, arrangeNo, definition);
    std::uint32_t unionNo = 0;
    if (makeUnion) {
        std::string name = part;
        // Removes the first prefix that fits: BaseModule::Figure::[#G]_road becomes [#G]_road.
        for (const char* prefix : {kFigurePrefix, "BaseModule::Group::", "BaseModule::Symbol::"})
            if (name.rfind(prefix, 0) == 0) {
                name = name.substr(std::strlen(prefix));
                break;
            }
        if (ctrl->WriteUnionNodeBegin(dtbNo, layer, name.c_str(), -1, -1, -1, &unionNo) < 0) return 0;
        if (tag != nullptr) {
            CQoDtbRecord node;
            if (ctrl->Read(dtbNo, unionNo, &node) >= 0) {
                tag->SetRecordSubExAttr(&node, nullptr);
                ctrl->Update(node);
            }
            // The union has had its turn with the tag; with the pointer empty, CopyGroupMember
            // does not put it on the first member too.
            tag.reset();
        }
    }
    const int copied = CopyGroupMember(ctrl, arrangeNo, definition.GetLinkChild(), dtbNo, &tag);
    if (makeUnion) {
        ctrl->WriteUnionNodeEnd(dtbNo, -1);
        if ((m_nReadOption & 1u) != 0) m_arrRecTarget.push_back(RecTarget{dtbNo, static_cast<std::int32_t>(unionNo)});
    }
    ctrl->Delete(definition);
    return copied;
}

// Copies a chain of records with everything below its nodes. The tag is spent on the first record,
// and nested calls get none. Answers 0 at the first read or write that fails, with the records
// copied so far left in place.
int CQoSfcConv::CopyGroupMember(CQoDtbCtrl* ctrl, int fromNo, std::uint32_t first, int toNo,
                            std::unique_ptr<CQoSxfFigureTag>* tag) {
    CQoDtb* target = ctrl->GetPtr(toNo);
    // The chain of a damaged definition ends after as many records as the database has.
    long steps = ctrl->GetRecordCount(fromNo);
    for (std::uint32_t n = first; n != 0 && steps-- > 0;) {
        CQoDtbRecord member;
        if (ctrl->Read(fromNo, n, &member) < 0) return 0;
        const std::uint32_t next = member.GetLinkNext();
        const std::uint32_t child = member.IsNodeType() != 0 ? member.GetLinkChild() : 0;
        CQoDtbRecord copy(member);
        if (tag != nullptr && *tag != nullptr) {
            (*tag)->SetRecordSubExAttr(&copy, nullptr);
            tag->reset();
        }
        // The new number has two uses. Targets noted for the source record are moved to it, so {5,
        // 12} copied to database 0 as record 40 becomes {0, 40}, and a copied node is opened by it
        // to receive its children.
        const long written = ctrl->Write(toNo, copy);
        if (written <= 0) return 0;
        // An attribute union inside the group is dissolved where its copy lands.
        for (RecTarget& t : m_arrRecTarget)
            if (t.dtbNo == fromNo && t.recNo == static_cast<std::int32_t>(n))
                t = RecTarget{toNo, static_cast<std::int32_t>(written)};
        if (member.IsNodeType() != 0 && target != nullptr) {
            const int opened = target->BeginNode(static_cast<std::uint32_t>(written));
            const int ok = CopyGroupMember(ctrl, fromNo, child, toNo, nullptr);
            if (opened > 0) target->EndNode(-1);
            if (ok == 0) return 0;
        }
        n = next;
    }
    return 1;
}

// The first member keeps the group's ID and the others get new ones, so the IDs stay distinct. For
// three members, one tag keeps the ID and two new figures join the tree.
void CQoSfcConv::CopyGroupTagToMember(CQoDtbCtrl* ctrl, CQoDtbRecord& member, const CQoSxfFigureTag& tag,
                                      bool first) {
    CQoSxfFigureTag own(tag);
    if (!first) own.SetID(m_xmlAttr.CreateNewID());
    // A member with an attribute of its own keeps it inside the group's figure.
    CQoSxfFigureTag mine;
    // The member's tag is read before own is stored on the same record, and merged before own is
    // added to the tree, so the tree's figure holds the attribute too.
    if (mine.GetRecordSubExAttr(&member) != 0 && mine.GetKind() == kSxfFigureATRU && own.GetKind() == kSxfFigureATRF)
        AddOwnAttribute(own, mine.GetAttr());
    if (!first) m_xmlAttr.Add(new CQoSxfFigureTag(own));
    own.SetRecordSubExAttr(&member, nullptr);
    ctrl->Update(member);
}

// Hands the tag of a noted union to its members and deletes the node. Runs only with option bit
// 0x1 set, the same bit that makes ExpandGroup note the unions. Records that are no union or group
// node, or carry no tag, are passed over.
int CQoSfcConv::DissolveAttrUnions(CQoFig* fig) {
    if ((m_nReadOption & 1u) == 0 || fig == nullptr) return 1;
    CQoDtbCtrl* ctrl = fig->GetDtbCtrl();
    for (const RecTarget& t : m_arrRecTarget) {
        CQoDtbRecord node;
        if (ctrl->Read(t.dtbNo, static_cast<std::uint32_t>(t.recNo), &node) < 0 || node.IsNodeType() == 0) continue;
        if (node.IsNodeTypeUni() == 0 && node.IsNodeTypeGrp() == 0) continue;
        CQoSxfFigureTag tag;
        if (tag.GetRecordSubExAttr(&node) == 0) continue;
        long steps = ctrl->GetRecordCount(t.dtbNo);
        int index = 0;
        for (std::uint32_t n = node.GetLinkChild(); n != 0 && steps-- > 0; ++index) {
            CQoDtbRecord member;
            if (ctrl->Read(t.dtbNo, n, &member) < 0) break;
            n = member.GetLinkNext();
            CopyGroupTagToMember(ctrl, member, tag, index == 0);
        }
        // The members are cut loose first, so that deleting the node leaves them in the drawing. A
        // failed cut ends the whole run with 0.
        if (node.CutLinkChild() == 0) return 0;
        node.ClearExAttr();
        ctrl->Update(node);
        ctrl->Delete(node);
    }
    return 1;
}
