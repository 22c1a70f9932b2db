/*
 * Builds and reads the converter's node records, whose kind shows both in a fixed name prefix and
 * in a data type number. Names are stored as prefix plus caller's text and read back by splitting
 * at "::", so the getters ask for part three or four of the stored name. Group and application
 * nodes are set up by InitZuCvRecord, which stores a zeroed block and the type. Union-based nodes
 * must already carry their union name when SetInitRecData runs; it retypes them in place and
 * refuses other records. Setters for single fields write straight into the block held by the
 * record.
 */
#include "cad/converters/records/zucv_node_rec.h"

#include <cstring>
#include <string>
#include <vector>

#include "cad/converters/records/zucv_element_rec.h"
#include "cad/converters/records/zucv_rec_block.h"
#include "cad/convkernel/base/zucv_consts.h"
#include "cad/kernel/util/text_utils.h"

using carrowby::CopyRecBlock;
using carrowby::FindRecBlock;
using carrowby::HasRecEntityProc;
using carrowby::SetRecBlock;

namespace {

constexpr char kGroupPrefix[] = "BaseModule::Group::";
constexpr char kUnionPrefix[] = "BaseModule::Union::";
// Extends the group prefix by one part, so on an application node the third part starts with
// "AppNode::" and the application's own name is part four.
constexpr char kAppPrefix[] = "BaseModule::Group::AppNode::";
constexpr char kPartsPrefix[] = "部品::";

// Part number `parts` of the node name split by "%s::%s::..." with that many parts; false
// unless all of them were read.
bool NamePart(const char* node, int parts, CString& out) {
    // Four is the number of buffers handed to the scanner below; a larger count would make the
    // format ask for more targets than there are. On this and the other failure path, out keeps
    // its old value.
    if (node == nullptr || parts < 1 || parts > 4) return false;
    const std::size_t size = std::strlen(node) + 1;
    // Each buffer can hold the whole name with its terminator, so no split, however uneven, can
    // overrun one.
    std::vector<std::string> buffers(4, std::string(size, '\0'));
    std::string format = "%s";
    // For parts = 3 this gives "%s::%s::%s"; the buffers beyond the format's conversions are
    // passed but not used.
    for (int i = 1; i < parts; ++i) format += "::%s";
    const int read = qoSscanf(node, format.c_str(), buffers[0].data(), buffers[1].data(), buffers[2].data(),
                              buffers[3].data());
    if (read != parts) return false;
    // Going through c_str() ends the text at its terminator; the string itself still has the full
    // buffer length, padded with zeros.
    out = buffers[parts - 1].c_str();
    return true;
}

int SetNodeName(CQoDtbRecord& rec, const char* prefix, const char* name) {
    std::string full = prefix;
    if (name != nullptr) full += name;
    return rec.SetDtNode(full.c_str());
}

bool StartsWith(const CString& text, const char* prefix) {
    return std::strncmp(text.GetString(), prefix, std::strlen(prefix)) == 0;
}

}  // namespace

// --- group nodes ---------------------------------------------------------------------

int CZuCvGrpNodeRec::SetDtGroupNode(const char* name) { return SetNodeName(*this, kGroupPrefix, name); }

int CZuCvGrpNodeRec::GetDtGroupNode(CString& name) const { return NamePart(GetDtNode(), 3, name) ? 1 : 0; }

CString CZuCvGrpNodeRec::GetDtGroupNode() const {
    CString name;
    // The result can be ignored: on failure name is not touched and stays empty.
    GetDtGroupNode(name);
    return name;
}

int CZuCvGrpNodeRec::SetZuCvNodeGrpData(const ZuCv_GrpNodeData* d) { return SetRecBlock(*this, kZuCvGrpNodeEntityProc, d); }
int CZuCvGrpNodeRec::GetZuCvNodeGrpData(ZuCv_GrpNodeData* d) const {
    return CopyRecBlock(*this, kZuCvGrpNodeEntityProc, d);
}
// The block of the arc records' name, as the arc record finds its own: a group node holds
// none, so its explanation is always its display name.
ZuCv_GrpNodeData* CZuCvGrpNodeRec::GetZuCvNodeGrpData() const {
    // The cast below is between two distinct block types, so a change in the size of either must
    // stop the build here.
    static_assert(sizeof(ZuCv_GrpNodeData) == sizeof(ZuCv_ArcData));
    return reinterpret_cast<ZuCv_GrpNodeData*>(CZuCvArcRec::GetZuCvArcData(*this));
}
int CZuCvGrpNodeRec::IsZuCvGrpNodeRec() const { return HasRecEntityProc(*this, kZuCvGrpNodeEntityProc); }

int CZuCvGrpNodeRec::SetGrpNodeExplanation(const char* text) {
    ZuCv_GrpNodeData* d = GetZuCvNodeGrpData();
    if (d == nullptr || text == nullptr) return 0;
    // Clearing first removes the tail of a longer earlier text. The copy then takes at most 32
    // bytes, and a text of that length leaves no terminator, which the getter allows for.
    std::memset(d->Explanation, 0, sizeof d->Explanation);
    std::memcpy(d->Explanation, text, strnlen(text, sizeof d->Explanation));
    return 1;
}

CString CZuCvGrpNodeRec::GetGrpNodeExplanation() const {
    const ZuCv_GrpNodeData* d = GetZuCvNodeGrpData();
    if (d == nullptr) return CString();
    // A full 32-byte text has no terminator.
    return CString(d->Explanation, static_cast<int>(strnlen(d->Explanation, sizeof d->Explanation)));
}

int CZuCvGrpNodeRec::GetNodeNameAsExplanation(CString* out) const {
    CString name;
    // The third part with the rest of the name: a library prefix ends in "::" itself.
    if (!NamePart(GetDtNode(), 3, name)) return 0;
    CZuCvConsts* consts = GetGlobalStrCls();
    for (const char* prefix : {kPartsPrefix, consts->GetZUCV_NDDGRPELC(), consts->GetZUCV_NDDGRPEQT()}) {
        // An empty prefix would match every name and end the loop before the later ones were
        // tried. At most one prefix is removed: "部品::ボルト" becomes "ボルト".
        if (prefix != nullptr && prefix[0] != 0 && StartsWith(name, prefix)) {
            name = name.Mid(static_cast<int>(std::strlen(prefix)));
            break;
        }
    }
    if (out != nullptr) *out = name;
    return 1;
}

int CZuCvGrpNodeRec::SetInitRecData() {
    SetEtype(kEtypeNode);
    // Replaces the whole condition word instead of adding a bit to it.
    SetCondition(kElemEntityProc);
    const ZuCv_GrpNodeData zero{};
    if (!SetZuCvNodeGrpData(&zero)) return 0;
    SetZuCvDataType(ZUCV_DTYPE_GROUP);
    return 1;
}

int CZuCvGrpNodeRec::InitZuCvRecord() {
    // The qualified call is needed: without it the method would call itself without end. The
    // node's name is not set here, so callers give it with SetDtGroupNode.
    CZuCvRecord::InitZuCvRecord();
    SetLayNo(0xFFFF);
    return SetInitRecData();
}

// --- union-based nodes ----------------------------------------------------------------

int CZuCvUnionNodeRec::IsUnionDtNode(const CQoDtbRecord& rec) {
    const char* node = rec.GetDtNode();
    return rec.IsNodeType() && node != nullptr && std::strncmp(node, kUnionPrefix, std::strlen(kUnionPrefix)) == 0;
}

int CZuCvUnionNodeRec::SetDtUnionNode(const char* name) { return SetNodeName(*this, kUnionPrefix, name); }

int CZuCvUnionNodeRec::InitUnionData(int dataType) {
    if (!IsUnionDtNode(*this)) return 0;
    SetEtype(kEtypeNode);
    CarrowbyData saved{};
    // Base information is read out before the clearing and put back after fresh information is
    // made; a record that had none keeps the fresh one. The data type comes last, so nothing the
    // restore writes can replace it.
    const bool hadBase = GetZuCvBaseRecData(&saved) != 0;
    // Only the converter's own entries go: the SXF figure (and with it the contour data)
    // that makes the node an SXF attribute or contour node stays.
    ClearZuCvSubExAttr();
    InitZuCvBaseInfo();
    if (hadBase) SetZuCvBaseRecData(&saved);
    SetZuCvDataType(dataType);
    return 1;
}

int CZuCvUnionNodeRec::SetInitRecData() { return InitUnionData(ZUCV_DTYPE_UNION); }

int CZuCvContourNodeRec::IsContourDtNode(const CQoDtbRecord& rec) {
    if (!IsUnionDtNode(rec)) return 0;
    // The contour test is a member of CZuCvRecord, so the kernel record is wrapped in one; the
    // name check before it spares other nodes this step.
    CZuCvRecord view(rec);
    return view.IsZuCvContourData() ? 1 : 0;
}

int CZuCvContourNodeRec::SetInitRecData() {
    if (!InitUnionData(207)) return 0;
    // The entry has no data and marks the node by its presence. It is added after InitUnionData so
    // that the clearing there cannot remove it.
    SetZuCvSubEntityProc(kZuCvHeightLineSubEntityProc, nullptr, 0);
    return 1;
}

int CZuCvSxfAttrNodeRec::SetInitRecData() { return InitUnionData(210); }
int CZuCvSxfAttrResolveNodeRec::SetInitRecData() { return InitUnionData(213); }

// --- application nodes ---------------------------------------------------------------

int CZuCvAppNodeRec::SetAppName(const char* name) { return SetNodeName(*this, kAppPrefix, name); }

// For "BaseModule::Group::AppNode::道路::横断" this yields "道路::横断", as the fourth part takes the rest
// of the name.
int CZuCvAppNodeRec::GetAppName(CString& name) const { return NamePart(GetDtNode(), 4, name) ? 1 : 0; }

CString CZuCvAppNodeRec::GetAppName() const {
    CString name;
    GetAppName(name);
    return name;
}

int CZuCvAppNodeRec::SetZuCvNodeAppData(const _AppNodeData* d) { return SetRecBlock(*this, kZuCvAppNodeEntityProc, d); }
int CZuCvAppNodeRec::GetZuCvNodeAppData(_AppNodeData* d) const { return CopyRecBlock(*this, kZuCvAppNodeEntityProc, d); }
_AppNodeData* CZuCvAppNodeRec::GetZuCvNodeAppData() const {
    return FindRecBlock<_AppNodeData>(*this, kZuCvAppNodeEntityProc);
}

// Integer division accepts 1000 to 1099: 1001 / 100 is 10, while a group node's 201 gives 2 and
// 1100 gives 11.
int CZuCvAppNodeRec::IsZuCvAppNodeRec() const { return IsZuCvRecord() && GetZuCvDataType() / 100 == 10 ? 1 : 0; }

int CZuCvAppNodeRec::SetAppCode(int code) {
    _AppNodeData* d = IsZuCvAppNodeRec() ? GetZuCvNodeAppData() : nullptr;
    if (d == nullptr) return 0;
    // The pointer leads into the record's own block, so the assignment is the store and no
    // SetZuCvNodeAppData call has to follow.
    d->AppCode = code;
    return 1;
}

int CZuCvAppNodeRec::SetAppID(int id) {
    _AppNodeData* d = IsZuCvAppNodeRec() ? GetZuCvNodeAppData() : nullptr;
    if (d == nullptr) return 0;
    d->AppID = id;
    return 1;
}

int CZuCvAppNodeRec::GetAppCode() const {
    const _AppNodeData* d = IsZuCvAppNodeRec() ? GetZuCvNodeAppData() : nullptr;
    // A stored code of -1 cannot be told apart from the answer for a missing block.
    return d != nullptr ? d->AppCode : -1;
}

int CZuCvAppNodeRec::GetAppID() const {
    const _AppNodeData* d = IsZuCvAppNodeRec() ? GetZuCvNodeAppData() : nullptr;
    return d != nullptr ? d->AppID : -1;
}

int CZuCvAppNodeRec::InitZuCvRecord() {
    CZuCvRecord::InitZuCvRecord();
    SetAppName("");
    SetLayNo(0xFFFF);
    const _AppNodeData zero{};
    const int stored = SetZuCvNodeAppData(&zero);
    const int typed = SetZuCvDataType(1001);
    // Both steps run whatever the first returned, so a record whose block failed may still have
    // been typed; 1 needs both.
    return stored && typed ? 1 : 0;
}
