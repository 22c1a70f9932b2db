// The converter's node records: group nodes ("BaseModule::Group::" + name, data type 201),
// union nodes ("BaseModule::Union::" + name, 202), the union nodes that the converter
// kernel has typed (contour lines 207, SXF attribute nodes 210, SXF attribute-resolve
// nodes 213) and application nodes ("BaseModule::Group::AppNode::" + name, 1001).
//
// Name parts are split at "::" as the kernel's scanner splits them: the last part runs to
// the end of the name, so it may itself hold "::". The getters without argument return
// their text by value (empty when the name lacks the part).
#pragma once

#include <cstddef>
#include <cstdint>

#include "cad/convkernel/entity/zucv_record.h"
#include "platform/mfc/mfc_string.h"

inline constexpr char kZuCvGrpNodeEntityProc[] = "CZuCvGrpNodeEntityProc";
inline constexpr char kZuCvAppNodeEntityProc[] = "CZuCvAppNodeEntityProc";
inline constexpr char kZuCvHeightLineSubEntityProc[] = "CZuCvHeightLineSubEntityProc";

// All zero when the node is made; the first 32 bytes may hold a zero-terminated
// explanation text.
struct ZuCv_GrpNodeData {
    char Explanation[32];
    std::uint8_t Reserve[24];
};
static_assert(sizeof(ZuCv_GrpNodeData) == 56);

struct _AppNodeData {
    std::int32_t AppCode;
    std::int32_t AppID;
    std::uint8_t Reserve[48];
};
static_assert(sizeof(_AppNodeData) == 56 && offsetof(_AppNodeData, AppID) == 4);

class CZuCvGrpNodeRec : public CZuCvRecord {
public:
    using CZuCvRecord::CZuCvRecord;
    CZuCvGrpNodeRec() = default;
    ~CZuCvGrpNodeRec() override = default;

    // "BaseModule::Group::" + name (nothing after it for null); the kernel's SetDtNode.
    int SetDtGroupNode(const char* name);
    // The third "::" part; 1 when three parts were read.
    int GetDtGroupNode(CString& name) const;
    CString GetDtGroupNode() const;

    int SetZuCvNodeGrpData(const ZuCv_GrpNodeData* data);
    int GetZuCvNodeGrpData(ZuCv_GrpNodeData* data) const;
    ZuCv_GrpNodeData* GetZuCvNodeGrpData() const;
    int IsZuCvGrpNodeRec() const;
    // At most 32 bytes of the text into the group block; 0 without one.
    int SetGrpNodeExplanation(const char* text);
    // The block's explanation; empty without a block.
    CString GetGrpNodeExplanation() const;
    // The node's display name: its third name part without a parts-library prefix
    // ("部品::", "電気::", "水道・機械::"). 0 when the node has no such part; out may be null.
    int GetNodeNameAsExplanation(CString* out) const;

    // Element kind 0x1000, condition exactly bit 31, a zero block, data type 201.
    int SetInitRecData();
    int InitZuCvRecord();
};

// The union-based nodes share their initialisation: only a union node is taken; it keeps
// its base information (sheet number and the rest) and loses every other sub-extended
// entry.
class CZuCvUnionNodeRec : public CZuCvRecord {
public:
    using CZuCvRecord::CZuCvRecord;
    CZuCvUnionNodeRec() = default;
    ~CZuCvUnionNodeRec() override = default;

    int SetDtUnionNode(const char* name);
    int SetInitRecData();

    // 1 when the record is a node named "BaseModule::Union::...".
    static int IsUnionDtNode(const CQoDtbRecord& rec);

protected:
    int InitUnionData(int dataType);
};

class CZuCvContourNodeRec : public CZuCvUnionNodeRec {
public:
    using CZuCvUnionNodeRec::CZuCvUnionNodeRec;
    CZuCvContourNodeRec() = default;
    ~CZuCvContourNodeRec() override = default;
    // 1 for a union node that carries contour data (an SXF contour attribute).
    static int IsContourDtNode(const CQoDtbRecord& rec);
    // Data type 207 and an empty "CZuCvHeightLineSubEntityProc".
    int SetInitRecData();
};

class CZuCvSxfAttrNodeRec : public CZuCvUnionNodeRec {
public:
    using CZuCvUnionNodeRec::CZuCvUnionNodeRec;
    CZuCvSxfAttrNodeRec() = default;
    ~CZuCvSxfAttrNodeRec() override = default;
    int SetInitRecData();
};

class CZuCvSxfAttrResolveNodeRec : public CZuCvUnionNodeRec {
public:
    using CZuCvUnionNodeRec::CZuCvUnionNodeRec;
    CZuCvSxfAttrResolveNodeRec() = default;
    ~CZuCvSxfAttrResolveNodeRec() override = default;
    int SetInitRecData();
};

class CZuCvAppNodeRec : public CZuCvRecord {
public:
    using CZuCvRecord::CZuCvRecord;
    CZuCvAppNodeRec() = default;
    ~CZuCvAppNodeRec() override = default;

    int SetAppName(const char* name);
    // The fourth "::" part; 1 when four parts were read.
    int GetAppName(CString& name) const;
    CString GetAppName() const;

    int SetZuCvNodeAppData(const _AppNodeData* data);
    int GetZuCvNodeAppData(_AppNodeData* data) const;
    _AppNodeData* GetZuCvNodeAppData() const;
    // A converter record whose data type is in the 1000s.
    int IsZuCvAppNodeRec() const;
    // 0 (setters) or -1 (getters) unless an application node with its block.
    int SetAppCode(int code);
    int SetAppID(int id);
    int GetAppCode() const;
    int GetAppID() const;
    // Fresh record named with an empty name, layer 0xFFFF, zero block, data type 1001.
    int InitZuCvRecord();
};
