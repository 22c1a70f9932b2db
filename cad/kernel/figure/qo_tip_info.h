// Line-end shapes. Lines, arcs, ellipses and polylines end in the shapes their Tips
// (start) and Tipe (end) numbers name: 0 none, 1 to 15 the system shapes that drawing
// builds itself, 16 to 63 the user shapes of the figure's table. Tips and Tipe hold six
// bits, so user shapes never take numbers from 64 on. A user shape is an element array
// around its anchor at the origin, split into a start shape and an end shape, stored at
// the table's current size of its kind (arrow or circle).
#pragma once

#include <cstdint>

#include "cad/kernel/dtb/qo_fig_base.h"
#include "cad/kernel/dtb/qo_ptr_array.h"
#include "cad/kernel/elem/qo_elem_array.h"
#include "platform/mfc/mfc_string.h"

class CArchive;
class CQoDtb;
struct MarkData;

class CQoTipInfo : public CQoElemArray {
    VT_DECLARE_SERIAL(CQoTipInfo)

public:
    enum : std::uint32_t { kFixed = 0x80, kCircle = 0x100, kUsed = 0x1000, kSelUsed = 0x2000 };
    using TipLoopProc = int (*)(int index, int kind, DtElem* item, long user);

    CQoTipInfo() = default;
    CQoTipInfo(const CQoTipInfo& other);
    CQoTipInfo& operator=(const CQoTipInfo& other);
    ~CQoTipInfo() override = default;

    const char* GetName() const { return m_strName; }
    int SetName(const char* name);  // null or empty: 0
    int GetNo() const { return m_nNo; }
    // 0 turned by 180 degrees, 1 mirrored across the vertical axis, 2 not made.
    int GetSymmetry() const { return m_nSymmetry; }
    void SetSymmetry(int symmetry) { m_nSymmetry = symmetry; }
    std::uint32_t GetFlags() const { return m_dwFlags; }
    void SetUsed(int on) { SetFlag(kUsed, on); }
    int IsUsed() const { return (m_dwFlags & kUsed) != 0 ? 1 : 0; }
    void SetSelUsed(int on) { SetFlag(kSelUsed, on); }
    int IsSelUsed() const { return (m_dwFlags & kSelUsed) != 0 ? 1 : 0; }
    void SetFixed(int on) { SetFlag(kFixed, on); }
    int IsFixed() const { return (m_dwFlags & kFixed) != 0 ? 1 : 0; }
    void SetKind(int circle) { SetFlag(kCircle, circle); }
    int IsKindArrow() const { return (m_dwFlags & kCircle) == 0 ? 1 : 0; }
    int IsKindCircle() const { return (m_dwFlags & kCircle) != 0 ? 1 : 0; }
    // The index of the end shape's first element; -1: no end shape.
    int GetSplit() const { return m_nSplit; }

    // The part's element count; *first, when given, its first index (left alone when the
    // end shape is asked for and there is none).
    int GetTipCount(int end, int* first) const;
    // The part's element count with its first kind and first element inside the array;
    // 0 and the pointers untouched for an empty part.
    std::uint32_t RefTipDt(int end, std::int16_t*& kinds, DtElem*& elements);
    void DelTipDt(int end);
    // 0 for an empty part; the target receives the part's elements and kinds.
    int GetTipDt(int end, CQoElemArray* out) const;
    // 0 for an empty part; else at most eight items with their kinds: 1 when the part
    // fits, 0 when it was cut to eight.
    int GetTipDt(int end, MarkData* out) const;
    // The part as the records of the database, which is emptied first: a rectangle as a
    // closed polyline, every record with zero attributes. 0 for an empty part, or after
    // the records written so far when an item has no record kind.
    int GetTipDt(int end, CQoDtb* out) const;
    void SetTipDt(int end, const CQoElemArray& src);
    // The points, lines, arcs, ellipses and polylines of the database's records, in record
    // order; without a split they are the whole shape (all of it the end shape for end).
    void SetTipDt(int end, const CQoDtb* src);
    // The whole shape becomes the mark's items, whatever part is named; the split stays
    // unless it now lies past the items (then there is no end shape).
    void SetTipDt(int end, const MarkData* src);
    // Kind 7 (empty slots) is passed over; a negative answer ends the walk and is given.
    int LoopTip(TipLoopProc proc, long user, int end);
    // Makes the end shape from the start shape: the new split index, or -1.
    int BuildEntTip();

    // The record "@TipInfo@"; element attributes read back as 0.
    void Serialize(CArchive& ar) override;

private:
    friend class CQoTipInfoCtrl;
    void SetFlag(std::uint32_t bit, int on) { m_dwFlags = on ? m_dwFlags | bit : m_dwFlags & ~bit; }
    // The part as [first, first + count).
    void Part(int end, int* first, int* count) const;

    CString m_strName;
    std::int32_t m_nNo = 0;
    std::int32_t m_nSymmetry = 0;
    std::uint32_t m_dwFlags = 0;
    std::int32_t m_nSplit = -1;
    std::uint8_t m_Reserve[16]{};
};

#pragma pack(push, 1)
// The table's header as stored (80 bytes).
struct QoTipHeader {
    std::uint32_t SysUsed;  // bit n-1: system shape n offered for choice
    float ArrowX;
    float ArrowY;
    float Circle;
    std::uint8_t Reserve[64];
};
#pragma pack(pop)
static_assert(sizeof(QoTipHeader) == 80);

class CQoTipInfoCtrl : public CQoFigEntity {
    VT_DECLARE_SERIAL(CQoTipInfoCtrl)

public:
    static constexpr int kFirstUserNo = 16;
    // Tips and Tipe hold six bits.
    static constexpr int kLastUserNo = 63;
    static constexpr unsigned kTipMask = 0x3F;

    CQoTipInfoCtrl() = default;
    explicit CQoTipInfoCtrl(FigHost* fig) : CQoFigEntity(fig) {}
    CQoTipInfoCtrl(const CQoTipInfoCtrl& other);
    CQoTipInfoCtrl& operator=(const CQoTipInfoCtrl& other);
    ~CQoTipInfoCtrl() override = default;

    // A new figure's header: arrows 10 x 5 and circles 5, set with rescaling, and all
    // sixteen bits of the offered system shapes.
    void SetDefault();

    std::uint32_t GetCount() const { return static_cast<std::uint32_t>(m_Table.GetSize()); }
    CQoTipInfo* GetAt(int index) const;
    CQoTipInfo& operator[](int index);  // out of range: CInvalidArgException
    int GetIndex(const char* name) const;
    int GetIndex(int number) const;
    CQoTipInfo* GetTipInfo(const char* name) const { return GetAt(GetIndex(name)); }
    CQoTipInfo* GetTipInfo(int number) const { return GetAt(GetIndex(number)); }
    // A number of 0 or less, or above 63, asks for a free one of 16 to 63; 1 to 15 are
    // taken when free. -1 for a name already held, a taken number or a full range.
    int Add(const CQoTipInfo& shape, int number);
    int SetTipInfo(int number, const CQoTipInfo& shape);
    int Remove(int index);  // negative: all; 0 past the end
    int Swap(int a, int b);
    void Copy(const CQoTipInfoCtrl& src);
    // Undoable forms, as for the character styles; a change (status 3) keeps the shape
    // and its replacement, numbered like the shape.
    void Update(const CQoTipInfoCtrl& src);
    int PutUndoRec(int status, const CQoTipInfo& shape, int number, const CQoTipInfo* replacement);
    int PutUndoRecAdd(int index);
    int PutUndoRecUpdate(int index, const CQoTipInfo& replacement);

    static const char* GetSysTipName(int number);  // null outside 0 to 15
    const char* GetTipName(int number) const;
    // -1 arrow kind, -2 circle kind, 0 no such user shape.
    int GetTipKind(int number) const;
    int TipUsed(int number) const;
    std::uint32_t GetTipUsedFlag() const { return m_Header.SysUsed; }
    void SetTipUsedFlag(std::uint32_t used) { m_Header.SysUsed = used; }
    void GetTipSize(DSize* out) const;
    double GetTipSize() const { return m_Header.Circle; }
    // 0 and no change for a zero size. Rescaling zooms the user shapes of that kind by
    // the new size over the old one (a zero old size zooms nothing).
    int SetTipSize(const DSize* size, int rescale);
    int SetTipSize(double size, int rescale);

    // The used bits: cleared on every user shape, then set on the shapes that the lines,
    // arcs, ellipses and polylines of the figure name (every database, work and hidden
    // ones, nested records too), and with withDefaults those of the figure's default line
    // attributes.
    void SetUseStyle(int withDefaults);
    void Modify() { SetUseStyle(1); }

    // The block "@TipInfoCtrl@". A damaged record fails the block with its archive
    // exception and leaves the table empty.
    void Serialize(CArchive& ar) override;

private:
    // The version upgrade fills the header from an old settings block byte for byte.
    friend class CQoVersionModify;
    QoTipHeader m_Header{};
    CQoPtrArray<CQoTipInfo, int> m_Table;
};
