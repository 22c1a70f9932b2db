/*
 * Holds survey points as records whose texts and attributes sit behind 32-bit handles, and
 * exchanges them with the coordinate library. A record owns copies of its texts, so it outlives
 * the list it was copied from. The manager reads the library's array, keeps pointers into it, and
 * gives it back in Clear; pointers from the list end there. A modal selection runs through
 * OpenDialog, the close callback and MakeCoord, after which the one chosen record is copied out.
 * Records use metres, while the drawing side uses millimetres with the two plan axes swapped.
 */
#include "cad/convkernel/bindings/xyh_coord.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "cad/convkernel/base/install_folders.h"
#include "cad/convkernel/base/slope_math.h"
#include "cad/convkernel/base/zu_tools.h"
#include "cad/convkernel/base/zucv_consts.h"
#include "cad/convkernel/bindings/binding_instances.h"
#include "cad/convkernel/bindings/quennet_utils.h"
#include "cad/convkernel/bindings/zu_tollary.h"
#include "cad/convkernel/model/zucv_cad_utils.h"
#include "cad/convkernel/model/zucv_dt3d.h"
#include "cad/kernel/calc/tolerance.h"
#include "platform/ui/message_box.h"
#include "platform/win/system/handle_table.h"

namespace dynlib = platform::win::dynlib;
using platform::win::FindHandle;
using platform::win::RegisterHandle;
using platform::win::UnregisterHandle;

namespace {

// The kind of the attribute that a newly made record starts with.
constexpr std::int32_t kAppAttrKind = 2;
// Marks that the close callback has not run. Since it is not 1, DoModal takes a window that
// reported nothing as not confirmed.
constexpr int kNoAnswer = 1000;
// Mark and color used when the library has no entry to ask for them.
constexpr ZUXYH_MARK_TYPE kDefaultMark = 2;
constexpr std::uint32_t kDefaultColor = 0xFF008000u;
// The kernel's point marks of the mark types 0 to 7.
constexpr int kPointMarks[8] = {16, 19, 20, 23, 18, 21, 22, 24};

CZuXYHCoordManager* g_pCoordManager = nullptr;

// A copy of the text on the C heap, registered; 0 for null.
std::uint32_t NewText(const char* text) {
    // Null and empty stay different: null gives slot 0, while "" gets a registered one-byte copy.
    if (text == nullptr) return 0;
    const size_t length = std::strlen(text);
    // calloc zeroes the extra byte, so the copy below needs only the characters themselves.
    char* copy = static_cast<char*>(std::calloc(length + 1, 1));
    if (copy == nullptr) return 0;
    std::memcpy(copy, text, length);
    return RegisterHandle(copy, kHandleXYHCoordText);
}

void FreeText(std::uint32_t& slot) {
    if (slot == 0) return;
    // The text must be looked up before its handle is unregistered. The slot is then set to 0, so
    // a second call does nothing.
    std::free(FindHandle(slot, kHandleXYHCoordText));
    UnregisterHandle(slot);
    slot = 0;
}

// Null and an empty text count as equal here, though they are stored differently.
bool SameText(const char* a, const char* b) {
    return std::strcmp(a != nullptr ? a : "", b != nullptr ? b : "") == 0;
}

void Report(const char* operation, const char* exportName) {
    DebugAssert(0, (CString(operation) + " で関数ポインタ" + exportName + "を取得できていません").GetString());
}

}  // namespace

// The pointer is borrowed from the slot's owner and ends when that text is replaced or freed.
const char* ZuXYHCoordText(std::uint32_t slot) {
    return slot == 0 ? nullptr : static_cast<const char*>(FindHandle(slot, kHandleXYHCoordText));
}

ZuXYHCoordAttr::ZuXYHCoordAttr(ZUXYH_COORDATTR_TYPEY kind, const char* value) : m_kind(kind) {
    m_value = NewText(value);
}

ZuXYHCoordAttr& ZuXYHCoordAttr::operator=(const ZuXYHCoordAttr& other) {
    if (this == &other) return *this;
    m_kind = other.m_kind;
    SetValue(other.GetValue());
    return *this;
}

bool ZuXYHCoordAttr::operator==(const ZuXYHCoordAttr& other) const {
    return m_kind == other.m_kind && SameText(GetValue(), other.GetValue());
}

void ZuXYHCoordAttr::CleanUp() {
    FreeText(m_value);
    m_kind = 0;
}

void ZuXYHCoordAttr::SetValue(const char* value) {
    // The copy is made before the old text is freed, because the new value may point into the text
    // that this attribute holds now.
    const std::uint32_t copy = NewText(value);
    FreeText(m_value);
    m_value = copy;
}

ZuXYHCoord::ZuXYHCoord() {
    AddAttr(ZuXYHCoordAttr(kAppAttrKind, ZuCvString(16331)));
    // The first record made this way also creates the manager and so loads its libraries. The
    // manager supplies the library's default mark and color, or the fallbacks.
    CZuXYHCoordManager* manager = CZuXYHCoordManager::Instance();
    m_markType = manager->GetDefaultMark();
    m_color = manager->GetDefaultColor();
}

// The assignment starts with CleanUp, which reads the text and attribute handles, so these must
// already be 0 when the body runs.
ZuXYHCoord::ZuXYHCoord(const ZuXYHCoord& other) {
    *this = other;
}

ZuXYHCoord& ZuXYHCoord::operator=(const ZuXYHCoord& other) {
    // Without this test, CleanUp would free the very texts that are about to be copied.
    if (this == &other) return *this;
    CleanUp();
    m_lead = other.m_lead;
    m_name = NewText(other.GetName());
    m_subName = NewText(other.GetSubName());
    m_x = other.m_x;
    m_y = other.m_y;
    m_h = other.m_h;
    m_markType = other.m_markType;
    m_color = other.m_color;
    m_flags = other.m_flags;
    const ZuXYHCoordAttr* attrs = other.GetAttrs();
    // AddAttr counts the attributes up itself, so the count is not copied. The order of the
    // attributes is kept.
    for (int i = 0; attrs != nullptr && i < other.m_attrCount; ++i) AddAttr(attrs[i]);
    return *this;
}

// Releases what the record owns and leaves coordinates, mark, color and flags as they are.
void ZuXYHCoord::CleanUp() {
    FreeText(m_name);
    FreeText(m_subName);
    if (m_attrs != 0) {
        auto* attrs = static_cast<ZuXYHCoordAttr*>(FindHandle(m_attrs, kHandleXYHCoordAttrs));
        // The array comes from malloc, so the destructors have to be run by hand before free; they
        // release the attributes' texts.
        for (int i = 0; attrs != nullptr && i < m_attrCount; ++i) attrs[i].~ZuXYHCoordAttr();
        std::free(attrs);
        UnregisterHandle(m_attrs);
        m_attrs = 0;
    }
    m_attrCount = 0;
}

const ZuXYHCoordAttr* ZuXYHCoord::GetAttrs() const {
    // The pointer ends with the next AddAttr, which moves the attributes to a new array under a
    // new handle.
    return m_attrs == 0 ? nullptr : static_cast<const ZuXYHCoordAttr*>(FindHandle(m_attrs, kHandleXYHCoordAttrs));
}

void ZuXYHCoord::AddAttr(const ZuXYHCoordAttr& attr) {
    auto* old = static_cast<ZuXYHCoordAttr*>(m_attrs != 0 ? FindHandle(m_attrs, kHandleXYHCoordAttrs) : nullptr);
    // A handle that does not resolve counts as an empty list, so the new attribute becomes the
    // first.
    const int count = old != nullptr ? m_attrCount : 0;
    // The array stays on the C heap, where the library's own arrays are; the attributes
    // own texts, so they are moved into the new array one by one, not copied as bytes.
    auto* grown = static_cast<ZuXYHCoordAttr*>(std::malloc(sizeof(ZuXYHCoordAttr) * (count + 1)));
    // When memory runs out, the record keeps its old array and count.
    if (grown == nullptr) return;
    new (grown + count) ZuXYHCoordAttr(attr);  // first: attr may be one of the old ones
    for (int i = 0; i < count; ++i) {
        // The move must leave the old attribute without its text, since it is destroyed on the
        // next line while the new one goes on using that text.
        new (grown + i) ZuXYHCoordAttr(std::move(old[i]));
        old[i].~ZuXYHCoordAttr();
    }
    std::free(old);
    if (m_attrs != 0) UnregisterHandle(m_attrs);
    m_attrs = RegisterHandle(grown, kHandleXYHCoordAttrs);
    m_attrCount = count + 1;
}

// Serves any text slot passed to it. As in SetValue, the copy comes first, so the text may be the
// one the slot already holds.
void ZuXYHCoord::SetName(std::uint32_t& field, const char* text) {
    const std::uint32_t copy = NewText(text);
    FreeText(field);
    field = copy;
}

int ZuXYHCoord::GetX(double& out) const {
    // With the flag set, the output is left untouched, so a caller that ignores the result must
    // give it a start value.
    if (m_flags & ZUXYH_FLAG_NO_X) return 0;
    out = m_x;
    return 1;
}

int ZuXYHCoord::GetY(double& out) const {
    if (m_flags & ZUXYH_FLAG_NO_Y) return 0;
    out = m_y;
    return 1;
}

int ZuXYHCoord::GetH(double& out) const {
    if (m_flags & ZUXYH_FLAG_NO_H) return 0;
    out = m_h;
    return 1;
}

int ZuXYHCoord::GetCivilM(CDtPoint& out) const {
    // A plan position needs both values; one missing coordinate is enough to fail.
    if (m_flags & (ZUXYH_FLAG_NO_X | ZUXYH_FLAG_NO_Y)) return 0;
    out = CDtPoint(m_x, m_y);
    return 1;
}

int ZuXYHCoord::GetMathMM(CDtPoint& out) const {
    if (!GetCivilM(out)) return 0;
    CivilM2MathMM(out);
    return 1;
}

int ZuXYHCoord::GetMathMM(CZuCvDtPoint3D& out, int nanWithoutHeight) const {
    CDtPoint plan;
    if (!GetMathMM(plan)) return 0;
    double h = 0;
    // A missing height does not fail the call: z becomes NaN when the caller asked for it, else 0.
    // A height of 1.5 m gives 1500.
    const double z = GetH(h) ? h * 1000 : (nanWithoutHeight ? GetQNaN() : 0.0);
    out = CZuCvDtPoint3D(plan.x, plan.y, z);
    return 1;
}

int ZuXYHCoord::GetZuCvMark() const {
    // Type 3, for example, gives mark 23. A type outside 0 to 7 raises the assertion and gets the
    // mark of type 0.
    if (m_markType >= 0 && m_markType < 8) return kPointMarks[m_markType];
    DebugAssert(0, "ZuXYHCoord::GetZuCvMark で不明なマーカータイプ");
    return kPointMarks[0];
}

CString ZuXYHCoord::DoubleToStr(double value, int places, int rounding) {
    CString text;
    // The formatter is given millimetres, so a value of 1.5 m goes in as 1500.
    CZuCvCadUtils::GetZuCvDlgDtoStr(value * 1000, places, 1, rounding, 2, text, 0, 0);
    return text;
}

CString ZuXYHCoord::GetStrX(int places, int rounding) const {
    double v = 0;
    // A missing coordinate gives an empty text, which keeps it apart from a coordinate of 0.
    return GetX(v) ? DoubleToStr(v, places, rounding) : CString();
}

CString ZuXYHCoord::GetStrY(int places, int rounding) const {
    double v = 0;
    return GetY(v) ? DoubleToStr(v, places, rounding) : CString();
}

CString ZuXYHCoord::GetStrH(int places, int rounding) const {
    double v = 0;
    return GetH(v) ? DoubleToStr(v, places, rounding) : CString();
}

int ZuXYHCoord::FindAttrIndex(ZUXYH_COORDATTR_TYPEY kind) const {
    const ZuXYHCoordAttr* attrs = GetAttrs();
    // Searches from the end, so the last of several attributes of one kind counts: with the kinds
    // 2, 1, 2 a search for 2 gives index 2.
    for (int i = m_attrCount - 1; attrs != nullptr && i >= 0; --i)
        if (attrs[i].m_kind == kind) return i;
    return -1;
}

int ZuXYHCoord::IsSameAttrValue(const ZuXYHCoord& other, ZUXYH_COORDATTR_TYPEY kind) const {
    const int mine = FindAttrIndex(kind);
    const int theirs = other.FindAttrIndex(kind);
    // Lacking the attribute on both sides counts as equal, on one side as different. An attribute
    // that is there without a value equals one with an empty value.
    if (mine < 0 && theirs < 0) return 1;
    if (mine < 0 || theirs < 0) return 0;
    return SameText(GetAttrs()[mine].GetValue(), other.GetAttrs()[theirs].GetValue()) ? 1 : 0;
}

// Leaves m_lead out of the comparison, so records that differ only there are equal.
bool ZuXYHCoord::operator==(const ZuXYHCoord& other) const {
    if (!SameText(GetName(), other.GetName()) || !SameText(GetSubName(), other.GetSubName())) return false;
    if (m_markType != other.m_markType || m_color != other.m_color || m_flags != other.m_flags) return false;
    const double mine[3] = {m_x, m_y, m_h};
    const double theirs[3] = {other.m_x, other.m_y, other.m_h};
    const std::uint32_t missing[3] = {ZUXYH_FLAG_NO_X, ZUXYH_FLAG_NO_Y, ZUXYH_FLAG_NO_H};
    for (int i = 0; i < 3; ++i) {
        // The flags are equal, so both have the value or neither has.
        if (!(m_flags & missing[i]) && !ZERO(mine[i] - theirs[i])) return false;
    }
    // Attributes are compared for the kinds 0, 1 and 2; a difference in another kind does not make
    // records unequal.
    return IsSameAttrValue(other, 2) && IsSameAttrValue(other, 0) && IsSameAttrValue(other, 1);
}

void CivilM2MathMM(CDtPoint& point) {
    // Swaps the axes as well as the unit: x = 1 m, y = 2 m becomes (2000, 1000) mm. Both values
    // are read before the point is replaced.
    point = CDtPoint(point.y * 1000, point.x * 1000);
}

void MathMM2CivilM(CDtPoint& point) {
    // The inverse of CivilM2MathMM: (2000, 1000) mm becomes x = 1 m, y = 2 m again.
    point = CDtPoint(point.y / 1000, point.x / 1000);
}

void MathMM3D2CivilM3D(CZuCvDtPoint3D& point) {
    // Only the plan axes change places; the height is just scaled. (2000, 1000, 500) becomes (1,
    // 2, 0.5).
    point = CZuCvDtPoint3D(point.y / 1000, point.x / 1000, point.z / 1000);
}

int CZuXYHCoordArray::GetCivilM(const_iterator it, CDtPoint& out) const {
    // Accepts end(), so the result of a search can be passed in without a test.
    return it == end() ? 0 : (*it)->GetCivilM(out);
}

int CZuXYHCoordArray::GetMathMM(const_iterator it, CDtPoint& out) const {
    return it == end() ? 0 : (*it)->GetMathMM(out);
}

CZuXYHCoordArray::const_iterator CZuXYHCoordArray::FindInCivilM(double x, double y) const {
    for (auto it = begin(); it != end(); ++it) {
        CDtPoint p;
        // Each axis is checked by itself against 0.001 m, that is 1 mm, so the catch area is a
        // square around the point. At x = 1, a record at 1.0004 matches and one at 1.002 does not.
        // Records without a plan position are passed over, and the first match wins.
        if ((*it)->GetCivilM(p) && ZEROUNDER(std::fabs(p.x - x) - 0.001) && ZEROUNDER(std::fabs(p.y - y) - 0.001))
            return it;
    }
    return end();
}

CZuXYHCoordArray::const_iterator CZuXYHCoordArray::FindInMathMM(const CDtPoint& point) const {
    CDtPoint civil(point);
    // Converts to metres first, so the limit of 0.001 in FindInCivilM means 1 mm here too.
    MathMM2CivilM(civil);
    return FindInCivilM(civil);
}

// Gives the first of several equal names; an empty search text also finds a record without a name.
CZuXYHCoordArray::const_iterator CZuXYHCoordArray::FindName(const CString& name) const {
    for (auto it = begin(); it != end(); ++it)
        if (SameText((*it)->GetName(), name)) return it;
    return end();
}

CDtRect CZuXYHCoordArray::GetMaxRectMathMM() const {
    CDtRect rect;
    for (const ZuXYHCoord* record : *this) {
        CDtPoint p;
        // Each position joins as a rectangle without extent. If no record has a plan position, the
        // rectangle is returned as it was constructed.
        if (record->GetMathMM(p)) rect.OR(CDtRect(p, p));
    }
    return rect;
}

CZuXYHCoordManager::CZuXYHCoordManager() {
    if (m_coordLibrary.Load("Assembly/", "Quorrel.dll")) {
        m_pGetSelectedCoords = m_coordLibrary.Find<decltype(m_pGetSelectedCoords)>("GetSelectedCoords");
        m_pGetZuCoordList = m_coordLibrary.Find<decltype(m_pGetZuCoordList)>("GetZuCoordList");
        m_pRegisterZuCoordList = m_coordLibrary.Find<decltype(m_pRegisterZuCoordList)>("RegisterZuCoordList");
        m_pFreeCoordList = m_coordLibrary.Find<decltype(m_pFreeCoordList)>("FreeCoordList");
        m_pOpenZuCoordListWindow =
            m_coordLibrary.Find<decltype(m_pOpenZuCoordListWindow)>("OpenZuCoordListWindow");
        m_pCloseZuCoordListWindow =
            m_coordLibrary.Find<decltype(m_pCloseZuCoordListWindow)>("CloseZuCoordListWindow");
        m_pShowZuCoordListWindow = m_coordLibrary.Find<decltype(m_pShowZuCoordListWindow)>("ShowZuCoordListWindow");
        m_pHideZuCoordListWindow = m_coordLibrary.Find<decltype(m_pHideZuCoordListWindow)>("HideZuCoordListWindow");
        m_pGetDefaultMark = m_coordLibrary.Find<decltype(m_pGetDefaultMark)>("GetDefaultMark");
        m_pGetDefaultColor = m_coordLibrary.Find<decltype(m_pGetDefaultColor)>("GetDefaultColor");
    }
    const bool all = m_pGetSelectedCoords && m_pGetZuCoordList && m_pRegisterZuCoordList && m_pFreeCoordList &&
                     m_pOpenZuCoordListWindow && m_pCloseZuCoordListWindow && m_pShowZuCoordListWindow &&
                     m_pHideZuCoordListWindow && m_pGetDefaultMark && m_pGetDefaultColor;
    // An incomplete library is reported but the manager is still usable; the methods that call an
    // entry test its pointer first.
    DebugAssert(all ? 1 : 0, ZuCvString(16694));
    if (m_genbaLibrary.Load("Assembly/", "Fendrix.dll"))
        m_pGetActiveGenbaName = m_genbaLibrary.Find<decltype(m_pGetActiveGenbaName)>("GetActiveGenbaName");
    DebugAssert(m_pGetActiveGenbaName != nullptr ? 1 : 0, ZuCvString(16695));
}

CZuXYHCoordManager::~CZuXYHCoordManager() {
    // Runs before the library members are destroyed, so the entry that takes the records back can
    // still be called.
    Clear();
}

CZuXYHCoordManager* CZuXYHCoordManager::Instance() {
    if (g_pCoordManager == nullptr) g_pCoordManager = new CZuXYHCoordManager;
    return g_pCoordManager;
}

int CZuXYHCoordManager::ReadSel(const ZuXYHCoord*& records) const {
    if (m_pGetSelectedCoords == nullptr) {
        Report("CZuXYHCoordManager::ReadSel", "GetSelectedCoords");
        return 0;
    }
    // Set before the call: from here on the records belong to the library, and Clear has to return
    // them through FreeCoordList.
    m_bHoldData = 1;
    dynlib::FloatingPointGuard guard;
    return m_pGetSelectedCoords(&records);
}

int CZuXYHCoordManager::ReadAll(const ZuXYHCoord*& records) const {
    if (m_pGetZuCoordList == nullptr) {
        Report("CZuXYHCoordManager::ReadAll", "GetZuCoordList");
        return 0;
    }
    m_bHoldData = 1;
    std::int32_t count = 0;
    dynlib::FloatingPointGuard guard;
    // The count is used only when the library answers 1; any other answer gives 0 records.
    return m_pGetZuCoordList(&records, &count) == 1 ? count : 0;
}

int CZuXYHCoordManager::MakeCoord(int all) {
    // Returns the previous array first, because attaching a new one overwrites the pointers that
    // are needed to give it back.
    Clear();
    const ZuXYHCoord* records = nullptr;
    const int n = all ? ReadAll(records) : ReadSel(records);
    if (n > 0)
        AttatchData(records, n);
    else
        DebugAssert(n >= 0 ? 1 : 0, "CZuXYHCoordManager::Read 読み込みに失敗しました。");
    return n;
}

void CZuXYHCoordManager::AttatchData(const ZuXYHCoord* records, int count) {
    m_coords.resize(static_cast<size_t>(count > 0 ? count : 0), nullptr);
    // Stores addresses, not copies, so the records must stay in place while the list is used.
    // Stepping by one record also needs ZuXYHCoord to have the size of the library's own record.
    // m_bHoldData is not changed here, so records attached without a read are not freed by Clear.
    for (int i = 0; i < count; ++i) m_coords[static_cast<size_t>(i)] = records + i;
}

void CZuXYHCoordManager::Clear() {
    if (!m_bHoldData) {
        // These records were not read from the library, so their pointers are only forgotten.
        m_coords.clear();
        return;
    }
    if (m_pFreeCoordList == nullptr) {
        Report("CZuXYHCoordManager::Clear", "FreeCoordList");
        return;
    }
    if (!m_coords.empty()) {
        dynlib::FloatingPointGuard guard;
        // The first pointer is the start of the library's array and the list's size is its length.
        // That holds only while the list is as AttatchData filled it.
        m_pFreeCoordList(m_coords.front(), static_cast<std::int32_t>(m_coords.size()));
    }
    m_coords.clear();
    m_bHoldData = 0;
}

ZUXYH_ERROR_NO CZuXYHCoordManager::Write(const ZuXYHCoord* records, int count) const {
    if (m_pRegisterZuCoordList == nullptr) {
        Report("CZuXYHCoordManager::Write", "RegisterZuCoordList");
        return ZUXYH_ERROR_NOPROC;
    }
    const CString dataFile = GetZuTollary()->GetKojiFile();
    CQuennetUtils utils;
    // Without the lock nothing is written. The unlock below passes the same file and program name
    // as this call.
    if (!utils.LockQuennetTollary(dataFile, "Brandle.exe", ZuCvString(16720))) return ZUXYH_ERROR_LOCK;
    ZUXYH_ERROR_NO result;
    {
        dynlib::FloatingPointGuard guard;
        // The result is kept so that the lock is released before the library's answer is returned,
        // whether that is success or failure.
        result = m_pRegisterZuCoordList(records, count);
    }
    utils.UnLockQuennetTollary(dataFile, "Brandle.exe");
    return result;
}

ZUXYH_ERROR_NO CZuXYHCoordManager::OpenDialog(void* owner, ZUXYH_DIALOG_MODE mode, ZUXYH_DIALOG_SEL_MODE selMode,
                                              int option, CloseCallback onClose, OtherCallback other) {
    if (m_pOpenZuCoordListWindow == nullptr) {
        Report("CZuXYHCoordManager::OpenDialog", "OpenZuCoordListWindow");
        return ZUXYH_ERROR_NOPROC;
    }
    ZUXYH_ERROR_NO result;
    {
        dynlib::FloatingPointGuard guard;
        result = m_pOpenZuCoordListWindow(owner, mode, selMode, onClose, other, option);
    }
    // Only mode 2 leaves a window that ShowDialog and HideDialog may work on. A failed attempt or
    // another mode resets the mark.
    m_bOpenDialog = (result & ZUXYH_ERROR_SUCCESS) && mode == 2 ? 1 : 0;
    return result;
}

void CZuXYHCoordManager::CloseDialog() {
    if (m_pCloseZuCoordListWindow == nullptr) {
        Report("CZuXYHCoordManager::CloseDialog", "CloseZuCoordListWindow");
        return;
    }
    m_pCloseZuCoordListWindow();
    m_bOpenDialog = 0;
}

void CZuXYHCoordManager::CallOpenDialog(void (*proc)(), const char* operation, const char* exportName) {
    // Checks the entry first, then that a window was opened through OpenDialog in mode 2; without
    // one the call is reported and dropped.
    if (proc == nullptr) {
        Report(operation, exportName);
        return;
    }
    if (!m_bOpenDialog) {
        DebugAssert(0, (CString(operation) + " がダイアログがOpenされていないにも関わらず呼び出されています").GetString());
        return;
    }
    proc();
}

void CZuXYHCoordManager::ShowDialog() {
    CallOpenDialog(m_pShowZuCoordListWindow, "CZuXYHCoordManager::ShowDialog", "ShowZuCoordListWindow");
}

void CZuXYHCoordManager::HideDialog() {
    CallOpenDialog(m_pHideZuCoordListWindow, "CZuXYHCoordManager::HideDialog", "HideZuCoordListWindow");
}

void CZuXYHCoordManager::CloseDoModalFunc(std::int32_t answer) {
    // The callback carries no object, so the answer goes to the shared instance. A modal call
    // therefore has to be made on that same instance to see it.
    Instance()->m_nDialogAnswer = answer;
}

int CZuXYHCoordManager::DoModal(std::uint16_t option, CString message) {
    // Set before the window opens, so that an answer from an earlier call cannot be taken for this
    // one.
    m_nDialogAnswer = kNoAnswer;
    const ZUXYH_ERROR_NO result = OpenDialog(nullptr, 0, 0, option, &CloseDoModalFunc, nullptr);
    const int answer = m_nDialogAnswer;
    m_nDialogAnswer = kNoAnswer;
    // A shown window counts as confirmed only with answer 1; a different answer, or none (1000),
    // gives 0. When there was no data, the message appears instead.
    if (result & ZUXYH_ERROR_SUCCESS) return answer == 1 ? 1 : 0;
    if (result & ZUXYH_ERROR_NODATA) ZuMessageBox(message, platform::ui::MB_ICONINFORMATION, 0);
    return 0;
}

int CZuXYHCoordManager::DoModal(std::uint16_t option, ZuXYHCoord& point) {
    if (!DoModal(option, CString(ZuCvString(16698)))) return 0;
    // The window reports only that it was confirmed, so the chosen point is read from the
    // library's selection.
    MakeCoord(0);
    if (GetCount() == 1) {
        // A deep copy that stays usable after Clear. The manager still holds the library's record
        // on success, so the overloads that call this one clear it when they are done.
        point = *GetAt(0);
        return 1;
    }
    DebugAssert(0, "CZuXYHCoordManager::DoModal 選択された座標が1点ではありません。");
    Clear();
    return 0;
}

int CZuXYHCoordManager::DoModal(std::uint16_t option, CString* name, CString* x, CString* y, CString* h) {
    ZuXYHCoord point;
    if (!DoModal(option, point)) return 0;
    if (name != nullptr) *name = point.GetName() != nullptr ? point.GetName() : "";
    // A coordinate that the point lacks arrives as an empty text. Null outputs are skipped, so a
    // caller can ask for just some of the values.
    if (x != nullptr) *x = point.GetStrX(8, -1);
    if (y != nullptr) *y = point.GetStrY(8, -1);
    if (h != nullptr) *h = point.GetStrH(8, -1);
    Clear();
    return 1;
}

int CZuXYHCoordManager::DoModal(std::uint16_t option, CString* name, double* x, double* y, double* h) {
    ZuXYHCoord point;
    if (!DoModal(option, point)) return 0;
    if (name != nullptr) *name = point.GetName() != nullptr ? point.GetName() : "";
    // Unlike the text version, a coordinate that the point lacks leaves the caller's number
    // unchanged, so it needs a start value.
    if (x != nullptr) point.GetX(*x);
    if (y != nullptr) point.GetY(*y);
    if (h != nullptr) point.GetH(*h);
    Clear();
    return 1;
}

int CZuXYHCoordManager::DoModal(std::uint16_t option, CString* name, CQoNumString* x, CQoNumString* y,
                                CQoNumString* h) {
    CString texts[3];
    // Goes through the text version, so a cancelled selection returns before any output is
    // written.
    if (!DoModal(option, name, &texts[0], &texts[1], &texts[2])) return 0;
    CQoNumString* numbers[3] = {x, y, h};
    for (int i = 0; i < 3; ++i) {
        if (numbers[i] == nullptr) continue;
        // The format is set before the text is assigned.
        numbers[i]->SetDoubleFormat(8, -1);
        *numbers[i] = texts[i];
    }
    return 1;
}

ZUXYH_MARK_TYPE CZuXYHCoordManager::GetDefaultMark() {
    if (m_pGetDefaultMark == nullptr) {
        Report("CZuXYHCoordManager::GetDefaultMark", "GetDefaultMark");
        // The fallback keeps the construction of new records working without the library.
        return kDefaultMark;
    }
    return m_pGetDefaultMark();
}

std::uint32_t CZuXYHCoordManager::GetDefaultColor() const {
    if (m_pGetDefaultColor == nullptr) {
        Report("CZuXYHCoordManager::GetDefaultColor", "GetDefaultColor");
        return kDefaultColor;
    }
    return m_pGetDefaultColor();
}

int CZuXYHCoordManager::GetActiveGenbaName(char* buffer) const {
    if (m_pGetActiveGenbaName == nullptr) {
        Report("CZuXYHCoordManager::GetActiveGenbaName", "GetActiveGenbaName");
        return 0;
    }
    return m_pGetActiveGenbaName(buffer);
}

CString CZuXYHCoordManager::GetActiveGenbaName() const {
    // Wraps the buffer version for the shared reading helper; with the entry missing, each call it
    // makes gets 0.
    return CString(ZuReadOutsideText([this](char* buffer) { return GetActiveGenbaName(buffer); }, false));
}

int CZuXYHCoordManager::Index(CZuXYHCoordArray::const_iterator it) const {
    // Turns "not found" into -1, which the three index searches below pass on. An index holds only
    // until the list is cleared or read again.
    return it == m_coords.end() ? -1 : static_cast<int>(it - m_coords.begin());
}

int CZuXYHCoordManager::FindIndexInCivilM(double x, double y) const {
    return Index(m_coords.FindInCivilM(x, y));
}

int CZuXYHCoordManager::FindIndexInMathMM(const CDtPoint& point) const {
    return Index(m_coords.FindInMathMM(point));
}

int CZuXYHCoordManager::FindIndexName(const CString& name) const {
    return Index(m_coords.FindName(name));
}

void ZuCvUnloadCoordManager() {
    // The destructor gives back any held records before the library goes. The next Instance call
    // makes a new manager, so pointers to the old one must not be kept.
    delete g_pCoordManager;
    g_pCoordManager = nullptr;
}
