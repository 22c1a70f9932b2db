// CQoDimText: the text part of a dimension, a text record whose string is a prefix, a value
// text and a suffix. The value text is a fixed string or the formatted form of a stored
// value (a length from two components, an angle in degrees, a whole number), so that it
// can be formatted again when the number setting changes or an affix is edited. Its block
// DimTextAttr is stored under "CQoDimTextProc"; a single-arrow text (DIMATTR_SARROW) also
// keeps its value scale in the sub-attribute "CQoDimText_DimScale".
//
// CQoDimParamText hands a value, a scale, a fixed text and the affixes to the builders of
// the dimension kinds.
#pragma once

#include <cstdint>

#include "cad/kernel/dimension/qo_dim_entity.h"

struct DSize;

// The kinds of a text's value.
inline constexpr std::uint32_t kDimTextFixed = 0;
inline constexpr std::uint32_t kDimTextLength = 1;  // from two components
inline constexpr std::uint32_t kDimTextAngle = 2;   // degrees
inline constexpr std::uint32_t kDimTextWhole = 3;   // whole number

class CQoDimText : public CQoDimEntity {
    VT_DECLARE_DYNCREATE(CQoDimText)

public:
    CQoDimText();
    explicit CQoDimText(CQoFig* fig);
    CQoDimText(const CQoDimText& other);
    CQoDimText& operator=(const CQoDimText& other);
    ~CQoDimText() override = default;

    CQoDimEntity* Clone() override;
    void Init(CQoFig* fig) override;
    int ApplyDimInfo() override;
    int GetExAttrDataFromRec() override;
    int SetExAttrDataToRec() override;
    int Write(CQoDtbCtrl* ctrl, int dtbNo, int layNo) override;
    int Update(CQoDtbCtrl* ctrl) override;
    // Step 0: a measured length follows the driving line and the text moves with the
    // stretch; step 1: the text turns and moves with its leader's last segment.
    int FollowParmMove(const DimParmParam& move, int step) override;

    // Prefix + value text + suffix; the record is not changed.
    CString MakeDimString(const char* value, const char* prefix, const char* suffix);
    CString MakeDimString(double x, double y, const char* prefix, const char* suffix);
    CString MakeDimString(double value, const char* prefix, const char* suffix);
    CString MakeDimString(int value, const char* prefix, const char* suffix);
    // The same, then the record's string replaced; the record's result.
    int ModifyDimString(const char* value, const char* prefix, const char* suffix);
    int ModifyDimString(double x, double y, const char* prefix, const char* suffix);
    int ModifyDimString(double value, const char* prefix, const char* suffix);
    int ModifyDimString(int value, const char* prefix, const char* suffix);
    // Text records only (0 otherwise): the string rebuilt with the new affix.
    int ModifyPrefix(const char* prefix);
    int ModifySuffix(const char* suffix);

    // Formats the stored value into ValueText and returns it (ValueText for a fixed text).
    CString DimValueToString();
    // A length (type 1) or an angle (type 2) formatted with the setting, without a value
    // scale; other types give an empty text.
    static CString DimValueToString(double value, int type, const DimInfo& info);
    // Degrees, minutes and seconds: D ":" M "'" S '"'; a value between -1 and 0 keeps its
    // sign ("-0:30'0\"").
    static void DoubleToString60(double degrees, CString& out);

    CString GetDimString(int* prefixLen, int* suffixLen) const;
    CString GetDimString(int valueOnly) const;
    const CString& GetPrefix() const { return Prefix; }
    const CString& GetSuffix() const { return Suffix; }
    // The text as shown: prefix, value text, suffix.
    CString GetBindString() const { return Prefix + ValueText + Suffix; }
    std::uint32_t GetType() const { return Type; }
    double GetValue() const { return Value; }
    double GetValueX() const { return ValueX; }
    double GetValueY() const { return ValueY; }
    std::int16_t GetFpunder() const { return Fpunder; }
    std::int16_t GetDigitsZero() const { return DigitsZero; }
    std::uint32_t GetAttr() const { return Attr; }
    void SetFormat(std::int16_t fpunder, std::int16_t digitsZero, std::uint32_t attr) {
        Fpunder = fpunder;
        DigitsZero = digitsZero;
        Attr = attr;
    }
    double GetDimScale() const { return DimScale; }
    // Ignored when zero within tolerance or negative.
    void SetDimScale(double scale);

    // 0 for styleNo <= 0; styleNo when the figure has that style and it applies none of
    // horizontal base, vertical base and slope; else fallback.
    int CheckCharStyle(int styleNo, int fallback) const;
    // Decimals, kept digits, or Attr bits 0, 1, 4, 6 differ from the setting's.
    int IsChangeAttr(const DimInfo& info) const;
    int GetTextAttr(DimTextAttr* out) const;
    // The number format and the character setting and style the text was written with,
    // into the setting; 0 when the record holds no text.
    int GetTextSetting(DimInfo* info) const;
    // Takes the block and splits the record's string into prefix, value text and suffix.
    int SetTextAttr(const DimTextAttr& attr);

protected:
    const char* GetProcClassName() const override { return "CQoDimTextProc"; }
    // The string of the record, empty for another kind.
    CString RecordString() const;
    int SetRecordString(const CString& text);
    // The string as MakeDimString builds it from the stored value and the given affixes.
    CString Rebuild(const char* prefix, const char* suffix);
    // What the numeric MakeDimString forms share: the value of the type, the affixes, then
    // the string.
    CString MakeValueString(std::uint32_t type, double value, const char* prefix, const char* suffix);

    std::int16_t Fpunder = 2;
    std::int16_t DigitsZero = 2;
    std::uint32_t Attr = 1;
    std::uint32_t Type = kDimTextFixed;
    double Value = 0.0;
    double ValueX = 0.0;
    double ValueY = 0.0;
    CString Prefix;
    CString ValueText;
    CString Suffix;
    double DimScale = 1.0;
    // The gap of the block last read, written back when no setting is reachable.
    double StoredTextGap = 0.0;
};

// The text of an arc-length dimension: a dimension text over which its process draws the
// arc symbol.
class CQoDimArcText : public CQoDimText {
    VT_DECLARE_DYNCREATE(CQoDimArcText)

public:
    CQoDimArcText() = default;
    explicit CQoDimArcText(CQoFig* fig) : CQoDimText(fig) {}
    CQoDimArcText(const CQoDimArcText& other) = default;
    CQoDimArcText& operator=(const CQoDimArcText& other) = default;
    CQoDimEntity* Clone() override;
    // The text as a dimension text, then its arc symbol on the drawing's layer, unless the
    // setting does without the symbol.
    int Draw(CQoViewCtrl* view) override;

protected:
    const char* GetProcClassName() const override { return "CQoDimArcTextProc"; }
};

class CQoDimParamText : public CObject {
    VT_DECLARE_DYNCREATE(CQoDimParamText)

public:
    static constexpr std::uint32_t kValueSet = 0x10;
    static constexpr std::uint32_t kScaleSet = 0x20;

    CQoDimParamText() = default;

    // Each non-null argument replaces its string.
    void SetText(const char* text, const char* prefix, const char* suffix);
    int IsValid() const { return Text.IsEmpty() ? 0 : 1; }
    CString GetDimText(int) const;
    const CString& GetPrefix() const { return Prefix; }
    const CString& GetSuffix() const { return Suffix; }
    const CString& GetText() const { return Text; }

    void SetDimValue(double value, double scale);
    void SetDimValue(const DSize& size, double scale);
    void SetDimScale(double scale);
    int IsValidDimValue() const { return (Flags & kValueSet) != 0 ? 1 : 0; }
    int IsValidDimScale() const;
    double GetDimScale() const;
    // 0 without a value; else the length of the two components, copied to out when given.
    double GetDimValue(DSize* out) const;
    void SetParam(const CQoDimText* text);

private:
    CString Text;
    CString Prefix;
    CString Suffix;
    std::uint32_t Flags = 0;
    double ValueX = 0.0;
    double ValueY = 0.0;
    double DimScale = 1.0;
};

// The width of a text part as its font lays it out, at the arrangement's zoom (the angle
// kept) when the figure's active database places texts through one; slope gets the text's
// angle. 0 for a part that is no text record or holds an empty string.
int qoDimLaidOutTextWidth(const CQoDimEntity& text, CQoFig* fig, double* width, double* slope);
