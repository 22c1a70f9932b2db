// The common property style: the properties that elements of different kinds share (layer,
// line, fill and hatching, line-end tips, text), read from one record and applied to
// another record or a whole working set. A 64-bit apply flag selects which properties a
// getter reports; the record's property process decides what it reads and applies.
//
// Unset values: a 32-bit value is unset when negative (reset -1), a double when it is a
// quiet NaN. The parts live inside the style and share its apply flag; they are not made
// or copied on their own.
#pragma once

#include <cstdint>

#include "cad/kernel/search/qo_hatching.h"
#include "platform/mfc/object.h"
#include "platform/mfc/mfc_string.h"

class CQoDtbRecord;
class CQoWorkDtb;
class CZuCvCPEStyle;

// Bits of the apply flag.
enum : std::uint64_t {
    kCPEFontNo = 1ull << 0,
    kCPESlant = 1ull << 1,
    kCPECharHeight = 1ull << 8,
    kCPECharWidth = 1ull << 9,
    kCPECharSpace = 1ull << 10,
    kCPECharStyleNo = 1ull << 16,
    kCPETips = 1ull << 20,
    kCPETipe = 1ull << 21,
    kCPEScale2 = 1ull << 22,
    kCPEFillColorNo = 1ull << 28,
    kCPEFillNo = 1ull << 29,
    kCPEAlpha = 1ull << 30,
    kCPEHatchParam = 1ull << 32,
    kCPEPen = 1ull << 36,
    kCPELineColorNo = 1ull << 37,
    kCPELineStyle = 1ull << 38,
    kCPELayNo = 1ull << 44,
};

// The common base of the parts: the owning style's apply flag.
class CZuCvCPEPart : public CObject {
protected:
    explicit CZuCvCPEPart(const std::uint64_t* mask) : m_pMask(mask) {}
    ~CZuCvCPEPart() override = default;
    CZuCvCPEPart(const CZuCvCPEPart&) = delete;
    CZuCvCPEPart& operator=(const CZuCvCPEPart&) = delete;
    bool IsApply(std::uint64_t bits) const { return (*m_pMask & bits) != 0; }

    const std::uint64_t* m_pMask;
};

class CZuCvCPELayer : public CZuCvCPEPart {
    VT_DECLARE_DYNAMIC(CZuCvCPELayer)
public:
    void Init() { m_nLayNo = -1; }
    int GetLayNo(unsigned short& out) const;
    void SetLayNo(unsigned short no) { m_nLayNo = no; }

private:
    friend class CZuCvCPEStyle;
    explicit CZuCvCPELayer(const std::uint64_t* mask) : CZuCvCPEPart(mask) { Init(); }
    ~CZuCvCPELayer() override = default;
    std::int32_t m_nLayNo = -1;
};

class CZuCvCPELineStyle : public CZuCvCPEPart {
    VT_DECLARE_DYNAMIC(CZuCvCPELineStyle)
public:
    void Init() { m_nPen = m_nColorNo = m_nStyle = -1; }
    int GetPen(unsigned char& out) const;
    int GetColorNo(unsigned short& out) const;
    int GetStyle(unsigned char& out) const;
    void SetPen(unsigned char pen) { m_nPen = pen; }
    void SetColorNo(unsigned short no) { m_nColorNo = no; }
    void SetStyle(unsigned char style) { m_nStyle = style; }

private:
    friend class CZuCvCPEStyle;
    explicit CZuCvCPELineStyle(const std::uint64_t* mask) : CZuCvCPEPart(mask) { Init(); }
    ~CZuCvCPELineStyle() override = default;
    std::int32_t m_nPen = -1, m_nColorNo = -1, m_nStyle = -1;
};

class CZuCvCPELineFillStyle : public CZuCvCPEPart {
    VT_DECLARE_DYNAMIC(CZuCvCPELineFillStyle)
public:
    void Init() { m_nColorNo = m_nFillNo = m_nAlpha = -1; }
    // Colour and fill number are reported only together (both set); the alpha alone.
    int IsValid() const { return m_nColorNo >= 0 && m_nFillNo >= 0 ? 1 : 0; }
    int GetColorNo(unsigned short& out) const;
    int GetFillNo(unsigned short& out) const;
    int GetAlpha(unsigned char& out) const;
    void SetColorNo(unsigned short no) { m_nColorNo = no; }
    void SetFillNo(unsigned short no) { m_nFillNo = no; }
    void SetAlpha(unsigned char alpha) { m_nAlpha = alpha; }

private:
    friend class CZuCvCPEFillStyle;
    explicit CZuCvCPELineFillStyle(const std::uint64_t* mask) : CZuCvCPEPart(mask) { Init(); }
    ~CZuCvCPELineFillStyle() override = default;
    std::int32_t m_nColorNo = -1, m_nFillNo = -1, m_nAlpha = -1;
};

class CZuCvCPEHatchStyle : public CZuCvCPEPart {
    VT_DECLARE_DYNAMIC(CZuCvCPEHatchStyle)
public:
    void Init();
    int IsValid() const { return m_nValid; }
    int GetHatchParm(_HatchParam& out) const;
    // Copies the 263 bytes and marks the parameters as set.
    void SetHatchParm(const _HatchParam& param);
    // The hatch type when the parameters are set, else -1.
    int GetHatchType() const;
    int GetRefArrangeNodeName(CString& out) const;
    // The node name of the first child that carries an arrange attribute; the name stays
    // as it was when no child does.
    void SetRefArrangeNodeName(CQoDtbRecord* record);

private:
    friend class CZuCvCPEFillStyle;
    explicit CZuCvCPEHatchStyle(const std::uint64_t* mask) : CZuCvCPEPart(mask) { Init(); }
    ~CZuCvCPEHatchStyle() override = default;
    std::int32_t m_nValid = 0;
    CString m_refArrangeNodeName;
    _HatchParam m_param{};
};

class CZuCvCPEFillStyle : public CZuCvCPEPart {
    VT_DECLARE_DYNAMIC(CZuCvCPEFillStyle)
public:
    void Init() {
        m_lineFill.Init();
        m_hatch.Init();
    }
    CZuCvCPELineFillStyle* GetELineFill() { return &m_lineFill; }
    CZuCvCPEHatchStyle* GetEHatch() { return &m_hatch; }

private:
    friend class CZuCvCPEStyle;
    explicit CZuCvCPEFillStyle(const std::uint64_t* mask) : CZuCvCPEPart(mask), m_lineFill(mask), m_hatch(mask) {}
    ~CZuCvCPEFillStyle() override = default;
    CZuCvCPELineFillStyle m_lineFill;
    CZuCvCPEHatchStyle m_hatch;
};

class CZuCvCPETipStyle : public CZuCvCPEPart {
    VT_DECLARE_DYNAMIC(CZuCvCPETipStyle)
public:
    void Init();
    int IsBalloon() const { return m_nBalloon; }
    int GetTips(unsigned char& out) const;
    int GetTipe(unsigned char& out) const;
    // Scale 1 belongs to both tips: either tip's bit reports it.
    int GetScale1(double& out) const;
    int GetScale2(double& out) const;
    void SetBalloonFlag(int flag) { m_nBalloon = flag; }
    void SetTips(unsigned char kind) { m_nTips = kind; }
    void SetTipe(unsigned char kind) { m_nTipe = kind; }
    void SetScale1(double scale) { m_dScale1 = scale; }
    void SetScale2(double scale) { m_dScale2 = scale; }

private:
    friend class CZuCvCPEStyle;
    explicit CZuCvCPETipStyle(const std::uint64_t* mask) : CZuCvCPEPart(mask) { Init(); }
    ~CZuCvCPETipStyle() override = default;
    std::int32_t m_nBalloon = 0, m_nTips = -1, m_nTipe = -1;
    double m_dScale1 = 0, m_dScale2 = 0;
};

class CZuCvCPEFontStyle : public CZuCvCPEPart {
    VT_DECLARE_DYNAMIC(CZuCvCPEFontStyle)
public:
    void Init();
    int GetFontNo(unsigned char& out) const;
    int GetSlant(double& out) const;
    void SetFontNo(unsigned char no) { m_nFontNo = no; }
    void SetSlant(double slant) { m_dSlant = slant; }

private:
    friend class CZuCvCPECharStyle;
    explicit CZuCvCPEFontStyle(const std::uint64_t* mask) : CZuCvCPEPart(mask) { Init(); }
    ~CZuCvCPEFontStyle() override = default;
    std::int32_t m_nFontNo = -1;
    double m_dSlant = 0;
};

class CZuCvCPECharSizeStyle : public CZuCvCPEPart {
    VT_DECLARE_DYNAMIC(CZuCvCPECharSizeStyle)
public:
    void Init();
    int GetHeight(double& out) const;
    int GetWidth(double& out) const;
    int GetSpace(double& out) const;
    void SetHeight(double value) { m_dHeight = value; }
    void SetWidth(double value) { m_dWidth = value; }
    void SetSpace(double value) { m_dSpace = value; }

private:
    friend class CZuCvCPECharStyle;
    explicit CZuCvCPECharSizeStyle(const std::uint64_t* mask) : CZuCvCPEPart(mask) { Init(); }
    ~CZuCvCPECharSizeStyle() override = default;
    double m_dHeight = 0, m_dWidth = 0, m_dSpace = 0;
};

class CZuCvCPECharStyle : public CZuCvCPEPart {
    VT_DECLARE_DYNAMIC(CZuCvCPECharStyle)
public:
    void Init() {
        m_nStyleNo = -1;
        m_font.Init();
        m_size.Init();
    }
    int GetStyleNo(unsigned short& out) const;
    void SetStyleNo(unsigned short no) { m_nStyleNo = no; }
    CZuCvCPEFontStyle* GetEFont() { return &m_font; }
    CZuCvCPECharSizeStyle* GetESize() { return &m_size; }

private:
    friend class CZuCvCPEStyle;
    explicit CZuCvCPECharStyle(const std::uint64_t* mask) : CZuCvCPEPart(mask), m_font(mask), m_size(mask) {
        m_nStyleNo = -1;
    }
    ~CZuCvCPECharStyle() override = default;
    std::int32_t m_nStyleNo = -1;
    CZuCvCPEFontStyle m_font;
    CZuCvCPECharSizeStyle m_size;
};

class CZuCvCPEStyle : public CObject {
    VT_DECLARE_DYNAMIC(CZuCvCPEStyle)
public:
    CZuCvCPEStyle();
    ~CZuCvCPEStyle() override = default;
    CZuCvCPEStyle(const CZuCvCPEStyle&) = delete;
    CZuCvCPEStyle& operator=(const CZuCvCPEStyle&) = delete;

    // Every value unset, the apply flag all ones.
    void Init();
    std::uint64_t GetApplyFlag() const { return m_applyFlag; }

    CZuCvCPELayer* GetELayer() { return &m_layer; }
    CZuCvCPELineStyle* GetELine() { return &m_line; }
    CZuCvCPEFillStyle* GetEFill() { return &m_fill; }
    CZuCvCPETipStyle* GetETip() { return &m_tip; }
    CZuCvCPECharStyle* GetEChar() { return &m_char; }

    // Init, then the record's property process fills the style: 1 when it did.
    int SetCPEStyle(CQoDtbRecord& record);
    // The selected, set values into the record: 1 when the record took any.
    int UpdateCPEStyle(CQoDtbRecord& record, std::uint64_t mask);
    // The same into every record of the working set: 1 when at least one changed.
    int UpdateCPEStyle(CQoWorkDtb& work, std::uint64_t mask);

private:
    std::uint64_t m_applyFlag = ~0ull;
    CZuCvCPELayer m_layer;
    CZuCvCPELineStyle m_line;
    CZuCvCPEFillStyle m_fill;
    CZuCvCPETipStyle m_tip;
    CZuCvCPECharStyle m_char;
};
