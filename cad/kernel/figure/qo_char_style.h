// Character styles: a named, numbered text attribute (ChrInfo) with use flags that say
// which attributes the style imposes, and the figure's table of them, which also names
// the active text style and the active dimension-text style.
#pragma once

#include <cstdint>

#include "cad/kernel/calc/dtb_record.h"
#include "cad/kernel/dtb/qo_fig_base.h"
#include "cad/kernel/dtb/qo_ptr_array.h"
#include "platform/mfc/mfc_string.h"

class CArchive;

class CQoCharStyle : public CObject {
    VT_DECLARE_SERIAL(CQoCharStyle)

public:
    // Use-flag bits.
    enum : std::uint32_t {
        kPen = 1u << 0, kColor = 1u << 1, kVBase = 1u << 3, kHBase = 1u << 4,
        kFont = 1u << 5, kHLine = 1u << 6, kDir = 1u << 7, kHeight = 1u << 16,
        kWidth = 1u << 17, kDist = 1u << 18, kSlope = 1u << 19, kSlant = 1u << 20,
        kLineDist = 1u << 21,
    };

    CQoCharStyle();
    CQoCharStyle(const CQoCharStyle& other);
    CQoCharStyle& operator=(const CQoCharStyle& other);
    ~CQoCharStyle() override = default;

    const char* GetName() const { return m_strName; }
    // A null or empty name is refused (0).
    int SetName(const char* name);
    std::uint16_t GetStyleNo() const { return m_wNo; }
    std::uint32_t GetAttr() const { return m_dwAttr; }
    void SetAttr(std::uint32_t attr) { m_dwAttr = attr; }
    operator ChrInfo*() { return &m_Info; }  // NOLINT: the style's own attributes

    // Selective: only the imposed attributes, the rest of the target stays.
    int GetChrInfo(ChrInfo* out, int selective) const;
    // Selective: the imposed attributes except Hline.
    int SetChrInfo(const ChrInfo* in, int selective);
    // Reals within 0.001; Hline is never compared.
    int IsEqual(const ChrInfo* info, int selective) const;

    void SetUsed(int on) { m_dwUsed = on ? m_dwUsed + 1 : 0; }
    int IsUsed() const { return m_dwUsed != 0 ? 1 : 0; }
    std::uint32_t GetUsedCount() const { return m_dwUsed; }

    // The use-flag accessors: set or clear one bit, test it.
    void UsePen(int on) { SetFlag(kPen, on); }
    int IsUsePen() const { return IsFlag(kPen); }
    void UseColor(int on) { SetFlag(kColor, on); }
    int IsUseColor() const { return IsFlag(kColor); }
    void UseVBase(int on) { SetFlag(kVBase, on); }
    int IsUseVBase() const { return IsFlag(kVBase); }
    void UseHBase(int on) { SetFlag(kHBase, on); }
    int IsUseHBase() const { return IsFlag(kHBase); }
    void UseFont(int on) { SetFlag(kFont, on); }
    int IsUseFont() const { return IsFlag(kFont); }
    void UseHLine(int on) { SetFlag(kHLine, on); }
    int IsUseHLine() const { return IsFlag(kHLine); }
    void UseDir(int on) { SetFlag(kDir, on); }
    int IsUseDir() const { return IsFlag(kDir); }
    void UseHeight(int on) { SetFlag(kHeight, on); }
    int IsUseHeight() const { return IsFlag(kHeight); }
    void UseWidth(int on) { SetFlag(kWidth, on); }
    int IsUseWidth() const { return IsFlag(kWidth); }
    void UseDist(int on) { SetFlag(kDist, on); }
    int IsUseDist() const { return IsFlag(kDist); }
    void UseSlope(int on) { SetFlag(kSlope, on); }
    int IsUseSlope() const { return IsFlag(kSlope); }
    void UseSlant(int on) { SetFlag(kSlant, on); }
    int IsUseSlant() const { return IsFlag(kSlant); }
    void UseLineDist(int on) { SetFlag(kLineDist, on); }
    int IsUseLineDist() const { return IsFlag(kLineDist); }

    // The record "@CharStyle@".
    void Serialize(CArchive& ar) override;

private:
    friend class CQoCharStyleCtrl;
    void SetFlag(std::uint32_t bit, int on) { m_dwAttr = on ? m_dwAttr | bit : m_dwAttr & ~bit; }
    int IsFlag(std::uint32_t bit) const { return (m_dwAttr & bit) != 0 ? 1 : 0; }

    CString m_strName;
    std::uint16_t m_wNo = 0;
    std::uint32_t m_dwAttr = 0;
    ChrInfo m_Info{};
    std::uint8_t m_Reserve[16]{};
    std::uint32_t m_dwUsed = 0;
};

class CQoCharStyleCtrl : public CQoFigEntity {
    VT_DECLARE_SERIAL(CQoCharStyleCtrl)

public:
    CQoCharStyleCtrl() = default;
    explicit CQoCharStyleCtrl(FigHost* fig) : CQoFigEntity(fig) {}
    CQoCharStyleCtrl(const CQoCharStyleCtrl& other);
    CQoCharStyleCtrl& operator=(const CQoCharStyleCtrl& other);
    ~CQoCharStyleCtrl() override;

    int GetCount() const { return static_cast<int>(m_Table.GetSize()); }
    CQoCharStyle* GetAt(int index) const;
    CQoCharStyle& operator[](int index);  // out of range: CInvalidArgException
    int GetIndex(const char* name) const;
    int GetIndex(int number) const;
    CQoCharStyle* GetStyle(const char* name) const;
    CQoCharStyle* GetStyle(std::uint16_t number) const;

    int GetActiveIndex(int dimension) const;
    int SetActiveIndex(int index, int dimension);
    int GetActiveNo(int dimension) const;
    int SetActiveNo(int number, int dimension);

    // A number above 255 (or negative) asks for a free one of 1 to 255. -1 for a name
    // already held, a taken number or a full range.
    int Add(const CQoCharStyle& style, int number);
    int SetStyle(int number, const CQoCharStyle& style);
    // A negative index removes all entries.
    int Remove(int index);
    int Swap(int a, int b);
    int Copy(const CQoCharStyleCtrl& src);
    // Undoable forms (built with the figure's undo records): Update records the table
    // before and after, then copies; PutUndoRec records one style with its status (2
    // added, 5 removed) numbered as given, 0 without recording undo. Callers record an
    // addition after Add and a removal before Remove (a negative index: every style).
    int Update(const CQoCharStyleCtrl& src);
    int PutUndoRec(int status, const CQoCharStyle& style, int number);
    int PutUndoRecAdd(int index);
    int PutUndoRecRemove(int index);

    // Used counts: 0 for every style, then one for each text of the figure that names it
    // (every database, work and hidden ones included, nested records too, deleted ones
    // left out), and with withActive one more for the active text style and the active
    // dimension style.
    void SetUseStyle(int withActive);
    // Every text that names a style takes the attributes the style imposes and is written
    // back; the counts are taken as by SetUseStyle(1).
    void Modify();

    // The block "@CharStyleCtrl@".
    void Serialize(CArchive& ar) override;

private:
    void CountActive();

    std::int32_t m_nActive = -1;
    std::int32_t m_nActiveDim = -1;
    CQoPtrArray<CQoCharStyle, int> m_Table;
};
