/*
 * Keeps converter data on a drawing record as named sub-entity entries, and answers questions
 * about the record from that data or, failing it, from the kernel's own type. Nearly all reads and
 * writes of the data type, sheet number and node data go through Data(), which finds the entry;
 * InitZuCvBaseInfo has to create it before the in-place setters can work. Attribute, style and
 * check calls go to the record's converter process, and several fall back to a process named after
 * the record's type. Methods that look at fathers, children or neighbours read them through the
 * database controller and give a neutral answer without one.
 */
#include "cad/convkernel/entity/zucv_record.h"

#include <cstddef>
#include <cstring>
#include <ctime>
#include <unordered_set>
#include <vector>

#include "cad/convkernel/base/text_conv.h"
#include "cad/convkernel/base/zu_tools.h"
#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/entity/zucv_elem_conv.h"
#include "cad/convkernel/entity/zucv_entity_proc.h"
#include "cad/convkernel/entity/zucv_property_entity_proc.h"
#include "cad/convkernel/stdcheck/zucv_std_check_proc.h"
#include "cad/kernel/calc/dtb_etype.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dimension/qo_dimension.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/edit/qo_arrange_proc.h"
#include "cad/kernel/figure/qo_char_style.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "cad/kernel/util/text_utils.h"
#include "platform/mfc/array.h"
#include "platform/ui/message_box.h"

namespace {

constexpr char kDimPrefix[] = "BaseModule::Dimension::";

// Zero means the name matches, as with strcmp, so the tests built on this must be compared with 0.
// The sign is folded to -1, 0 or 1 because strcmp promises no particular size. A null name gives
// 1, which counts as no match.
int CompareName(const char* name, const char* prefix, const char* word) {
    if (name == nullptr) return 1;
    const std::string full = std::string(prefix) + word;
    const int c = std::strcmp(name, full.c_str());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace

CZuCvRecord::CZuCvRecord(CQoDtbRecord& record, ViewTag) { ViewOf(record); }

// Besides the data pointer, the element number, figure, controller and database are set, because
// lookups such as GetSheetNo need the controller and database number as well as the entries.
void CZuCvRecord::ViewOf(CQoDtbRecord& record) {
    Attach(record.GetDtbRecordPtr());
    SetElemNo(record.GetElemNo());
    // Setting the figure it has already (none on a fresh object) changes nothing.
    SetFig(record.GetFig());
    SetDtbCtrl(record.GetDtbCtrl());
    SetDtb(record.GetDtb());
}

// Asked for every record a conversion touches: the converter data mostly stands first (a
// record gets it before anything else, and sub-entity entries go to the front), so the
// first entry is looked at before the entries are searched.
inline const SubExAttrHead* CZuCvRecord::FindDataEntry() const {
    const DtbBuffer& entries = GetDtbRecordPtr()->SubExAttr;
    // The length test comes before the head is read, and it also keeps the subtraction two lines
    // down from wrapping below zero.
    if (entries.Ptr == nullptr || entries.Length < sizeof(SubExAttrHead)) return nullptr;
    const auto* first = reinterpret_cast<const SubExAttrHead*>(entries.Ptr);
    // The first entry counts as found when its stated size fits in the rest of the block and its
    // name matches. Otherwise the ordinary search by name decides.
    if (first->Size <= entries.Length - sizeof(SubExAttrHead) && kZuCvDataEntryName.Names(first->Name)) return first;
    return FindSubExAttr(kCarrowbyDataEntity);
}

// The payload starts directly behind the entry's head. An entry shorter than CarrowbyData gives
// null, so callers may read the whole structure; a longer one is accepted and its extra bytes are
// ignored.
inline const CarrowbyData* CZuCvRecord::Data() const {
    const SubExAttrHead* entry = FindDataEntry();
    return entry != nullptr && entry->Size >= sizeof(CarrowbyData) ? reinterpret_cast<const CarrowbyData*>(entry + 1)
                                                                    : nullptr;
}

// The entry's bytes belong to the record, which lets them be changed in place.
inline CarrowbyData* CZuCvRecord::MutableData() const { return const_cast<CarrowbyData*>(Data()); }

// Takes the sheet number from the controller and database the record is set to, so these should be
// in place before the call.
int CZuCvRecord::InitZuCvBaseInfo() {
    return InitZuCvBaseInfo(ZuCvSheetNoOfDtb(GetDtbCtrl(), GetDtb()));
}

namespace {

// The converter data stands where the record's entries put it, which may be any address:
// its fields are read and written as bytes, and the getters' pointers are its bytes'.
template <class Part>
Part* PartAt(const CarrowbyData* data, std::size_t offset) {
    // The const_cast lets one helper serve both readers and writers; the offset is in bytes from
    // the start of the data, not in units of Part.
    return reinterpret_cast<Part*>(reinterpret_cast<char*>(const_cast<CarrowbyData*>(data)) + offset);
}
// Words are counted from the start of BaseInfo in steps of four bytes: word 3, the data type, lies
// 12 bytes in, and word 4, the sheet number, 16 bytes in. The word is not checked against a limit.
std::int32_t BaseWord(const CarrowbyData* data, int word) {
    std::int32_t value;
    std::memcpy(&value, PartAt<char>(data, offsetof(CarrowbyData, BaseInfo) + word * sizeof value), sizeof value);
    return value;
}
void SetBaseWord(CarrowbyData* data, int word, std::int32_t value) {
    std::memcpy(PartAt<char>(data, offsetof(CarrowbyData, BaseInfo) + word * sizeof value), &value, sizeof value);
}

// Starts from the fresh template and changes word 4, so the head, the name and the other fields
// keep the template's values.
ZuCvDataEntry EntryOfSheet(int sheetNo) {
    ZuCvDataEntry entry = kZuCvFreshDataEntry;
    entry.Data.BaseInfo.Word[4] = sheetNo;
    return entry;
}

}  // namespace

// InitZuCvBaseInfo where the entry cannot be written in place.
int CZuCvRecord::InitZuCvBaseInfoSetting(int sheetNo) {
    // A record without entries (most that a load converts) has no entry of the name to
    // replace: its block becomes the one entry, written whole.
    DtbRecord* r = GetDtbRecordPtr();
    const DtbBuffer& block = r->SubExAttr;
    const ZuCvDataEntry entry = EntryOfSheet(sheetNo);
    // The short way needs a block that the record owns and that is empty. With entries present,
    // writing the block whole would drop them, so that case goes through SetSubEntityProc, which
    // works by name.
    if ((block.Flags & kDtbBufOwned) != 0 && (block.Ptr == nullptr || block.Length == 0))
        return qoDtbRecordSetSubExAttr(r, &entry, sizeof entry);
    // Here just the payload is passed, because the name is given separately; the short way above
    // passes head and payload together.
    return SetSubEntityProc(kCarrowbyDataEntity, &entry.Data, sizeof entry.Data);
}

int CZuCvRecord::InitZuCvRecord() {
    Clear();
    return InitZuCvBaseInfo();
}

// Tests for the entry alone, not its size. An entry too short for CarrowbyData gives 1 here, while
// Data() still gives null.
int CZuCvRecord::HoldsDataEntry() const { return FindDataEntry() != nullptr ? 1 : 0; }

// Writes into an entry that exists and creates none: 0 tells the caller that nothing was stored.
// The method is const because the record object stays as it is, yet the record's bytes do change.
int CZuCvRecord::SetZuCvDataTypeFound(int type) const {
    CarrowbyData* data = MutableData();
    if (data == nullptr) return 0;
    SetBaseWord(data, 3, type);
    return 1;
}

int CZuCvRecord::GetZuCvDataType() const {
    // A stored type wins over the kernel's, even when the two disagree. The tests below are for
    // records that carry no converter data.
    if (const CarrowbyData* data = Data()) return BaseWord(data, 3);
    if (IsPointType()) return ZUCV_DTYPE_POINT;
    if (IsLineType()) return ZUCV_DTYPE_LINE;
    if (IsArcType()) return ZUCV_DTYPE_ARC;
    if (IsEllipseType()) return ZUCV_DTYPE_ELLIPSE;
    if (IsPolyLineType()) return ZUCV_DTYPE_POLYLINE;
    if (IsCharType()) return ZUCV_DTYPE_CHAR;
    // From here on the record is a node. The order of the tests matters for a node that answers to
    // more than one of them, since the first hit decides.
    if (!IsNodeType()) return ZUCV_DTYPE_NONE;
    if (IsNodeTypeGrp()) return ZUCV_DTYPE_GROUP;
    if (IsNodeTypeDim()) return ZUCV_DTYPE_DIM;
    // Stops symbol nodes before the tests below, so one of these cannot be taken for a hatching,
    // picture, figure or union.
    if (IsNodeTypeSym()) return ZUCV_DTYPE_NONE;
    if (IsNodeTypeHat()) return ZUCV_DTYPE_HATCHING;
    if (IsNodeTypePic()) return ZUCV_DTYPE_PICTURE;
    if (IsNodeTypeFig()) return ZUCV_DTYPE_SYMBOL;
    if (IsNodeTypeUni()) return ZUCV_DTYPE_UNION;
    return ZUCV_DTYPE_NONE;
}

// As with the type, this needs an existing entry and returns 0 without one. It changes this record
// alone; records below that have their own entry keep their number.
int CZuCvRecord::SetSheetNo(int number) {
    CarrowbyData* data = MutableData();
    if (data == nullptr) return 0;
    SetBaseWord(data, 4, number);
    return 1;
}

int CZuCvRecord::GetSheetNo() const {
    // The nearest converter ancestor decides; the walk is a loop, bounded by the depth the
    // kernel allows, so a damaged father chain cannot recurse without end.
    CZuCvRecord walk(*this);
    for (int depth = 0; depth < 256; ++depth) {
        // The record's own entry is looked at first, then its father's, and so on. A part without
        // data inside a group whose entry says sheet 3 therefore reports 3.
        if (const CarrowbyData* data = walk.Data()) return BaseWord(data, 4);
        CQoDtbCtrl* ctrl = walk.GetDtbCtrl();
        // -1 stands for "no sheet found": the chain ended, there is no controller, a father could
        // not be read, or the depth limit was reached.
        if (walk.GetLinkFather() == 0 || ctrl == nullptr) return -1;
        CZuCvRecord father;
        if (ctrl->Read(walk.GetDtbNo(), walk.GetLinkFather(), &father) < 0) return -1;
        walk = father;
    }
    return -1;
}

// The pointer leads into the record's own entry and may be unaligned, so the methods here copy
// through it with memcpy. It holds good just as long as the entries stay where they are.
ZuCvNodeData* CZuCvRecord::GetNodeData() const {
    const CarrowbyData* data = Data();
    return data != nullptr ? PartAt<ZuCvNodeData>(data, offsetof(CarrowbyData, NodeData)) : nullptr;
}

// Does nothing when the record has no converter data or the argument is null, and gives no sign of
// it. The overload of GetNodeData that returns an int can be used to check.
void CZuCvRecord::SetNodeData(const ZuCvNodeData* node) {
    if (ZuCvNodeData* data = GetNodeData(); data != nullptr && node != nullptr) std::memcpy(data, node->Word, 12);
}

int CZuCvRecord::GetNodeData(ZuCvNodeData* node) const {
    const ZuCvNodeData* data = GetNodeData();
    if (data == nullptr || node == nullptr) return 0;
    std::memcpy(node->Word, data, 12);
    return 1;
}

// Overwrites the whole of BaseInfo, so the data type in word 3 and the sheet number in word 4 are
// replaced as well. Without an entry nothing is written.
void CZuCvRecord::SetZuCvBaseInfo(const ZuCvBaseInfo* info) {
    if (ZuCvBaseInfo* data = GetZuCvBaseInfo(); data != nullptr && info != nullptr) std::memcpy(data, info, sizeof *info);
}

ZuCvBaseInfo* CZuCvRecord::GetZuCvBaseInfo() const {
    const CarrowbyData* data = Data();
    return data != nullptr ? PartAt<ZuCvBaseInfo>(data, offsetof(CarrowbyData, BaseInfo)) : nullptr;
}

int CZuCvRecord::GetZuCvBaseInfo(ZuCvBaseInfo* info) const {
    const ZuCvBaseInfo* data = GetZuCvBaseInfo();
    if (data == nullptr || info == nullptr) return 0;
    std::memcpy(info, data, sizeof *info);
    return 1;
}

// Hands over a full CarrowbyData under the entry's name, so unlike SetSheetNo or SetZuCvBaseInfo
// it does not depend on an entry being there already.
int CZuCvRecord::SetZuCvBaseRecData(const CarrowbyData* data) {
    return data != nullptr ? SetSubEntityProc(kCarrowbyDataEntity, data, sizeof *data) : 0;
}

int CZuCvRecord::GetZuCvBaseRecData(CarrowbyData* out) const {
    const CarrowbyData* data = Data();
    if (data == nullptr || out == nullptr) return 0;
    // Copies exactly one CarrowbyData; the size test in Data() guarantees that many bytes, and
    // whatever a longer entry holds beyond them is left out.
    std::memcpy(out, data, sizeof *out);
    return 1;
}

// The old form lives under a name of its own. Data() does not look there, so GetZuCvDataType and
// GetSheetNo take nothing from it.
int CZuCvRecord::SetZuCvBaseInfoOld(const ZuCvBaseInfo_Old* data) {
    return data != nullptr ? SetSubEntityProc(kZuCvBaseInfoEntity, data, sizeof *data) : 0;
}

// An entry shorter than the old structure counts as absent, which lets the copying overload below
// take the full size without a further test.
ZuCvBaseInfo_Old* CZuCvRecord::GetZuCvBaseInfoOld() const {
    std::uint32_t size = 0;
    const void* data = GetSubExAttr(kZuCvBaseInfoEntity, &size);
    return data != nullptr && size >= sizeof(ZuCvBaseInfo_Old)
               ? const_cast<ZuCvBaseInfo_Old*>(static_cast<const ZuCvBaseInfo_Old*>(data))
               : nullptr;
}

int CZuCvRecord::GetZuCvBaseInfoOld(ZuCvBaseInfo_Old* out) const {
    const ZuCvBaseInfo_Old* data = GetZuCvBaseInfoOld();
    if (data == nullptr || out == nullptr) return 0;
    std::memcpy(out, data, sizeof *out);
    return 1;
}

int CZuCvRecord::SetCarrowbyData(const char* name, const void* data, unsigned long length) {
    // Sizes in the kernel's entries are 32-bit, so the length has to fit in 32 bits; larger values
    // would be cut by the cast.
    return SetSubEntityProc(name, data, static_cast<std::uint32_t>(length));
}

void* CZuCvRecord::GetCarrowbyData(const char* name) const {
    std::uint32_t size = 0;
    return const_cast<void*>(GetSubExAttr(name, &size));
}

int CZuCvRecord::GetCarrowbyData(const char* name, void* dst) const {
    std::uint32_t size = 0;
    const void* data = GetSubExAttr(name, &size);
    if (data == nullptr || dst == nullptr) return 0;
    // Copies the entry at its full stored size. The destination must have room for
    // GetCarrowbyDataSize(name) bytes, since no buffer length is passed in.
    std::memcpy(dst, data, size);
    return 1;
}

unsigned long CZuCvRecord::GetCarrowbyDataSize(const char* name) const { return GetSubExAttrSize(name); }

int CZuCvRecord::SetZuCvEntityProc(const char* name, const void* data, unsigned long length) {
    return SetEntityProc(name, data, static_cast<std::uint32_t>(length));
}

int CZuCvRecord::SetZuCvSubEntityProc(const char* name, const void* data, unsigned long length) {
    return SetSubEntityProc(name, data, static_cast<std::uint32_t>(length));
}

int CZuCvRecord::SetZuCvUserData(const void* data, unsigned long length) {
    return SetSubEntityProc(kZuCvUserDataBufferProc, data, static_cast<std::uint32_t>(length));
}

void* CZuCvRecord::GetZuCvUserData(unsigned long* length) {
    std::uint32_t size = 0;
    const void* data = GetSubExAttr(kZuCvUserDataBufferProc, &size);
    // The length is set to 0 when there is no user data, so a caller need not clear it first.
    if (length != nullptr) *length = data != nullptr ? size : 0;
    return const_cast<void*>(data);
}

// With a null dst this reports the size alone, so a caller can ask first, allocate, and call
// again. Without user data it returns 0 and leaves *length as it was, unlike the overload that
// returns a pointer.
int CZuCvRecord::GetZuCvUserData(void* dst, unsigned long* length) {
    unsigned long size = 0;
    const void* data = GetZuCvUserData(&size);
    if (data == nullptr) return 0;
    if (length != nullptr) *length = size;
    if (dst != nullptr) std::memcpy(dst, data, size);
    return 1;
}

int CZuCvRecord::HasDesignAttr() const { return FindSubExAttr(kZuCvDesignAttrSubEntityProc) != nullptr ? 1 : 0; }

void CZuCvRecord::SetDesignAttr(const char* guid, const double& value, const unsigned long& id, unsigned short word) {
    GUID parsed{};
    // A missing or malformed GUID string ends the call before anything is stored, so an attribute
    // that exists already stays unchanged.
    if (guid == nullptr || !GuidFromString(guid, &parsed)) return;
    // Zeroing the whole structure first gives the bytes between or after the fields a fixed value,
    // as the structure is stored byte for byte.
    ZuCvDesignAttr attr{};
    attr.Version = 10000;
    static_assert(sizeof parsed == sizeof attr.Guid);
    std::memcpy(attr.Guid, &parsed, sizeof attr.Guid);
    attr.Value = value;
    attr.Id = static_cast<std::uint32_t>(id);
    attr.Word = word;
    SetSubEntityProc(kZuCvDesignAttrSubEntityProc, &attr, sizeof attr);
}

int CZuCvRecord::GetDesignAttr(CString* guid, double* value, unsigned long* id, unsigned short* word) const {
    ZuCvDesignAttr attr{};
    attr.Version = 10000;
    std::uint32_t size = 0;
    const void* data = GetSubExAttr(kZuCvDesignAttrSubEntityProc, &size);
    if (data == nullptr) return 0;
    // Copies the smaller of the two sizes. Fields missing from a shorter entry keep the zeros set
    // above, and the tail of a longer one is dropped.
    std::memcpy(&attr, data, size < sizeof attr ? size : sizeof attr);
    GUID g;
    std::memcpy(&g, attr.Guid, sizeof g);
    // Each output may be null, so a caller can ask for just one part; CollectDesignId asks for the
    // identifier alone.
    if (guid != nullptr) *guid = GuidToString(&g);
    if (value != nullptr) *value = attr.Value;
    if (id != nullptr) *id = attr.Id;
    if (word != nullptr) *word = attr.Word;
    return 1;
}

// Looks first, so the delete is called just for records that have the entry.
void CZuCvRecord::ClearDesignAttr() {
    if (HasDesignAttr()) DelSubExAttr(kZuCvDesignAttrSubEntityProc);
}

int CZuCvRecord::ConvertToCarrowby() { return GetZuCvElemConvManager()->DoConvert(*this, 0); }

int CZuCvRecord::HasSxfAttr() const { return FindSubExAttr(kQoSxfFigureTag) != nullptr ? 1 : 0; }

namespace {

// The state handed through the database loop: the record that is to get an identifier, and the
// identifiers the other records hold.
struct TakenIds {
    int dtbNo;
    std::uint32_t elemNo;
    std::unordered_set<std::uint32_t> ids;
};

int CollectDesignId(std::uint32_t, CQoDtbRecord* rec, long data) {
    auto* taken = reinterpret_cast<TakenIds*>(data);
    // Leaves out the record being numbered, so its own present identifier does not count as taken.
    // Returning 0 lets the loop go on to the next record.
    if (rec->GetDtbNo() == taken->dtbNo && rec->GetElemNo() == taken->elemNo) return 0;
    unsigned long id = 0;
    if (CZuCvRecord::View(*rec).GetDesignAttr(nullptr, nullptr, &id, nullptr) != 0)
        taken->ids.insert(static_cast<std::uint32_t>(id));
    return 0;
}

}  // namespace

std::uint32_t CZuCvRecord::CreateRecUniqueID(CQoDtbCtrl* ctrl, CZuCvRecord* record) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char date[32];
    std::strftime(date, sizeof date, "%Y/%m/%d_%H:%M:%S", &local);
    const int dtb = record != nullptr ? record->GetDtbNo() : -1;
    const std::uint32_t elem = record != nullptr ? record->GetElemNo() : 0;
    // The figure's record count goes into the text beside the time, so two records made within the
    // same second still tend to give different texts.
    const long count = ctrl != nullptr ? ctrl->GetRecordCount(dtb) : 0;
    CString text;
    // The numbers stand without separators: count 12, database 3, element 4 ends in "1234", and so
    // does count 1, database 23, element 4. That is one way for two records to get the same hash.
    text.Format("%s%d%d%d", date, static_cast<int>(count), dtb, static_cast<int>(elem));
    std::uint32_t id = GetZuCvHash32(text);
    // Without a controller there are no other records to compare with, so the first hash is
    // returned as it is.
    if (ctrl == nullptr) return id;
    // The text runs the numbers together and a hash can meet another: an identifier that
    // another record of the figure holds already is made again from the text and a count.
    TakenIds taken{dtb, elem, {}};
    // The callback receives its data as a long, so the address of taken travels in one. The loop
    // finishes before taken goes out of scope.
    ctrl->DtbLoopRead(kDtbLoopNotRecog | kDtbLoopWork | kDtbLoopHidden, kLoopFullRead, CollectDesignId,
                      reinterpret_cast<long>(&taken));
    // The tries hash the text with "#1", "#2" and so on. With three identifiers taken there are at
    // most four tries, so the loop ends in any case.
    for (std::size_t n = 1; taken.ids.count(id) != 0 && n <= taken.ids.size() + 1; ++n) {
        CString again;
        again.Format("%s#%d", text.GetString(), static_cast<int>(n));
        id = GetZuCvHash32(again);
    }
    return id;
}

// Looks at the direct father and no further. -1 means there is no father to ask, or it could not
// be read; a father of no known kind gives ZUCV_DTYPE_NONE instead.
int CZuCvRecord::GetZuCvFatherType() const {
    CQoDtbCtrl* ctrl = GetDtbCtrl();
    if (GetLinkFather() == 0 || ctrl == nullptr) return -1;
    CZuCvRecord father;
    if (ctrl->Read(GetDtbNo(), GetLinkFather(), &father) < 0) return -1;
    return father.GetZuCvDataType();
}

// Generates one test per kind and turns the kind into text: IsDimTypeRadius compares with
// "BaseModule::Dimension::Radius". The whole name must be equal, and 0 means it is.
#define ZUCV_DIM_NAME_TEST(Kind) \
    int CZuCvRecord::IsDimType##Kind(const char* name) { return CompareName(name, kDimPrefix, #Kind); }
ZUCV_DIM_NAME_TEST(LSerial)
ZUCV_DIM_NAME_TEST(ASerial)
ZUCV_DIM_NAME_TEST(Radius)
ZUCV_DIM_NAME_TEST(Diameter)
ZUCV_DIM_NAME_TEST(Leader)
ZUCV_DIM_NAME_TEST(Balloon)
ZUCV_DIM_NAME_TEST(ALSerial)
ZUCV_DIM_NAME_TEST(Line)
ZUCV_DIM_NAME_TEST(Arc)
ZUCV_DIM_NAME_TEST(ArcLen)
ZUCV_DIM_NAME_TEST(TipArrow)
ZUCV_DIM_NAME_TEST(ExtLine)
ZUCV_DIM_NAME_TEST(Text)
ZUCV_DIM_NAME_TEST(ArcText)
ZUCV_DIM_NAME_TEST(BallLeader)
ZUCV_DIM_NAME_TEST(Entity)
ZUCV_DIM_NAME_TEST(Unknown)
#undef ZUCV_DIM_NAME_TEST

int CZuCvRecord::IsNodeTypeSheetDisp(const char* name) {
    // As with the dimension tests, 0 means the name matches and a null name gives 1.
    return CompareName(name, "BaseModule::Figure::", "SheetDispNode::");
}

int CZuCvRecord::IsNodeTypeApp(const char* name) {
    static constexpr char kApp[] = "BaseModule::Group::AppNode::";
    if (name == nullptr) return 0;
    // Tests the prefix alone, and here a non-zero result means a match: 28, the length of the
    // prefix, so name plus the result points at what follows it. No match gives 0.
    return std::strncmp(name, kApp, sizeof kApp - 1) == 0 ? static_cast<int>(sizeof kApp - 1) : 0;
}

// Returns 0 for a name that may be used, otherwise the position, 1 to 5, of the reserved word it
// begins with. DtNodeNameErrorMessage takes that number as its kind, so both lists must keep the
// same order.
int CZuCvRecord::IsValidDtNodeName(CString name) {
    static constexpr const char* kReserved[5] = {"$$CONTOUR$$", "$$RASTER$$", "$$ATRU$$", "$$ATRF$$", "$$ATRS$$"};
    // The name was passed by value, so the caller's string keeps its case. Comparing in capitals
    // makes "$$raster$$_1" hit the second entry and return 2.
    name.MakeUpper();
    for (int i = 0; i < 5; ++i) {
        if (std::strncmp(name, kReserved[i], std::strlen(kReserved[i])) == 0) return i + 1;
    }
    return 0;
}

int CZuCvRecord::GetDtNodeName(CString& out) {
    const char* node = GetDtNode();
    if (node == nullptr) return 0;
    // Three "::"-ended parts; the third is what follows the second "::".
    const char* first = std::strstr(node, "::");
    const char* second = first != nullptr ? std::strstr(first + 2, "::") : nullptr;
    // The first two parts must not be empty and something must follow the second "::". "A::B::",
    // "::B::C" and "A::::C" are all turned down, and out stays untouched.
    if (first == nullptr || first == node || second == nullptr || second == first + 2 || second[2] == 0) return 0;
    const char* third = second + 2;
    const char* end = std::strstr(third, "::");
    // "A::B::C::" gives "C", and "A::B::C" does too, since a third part without a closing "::"
    // runs to the end of the string.
    out = end != nullptr ? CString(third, static_cast<int>(end - third)) : CString(third);
    return 1;
}

// --- the converter process ---------------------------------------------------------

CZuCvEntityProc* CZuCvRecord::GetZuCvEntityProc() const { return dynamic_cast<CZuCvEntityProc*>(GetQoEntityProc(0)); }

CZuCvEntityProc* CZuCvRecord::GetZuCvEntityProc(const char* name) { return CZuCvEntityProc::Find(name); }

// One forwarding to the converter process: 0 without one.
template <class... Params, class... Args>
int CZuCvRecord::Forward(int (CZuCvEntityProc::*op)(CZuCvRecord*, Params...), Args... args) {
    CZuCvEntityProc* proc = GetZuCvEntityProc();
    // A result of 0 can come from the process itself or from there being none, and the caller
    // cannot tell the two apart here.
    return proc != nullptr ? (proc->*op)(this, args...) : 0;
}

int CZuCvRecord::SetZuCvPointAttr(const ZuCvPntAttr* a) { return Forward(&CZuCvEntityProc::SetZuCvPointAttr, a); }
int CZuCvRecord::GetZuCvPointAttr(ZuCvPntAttr* a) { return Forward(&CZuCvEntityProc::GetZuCvPointAttr, a); }
int CZuCvRecord::SetZuCvLineAttr(ZuCvLinAttr* a) { return Forward(&CZuCvEntityProc::SetZuCvLineAttr, a); }
int CZuCvRecord::GetZuCvLineAttr(ZuCvLinAttr* a) { return Forward(&CZuCvEntityProc::GetZuCvLineAttr, a); }
int CZuCvRecord::SetZuCvTipInfo(_ZuCvTipInfo* i) { return Forward(&CZuCvEntityProc::SetZuCvTipInfo, i); }
int CZuCvRecord::GetZuCvTipInfo(_ZuCvTipInfo* i) { return Forward(&CZuCvEntityProc::GetZuCvTipInfo, i); }

int CZuCvRecord::SetZuCvFillElem(int on) {
    if (CZuCvEntityProc* proc = GetZuCvEntityProc()) return proc->SetZuCvFillElem(this, on);
    // The base process's rule is the kernel's own fill flag.
    CZuCvEntityProc plain;
    return plain.SetZuCvFillElem(this, on);
}

int CZuCvRecord::SetZuCvFillNo(int fill) {
    if (CZuCvEntityProc* proc = GetZuCvEntityProc()) return proc->SetZuCvFillNo(this, fill);
    // Without a converter process the kernel's own fill number is set instead.
    return SetFillNo(fill);
}

int CZuCvRecord::GetZuCvFillNo(int* fill) {
    if (CZuCvEntityProc* proc = GetZuCvEntityProc()) return proc->GetZuCvFillNo(this, fill);
    if (fill == nullptr) return 0;
    *fill = GetFillNo();
    // Reports success for a fill number of 0 or more. A negative one is still written to *fill, so
    // the return value has to be looked at.
    return *fill >= 0 ? 1 : 0;
}

int CZuCvRecord::InitNonColor() {
    ZuCvPntAttr point{};
    if (SetZuCvPointAttr(&point)) {
        if (point.Attr.ColorNo == 0) point.Attr.ColorNo = 1;
        if ((point.FillNo & 0xFFF) == 0) point.FillNo = static_cast<std::uint16_t>((point.FillNo & 0xF000) | 1);
        SetZuCvPointAttr(&point);
    }
    ZuCvLinAttr line{};
    line.TipInfo = kZuCvTipInfoDefault;
    if (SetZuCvLineAttr(&line)) {
        if (line.Attr.ColorNo == 0) line.Attr.ColorNo = 1;
        if ((line.Attr.FillNo & 0xFFF) == 0) line.Attr.FillNo = static_cast<std::uint16_t>((line.Attr.FillNo & 0xF000) | 1);
        SetZuCvLineAttr(&line);
    }
    int fill = 0;
    // The low 12 bits hold the number tested here; when they are 0 they become 1 and the higher
    // bits stay: 0x3000 turns into 0x3001, while 0x3002 is left alone.
    if (GetZuCvFillNo(&fill) && (fill & 0xFFF) == 0) SetZuCvFillNo(((fill >> 12) << 12) | 1);
    DPoint base{};
    ChrInfo info{};
    int style = 0;
    // Records for which GetDtChar fails are passed over. For the others just the colour changes:
    // base point, remaining text settings and style number are written back as they were read.
    if (GetDtChar(&base, &info, &style) && info.Attr.ColorNo == 0) {
        info.Attr.ColorNo = 1;
        SetDtChar(&base, &info, style);
    }
    return 1;
}

// Tries up to three sources: the converter process, the data type when there is no such process,
// and finally the names of the record's own sub-entities.
CCarrowbySubEntityProc* CZuCvRecord::GetCarrowbySubEntityProc() const {
    auto named = [](const char* name) {
        return dynamic_cast<CCarrowbySubEntityProc*>(qoGetFigManager().GetSubEntityProc(name));
    };
    CZuCvEntityProc* proc = GetZuCvEntityProc();
    if (proc == nullptr) {
        const char* byType = nullptr;
        switch (GetZuCvDataType()) {
            case 202: byType = "CZuCvUnionSubEntityProc"; break;
            case 203: byType = "CZuCvHatchingSubEntityProc"; break;
            case 206: byType = "CZuCvPictureSubEntityProc"; break;
            case 207: byType = "CZuCvHeightLineSubEntityProc"; break;
            case 210:
            case 213: byType = "CZuCvSxfAttrNodeSubEntityProc"; break;
            case 204: byType = "CZuCvSymbolSubEntityProc"; break;
            default: break;
        }
        // A type named in the switch settles the matter: if that process is not registered or is
        // of another class the result is null, and the names below are not tried.
        if (byType != nullptr) return named(byType);
    } else if (CCarrowbySubEntityProc* own = proc->GetZuCvSubEntityProc(this)) {
        return own;
    }
    // Reached when the process gave nothing, or when there is no process and the type is not in
    // the switch. The first name whose process has the right class wins.
    CStringArray names;
    GetSubEntityProcName(names, 1);
    for (int i = 0; i < names.GetSize(); ++i) {
        if (CCarrowbySubEntityProc* found = named(names[i])) return found;
    }
    return nullptr;
}

CZuCvPropertyEntityProc* CZuCvRecord::GetZuCvPropertyEntityProc() const {
    auto named = [](const char* name) {
        return dynamic_cast<CZuCvPropertyEntityProc*>(qoGetFigManager().GetSubEntityProc(name));
    };
    // Where a converter process exists its answer is final, even a null one; the type is not
    // consulted afterwards.
    if (CZuCvEntityProc* proc = GetZuCvEntityProc()) return proc->GetZuCvPropertyEntityProc(this);
    // Without a converter process the kind names it; a generic dimension (101) has none.
    const char* byType = nullptr;
    switch (GetZuCvDataType()) {
        case 202: byType = "CZuCvUnionPropertyEntityProc"; break;
        case 166: byType = "CZuCvDimUnknownPropertyEntityProc"; break;
        case 203: byType = "CZuCvHatchingPropertyEntityProc"; break;
        case 204: byType = "CZuCvSymbolPropertyEntityProc"; break;
        case 206: byType = "CZuCvPicturePropertyEntityProc"; break;
        case 207: byType = "CZuCvHeightLinePropertyEntityProc"; break;
        case 210:
        case 213: byType = "CZuCvSxfAttrNodePropertyEntityProc"; break;
        default: break;
    }
    return byType != nullptr ? named(byType) : nullptr;
}

CZuCvCustomStdCheckEntityProc* CZuCvRecord::GetZuCvStdCheckEntityProc() const {
    if (CZuCvEntityProc* proc = GetZuCvEntityProc()) return proc->GetZuCvStdCheckEntityProc(this);
    // Without a converter process, hatchings and symbols have a check process here; for other
    // records the result is null.
    const char* name = IsZuCvHatchingRec() ? "CZuCvHatchingStdCheckEntityProc"
                       : IsZuCvSymbolRec() ? "CZuCvSymbolStdCheckEntityProc"
                                           : nullptr;
    return name != nullptr ? dynamic_cast<CZuCvCustomStdCheckEntityProc*>(qoGetFigManager().GetSubEntityProc(name))
                           : nullptr;
}

int CZuCvRecord::GetCPEStyle(CZuCvCPEStyle* style) {
    if (style == nullptr) return 0;
    // A property process of the record's own does the whole job. The steps below are for records
    // without one, such as a plain line or a line that is part of a dimension.
    if (CZuCvPropertyEntityProc* own = GetZuCvPropertyEntityProc()) return own->GetCPEStyle(this, style);
    const char* byKind = DispatchEtype(
        GetEtype(),
        DtbEtypeCases{[](DtbEtype<kEtypePoint>) { return "CZuCvPointPropertyEntityProc"; },
                      [](DtbEtype<kEtypeLine>) { return "CZuCvLinePropertyEntityProc"; },
                      [](DtbEtype<kEtypeArc>) { return "CZuCvArcPropertyEntityProc"; },
                      [](DtbEtype<kEtypeChar>) { return "CZuCvCharPropertyEntityProc"; },
                      [](DtbEtype<kEtypeEllipse>) { return "CZuCvEllipsePropertyEntityProc"; },
                      [](DtbEtype<kEtypePolyLine>) { return "CZuCvPolylinePropertyEntityProc"; },
                      [](auto) -> const char* { return nullptr; }});
    auto* chosen = byKind != nullptr
                       ? dynamic_cast<CZuCvPropertyEntityProc*>(qoGetFigManager().GetSubEntityProc(byKind))
                       : nullptr;
    int filled = 0;
    // A part of a dimension takes the dimension's properties first.
    CQoDtbCtrl* ctrl = GetDtbCtrl();
    const int top = ctrl != nullptr && IsTopLevel() == 0
                        ? qoGetTopLevelDimNode(ctrl, GetDtbNo(), static_cast<int>(GetElemNo()))
                        : 0;
    // A positive top also implies that ctrl is not null, since top is set to 0 without a
    // controller.
    if (top > 0) {
        CZuCvRecord dim;
        if (ctrl->Read(GetDtbNo(), static_cast<std::uint32_t>(top), &dim) >= 0) {
            if (CZuCvPropertyEntityProc* dimProc = dim.GetZuCvPropertyEntityProc())
                filled = dimProc->GetCPEStyle(&dim, style) != 0 ? 1 : 0;
        }
    }
    // Runs after the dimension so that the element's own values can replace those the dimension
    // put into the same style. Either of the two is enough for a result of 1.
    if (chosen != nullptr && chosen->GetCPEStyle(this, style) != 0) filled = 1;
    return filled;
}

int CZuCvRecord::ApplyCPEStyle(CZuCvCPEStyle* style) {
    // Works through the record's own property process alone. The element-type processes and the
    // dimension that GetCPEStyle falls back on are not used, so such records give 0.
    CZuCvPropertyEntityProc* own = style != nullptr ? GetZuCvPropertyEntityProc() : nullptr;
    return own != nullptr ? own->ApplyCPEStyle(this, style) : 0;
}

void CZuCvRecord::ClearZuCvSubExAttr() {
    CStringArray names;
    // The names are gathered before anything is deleted, so the loop does not run over a list that
    // shrinks beneath it.
    GetSubEntityProcName(names, 1);
    for (int i = 0; i < names.GetSize(); ++i) {
        // The class of the registered process decides what goes: entries whose process is not a
        // CZuCvSubEntityProc, or that have no process, stay on the record.
        if (dynamic_cast<CZuCvSubEntityProc*>(qoGetFigManager().GetSubEntityProc(names[i])) != nullptr)
            DelSubExAttr(names[i]);
    }
}

int CZuCvRecord::HasChild() const {
    CQoDtbCtrl* ctrl = GetDtbCtrl();
    if (!IsNodeType() || ctrl == nullptr) return 0;
    // The chain is walked at most as far as the database has records.
    const long count = ctrl->GetRecordCount(GetDtbNo());
    std::uint32_t child = GetLinkChild();
    for (long steps = 0; child != 0 && steps <= count; ++steps) {
        CZuCvRecord rec;
        // Deleted children are stepped over, so a node whose children are all deleted counts as
        // having none. A child that cannot be read ends the search with 0.
        if (ctrl->Read(GetDtbNo(), child, &rec) < 0) return 0;
        if (!rec.IsDelete()) return 1;
        child = rec.GetLinkNext();
    }
    return 0;
}

std::uint32_t CZuCvRecord::GetElemNext() {
    // A linked sibling comes first and is returned without being read, so it is not checked for
    // deletion. Without one the search goes on by element number.
    if (GetLinkNext() > 0) return GetLinkNext();
    CQoDtbCtrl* ctrl = GetDtbCtrl();
    if (ctrl == nullptr) return 0;
    const long count = ctrl->GetRecordCount(GetDtbNo());
    // Takes the next higher number that can be read and is not deleted: from element 7 with 8
    // deleted the answer is 9. It goes by number alone and does not look at fathers. 0 means there
    // is none.
    for (long n = static_cast<long>(GetElemNo()) + 1; n <= count; ++n) {
        CZuCvRecord rec;
        if (ctrl->Read(GetDtbNo(), static_cast<std::uint32_t>(n), &rec) >= 0 && !rec.IsDelete())
            return static_cast<std::uint32_t>(n);
    }
    return 0;
}

std::uint32_t CZuCvRecord::GetElemPrevious() {
    if (GetLinkFather() > 0) {
        const std::uint32_t previous = GetLinkPrevious();
        // In a first child the previous link holds the father's number, which is no sibling, so 0
        // is returned. Inside a group the search does not go on by element number.
        return previous == GetLinkFather() ? 0 : previous;
    }
    CQoDtbCtrl* ctrl = GetDtbCtrl();
    if (ctrl == nullptr) return 0;
    // Top-level records count downwards from their own number, skipping deleted and unreadable
    // ones; numbering starts at 1, so 0 is free to mean none.
    for (long n = static_cast<long>(GetElemNo()) - 1; n >= 1; --n) {
        CZuCvRecord rec;
        if (ctrl->Read(GetDtbNo(), static_cast<std::uint32_t>(n), &rec) >= 0 && !rec.IsDelete())
            return static_cast<std::uint32_t>(n);
    }
    return 0;
}

unsigned CZuCvRecord::GetLookLayNo(CQoFig* fig) {
    if (fig == nullptr) fig = GetFig();
    unsigned layer = GetLayNo();
    // The controller comes from the figure, given or the record's own, not from the record.
    // Without one the record's own layer is the answer.
    CQoDtbCtrl* ctrl = fig != nullptr ? fig->GetDtbCtrl() : nullptr;
    if (ctrl == nullptr) return layer;
    // Bounded by the database's records, so a damaged father chain cannot loop.
    const long count = ctrl->GetRecordCount(GetDtbNo());
    std::uint32_t father = GetLinkFather();
    for (long steps = 0; father != 0 && steps <= count; ++steps) {
        CZuCvRecord up;
        if (ctrl->Read(GetDtbNo(), father, &up) < 0) break;
        // Later hits overwrite earlier ones, so the outermost union decides. A line on layer 3 in
        // a union on layer 5, itself in a union on layer 8, gives 8. A union with 0xFFFF is passed
        // over and leaves the layer found so far.
        if (up.IsNodeTypeUni() && up.GetLayNo() != 0xFFFF) layer = up.GetLayNo();
        father = up.GetLinkFather();
    }
    return layer;
}

int CZuCvRecord::IsZuCvChildParNodeRec() const {
    CQoDtbCtrl* ctrl = GetDtbCtrl();
    if (ctrl == nullptr) return 0;
    std::uint32_t father = GetLinkFather();
    // Starts at the father, so the record itself does not count, and climbs at most six levels. An
    // ancestor that cannot be read gives 0.
    for (int level = 0; level < 6 && father != 0; ++level) {
        CZuCvRecord up;
        if (ctrl->Read(GetDtbNo(), father, &up) < 0) return 0;
        if (up.IsZuCvParNodeRec()) return 1;
        father = up.GetLinkFather();
    }
    return 0;
}

const char* CZuCvRecord::GetZuCvElemName() {
    const char* name = CZuCvEntityProc::GetDtypeName(static_cast<unsigned>(GetZuCvDataType()));
    if (name != nullptr && name[0] != 0) return name;
    const char* kind = GetName(GetEtype(), GetNodeType());
    // If the kernel has no name either, the converter's result is returned as it stands, which may
    // be null or an empty string, so callers have to allow for both.
    return kind != nullptr ? kind : name;
}

int CZuCvRecord::ChangeProcName(const char* name) {
    CString old;
    // The checks down to the copy change nothing, so a 0 from them leaves the record with its old
    // process name and data.
    if (name == nullptr || !GetEntityProcName(old) || GetExAttrSize() == 0) return 0;
    std::uint32_t size = 0;
    const void* data = GetExAttr(old, &size);
    if (data == nullptr || size == 0) return 0;
    // The data pointer leads into the attribute that DelEntityProc removes next, so the bytes have
    // to be copied out before that call.
    const std::vector<std::uint8_t> bytes(static_cast<const std::uint8_t*>(data),
                                          static_cast<const std::uint8_t*>(data) + size);
    DelEntityProc(old);
    return SetEntityProc(name, bytes.data(), size);
}

namespace {

// The properties of a style that take part, in the order they are compared: 0 equal,
// 1 different, -1 not used by the style.
struct StyleCompare {
    // Holds references, so the style and both text settings must outlive the object; the callers
    // build it on the stack beside them.
    const CQoCharStyle& style;
    const ChrInfo& have;
    const ChrInfo& text;
    static int Int(int use, int a, int b) { return use ? (a != b ? 1 : 0) : -1; }
    // Real values count as equal within the kernel's tolerance, so rounding does not make a text
    // differ from its style.
    static int Real(int use, double a, double b) { return use ? (ZERO(a - b) ? 0 : 1) : -1; }
    int Pen() const { return Int(style.IsUsePen(), have.Attr.Pen, text.Attr.Pen); }
    int Color() const { return Int(style.IsUseColor(), have.Attr.ColorNo, text.Attr.ColorNo); }
    int HBase() const { return Int(style.IsUseHBase(), have.Attr.Hbase, text.Attr.Hbase); }
    int VBase() const { return Int(style.IsUseVBase(), have.Attr.Vbase, text.Attr.Vbase); }
    int Font() const { return Int(style.IsUseFont(), have.Attr.FontNo, text.Attr.FontNo); }
    int HLine() const { return Int(style.IsUseHLine(), have.Attr.Hline, text.Attr.Hline); }
    // Just the lowest bit of Option takes part; the other bits may differ without counting.
    int Dir() const { return Int(style.IsUseDir(), have.Attr.Option & 1, text.Attr.Option & 1); }
    int Height() const { return Real(style.IsUseHeight(), have.Height, text.Height); }
    int Width() const { return Real(style.IsUseWidth(), have.Width, text.Width); }
    int Space() const { return Real(style.IsUseDist(), have.Space, text.Space); }
    int Slope() const { return Real(style.IsUseSlope(), have.Slope, text.Slope); }
    int Slant() const { return Real(style.IsUseSlant(), have.Slant, text.Slant); }
    int LineSpace() const { return Real(style.IsUseLineDist(), have.LineSpace, text.LineSpace); }
};

}  // namespace

// Clears *styleNo when the text no longer agrees with its style. A result of 1 means the number is
// 0 afterwards; 0 means it was kept, because the text agrees, the style could not be read, or an
// argument was null.
int CZuCvRecord::JustCharStyleNo(CQoFig* fig, ChrInfo* info, unsigned short* styleNo) {
    if (fig == nullptr || info == nullptr || styleNo == nullptr) return 0;
    if (*styleNo == 0) return 1;
    CQoCharStyleCtrl* styles = fig->GetCharStyleCtrl();
    CQoCharStyle* style = styles != nullptr ? styles->GetStyle(*styleNo) : nullptr;
    ChrInfo have{};
    if (style == nullptr || !style->GetChrInfo(&have, 0)) return 0;
    const StyleCompare c{*style, have, *info};
    const int order[] = {c.Pen(), c.Color(), c.HBase(), c.VBase(), c.Font(), c.HLine(), c.Dir(),
                         c.Height(), c.Width(), c.Space(), c.Slope(), c.Slant(), c.LineSpace()};
    for (int d : order) {
        // One differing property that the style uses is enough. Unused ones give -1 and are
        // ignored, so a style that fixes just the height is not lost through a change of colour.
        if (d == 1) {
            *styleNo = 0;
            return 1;
        }
    }
    return 0;
}

int CZuCvRecord::JustCharStyleNo(CQoFig* fig) {
    DPoint base{};
    ChrInfo info{};
    int style = 0;
    if (!GetDtChar(&base, &info, &style)) return 0;
    unsigned short number = static_cast<unsigned short>(style);
    if (number == 0) return 1;
    if (JustCharStyleNo(fig, &info, &number) == 1) {
        // Writes the text back with style 0 and otherwise unchanged, so it looks the same but is
        // no longer tied to the style.
        SetDtChar(&base, &info, 0);
        return 1;
    }
    return 0;
}

int CZuCvRecord::GetMatchCharStyleNo(CQoFig* fig, ChrInfo* info) {
    CQoCharStyleCtrl* styles = fig != nullptr ? fig->GetCharStyleCtrl() : nullptr;
    // 0 means there was nothing to choose from; -1 at the end means that there were styles but
    // none fitted.
    if (styles == nullptr || styles->GetCount() == 0 || info == nullptr) return 0;
    int best = -1, bestScore = -1;
    for (int i = 0; i < styles->GetCount(); ++i) {
        CQoCharStyle* style = styles->GetAt(i);
        ChrInfo have{};
        if (style == nullptr || !style->GetChrInfo(&have, 0)) continue;
        const StyleCompare c{*style, have, *info};
        // Nine properties take part. Base position, underline setting Hline and direction are left
        // out, so a style differing just in these can still match.
        const int parts[] = {c.Pen(),   c.Color(), c.Font(),  c.Height(),   c.Width(),
                             c.Space(), c.Slope(), c.Slant(), c.LineSpace()};
        int score = 0;
        for (int d : parts) {
            if (d == 1) {
                score = -1;
                break;
            }
            // The score counts the used properties that agree. A style matching in pen and height
            // scores 2 and beats one that matches in pen alone, while a single difference rules a
            // style out.
            if (d == 0) ++score;
        }
        // The strict comparison keeps the earlier style on a tie. A style that uses none of the
        // nine scores 0 and is chosen when nothing better fits.
        if (score > bestScore) {
            bestScore = score;
            best = style->GetStyleNo();
        }
    }
    return bestScore >= 0 ? best : -1;
}

void CZuCvRecord::DtNodeNameErrorMessage(int kind, CString format) {
    static constexpr const char* kReserved[5] = {"$$CONTOUR$$", "$$RASTER$$", "$$ATRU$$", "$$ATRF$$", "$$ATRS$$"};
    CString text;
    // The kind is the number IsValidDtNodeName returns. The format is expected to take one string,
    // the reserved word; for a kind outside 1 to 5 that string is empty.
    text.Format(format, kind >= 1 && kind <= 5 ? kReserved[kind - 1] : "");
    ZuMessageBox(text, platform::ui::MB_ICONINFORMATION, 0);
}

int CZuCvRecord::GetZuCvSubEntityProcName(CStringArray* names) const {
    if (names == nullptr) return 0;
    GetSubEntityProcName(*names, 1);
    // These processes may come from the converter process or the data type instead of a stored
    // entry, so their names can be missing from the list the kernel gave.
    const CObject* own[] = {GetCarrowbySubEntityProc(), GetZuCvPropertyEntityProc(), GetZuCvStdCheckEntityProc()};
    for (const CObject* proc : own) {
        if (proc == nullptr) continue;
        const char* name = proc->GetRuntimeClass()->m_lpszClassName;
        bool listed = false;
        // Compares the text of the names and stops at the first hit, which keeps a process from
        // being listed twice.
        for (int i = 0; i < names->GetSize() && !listed; ++i) listed = names->GetAt(i) == name;
        if (!listed) names->Add(name);
    }
    return 1;
}

int CZuCvRecord::ZuCvLinkRelease() {
    // A top-level node is left to the kernel. The rest of the method dissolves a node inside
    // another one, where the children have to move to that father.
    if (GetLinkFather() == 0) return LinkRelease(1);
    CQoDtbCtrl* ctrl = GetDtbCtrl();
    // Records that are not nodes, and nodes whose condition forbids ungrouping, are refused before
    // any link is touched.
    if (ctrl == nullptr || !IsNodeType() || (GetCondition() & kElemNoUngroup) != 0) return 0;
    const int dtb = GetDtbNo();
    const std::uint32_t father = GetLinkFather();
    // The children in chain order, read before any link changes.
    std::vector<std::uint32_t> children;
    const long count = ctrl->GetRecordCount(dtb);
    // The list's own length bounds the walk, so a chain that runs in a circle ends once it exceeds
    // the database's record count.
    for (std::uint32_t child = GetLinkChild(); child != 0 && static_cast<long>(children.size()) <= count;) {
        CZuCvRecord rec;
        if (ctrl->Read(dtb, child, &rec) < 0) break;
        children.push_back(child);
        child = rec.GetLinkNext();
    }
    // The first child goes where the node stood: after its previous sibling.
    const std::uint32_t previous = GetLinkPrevious();
    // A previous link equal to the father marks the node as first child, so there is no sibling to
    // go behind and 0 is passed.
    long after = previous == father ? 0 : static_cast<long>(previous);
    for (std::uint32_t child : children) {
        // Each child goes behind the one before, which keeps their order. With siblings 6, 7, 10
        // and node 7 holding 8 and 9, the chain becomes 6, 8, 9, 7, 10.
        ctrl->InsertLink(dtb, father, after, child);
        after = child;
    }
    // The node goes last, once its children hang on the father and no longer on it; in the example
    // this leaves 6, 8, 9, 10.
    ctrl->Delete(dtb, GetElemNo());
    return 1;
}

// --- the arrange parameter that applies ------------------------------------------------

namespace {
// The definition is what the search is given; the other fields are filled by FindPlaced when a
// placement of it turns up, and mean nothing while found is false.
struct PlacedWalk {
    std::uint32_t definition;
    bool found;
    _ArrangeExAttr attr;
    bool hasExt;
    std::int32_t pen, colour;
    std::uint16_t layer;
    std::uint8_t level;
};

int FindPlaced(std::uint32_t, CQoDtbRecord* rec, long data) {
    auto& walk = *reinterpret_cast<PlacedWalk*>(data);
    if (rec->IsDelete()) return 0;
    std::uint32_t size = 0;
    const _ArrangeExAttr* attr = CQoArrangeProc::GetArrangeExAttr(rec, &size);
    // A record counts as a placement when its arrange attribute links to the wanted definition;
    // deleted records and those without the attribute are passed over.
    if (attr == nullptr || attr->Link != walk.definition) return 0;
    walk.found = true;
    // Copied by value, because attr points into the record the loop handed in and the result is
    // used after the loop has ended.
    walk.attr = *attr;
    const _ArrangeExAttr2* ext = CQoArrangeProc::GetArrangeExAttr2(attr, size);
    // Pen and colour exist just in the extended attribute. -1 fills their place without it, and
    // hasExt tells the caller whether they may be used.
    walk.pen = ext != nullptr ? ext->Pen : -1;
    walk.colour = ext != nullptr ? ext->Color : -1;
    walk.hasExt = ext != nullptr;
    walk.layer = static_cast<std::uint16_t>(rec->GetLayNo());
    walk.level = static_cast<std::uint8_t>(rec->GetLevel());
    return -1;
}
}  // namespace

int CZuCvRecord::GetBaseArrangeParam(ArrangeParam* param) const {
    // A null param is accepted and also gives 1, so the return value does not show whether
    // anything was filled in.
    if (param == nullptr) return 1;
    CQoArrangeParam p;
    CQoDtb* dtb = GetDtb();
    if (dtb != nullptr) dtb->GetArrangeParam(&p);
    CQoDtbCtrl* ctrl = GetDtbCtrl();
    // Records in the arrange database are definitions that get placed elsewhere, so the placement
    // has to be added. For other databases the database's own parameter is the result.
    if (dtb != nullptr && ctrl != nullptr && std::strcmp(dtb->GetName(), kArrangeDtbName) == 0) {
        // The top-level node above the record; a damaged chain ends the climb.
        std::uint32_t top = GetElemNo();
        std::uint32_t father = GetLinkFather();
        for (int depth = 0; father != 0 && depth < 256; ++depth) {
            CQoDtbRecord up;
            if (ctrl->Read(GetDtbNo(), father, &up) < 0) break;
            top = father;
            father = up.GetLinkFather();
        }
        PlacedWalk walk{top, false, {}, false, -1, -1, 0xFFFF, 0};
        const int standard = ctrl->FindName(kStandardDtbName);
        if (standard >= 0) ctrl->LoopRead(standard, 0x500, &FindPlaced, reinterpret_cast<long>(&walk));
        if (walk.found) {
            // The placement is put on top of the database's parameter: zooms multiply, while
            // positions, base points and angles add up. A database zoom of 2 and a placement zoom
            // of 0.5 give 1.
            p.Zoom.x *= walk.attr.Zoom.x;
            p.Zoom.y *= walk.attr.Zoom.y;
            p.Pos.x += walk.attr.Pos.x;
            p.Pos.y += walk.attr.Pos.y;
            p.Base.x += walk.attr.Base.x;
            p.Base.y += walk.attr.Base.y;
            p.Angle += walk.attr.Angle;
            // Condition, layer and level are not combined; those of the placement replace the
            // database's.
            p.Cond = walk.attr.Cond;
            p.LayNo = walk.layer;
            p.Level = walk.level;
            // Both the condition flag and the extended attribute itself are required; otherwise
            // pen and colour stay as the database gave them and the -1 fillers are not passed on.
            if ((walk.attr.Cond & SMBCOND_EXATTR2) != 0 && walk.hasExt) {
                p.Pen = walk.pen;
                p.Color = walk.colour;
            }
        }
    }
    *param = p;
    return 1;
}
