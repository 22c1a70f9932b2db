// Font styles: a typeface and its rendering options, which text refers to by number
// (FontNo). An empty face name stands for the kernel's stroke font, shown as "(Vector)".
// A style remembers the installed font that its face name found when it was set, so the
// same figure may hold valid styles on one machine and invalid ones on another.
#pragma once

#include <cstdint>

#include "cad/kernel/dtb/qo_fig_base.h"
#include "cad/kernel/dtb/qo_ptr_array.h"
#include "platform/gdi/gdi.h"
#include "platform/mfc/mfc_string.h"

class CArchive;

class CQoFontStyle : public CObject {
    VT_DECLARE_SERIAL(CQoFontStyle)

public:
    // Option bits; the other bits are carried unchanged.
    enum : std::uint32_t {
        kBold = 1u << 0,
        kItalic = 1u << 1,
        kUnderLine = 1u << 2,
        kStrikeOut = 1u << 3,
        kTwice = 1u << 8,
        kShiftJIS = 1u << 9,
        kTwiceSpace = 1u << 10,
        kDetailed = 1u << 11,
        kUsed = 1u << 12,
    };

    CQoFontStyle();
    CQoFontStyle(const CQoFontStyle& other);
    // Looks the face up again.
    CQoFontStyle& operator=(const CQoFontStyle& other);
    ~CQoFontStyle() override = default;

    std::uint16_t GetStyleNo() const { return m_wNo; }
    int IsReserved() const { return m_wNo == 0 ? 1 : 0; }
    int SetName(const char* name);
    const char* GetFaceName() const { return m_strFace; }
    // Stores the face and asks the installed fonts for it (an empty face asks nothing).
    int SetFaceName(const char* face);
    int IsValid() const { return m_strFace.IsEmpty() || HasSystemFont() ? 1 : 0; }
    int IsTrueType() const { return m_strFace.IsEmpty() ? 0 : 1; }
    // 932 for the stroke font, whatever is stored.
    std::uint16_t GetCodePage() const { return m_strFace.IsEmpty() ? 932 : m_wCodePage; }
    int SetCodePage(std::uint16_t codePage);
    std::uint32_t GetCharSet() const { return m_SysFont.lfCharSet; }
    int IsFixedPitch() const;
    int IsVariablePitch() const;
    // Sets the multibyte bits of the Chinese and Korean faces that report character set 0.
    int IsMBCSFont();
    int IsVertical() const;
    std::uint32_t GetFlags() const { return m_dwFlags; }
    void SetFlags(std::uint32_t flags) { m_dwFlags = flags; }
    const LOGFONTA& GetSystemFont() const { return m_SysFont; }

    // The face to use for text whose face is not installed.
    static const char* GetSubFaceName(const char* face);
    // Parts 0: the style's name. Bit 0: the face or "(Vector)"; bit 1: the option letters
    // joined by "･"; bit 2: the English language name of the code page.
    CString GetName(int parts) const;
    // Whether GetName(3) is the name, without building it.
    bool HasDisplayName(const char* name) const;

    bool operator==(const CQoFontStyle& other) const;
    bool operator!=(const CQoFontStyle& other) const { return !(*this == other); }

    // One bit of the flags each; other bits are carried unchanged.
    void SetBold(int on) { SetFlag(kBold, on); }
    int IsBold() const { return HasFlag(kBold); }
    void SetItalic(int on) { SetFlag(kItalic, on); }
    int IsItalic() const { return HasFlag(kItalic); }
    void SetUnderLine(int on) { SetFlag(kUnderLine, on); }
    int IsUnderLine() const { return HasFlag(kUnderLine); }
    void SetStrikeOut(int on) { SetFlag(kStrikeOut, on); }
    int IsStrikeOut() const { return HasFlag(kStrikeOut); }
    void SetTwice(int on) { SetFlag(kTwice, on); }
    int IsTwice() const { return HasFlag(kTwice); }
    void SetShiftJIS(int on) { SetFlag(kShiftJIS, on); }
    int IsShiftJIS() const { return HasFlag(kShiftJIS); }
    void SetTwiceSpace(int on) { SetFlag(kTwiceSpace, on); }
    int IsTwiceSpace() const { return HasFlag(kTwiceSpace); }
    void SetDetailed(int on) { SetFlag(kDetailed, on); }
    int IsDetailed() const { return HasFlag(kDetailed); }
    void SetUsed(int on) { SetFlag(kUsed, on); }
    int IsUsed() const { return HasFlag(kUsed); }

    // The record "@FontStyle@" (version 1 has no name). Reading stores the face without
    // looking it up; the table does that when it takes the style in.
    void Serialize(CArchive& ar) override;

private:
    friend class CQoFontStyleCtrl;
    void SetFlag(std::uint32_t bit, int on) {
        m_dwFlags = on ? m_dwFlags | bit : m_dwFlags & ~bit;
    }
    int HasFlag(std::uint32_t bit) const {
        return (m_dwFlags & bit) != 0 ? 1 : 0;
    }
    bool HasSystemFont() const {
        return m_SysFont.lfFaceName[0] != 0;
    }

    CString m_strName;
    CString m_strFace;
    std::uint16_t m_wNo = 0;
    std::uint32_t m_dwFlags = 0;
    std::uint16_t m_wCodePage = 0;
    std::uint8_t m_Reserve[14]{};
    LOGFONTA m_SysFont{};
};

class CQoFontStyleCtrl : public CQoFigEntity {
    VT_DECLARE_SERIAL(CQoFontStyleCtrl)

public:
    CQoFontStyleCtrl() = default;
    explicit CQoFontStyleCtrl(FigHost* fig) : CQoFigEntity(fig) {}
    CQoFontStyleCtrl(const CQoFontStyleCtrl& other);
    CQoFontStyleCtrl& operator=(const CQoFontStyleCtrl& other);
    ~CQoFontStyleCtrl() override = default;

    int GetCount() const { return static_cast<int>(m_Table.GetSize()); }
    CQoFontStyle* GetAt(int index) const;
    CQoFontStyle& operator[](int index);  // out of range: CInvalidArgException
    // By display name (face or "(Vector)" and the option letters), not by the style's name.
    int GetIndex(const char* displayName) const;
    int GetIndex(int number) const;
    CQoFontStyle* GetStyle(const char* displayName) const;
    CQoFontStyle* GetStyle(std::uint16_t number) const;

    // A number above 255 (or negative) asks for a free one of 0 to 255. -1 for a taken
    // number or a full range. The copy looks its face up.
    int Add(const CQoFontStyle& style, int number);
    int SetStyle(int number, const CQoFontStyle& style);
    // A negative index removes every entry; 0 for an index past the end.
    int Remove(int index);
    int Swap(int a, int b);
    void Copy(const CQoFontStyleCtrl& src);
    // Undoable forms, as for the character styles.
    void Update(const CQoFontStyleCtrl& src);
    int PutUndoRec(int status, const CQoFontStyle& style, int number);
    int PutUndoRecAdd(int index);
    int PutUndoRecRemove(int index);

    // Clears every used flag, then marks the fonts of the figure's texts; with styles also
    // the font of every character style.
    void SetUseStyle(int withCharStyles);
    void Modify() { SetUseStyle(1); }

    // The block "@FontStyleCtrl@". A damaged record fails the block with its archive
    // exception and leaves the table empty.
    void Serialize(CArchive& ar) override;

private:
    CQoPtrArray<CQoFontStyle, int> m_Table;
};
