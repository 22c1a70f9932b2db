// CZuCvRecord: the converter kernel's view of one element record. It adds no data to the
// kernel record: the converter data (data type, sheet number, node data, user data, the
// design attribute) live in named sub-extended attribute entries, which the kernel stores
// with the record. A record is a converter record when it holds "CCarrowbyDataEntity".
//
// Kernel records are values: a CZuCvRecord is one of its own (default or copied), or a
// non-owning view of another record's bytes (View), used where the kernel hands a record
// to the converter kernel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "cad/kernel/dtb/dtb_record_object.h"
#include "platform/mfc/mfc_string.h"

class CDtPoint;
class CQoDtbCtrl;
class CStringArray;
class CZuCvEntityProc;
class CCarrowbySubEntityProc;
class CZuCvCPEStyle;
class CZuCvPropertyEntityProc;
class CZuCvCustomStdCheckEntityProc;
class CZuCvSxfFigureTag;
struct ZuCvPntAttr;
struct ZuCvLinAttr;
struct _ZuCvTipInfo;

inline constexpr char kCarrowbyDataEntity[] = "CCarrowbyDataEntity";
inline constexpr char kZuCvBaseInfoEntity[] = "CZuCvBaseInfoEntity";
inline constexpr char kZuCvUserDataBufferProc[] = "CZuCvUserDataBufferProc";
inline constexpr char kZuCvDesignAttrSubEntityProc[] = "CZuCvDesignAttrSubEntityProc";
inline constexpr char kQoSxfFigureTag[] = "CQoSxfFigureTag";

// A name as a record stores it (cut at 32 bytes, NUL-padded), made when compiling: the
// names asked about for every record are compared without building their stored form.
struct ZuCvStoredName {
    char Bytes[kExAttrNameBytes] = {};
    template <std::size_t N>
    consteval ZuCvStoredName(const char (&name)[N]) {  // NOLINT: made from the name's text
        for (std::size_t i = 0; i < N && i < kExAttrNameBytes && name[i] != 0; ++i) Bytes[i] = name[i];
    }
    // 1 when the stored 32 bytes are this name's.
    bool Names(const char* stored) const { return std::memcmp(Bytes, stored, kExAttrNameBytes) == 0; }
};

// Word 0 entry version, 3 data type, 4 sheet number; 1, 2 and 5 belong to the record kinds.
struct ZuCvBaseInfo {
    std::int32_t Word[6];
};
inline constexpr std::int32_t kZuCvBaseInfoVersion = 20000;

// The node data's meaning belongs to the record kind; the record copies its first 12 bytes.
union ZuCvNodeData {
    std::int32_t Word[6];
    std::uint8_t Bytes[24];
};

struct CarrowbyData {
    ZuCvBaseInfo BaseInfo;
    ZuCvNodeData NodeData;
};

struct ZuCvBaseInfo_Old {
    ZuCvBaseInfo BaseInfo;
    std::uint8_t Rest[32];
};

struct __attribute__((packed)) ZuCvDesignAttr {
    std::uint32_t Version;  // 10000
    std::uint8_t Guid[16];
    double Value;
    std::uint32_t Id;
    std::uint16_t Word;
    std::uint8_t Reserve[14];
};

static_assert(sizeof(ZuCvBaseInfo) == 24 && sizeof(ZuCvNodeData) == 24);
static_assert(sizeof(CarrowbyData) == 48 && offsetof(CarrowbyData, NodeData) == 24);

// The converter data's entry as a record stores it: the entry's head, then the data.
struct ZuCvDataEntry {
    SubExAttrHead Head;
    CarrowbyData Data;
};
static_assert(sizeof(ZuCvDataEntry) == sizeof(SubExAttrHead) + sizeof(CarrowbyData));

inline constexpr ZuCvStoredName kZuCvDataEntryName{kCarrowbyDataEntity};

// A fresh entry but for the sheet number, made once: a load gives one to every record.
constexpr ZuCvDataEntry ZuCvFreshDataEntry() {
    ZuCvDataEntry entry{};
    static_assert(sizeof kCarrowbyDataEntity <= sizeof entry.Head.Name);
    for (std::size_t i = 0; i < sizeof entry.Head.Name; ++i) entry.Head.Name[i] = kZuCvDataEntryName.Bytes[i];
    entry.Head.Size = sizeof entry.Data;
    entry.Head.Flags = kSubExEntityProc;
    entry.Data.BaseInfo.Word[0] = kZuCvBaseInfoVersion;
    return entry;
}
inline constexpr ZuCvDataEntry kZuCvFreshDataEntry = ZuCvFreshDataEntry();
static_assert(sizeof(ZuCvBaseInfo_Old) == 56);
static_assert(sizeof(ZuCvDesignAttr) == 48 && offsetof(ZuCvDesignAttr, Value) == 20 &&
              offsetof(ZuCvDesignAttr, Id) == 28 && offsetof(ZuCvDesignAttr, Word) == 32);

// Converter data types the record itself tests.
enum ZuCvDataType : int {
    ZUCV_DTYPE_NONE = -1,
    ZUCV_DTYPE_POINT = 1,
    ZUCV_DTYPE_LINE = 3,
    ZUCV_DTYPE_POLYLINE = 4,
    ZUCV_DTYPE_ARC = 5,
    ZUCV_DTYPE_ELLIPSE = 6,
    ZUCV_DTYPE_CHAR = 7,
    ZUCV_DTYPE_FRAME = 10,
    ZUCV_DTYPE_DIM = 101,
    ZUCV_DTYPE_GROUP = 201,
    ZUCV_DTYPE_UNION = 202,
    ZUCV_DTYPE_HATCHING = 203,
    ZUCV_DTYPE_SYMBOL = 204,
    ZUCV_DTYPE_PICTURE = 206,
};

class CZuCvRecord : public CQoDtbRecord {
public:
    CZuCvRecord() = default;
    CZuCvRecord(const CQoDtbRecord& other) : CQoDtbRecord(other) {}  // NOLINT: a copy of the kernel record
    CZuCvRecord(const CZuCvRecord& other) = default;
    CZuCvRecord& operator=(const CZuCvRecord& other) = default;
    ~CZuCvRecord() override = default;

    // A view of the record's bytes, which stay the record's (its element number and
    // binding are taken over).
    static CZuCvRecord View(CQoDtbRecord& record) { return CZuCvRecord(record, ViewTag{}); }
    // Makes this record such a view of another record's bytes (one object serving a walk's
    // records in turn).
    void ViewOf(CQoDtbRecord& record);
    // The same view as one of the record kinds (which add no fields), where a converter
    // works on a record as the kind it is making of it.
    template <class Kind>
    static Kind KindView(CQoDtbRecord& record) {
        static_assert(std::is_base_of_v<CZuCvRecord, Kind> && sizeof(Kind) == sizeof(CZuCvRecord));
        return Kind(record, ViewTag{});
    }

    // --- record data -------------------------------------------------------------------
    // Creates or replaces "CCarrowbyDataEntity": version 20000, the sheet number of the
    // record's database when that is a sheet, the rest zero.
    int InitZuCvBaseInfo();
    // The same with the sheet number known already (a walk over one database's records).
    // Inline where the record has no entries and its own block has the room (a walk's
    // record, read into the same block each time): the entry is written where it stands,
    // which is all that setting the block would do.
    int InitZuCvBaseInfo(int sheetNo) {
        DtbBuffer& block = GetDtbRecordPtr()->SubExAttr;
        if ((block.Flags & kDtbBufOwned) == 0 || block.Ptr == nullptr || block.Length != 0 ||
            block.Capacity < sizeof(ZuCvDataEntry))
            return InitZuCvBaseInfoSetting(sheetNo);
        std::memcpy(block.Ptr, &kZuCvFreshDataEntry, sizeof(ZuCvDataEntry));
        std::memcpy(block.Ptr + offsetof(ZuCvDataEntry, Data.BaseInfo.Word[4]), &sheetNo, sizeof sheetNo);
        block.Length = sizeof(ZuCvDataEntry);
        return 1;
    }
    // Clears the record, then InitZuCvBaseInfo.
    int InitZuCvRecord();
    // A record without entries (most that a conversion meets) is told apart without a call.
    int IsZuCvRecord() const {
        const DtbBuffer& entries = GetDtbRecordPtr()->SubExAttr;
        return entries.Ptr != nullptr && entries.Length != 0 ? HoldsDataEntry() : 0;
    }
    // Inline where the converter data stands first, as it mostly does.
    int SetZuCvDataType(int type) const {
        const DtbBuffer& entries = GetDtbRecordPtr()->SubExAttr;
        if (entries.Ptr != nullptr && entries.Length >= sizeof(SubExAttrHead)) {
            auto* first = reinterpret_cast<SubExAttrHead*>(entries.Ptr);
            if (first->Size <= entries.Length - sizeof(SubExAttrHead) && first->Size >= sizeof(CarrowbyData) &&
                kZuCvDataEntryName.Names(first->Name)) {
                reinterpret_cast<CarrowbyData*>(first + 1)->BaseInfo.Word[3] = type;
                return 1;
            }
        }
        return SetZuCvDataTypeFound(type);
    }
    // Word 3 of the record data, else derived from the kernel's kind.
    int GetZuCvDataType() const;
    int SetSheetNo(int number);
    // Word 4, else the nearest converter ancestor's; -1 when none is found.
    int GetSheetNo() const;
    ZuCvNodeData* GetNodeData() const;
    void SetNodeData(const ZuCvNodeData* data);
    int GetNodeData(ZuCvNodeData* data) const;
    void SetZuCvBaseInfo(const ZuCvBaseInfo* info);
    ZuCvBaseInfo* GetZuCvBaseInfo() const;
    int GetZuCvBaseInfo(ZuCvBaseInfo* info) const;
    int SetZuCvBaseRecData(const CarrowbyData* data);
    int GetZuCvBaseRecData(CarrowbyData* data) const;
    int SetZuCvBaseInfoOld(const ZuCvBaseInfo_Old* data);
    ZuCvBaseInfo_Old* GetZuCvBaseInfoOld() const;
    int GetZuCvBaseInfoOld(ZuCvBaseInfo_Old* data) const;

    // --- named entries -----------------------------------------------------------------
    int SetCarrowbyData(const char* name, const void* data, unsigned long length);
    void* GetCarrowbyData(const char* name) const;
    // Copies the whole entry; 0 when absent or dst is null.
    int GetCarrowbyData(const char* name, void* dst) const;
    unsigned long GetCarrowbyDataSize(const char* name) const;
    int SetZuCvEntityProc(const char* name, const void* data, unsigned long length);
    int SetZuCvSubEntityProc(const char* name, const void* data, unsigned long length);
    int SetZuCvUserData(const void* data, unsigned long length);
    void* GetZuCvUserData(unsigned long* length);
    // dst may be null to ask for the length only; 0 when absent.
    int GetZuCvUserData(void* dst, unsigned long* length);
    int HasDesignAttr() const;
    // A GUID text that does not parse stores nothing.
    void SetDesignAttr(const char* guid, const double& value, const unsigned long& id, unsigned short word);
    int GetDesignAttr(CString* guid, double* value, unsigned long* id, unsigned short* word) const;
    void ClearDesignAttr();
    void ClearZuCvExAttr() { ClearExAttr(); }
    int HasSxfAttr() const;
    // A 32-bit hash of the second, the database's record count and the record's position;
    // a value that a design attribute of another record of the control holds already is
    // hashed again with a count, so the value is unique among the control's records.
    // Records made at one place within one second, kept by no control, get one value.
    static std::uint32_t CreateRecUniqueID(CQoDtbCtrl* ctrl, CZuCvRecord* record);

    // --- the converter process ------------------------------------------------------
    // The record's entity process when it is a converter-kernel one, else null.
    CZuCvEntityProc* GetZuCvEntityProc() const;
    // The registered converter-kernel process of the name; null.
    static CZuCvEntityProc* GetZuCvEntityProc(const char* name);
    // Forwarded to the converter process; 0 without one.
    int SetZuCvPointAttr(const ZuCvPntAttr* attr);
    int GetZuCvPointAttr(ZuCvPntAttr* attr);
    int SetZuCvLineAttr(ZuCvLinAttr* attr);
    int GetZuCvLineAttr(ZuCvLinAttr* attr);
    int SetZuCvTipInfo(_ZuCvTipInfo* info);
    int GetZuCvTipInfo(_ZuCvTipInfo* info);
    // Without a converter process: the kernel's fill flag and fill number.
    int SetZuCvFillElem(int on);
    int SetZuCvFillNo(int fill);
    int GetZuCvFillNo(int* fill);
    // The record's own sub-entity process: its converter process's answer, else the
    // process its data type names (union, hatching, picture, contour, SXF attribute
    // nodes, symbol), else the first of its sub-entity entries that is one.
    CCarrowbySubEntityProc* GetCarrowbySubEntityProc() const;
    // The record's property process: its converter process's answer, else the one its
    // data type names, else the first of its sub-entity entries that is one; null.
    CZuCvPropertyEntityProc* GetZuCvPropertyEntityProc() const;
    // The record's standard-check process: its converter process's answer (null too),
    // else for a hatching or a symbol the check process registered under that kind's name;
    // null for other kinds.
    CZuCvCustomStdCheckEntityProc* GetZuCvStdCheckEntityProc() const;
    // The common property style read from the record (its own property process, else the
    // one of its element kind after the dimension above it): 1 when a process filled it.
    int GetCPEStyle(CZuCvCPEStyle* style);
    // The style applied through the record's own property process; 0 without one.
    int ApplyCPEStyle(CZuCvCPEStyle* style);
    // The record's sub-entity process names, then the class names of its own sub-entity,
    // property and standard-check processes, in that order, those it has: each name once.
    int GetZuCvSubEntityProcName(CStringArray* names) const;
    // Dissolves a node in place: its children take its place in the father's chain, in
    // their order, and the node is deleted. 0 for a node that may not be ungrouped
    // (condition bit 24); a top-level node goes to the kernel's release.
    int ZuCvLinkRelease();
    // Deletes every sub-entity entry whose process is a converter-kernel one.
    void ClearZuCvSubExAttr();
    // The element converters' conversion of the record (mode 0); their result.
    int ConvertToCarrowby();
    // A fresh record's colours: colour 0 and fill colour 0 become 1. 1.
    int InitNonColor();

    // --- kinds and names ---------------------------------------------------------------
    int IsZuCvFrameRec() const { return GetZuCvDataType() == 10; }
    int IsZuCvDimLSerialRec() const { return GetZuCvDataType() == 102; }
    int IsZuCvDimASerialRec() const { return GetZuCvDataType() == 103; }
    int IsZuCvDimRadiusRec() const { return GetZuCvDataType() == 104; }
    int IsZuCvDimDiameterRec() const { return GetZuCvDataType() == 105; }
    int IsZuCvDimLeaderRec() const { return GetZuCvDataType() == 106; }
    int IsZuCvDimBalloonRec() const { return GetZuCvDataType() == 107; }
    int IsZuCvDimALSerialRec() const { return GetZuCvDataType() == 108; }
    int IsZuCvDimArcLenRec() const { return GetZuCvDataType() == 132; }
    int IsZuCvDimUnknownRec() const { return GetZuCvDataType() == 166; }
    int IsZuCvGroupRec() const { return GetZuCvDataType() == 201; }
    int IsZuCvUnionRec() const { return GetZuCvDataType() == 202; }
    int IsZuCvHatchingRec() const { return GetZuCvDataType() == 203; }
    int IsZuCvSymbolRec() const { return GetZuCvDataType() == 204; }
    int IsZuCvLinkFigRec() const { return GetZuCvDataType() == 205; }
    int IsZuCvPictureRec() const { return GetZuCvDataType() == 206; }
    int IsZuCvContourNodeRec() const { return GetZuCvDataType() == 207; }
    int IsZuCvGridRec() const { return GetZuCvDataType() == 208; }
    int IsZuCvParNodeRec() const { return GetZuCvDataType() == 209; }
    int IsZuCvSxfAttrNodeRec() const { return GetZuCvDataType() == 210; }
    int IsZuCvSxfAttrResolveNodeRec() const { return GetZuCvDataType() == 213; }
    int IsZuCvAppNodeRec() const { return GetZuCvDataType() == 1001; }
    // The next record: the next link, else the first readable live record after this one
    // in its database; 0 when none.
    std::uint32_t GetElemNext();
    // Inside a node the previous link (0 when that is the father); at top level the
    // nearest readable live record before this one.
    std::uint32_t GetElemPrevious();
    // The layer the record is seen under: the outermost union ancestor with a layer
    // other than 0xFFFF decides.
    unsigned GetLookLayNo(CQoFig* fig);
    // One of the six nearest ancestors is a parallel-element node (209).
    int IsZuCvChildParNodeRec() const;
    // The display name of the data type, or the kernel's kind name when the type has none.
    const char* GetZuCvElemName();
    // Re-files the entity process's bytes under the name; 0 without a process or bytes.
    int ChangeProcName(const char* name);

    // Text styles: 1 when the text no longer matches the style of *styleNo (which then
    // becomes 0), 0 when it still does or nothing can be decided.
    static int JustCharStyleNo(CQoFig* fig, ChrInfo* info, unsigned short* styleNo);
    int JustCharStyleNo(CQoFig* fig);
    // The number of the best-matching style; -1 when every style differs, 0 without a
    // figure or styles.
    static int GetMatchCharStyleNo(CQoFig* fig, ChrInfo* info);

    // A node whose child chain holds a readable record that is not deleted.
    int HasChild() const;
    // The data type of the father record; -1 at top level or when it cannot be read.
    int GetZuCvFatherType() const;

    // Three-way comparisons of a node name with "BaseModule::Dimension::" and the kind
    // word: 0 when equal; 1 for a null name.
    static int IsDimTypeLSerial(const char* name);
    static int IsDimTypeASerial(const char* name);
    static int IsDimTypeRadius(const char* name);
    static int IsDimTypeDiameter(const char* name);
    static int IsDimTypeLeader(const char* name);
    static int IsDimTypeBalloon(const char* name);
    static int IsDimTypeALSerial(const char* name);
    static int IsDimTypeLine(const char* name);
    static int IsDimTypeArc(const char* name);
    static int IsDimTypeArcLen(const char* name);
    static int IsDimTypeTipArrow(const char* name);
    static int IsDimTypeExtLine(const char* name);
    static int IsDimTypeText(const char* name);
    static int IsDimTypeArcText(const char* name);
    static int IsDimTypeBallLeader(const char* name);
    static int IsDimTypeEntity(const char* name);
    static int IsDimTypeUnknown(const char* name);
    static int IsNodeTypeSheetDisp(const char* name);
    // 28 when the name begins with "BaseModule::Group::AppNode::"; else 0.
    static int IsNodeTypeApp(const char* name);
    // The reserved prefix the name begins with (any letter case): 1 "$$CONTOUR$$",
    // 2 "$$RASTER$$", 3 "$$ATRU$$", 4 "$$ATRF$$", 5 "$$ATRS$$"; 0 none.
    static int IsValidDtNodeName(CString name);
    // An information box with the format filled with the reserved prefix of the kind
    // (another kind fills it with an empty text).
    static void DtNodeNameErrorMessage(int kind, CString format);
    // The third "::" part of the node name; 0 (out unchanged) with fewer parts.
    int GetDtNodeName(CString& out);
    // The arrange parameter that applies to the record: its database's; inside the arrange
    // database the placed part of the layout paper that uses the record's top-level node
    // adds its placement (scales multiplied, placement points and angle added, its flags,
    // layer and level, and with 0x200 its pen and colour). 1.
    int GetBaseArrangeParam(struct ArrangeParam* param) const;

    // --- SXF figure tag --------------------------------------------------------------
    // Each reads the record's "CQoSxfFigureTag" entry through a figure tag of the SXF
    // attribute manager and writes it back when it changed it.
    // -1 without the entry, else 0 plain, 1 ATRU, 2 ATRS.
    int GetSxfImpType() const;
    // Empty when the tag cannot be read.
    CString GetSxfFigureID() const;
    // Sets the figure ID of an existing tag; 1, 0 without one.
    int SetSxfFigureID(const char* id);
    // Removes every target set of the tag (and attribute sets left empty); 1, 0 without.
    int RemoveSxfTargetAttr();
    // The figure name, for a tag that is no ATRS; 0 otherwise.
    int GetFigureName(CString* name) const;
    // Makes the tag an ATRS (figure ID kept from an existing tag, a new one from the
    // drawing's SXF document when none is given; a plain tag loses its sets first): header
    // type 2 with the three values and an empty fourth, no figure name.
    int SetSxfAttrS(const char* id, const char* value1, const char* value2, const char* value3);
    int GetSxfAttrS(CString* id, CString* value1, CString* value2, CString* value3) const;
    // The same for an ATRU: its figure name and header type 1 with the four values.
    int SetSxfAttrU(const char* id, const char* name, const char* value1, const char* value2, const char* value3,
                    const char* value4);
    int GetSxfAttrU(CString* id, CString* name, CString* value1, CString* value2, CString* value3,
                    CString* value4) const;
    // With anySet: 1 when the tag has a target set; else 1 when it has the target
    // attribute. 0 without a tag.
    int HasSxfTargetAttr(int anySet) const;
    // The contour attribute ("等高線"): its figure name, value and unit (null: kept).
    // A record without it becomes an ATRU carrying it. 1.
    int SetContourData(const char* name, const char* value, const char* unit);
    int GetContourData(CString* name, CString* value, CString* unit) const;
    int IsZuCvContourData() const { return GetContourData(nullptr, nullptr, nullptr); }
    // Removes the record's SXF attribute: with all (or force for one of several records of
    // a figure) the entry goes; else a figure the drawing's document still refers to is
    // kept as an empty ATRU, an SXF attribute, resolve or contour node is dissolved, and
    // any other entry goes. The record's converter sub-entity processes are told. 1 when
    // something was removed.
    int RemoveSxfAttr(int all, int force);
    // An SXF attribute node or contour node whose children carry no SXF attribute is
    // dissolved, each child taking the node's tag (with reorder, a top-level node's
    // children then stand where it stood); 1 when children took it. When children carry
    // attributes of their own, each child is put under a new resolve node carrying the
    // node's tag, in the node's place, and the node is dissolved; 1 when children were
    // visited. A node with a single child and any other record: 0.
    int ResolveSxfAttrNode(int reorder);
    // 1 when the record carries a tag whose figure ID is also that of the previous or the
    // next record: one of several records of one SXF figure.
    int IsSxfAttrNodeElem();
    // 1 when no live child of the node carries a tag; 0 when one does or for no node.
    int IsChildNonSxfAttr() const;
    // The element number of the ancestor that holds the SXF attribute: with mode 0 the
    // nearest ancestor with a tag, else the nearest SXF attribute node (210) with one; 0
    // when none. depth (may be null) grows by each level climbed.
    int GetSxfAttrNodeElemNo(int mode, int* depth) const;
    // The nearest SXF attribute resolve node (213) above the record; -1 when none.
    int GetSxfAttrNodeResolveElemNo(int* depth) const;
    int HasFatherSxfAttr() const { return GetSxfAttrNodeElemNo(0, nullptr) > 0 ? 1 : 0; }
    int IsSxfAttrNodeElemChild() const { return GetSxfAttrNodeElemNo(1, nullptr) > 0 ? 1 : 0; }
    int IsSxfAttrNodeResolveElemChild() const { return GetSxfAttrNodeResolveElemNo(nullptr) > 0 ? 1 : 0; }

    // --- dimensions and vertex edits -------------------------------------------------
    // For a record inside a dimension: the outermost dimension node into out, 1; else 0.
    int GetFatherDimTop(CQoDtbRecord& out) const;
    // Vertex edits of polylines by the record sub-entity process; without one a part of
    // a line dimension (father 101, 102, 103, 108) moves by the line process and one of a
    // leader or balloon (106, 107) by the polyline process, and the other edits go to the
    // polyline process inside a leader or balloon. 0 when no process takes them.
    int CanMovePass(CDtPoint from, CDtPoint to);
    int CanDeletePass(CDtPoint at, int* a, int* b, int* c);
    int DeletePass(int a, int b, int c);
    int CanAddPass(CDtPoint at, int* a, int* b, int* c);
    int AddPass(CDtPoint at, int a, int b, int c);

    // --- geometric edits ---------------------------------------------------------------
    // The kernel's edits with the converter rules: a dimension part that the kernel's
    // default dimension processes handle (extension line 1, text 2, arc text 3; see
    // GetZuCvDefaultProcElem) keeps the geometry of the plain edit while its process
    // updates the dimension around it. The kernel's result; a protected record (its
    // condition forbids the edit) gives 0 and stays as it was.
    int ZuCvMovePrll(const DPoint* ofs);
    int ZuCvMoveRote(const DPoint* centre, double angle);
    int ZuCvMoveMirr(const DtLine* axis, unsigned long flags);
    // Flags bit 2 re-makes a dimension text by its process (else its text is kept);
    // bit 1 (without 0x1000) lets the arrow sizes of a tip arrow follow the x factor.
    int ZuCvMoveZoom(const DPoint* base, const DPoint* factor, unsigned long flags);
    int ZuCvMoveParm(const DPoint* ofs, const DRect* rect, int mode, unsigned long flags);
    // A change of sheet scale (flags bit 1): converter processes get the ratio, texts
    // their sizes, line ends and arrows their sizes (not with 0x1000); then the record
    // sub-entity process. Its result, 0 without one.
    int ChangeArrangeParam(const ArrangeParam* oldParam, const ArrangeParam* newParam, unsigned long flags);
    // The record sub-entity process's own re-expression; 0 without one.
    int ZuCvMoveLook(const ArrangeParam* from, const ArrangeParam* to);
    // 1 extension line, 2 dimension text, 3 dimension arc text, else 0.
    int GetZuCvDefaultProcElem() const;
    // Bit 0 of a dimension text's flag word; 0 for other records.
    int SetDimTextAuto(int on);
    int GetDimTextAuto() const;

protected:
    // 1 when the outermost dimension above the record is a leader (106) or balloon (107).
    int TopDimNodeIsLeaderOrBalloon() const;
    // The process of the vertex edits other than a move: the record's own, else the
    // polyline process inside a leader or balloon; null.
    CCarrowbySubEntityProc* PassProc() const;
    // A view of another record's bytes, for the record kinds' own View.
    struct ViewTag {};
    CZuCvRecord(CQoDtbRecord& record, ViewTag);

private:
    template <class... Params, class... Args>
    int Forward(int (CZuCvEntityProc::*op)(CZuCvRecord*, Params...), Args... args);
    const SubExAttrHead* FindDataEntry() const;
    int InitZuCvBaseInfoSetting(int sheetNo);
    int SetZuCvDataTypeFound(int type) const;
    // 1 when the entries hold the converter data.
    int HoldsDataEntry() const;
    const CarrowbyData* Data() const;
    CarrowbyData* MutableData() const;
    int WrapChildrenInResolveNodes(CZuCvSxfFigureTag& tag, const std::vector<std::uint32_t>& children);
};
