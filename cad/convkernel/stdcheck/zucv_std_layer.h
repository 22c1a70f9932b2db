// The layer standard of a drawing kind: the layers a drawing of that kind may have and,
// per layer, the colours, line styles and line widths its elements may use.
//
// A colour, a line style and the responsibility are stored as one 32-bit word: bits 0-30
// hold the value, bit 31 says the value is in use. A width entry holds its width in mm
// and its width number (position from 1 in the standard's width list).
#pragma once

#include <cstdint>

#include "cad/convkernel/stdcheck/zucv_std_array.h"
#include "platform/mfc/mfc_string.h"

inline constexpr std::uint32_t kZuCvStdUseBit = 0x80000000u;
inline constexpr std::uint32_t kZuCvStdValueBits = 0x7FFFFFFFu;

class CZuCvStdLayerColor {
public:
    enum Slot { kLine, kFont, kBrush, kWhiteLine, kWhiteFont, kWhiteBrush, kSlots };

    const CString& GetLineColorName() const { return m_names[kLine]; }
    void SetLineColorName(const CString& n) { m_names[kLine] = n; }
    const CString& GetFontColorName() const { return m_names[kFont]; }
    void SetFontColorName(const CString& n) { m_names[kFont] = n; }
    const CString& GetBrushColorName() const { return m_names[kBrush]; }
    void SetBrushColorName(const CString& n) { m_names[kBrush] = n; }
    const CString& GetWhiteLineColorName() const { return m_names[kWhiteLine]; }
    void SetWhiteLineColorName(const CString& n) { m_names[kWhiteLine] = n; }
    const CString& GetWhiteFontColorName() const { return m_names[kWhiteFont]; }
    void SetWhiteFontColorName(const CString& n) { m_names[kWhiteFont] = n; }
    const CString& GetWhiteBrushColorName() const { return m_names[kWhiteBrush]; }
    void SetWhiteBrushColorName(const CString& n) { m_names[kWhiteBrush] = n; }

    std::uint32_t GetLineColor() const { return Value(kLine); }
    std::uint32_t GetFontColor() const { return Value(kFont); }
    std::uint32_t GetBrushColor() const { return Value(kBrush); }
    std::uint32_t GetWhiteLineColor() const { return Value(kWhiteLine); }
    std::uint32_t GetWhiteFontColor() const { return Value(kWhiteFont); }
    std::uint32_t GetWhiteBrushColor() const { return Value(kWhiteBrush); }
    // Store the whole word, use bit included.
    void SetLineColor(std::uint32_t w) { m_words[kLine] = w; }
    void SetFontColor(std::uint32_t w) { m_words[kFont] = w; }
    void SetBrushColor(std::uint32_t w) { m_words[kBrush] = w; }
    void SetWhiteLineColor(std::uint32_t w) { m_words[kWhiteLine] = w; }
    void SetWhiteFontColor(std::uint32_t w) { m_words[kWhiteFont] = w; }
    void SetWhiteBrushColor(std::uint32_t w) { m_words[kWhiteBrush] = w; }

    int GetUseLineColor() const { return Used(kLine); }
    int GetUseFontColor() const { return Used(kFont); }
    int GetUseBrushColor() const { return Used(kBrush); }
    int GetUseWhiteLineColor() const { return Used(kWhiteLine); }
    int GetUseWhiteFontColor() const { return Used(kWhiteFont); }
    int GetUseWhiteBrushColor() const { return Used(kWhiteBrush); }
    void SetUseLineColor(int on) { SetUsed(kLine, on); }
    void SetUseFontColor(int on) { SetUsed(kFont, on); }
    void SetUseBrushColor(int on) { SetUsed(kBrush, on); }
    void SetUseWhiteLineColor(int on) { SetUsed(kWhiteLine, on); }
    void SetUseWhiteFontColor(int on) { SetUsed(kWhiteFont, on); }
    void SetUseWhiteBrushColor(int on) { SetUsed(kWhiteBrush, on); }

    void SetAllColorName(const CString& n) { m_names[kLine] = m_names[kFont] = m_names[kBrush] = n; }
    void SetAllWhiteColorName(const CString& n) {
        m_names[kWhiteLine] = m_names[kWhiteFont] = m_names[kWhiteBrush] = n;
    }
    void SetAllColor(std::uint32_t w) { m_words[kLine] = m_words[kFont] = m_words[kBrush] = w; }
    void SetAllWhiteColor(std::uint32_t w) { m_words[kWhiteLine] = m_words[kWhiteFont] = m_words[kWhiteBrush] = w; }
    void SetAllUseColor(int on) { SetUsed(kLine, on), SetUsed(kFont, on), SetUsed(kBrush, on); }
    void SetAllUseWhiteColor(int on) { SetUsed(kWhiteLine, on), SetUsed(kWhiteFont, on), SetUsed(kWhiteBrush, on); }

    // The raw slots, for copying.
    const CString& NameAt(int slot) const { return m_names[slot]; }
    std::uint32_t WordAt(int slot) const { return m_words[slot]; }
    void SetSlot(int slot, const CString& name, std::uint32_t word) { m_names[slot] = name, m_words[slot] = word; }

private:
    std::uint32_t Value(int s) const { return m_words[s] & kZuCvStdValueBits; }
    int Used(int s) const { return (m_words[s] & kZuCvStdUseBit) != 0 ? 1 : 0; }
    void SetUsed(int s, int on) { m_words[s] = on ? (m_words[s] | kZuCvStdUseBit) : (m_words[s] & kZuCvStdValueBits); }

    CString m_names[kSlots];
    std::uint32_t m_words[kSlots] = {};
};

class CZuCvStdLayerColorList {
public:
    int Add() { return m_items.Add(new CZuCvStdLayerColor); }
    void Delete(int i) { m_items.Delete(i); }
    void Clear() { m_items.Clear(); }
    CZuCvStdLayerColor* GetStdLayerColor(int i) const { return m_items.GetAt(i); }
    int GetStdLayerColorCount() const { return m_items.GetCount(); }
    // The line colour of entry i; the default at or beyond the count.
    std::uint32_t GetStdColor(int i, std::uint32_t defaultValue) const;
    int GetUseColor() const { return m_bUse; }
    void SetUseColor(int on) { m_bUse = on; }
    int IsAnyColor() const { return m_bAny; }
    void SetAnyColor(int on) { m_bAny = on; }

private:
    ZuCvOwnedArray<CZuCvStdLayerColor> m_items;
    std::int32_t m_bUse = 1;
    std::int32_t m_bAny = 0;
};

class CZuCvStdLayerLineStyle {
public:
    const CString& GetLineStyleName() const { return m_name; }
    void SetLineStyleName(const CString& n) { m_name = n; }
    std::uint32_t GetLineStyle() const { return m_word & kZuCvStdValueBits; }
    void SetLineStyle(std::uint32_t w) { m_word = w; }
    int GetUseLineStyle() const { return (m_word & kZuCvStdUseBit) != 0 ? 1 : 0; }
    void SetUseLineStyle(int on) { m_word = on ? (m_word | kZuCvStdUseBit) : (m_word & kZuCvStdValueBits); }
    std::uint32_t GetWord() const { return m_word; }

private:
    CString m_name;
    std::uint32_t m_word = 0;
};

class CZuCvStdLayerLineStyleList {
public:
    int Add() { return m_items.Add(new CZuCvStdLayerLineStyle); }
    void Delete(int i) { m_items.Delete(i); }
    void Clear() { m_items.Clear(); }
    CZuCvStdLayerLineStyle* GetStdLayerLineStyle(int i) const { return m_items.GetAt(i); }
    int GetStdLayerLineStyleCount() const { return m_items.GetCount(); }
    // The line-style number of entry i; the default at or beyond the count.
    std::uint32_t GetStdLineStyle(int i, std::uint32_t defaultValue) const;
    int GetUseLineStyle() const { return m_bUse; }
    void SetUseLineStyle(int on) { m_bUse = on; }
    int IsAnyLineStyle() const { return m_bAny; }
    void SetAnyLineStyle(int on) { m_bAny = on; }

private:
    ZuCvOwnedArray<CZuCvStdLayerLineStyle> m_items;
    std::int32_t m_bUse = 1;
    std::int32_t m_bAny = 0;
};

class CZuCvStdLayerLineWidth {
public:
    double GetLineWidth() const { return m_width; }
    void SetLineWidth(double w) { m_width = w; }
    std::uint32_t GetLineWidthKind() const { return m_word & kZuCvStdValueBits; }
    void SetLineWidthKind(std::uint32_t w) { m_word = w; }

private:
    double m_width = 0;
    std::uint32_t m_word = 0;
};

class CZuCvStdLayerLineWidthList {
public:
    int Add() { return m_items.Add(new CZuCvStdLayerLineWidth); }
    void Delete(int i) { m_items.Delete(i); }
    void Clear() { m_items.Clear(); }
    CZuCvStdLayerLineWidth* GetStdLayerLineWidth(int i) const { return m_items.GetAt(i); }
    int GetStdLayerLineWidthCount() const { return m_items.GetCount(); }
    // The width number of entry i; the default at or beyond the count.
    std::uint32_t GetStdLineWidthKind(int i, std::uint32_t defaultValue) const;

private:
    ZuCvOwnedArray<CZuCvStdLayerLineWidth> m_items;
};

class CZuCvStdLayerInfo {
public:
    virtual ~CZuCvStdLayerInfo() = default;

    const CString& GetLayerName() const { return m_name; }
    void SetLayerName(const CString& n) { m_name = n; }
    const CString& GetLayerComment() const { return m_comment; }
    void SetLayerComment(const CString& c) { m_comment = c; }
    // 0 "S", 1 "D", 2 "C", 3 "M".
    std::uint32_t GetResponsibility() const { return m_responsibility & kZuCvStdValueBits; }
    // The whole word: an ordinary value clears the use flag.
    void SetResponsibility(std::uint32_t word) { m_responsibility = word; }
    int GetUseResponsibility() const { return (m_responsibility & kZuCvStdUseBit) != 0 ? 1 : 0; }
    void SetUseResponsibility(int on) {
        m_responsibility = on ? (m_responsibility | kZuCvStdUseBit) : (m_responsibility & kZuCvStdValueBits);
    }
    int IsUserCount() const { return m_bUserCount; }
    // A user-numbered layer's name ending in "n" loses that letter: the layer file marks
    // user numbering so.
    void SetIsUserCount(int flag);
    int GetStartUserIndex() const { return m_bUserCount ? m_nStartUser : -1; }
    void SetStartUserIndex(int i) { m_nStartUser = i; }
    int GetEndUserIndex() const { return m_bUserCount ? m_nEndUser : -1; }
    void SetEndUserIndex(int i) { m_nEndUser = i; }
    // Letter + delimiter + name with responsibility asked and in use, else the name; the
    // text stays valid until the next call on this layer. A responsibility outside 0-3
    // raises CInvalidArgException.
    const char* GetFullLayerName(const CString& delimiter, int withResponsibility);

    CZuCvStdLayerColorList* GetStdLayerColorList() { return &m_colors; }
    const CZuCvStdLayerColorList* GetStdLayerColorList() const { return &m_colors; }
    int IsAnyColor() const { return m_colors.IsAnyColor(); }
    CZuCvStdLayerLineStyleList* GetStdLayerLineStyleList() { return &m_styles; }
    const CZuCvStdLayerLineStyleList* GetStdLayerLineStyleList() const { return &m_styles; }
    int IsAnyLineStyle() const { return m_styles.IsAnyLineStyle(); }
    CZuCvStdLayerLineWidthList* GetStdLayerLineWidthList() { return &m_widths; }
    const CZuCvStdLayerLineWidthList* GetStdLayerLineWidthList() const { return &m_widths; }

    void StdLayerInfoCopy(const CZuCvStdLayerInfo* other);

private:
    CString m_name;
    CString m_comment;
    std::uint32_t m_responsibility = 0;
    std::int32_t m_bUserCount = 0;
    std::int32_t m_nStartUser = -1;
    std::int32_t m_nEndUser = -1;
    CString m_fullName;
    CZuCvStdLayerColorList m_colors;
    CZuCvStdLayerLineStyleList m_styles;
    CZuCvStdLayerLineWidthList m_widths;
};

class CZuCvStdLayerList {
public:
    virtual ~CZuCvStdLayerList() = default;
    int Add() { return m_items.Add(new CZuCvStdLayerInfo); }
    CZuCvStdLayerInfo* GetLayer(int i) const { return m_items.GetAt(i); }
    int GetLayerCount() const { return m_items.GetCount(); }
    void Delete(int i) { m_items.Delete(i); }
    void SetResponsibility(int i, std::uint32_t value) { GetLayer(i)->SetResponsibility(value); }
    // The stored name compared exactly; null when none.
    CZuCvStdLayerInfo* FindLayer(const CString& name) const;
    // The flag has no effect.
    void StdLayerListCopy(const CZuCvStdLayerList* other, int flag);

private:
    ZuCvOwnedArray<CZuCvStdLayerInfo> m_items;
};
