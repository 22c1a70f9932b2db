// Layer filters: a named, stored rule that selects layers by a wildcard pattern on the
// name, their print and used flags, scale, attribute rules and element kinds, plus
// optional layers that are always selected, and a reverse switch.
#pragma once

#include <cstdint>

#include "cad/kernel/util/flags.h"
#include "platform/mfc/mfc_string.h"
#include "platform/mfc/object.h"

class CArchive;
class CQoLayer;

class CQoFilter : public CObject {
    VT_DECLARE_SERIAL(CQoFilter)

public:
    enum : std::uint32_t { kReverse = 0x1, kOutsideVisible = 0x2, kScaleXY = 0x4 };
    enum Kind {
        kPoint,
        kLine,
        kArc,
        kChar,
        kEllipse,
        kPolyLine,
        kDimension,
        kSymbol,
        kHatching,
        kPicture
    };

    CQoFilter() = default;
    CQoFilter(const CQoFilter& other);
    CQoFilter& operator=(const CQoFilter& other);
    ~CQoFilter() override = default;

    const char* GetName() const { return m_strName; }
    int SetName(const char* name);  // null or empty: 0
    const char* GetComment() const { return m_strComment; }
    void SetComment(const char* comment);  // null empties
    const char* GetFilterString() const { return m_strFilter; }
    int SetFilterString(const char* pattern);  // null: 0; empty selects nothing

    // Modes: 0 any, 1 with, 2 without.
    int GetPrint() const { return m_bPrint; }
    void SetPrint(int mode) { m_bPrint = static_cast<std::uint8_t>(mode); }
    int GetUsed() const { return m_bUsed; }
    void SetUsed(int mode) { m_bUsed = static_cast<std::uint8_t>(mode); }
    int GetScale() const { return m_bScale; }
    void SetScale(int mode) { m_bScale = static_cast<std::uint8_t>(mode); }
    void SetScaleXY(int on) { SetFlag(kScaleXY, on); }
    std::uint32_t IsScaleXY() const { return m_dwFlags & kScaleXY; }
    void SetReverse(int on) { SetFlag(kReverse, on); }
    int IsReverse() const { return (m_dwFlags & kReverse) != 0 ? 1 : 0; }
    void SetOutsideVisible(int on) { SetFlag(kOutsideVisible, on); }
    std::uint32_t IsOutsideVisible() const { return m_dwFlags & kOutsideVisible; }
    void GetScaleValue(int* a, int* b, int* c, int* d) const;
    int SetScaleValue(int a, int b, int c, int d);

    // Rule modes: 0 any, 1 without the rule, 2 with it, 3 with it and this value.
    int GetPen(int* pen) const { return GetRule(0, pen); }
    void SetPen(int mode, int pen) { SetRule(0, mode, pen); }
    int GetColorNo(int* colour) const { return GetRule(1, colour); }
    void SetColorNo(int mode, int colour) { SetRule(1, mode, colour); }
    int GetLineStyleNo(int* style) const { return GetRule(2, style); }
    void SetLineStyleNo(int mode, int style) { SetRule(2, mode, style); }

    // Kind modes: 0 any, 1 layers whose rule kinds lack the kind, 2 layers that have it.
    int GetKind(Kind kind) const { return m_bKind[kind]; }
    void SetKind(Kind kind, int mode) { m_bKind[kind] = static_cast<std::uint8_t>(mode); }
    int GetPoint() const { return GetKind(kPoint); }
    void SetPoint(int mode) { SetKind(kPoint, mode); }
    int GetLine() const { return GetKind(kLine); }
    void SetLine(int mode) { SetKind(kLine, mode); }
    int GetArc() const { return GetKind(kArc); }
    void SetArc(int mode) { SetKind(kArc, mode); }
    int GetChar() const { return GetKind(kChar); }
    void SetChar(int mode) { SetKind(kChar, mode); }
    int GetEllipse() const { return GetKind(kEllipse); }
    void SetEllipse(int mode) { SetKind(kEllipse, mode); }
    int GetPolyLine() const { return GetKind(kPolyLine); }
    void SetPolyLine(int mode) { SetKind(kPolyLine, mode); }
    int GetDimension() const { return GetKind(kDimension); }
    void SetDimension(int mode) { SetKind(kDimension, mode); }
    int GetSymbol() const { return GetKind(kSymbol); }
    void SetSymbol(int mode) { SetKind(kSymbol, mode); }
    int GetHatching() const { return GetKind(kHatching); }
    void SetHatching(int mode) { SetKind(kHatching, mode); }
    int GetPicture() const { return GetKind(kPicture); }
    void SetPicture(int mode) { SetKind(kPicture, mode); }
    int GetNoTarget() const { return m_bNoTarget; }
    void SetNoTarget(int value) { m_bNoTarget = static_cast<std::uint8_t>(value); }
    std::uint16_t GetLinkNo() const { return m_wLinkNo; }
    void SetLinkNo(std::uint16_t link) { m_wLinkNo = link; }

    int AddOptionalLayer(const CQoLayer& layer);
    int IsOptionalLayer(int number) const { return number >= 0 ? m_Optional.Get(number) : 0; }
    int RemoveOptionalLayer(const CQoLayer& layer);
    void RemoveOptionalLayerAll() { m_Optional.Empty(); }
    int PackOptionalLayer() { return m_Optional.Pack(); }
    CQoFlags& GetOptionalLayers() { return m_Optional; }

    // '*' any run of bytes, '?' one byte, every other byte itself (case-sensitive); a
    // pattern without a star also selects a name that repeats it whole.
    int Filterring(const char* name) const;
    int Filterring(const CQoLayer& layer, int useOptional) const;
    int Filterring(const CQoLayer& layer) const { return Filterring(layer, 1); }

    // The record "@Filter@": version 2 written, 1 to 3 read.
    void Serialize(CArchive& ar) override;

private:
    void SetFlag(std::uint32_t bit, int on) { m_dwFlags = on ? m_dwFlags | bit : m_dwFlags & ~bit; }
    int GetRule(int i, int* value) const {
        if (value != nullptr) *value = m_nRule[i];
        return m_bRule[i];
    }
    void SetRule(int i, int mode, int value) {
        m_bRule[i] = static_cast<std::uint8_t>(mode);
        m_nRule[i] = value;
    }

    CString m_strName;
    CString m_strFilter;
    std::uint8_t m_bPrint = 0;
    std::uint8_t m_bUsed = 0;
    std::uint8_t m_bScale = 0;
    std::int32_t m_nScale[4] = {1, 1, 1, 1};
    std::uint32_t m_dwFlags = 0;
    CString m_strComment;
    std::uint8_t m_bRule[4]{};  // pen, colour, line style, fourth
    std::int32_t m_nRule[4]{};
    std::uint8_t m_bKind[10]{};
    std::uint8_t m_bNoTarget = 0;
    std::uint16_t m_wLinkNo = 0;
    std::uint8_t m_Reserve[13]{};
    CQoFlags m_Optional;
};
