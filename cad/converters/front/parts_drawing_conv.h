// CZuCvDrawPartsConverter: the element drawers of the in-house parts-drawing family.
// Every element is one text line (some add continuation lines) whose first character
// names the kind, then a fixed attribute header and the geometry in base-128 numbers.
// The YBW and title-frame converters derive from it, read their files into the line
// list and walk it; this class draws nothing by itself.
#pragma once

#include <cstdint>

#include "cad/converters/front/import_base.h"
#include "cad/convkernel/entity/zucv_entity_proc.h"
#include "cad/kernel/calc/dtb_record.h"
#include "cad/kernel/image/qo_picture.h"

#pragma pack(push, 1)
struct PartsElemAttr {
    std::int32_t Pen;
    std::int32_t LineKind;
    std::uint32_t LineColor;
    std::int32_t Fill;
    std::int32_t FillStyle;
    std::uint32_t FillColor;
    std::uint8_t StartTip;
    std::uint8_t EndTip;
    _ZuCvTipInfo Tip;
};

struct PartsCharAttr {
    char FaceName[32];
    std::int32_t Flags;
    double Height;  // tenths of a unit
    double Angle;   // radians
    std::uint32_t Color;
    std::uint8_t Reserve[36];
};

struct PartsNumberAttr {
    char FaceName[32];
    double Height;  // tenths of a unit
    std::uint32_t TextColor;
    PartsElemAttr Elem;
};
#pragma pack(pop)

// Element kinds of the line format; the frame comes only from a subclass's choice.
enum PartsKind : int { kPartsFrame = 15 };

class CZuCvDrawPartsConverter : public CZuCvBaseConverter {
    VT_DECLARE_DYNCREATE(CZuCvDrawPartsConverter)

public:
    CZuCvDrawPartsConverter() = default;
    ~CZuCvDrawPartsConverter() override = default;

    int DoLoad(const char* path, CQoFig* fig, CQoSyncUI* sync, LoadMode mode) override;
    int DoSave(const char*, CQoFig*, CQoSyncUI*, const char*) override { return 0; }

    const CString& GetPartsFolder() const { return m_strPartsFolder; }

    virtual int DrawDataRange(int from, int to);
    virtual int GetElemAttr(const char* line, PartsElemAttr* attr);
    virtual int GetCharAttr(const char* line, const char* fontName, PartsCharAttr* attr);
    virtual int GetNumberAttr(const char* line, const char* fontName, PartsNumberAttr* attr);
    virtual int GetLinAttr(const PartsElemAttr* attr, LinAttr* lin);
    virtual int GetChrInfo(const PartsCharAttr* attr, ChrInfo* info);
    virtual int DrawLineData(const char* line, int* dtbNo, int* recNo);
    virtual int DrawCircleData(const char* line, int* dtbNo, int* recNo);
    virtual int DrawArc3Data(const char* line, int* dtbNo, int* recNo);
    virtual int DrawArcData(const char* line, int* dtbNo, int* recNo);
    virtual int DrawEllipseData(const char* line, int* dtbNo, int* recNo);
    virtual int DrawCurveData(const char* line, int* dtbNo, int* recNo);
    virtual int DrawCharData(const char* line, const char* fontName, const char* text, int* dtbNo, int* recNo);
    virtual int DrawUnitCharData(const char* line, const char* fontName, const char* text, int* dtbNo, int* recNo);
    virtual int DrawMarkData(const char* line, int* dtbNo, int* recNo);
    virtual int DrawNumberData(const char* line, const char* fontName, const char* text, int* dtbNo, int* recNo);
    virtual int DrawCrossData(const char* line, int* dtbNo, int* recNo);
    virtual int DrawPartsData(const char* line, const char* fileName, int* dtbNo, int* recNo);
    virtual int DrawFrameData(const char* line, int* dtbNo, int* recNo);

    // How deep placed drawings of distinct files nest, each level a load of its own on the
    // stack; a drawing that would place itself, directly or through others, is left out
    // at any depth.
    static constexpr int kMaxPartsDepth = 16;

protected:
    int GetDataType(const char* line, int index) override;
    int DrawInvalidElem(const char* line, int index, int kind, int* error) override;

    CString m_strPartsFolder;
    // The file being read, which is never placed inside itself.
    CString m_strFilePath;

private:
    int DrawText(const char* line, const char* fontName, const char* text, int* dtbNo, int* recNo, int unit);
    int DrawPartsDrawing(const CString& path, const _PictureParam& param, double w, double h);
    int FillNo(const PartsElemAttr& attr);
    bool EqualZoom() const;
};
