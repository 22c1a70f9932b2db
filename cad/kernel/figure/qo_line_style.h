// Line styles: named dash patterns that lines, arcs, ellipses and polylines refer to by
// the Style byte of their line attributes. Numbers 0 to 6 are the system styles. The
// table also turns every style into the bit pattern a drawing surface draws with.
#pragma once

#include <cstdint>

#include "cad/kernel/dtb/qo_fig_base.h"
#include "cad/kernel/dtb/qo_ptr_array.h"
#include "platform/mfc/mfc_string.h"

class CArchive;
class FigGdi;

#pragma pack(push, 1)
// Stored as it stands (65 bytes): lengths in millimetres on paper.
struct LinePitch {
    std::uint8_t Count;  // valid pairs, 0 (solid) to 8
    struct {
        float Dash;
        float Gap;
    } Pair[8];
};
#pragma pack(pop)
static_assert(sizeof(LinePitch) == 65);

class CQoLineStyle : public CObject {
    VT_DECLARE_SERIAL(CQoLineStyle)

public:
    enum : std::uint32_t { kUsed = 1u << 12 };
    static constexpr std::uint16_t kLastSystemNo = 6;

    CQoLineStyle() = default;
    CQoLineStyle(const CQoLineStyle& other);
    CQoLineStyle& operator=(const CQoLineStyle& other);
    ~CQoLineStyle() override = default;

    std::uint16_t GetStyleNo() const { return m_wNo; }
    int IsReserved() const { return m_wNo <= kLastSystemNo ? 1 : 0; }
    const char* GetName() const { return m_strName; }
    // A null or empty name is refused (0).
    int SetName(const char* name);
    // The system style this one stands for: itself, the stored base when that is a
    // system number, else 0.
    std::uint16_t GetBaseNo() const;
    void SetBaseNo(std::uint16_t base) { m_wBaseNo = base; }
    // The stored base number as it stands, without the mapping of GetBaseNo.
    std::uint16_t GetStoredBaseNo() const { return m_wBaseNo; }
    // The system style's name; empty for any other number.
    static const char* GetBaseName(std::uint16_t base);

    int GetDivision() const { return m_Pitch.Count; }
    int GetPitch(LinePitch* out) const;
    // Null: solid, the pairs kept. Otherwise at most 8 pairs are taken; the rest stay.
    void SetPitch(const LinePitch* in);
    operator LinePitch*() { return &m_Pitch; }  // NOLINT: the style's own pitch
    int IsSolid() const;

    std::uint32_t GetFlags() const { return m_dwFlags; }
    void SetFlags(std::uint32_t flags) { m_dwFlags = flags; }
    void SetUsed(int on);
    int IsUsed() const { return (m_dwFlags & kUsed) != 0 ? 1 : 0; }
    std::uint32_t GetUsedCount() const { return m_dwUsed; }

    // The record "@LineStyle@"; the used count is not stored.
    void Serialize(CArchive& ar) override;

private:
    friend class CQoLineStyleCtrl;

    CString m_strName;
    std::uint16_t m_wNo = 0;
    std::uint32_t m_dwFlags = 0;
    LinePitch m_Pitch{};
    std::uint16_t m_wBaseNo = 0;
    std::uint32_t m_dwUsed = 0;
    std::uint8_t m_Reserve[14]{};
};

class CQoLineStyleCtrl : public CQoFigEntity {
    VT_DECLARE_SERIAL(CQoLineStyleCtrl)

public:
    CQoLineStyleCtrl() = default;
    explicit CQoLineStyleCtrl(FigHost* fig) : CQoFigEntity(fig) {}
    CQoLineStyleCtrl(const CQoLineStyleCtrl& other);
    CQoLineStyleCtrl& operator=(const CQoLineStyleCtrl& other);
    ~CQoLineStyleCtrl() override = default;

    // The seven system styles under their numbers, as a new figure has them.
    void SetDefault();

    int GetCount() const { return static_cast<int>(m_Table.GetSize()); }
    CQoLineStyle* GetAt(int index) const;
    CQoLineStyle& operator[](int index);  // out of range: CInvalidArgException
    int GetIndex(const char* name) const;
    int GetIndex(int number) const;
    CQoLineStyle* GetStyle(const char* name) const;
    CQoLineStyle* GetStyle(std::uint16_t number) const;

    // A number above 255 (or negative) asks for a free one of 0 to 255. -1 for a name
    // already held, a taken number or a full range.
    int Add(const CQoLineStyle& style, int number);
    int SetStyle(int number, const CQoLineStyle& style);
    int Remove(int index);  // negative: all; 0 past the end
    int Swap(int a, int b);
    void Copy(const CQoLineStyleCtrl& src);
    // Undoable forms, as for the character styles.
    void Update(const CQoLineStyleCtrl& src);
    int PutUndoRec(int status, const CQoLineStyle& style, int number);
    int PutUndoRecAdd(int index);
    int PutUndoRecRemove(int index);

    // Clears every style's used flag and count, then marks the styles the figure's
    // records use; with rules also the figure's default line style and the layers' rule
    // styles.
    void SetUseStyle(int withRules);
    // SetUseStyle with rules, then the views' dash patterns.
    void Modify();

    // Fills the surface's 256 style slots: solid, then every style's dash pattern at
    // dotsPerMm under its number; a scale not above 0 takes the figure's screen
    // resolution. 0 for a null surface or when neither scale is above 0.
    int UpdateGdi(FigGdi* gdi, double dotsPerMm) const;

    // The block "@LineStyleCtrl@". A damaged record fails the block with its archive
    // exception and leaves the table empty.
    void Serialize(CArchive& ar) override;

private:
    CQoPtrArray<CQoLineStyle, int> m_Table;
};
