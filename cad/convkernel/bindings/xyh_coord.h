// Site coordinates (現場座標) as the converter kernel exchanges them with the family's
// coordinate-list library, and the manager that binds that library.
//
// ZuXYHCoord is the library's 56-byte record, fixed to the byte (doubles unaligned). Its
// three pointer slots (name, sub name, attribute array) hold ids of the platform's handle
// table in place of 32-bit pointers; 0 is none. Texts and attribute arrays of records the
// kernel makes are on the C heap, owned by the record (copied with it, freed by CleanUp),
// and registered under the kinds below; records the library hands out are its own, read
// in place and handed back (CZuXYHCoordManager::Clear).
//
// Civil coordinates are metres in survey order (X, Y, height H); drawing coordinates are
// millimetres with x = civil Y, y = civil X and z = H.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "cad/convkernel/bindings/outside_library.h"
#include "cad/kernel/geom/dt_point.h"
#include "cad/kernel/geom/dt_rect.h"
#include "cad/kernel/util/num_string.h"
#include "platform/mfc/mfc_string.h"

class CZuCvDtPoint3D;

// Handle-table kinds of a record's texts and of its attribute arrays.
inline constexpr std::uint32_t kHandleXYHCoordText = 0x58594801u;
inline constexpr std::uint32_t kHandleXYHCoordAttrs = 0x58594802u;

using ZUXYH_COORDATTR_TYPEY = std::int32_t;  // 2: the application that made the point
using ZUXYH_MARK_TYPE = std::int32_t;        // 0 to 7
using ZUXYH_ERROR_NO = std::uint32_t;
using ZUXYH_DIALOG_MODE = std::int32_t;      // 0 modal (DoModal), 2 modeless
using ZUXYH_DIALOG_SEL_MODE = std::int32_t;  // 0 one point

inline constexpr ZUXYH_ERROR_NO ZUXYH_ERROR_SUCCESS = 0x1;
inline constexpr ZUXYH_ERROR_NO ZUXYH_ERROR_NODATA = 0x2;
inline constexpr ZUXYH_ERROR_NO ZUXYH_ERROR_NOPROC = 0x1000;
inline constexpr ZUXYH_ERROR_NO ZUXYH_ERROR_LOCK = 0x2000;

// Flags of a record: which coordinate is missing.
inline constexpr std::uint32_t ZUXYH_FLAG_NO_X = 0x1;
inline constexpr std::uint32_t ZUXYH_FLAG_NO_Y = 0x2;
inline constexpr std::uint32_t ZUXYH_FLAG_NO_H = 0x4;

// The text of a pointer slot (null for 0 or an id that names no text).
const char* ZuXYHCoordText(std::uint32_t slot);

#pragma pack(push, 1)
struct ZuXYHCoordAttr {
    ZuXYHCoordAttr() = default;
    ZuXYHCoordAttr(ZUXYH_COORDATTR_TYPEY kind, const char* value);
    ZuXYHCoordAttr(const ZuXYHCoordAttr& other) { *this = other; }
    // Takes the other's text over; the other is left empty.
    ZuXYHCoordAttr(ZuXYHCoordAttr&& other) noexcept : m_kind(other.m_kind), m_value(other.m_value) {
        other.m_kind = 0;
        other.m_value = 0;
    }
    ~ZuXYHCoordAttr() { CleanUp(); }
    ZuXYHCoordAttr& operator=(const ZuXYHCoordAttr& other);
    bool operator==(const ZuXYHCoordAttr& other) const;
    bool operator!=(const ZuXYHCoordAttr& other) const { return !(*this == other); }

    void CleanUp();
    void SetValue(const char* value);
    const char* GetValue() const { return ZuXYHCoordText(m_value); }

    ZUXYH_COORDATTR_TYPEY m_kind = 0;
    std::uint32_t m_value = 0;
};

struct ZuXYHCoord {
    // Zero, then one attribute of kind 2 naming this application, and the coordinate
    // list's default mark and colour.
    ZuXYHCoord();
    ZuXYHCoord(const ZuXYHCoord& other);
    ~ZuXYHCoord() { CleanUp(); }
    ZuXYHCoord& operator=(const ZuXYHCoord& other);
    // Names, mark, colour, flags, the present coordinates (within the zero tolerance)
    // and the attributes of kinds 2, 0 and 1; the leading integer is not compared.
    bool operator==(const ZuXYHCoord& other) const;
    bool operator!=(const ZuXYHCoord& other) const { return !(*this == other); }

    void CleanUp();
    void SetName(const char* name) { SetName(m_name, name); }
    void SetSubName(const char* name) { SetName(m_subName, name); }
    const char* GetName() const { return ZuXYHCoordText(m_name); }
    const char* GetSubName() const { return ZuXYHCoordText(m_subName); }
    // 1 and the value when present; 0 and out unchanged when missing.
    int GetX(double& out) const;
    int GetY(double& out) const;
    int GetH(double& out) const;
    int GetCivilM(CDtPoint& out) const;
    int GetMathMM(CDtPoint& out) const;
    // z = H x 1000, or without H the NaN marker (nanWithoutHeight) or 0.
    int GetMathMM(CZuCvDtPoint3D& out, int nanWithoutHeight) const;
    int GetZuCvMark() const;
    // The value in metres as text; empty when missing.
    CString GetStrX(int places, int rounding) const;
    CString GetStrY(int places, int rounding) const;
    CString GetStrH(int places, int rounding) const;
    void AddAttr(const ZuXYHCoordAttr& attr);
    const ZuXYHCoordAttr* GetAttrs() const;

    std::int32_t m_lead = 0;
    std::uint32_t m_name = 0;
    std::uint32_t m_subName = 0;
    double m_x = 0;
    double m_y = 0;
    double m_h = 0;
    ZUXYH_MARK_TYPE m_markType = 0;
    std::uint32_t m_color = 0;
    std::uint32_t m_flags = 0;
    std::int32_t m_attrCount = 0;
    std::uint32_t m_attrs = 0;

private:
    int FindAttrIndex(ZUXYH_COORDATTR_TYPEY kind) const;
    int IsSameAttrValue(const ZuXYHCoord& other, ZUXYH_COORDATTR_TYPEY kind) const;
    static void SetName(std::uint32_t& field, const char* text);
    static CString DoubleToStr(double value, int places, int rounding);
};
#pragma pack(pop)
static_assert(sizeof(ZuXYHCoordAttr) == 8);
static_assert(sizeof(ZuXYHCoord) == 56);
static_assert(offsetof(ZuXYHCoord, m_x) == 12 && offsetof(ZuXYHCoord, m_h) == 28 &&
              offsetof(ZuXYHCoord, m_markType) == 36 && offsetof(ZuXYHCoord, m_flags) == 44 &&
              offsetof(ZuXYHCoord, m_attrs) == 52);

void CivilM2MathMM(CDtPoint& point);
void MathMM2CivilM(CDtPoint& point);
void MathMM3D2CivilM3D(CZuCvDtPoint3D& point);

// Records it does not own, in order.
class CZuXYHCoordArray : public std::vector<const ZuXYHCoord*> {
public:
    int GetCivilM(const_iterator it, CDtPoint& out) const;
    int GetMathMM(const_iterator it, CDtPoint& out) const;
    // The first record within about 1 mm of the civil point; end() when none.
    const_iterator FindInCivilM(double x, double y) const;
    const_iterator FindInCivilM(const CDtPoint& point) const { return FindInCivilM(point.x, point.y); }
    const_iterator FindInMathMM(const CDtPoint& point) const;
    const_iterator FindInMathMM(double x, double y) const { return FindInMathMM(CDtPoint(x, y)); }
    const_iterator FindName(const CString& name) const;
    CDtRect GetMaxRectMathMM() const;
};

// Records held by value, lying one after the other.
class CZuXYHCoordObjectArray {
public:
    void Reserve(int count) { m_records.reserve(static_cast<size_t>(count)); }
    void Add(const ZuXYHCoord& record) { m_records.push_back(record); }
    void RemoveAll() { m_records.clear(); }
    int GetCount() const { return static_cast<int>(m_records.size()); }
    ZuXYHCoord& operator[](int index) { return m_records[static_cast<size_t>(index)]; }
    const ZuXYHCoord* GetData() const { return m_records.data(); }

private:
    std::vector<ZuXYHCoord> m_records;
};

// The coordinate-list library "Assembly/Quorrel.dll" and the site library
// "Assembly/Fendrix.dll". Missing libraries or entries show nothing: the debug reports
// and the fallbacks (0x1000 for Write and OpenDialog, 0 for reads, mark 2 and colour
// 0xFF008000, an empty site name).
class CZuXYHCoordManager {
public:
    using CloseCallback = void (*)(std::int32_t answer);
    using OtherCallback = void (*)();

    static CZuXYHCoordManager* Instance();
    virtual ~CZuXYHCoordManager();
    CZuXYHCoordManager(const CZuXYHCoordManager&) = delete;
    CZuXYHCoordManager& operator=(const CZuXYHCoordManager&) = delete;

    int GetCount() const { return static_cast<int>(m_coords.size()); }
    const ZuXYHCoord* GetAt(int index) const { return m_coords[static_cast<size_t>(index)]; }
    // Reads the selection (0) or all points of the active site; the number read.
    int MakeCoord(int all);
    // Hands the records back to the library.
    void Clear();
    void AttatchData(const ZuXYHCoord* records, int count);
    // Registers the records under the lock of the project data.
    ZUXYH_ERROR_NO Write(const ZuXYHCoord* records, int count) const;

    ZUXYH_ERROR_NO OpenDialog(void* owner, ZUXYH_DIALOG_MODE mode, ZUXYH_DIALOG_SEL_MODE selMode, int option,
                              CloseCallback onClose, OtherCallback other);
    void CloseDialog();
    void ShowDialog();
    void HideDialog();
    int IsOpenDialog() const { return m_bOpenDialog; }

    // The modal window: 1 when the user confirmed it (else, when it could not be shown
    // for lack of data, the message is shown).
    int DoModal(std::uint16_t option, CString message);
    // The one point picked in it.
    int DoModal(std::uint16_t option, ZuXYHCoord& point);
    int DoModal(std::uint16_t option, CString* name, CString* x, CString* y, CString* h);
    int DoModal(std::uint16_t option, CString* name, double* x, double* y, double* h);
    int DoModal(std::uint16_t option, CString* name, CQoNumString* x, CQoNumString* y, CQoNumString* h);

    ZUXYH_MARK_TYPE GetDefaultMark();
    std::uint32_t GetDefaultColor() const;
    CString GetActiveGenbaName() const;
    int IsActiveGenba() const { return GetActiveGenbaName().IsEmpty() ? 0 : 1; }

    int FindIndexInCivilM(double x, double y) const;
    int FindIndexInCivilM(const CDtPoint& point) const { return FindIndexInCivilM(point.x, point.y); }
    int FindIndexInMathMM(double x, double y) const { return FindIndexInMathMM(CDtPoint(x, y)); }
    int FindIndexInMathMM(const CDtPoint& point) const;
    int FindIndexName(const CString& name) const;
    CDtRect GetMaxRectMathMM() const { return m_coords.GetMaxRectMathMM(); }

    static void CloseDoModalFunc(std::int32_t answer);

protected:
    CZuXYHCoordManager();

private:
    int ReadSel(const ZuXYHCoord*& records) const;
    int ReadAll(const ZuXYHCoord*& records) const;
    int GetActiveGenbaName(char* buffer) const;
    int Index(CZuXYHCoordArray::const_iterator it) const;
    // Calls an entry that needs the modeless window open.
    void CallOpenDialog(void (*proc)(), const char* operation, const char* exportName);

    CZuXYHCoordArray m_coords;
    mutable int m_bHoldData = 0;
    int m_bOpenDialog = 0;
    int m_nDialogAnswer = 1000;
    CZuOutsideLibrary m_coordLibrary;
    std::int32_t (*m_pGetSelectedCoords)(const ZuXYHCoord**) = nullptr;
    std::int32_t (*m_pGetZuCoordList)(const ZuXYHCoord**, std::int32_t*) = nullptr;
    ZUXYH_ERROR_NO (*m_pRegisterZuCoordList)(const ZuXYHCoord*, std::int32_t) = nullptr;
    void (*m_pFreeCoordList)(const ZuXYHCoord*, std::int32_t) = nullptr;
    ZUXYH_ERROR_NO (*m_pOpenZuCoordListWindow)(void*, ZUXYH_DIALOG_MODE, ZUXYH_DIALOG_SEL_MODE, CloseCallback,
                                               OtherCallback, std::int32_t) = nullptr;
    void (*m_pCloseZuCoordListWindow)() = nullptr;
    void (*m_pShowZuCoordListWindow)() = nullptr;
    void (*m_pHideZuCoordListWindow)() = nullptr;
    ZUXYH_MARK_TYPE (*m_pGetDefaultMark)() = nullptr;
    std::uint32_t (*m_pGetDefaultColor)() = nullptr;
    CZuOutsideLibrary m_genbaLibrary;
    std::int32_t (*m_pGetActiveGenbaName)(char*) = nullptr;
};
