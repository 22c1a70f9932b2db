// CZuCvFigInt: the figure settings seen through the converter kernel. Beside the kernel's
// own settings it keeps figure-wide values in named extra-data blocks of the figure
// (extended attributes, fonts, the drawing-standard layer binding with three standard
// pens, the remembered colour of each current attribute), and it reads and writes the
// current attributes in the converter kernel's forms. The block names, sizes and offsets
// travel inside figure files.
//
// Also the defaults of a new figure: the palette, pens, system pens and colour record.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cad/kernel/figure/qo_fig_ctrl.h"

struct ZuCvPntAttr;
struct ZuCvLinAttr;
class CZuCvExtraDataCtrl;
class CZuCvLayer;

inline constexpr char kZuCvExAttrName[] = "ZuCvFigInt::ExAttr";
inline constexpr char kZuCvExPointAttrName[] = "ZuCvFigInt::ExPointAttr";
inline constexpr char kZuCvExLineAttrName[] = "ZuCvFigInt::ExLineAttr";
inline constexpr char kZuCvExFontAttrName[] = "ZuCvFigInt::ExFontAttr";
inline constexpr char kZuCvExDimFontAttrName[] = "ZuCvFigInt::ExDimFontAttr";
inline constexpr char kZuCvExOldColorName[] = "ZuCvFigInt::ExOldColor";
inline constexpr std::uint32_t kZuCvFigIntVersion = 100;

#pragma pack(push, 1)
struct ZuCvExAttr {
    std::int32_t UseLayerPen;
    std::int32_t UseLayerColor;
    std::int32_t UseLayerStyle;
    std::int32_t StdLayerBind;
    std::int32_t StdPen[3];
    std::uint16_t NarrowTip;  // 1: the kernel's narrow line ends, 0: custom ones
    std::uint8_t Reserve[30];
};
struct ZuCvExPointAttr {
    std::uint32_t Version;
    std::uint16_t FillNo;
    std::uint32_t FillElem;
    std::uint8_t Reserve[32];
};
struct ZuCvExLineAttr {
    std::uint32_t Version;
    std::int32_t FillElem;
    std::uint8_t Reserve[32];
};
struct ZuCvExFontAttr {
    std::uint32_t Version;
    char FaceName[64];
    std::int32_t Bold;
    std::int32_t UnderLine;
    std::int32_t Italic;
    std::uint8_t Reserve[32];
};
struct ZuCvExOldColor {
    std::int32_t Unused;
    std::int32_t Color[8];
    std::uint8_t Reserve[32];
};
#pragma pack(pop)
static_assert(sizeof(ZuCvExAttr) == 60 && offsetof(ZuCvExAttr, NarrowTip) == 28);
static_assert(sizeof(ZuCvExPointAttr) == 42 && offsetof(ZuCvExPointAttr, FillElem) == 6);
static_assert(sizeof(ZuCvExLineAttr) == 40);
static_assert(sizeof(ZuCvExFontAttr) == 112 && offsetof(ZuCvExFontAttr, Bold) == 68 &&
              offsetof(ZuCvExFontAttr, Italic) == 76);
static_assert(sizeof(ZuCvExOldColor) == 68);

// Remembered colour slots.
enum ZuCvOldColorSlot : int {
    kOldPoint = 0,
    kOldPointFill = 1,
    kOldLine = 2,
    kOldLineFill = 3,
    kOldText = 4,
    kOldDimLine = 5,
    kOldDimLineFill = 6,
    kOldDimText = 7,
};

void ZuCvGetDefaultColorPalette(std::uint32_t* palette);
// 0 outside 0 to 255.
std::uint32_t ZuCvGetPaletteColor(int index);
void ZuCvGetDefaultPen(PenInfo* pens);
// With a figure the colour numbers are those of the figure's palette.
void ZuCvGetDefaultSystemPen(PenInfo* pens, CQoFig* fig);
void ZuCvGetDefaultColorInfo(ColorInfo* info);

class CZuCvFigInt : public CQoFigInt {
public:
    using CQoFigInt::CQoFigInt;
    CZuCvFigInt() = default;
    ~CZuCvFigInt() override = default;

    // A new figure's settings; the extended attributes' result.
    int InitZuCvFigInt();
    void ZuCvSetFigCtrl() { SetUsedPenAndColor(1); }
    // The default colour record becomes the current and the saved one.
    void ZuCvSetColorInfo();
    void ZuCvSetLineStyle();
    int InitZuCvFigIntExAttr();
    // The other figure's sixteen pen widths (colours kept), current and saved.
    void CopyColorInfoPenWidth(const CQoFigInt& other);
    CQoElemMask* GetQoDrawMask() { return &GetDrawMask(); }
    // The data-type mask installed in the kernel draw mask (the figure's companion owns
    // it); null while none is installed.
    class CZuCvElemMask* GetZuCvDrawMask() const;

    // The converter kernel's point styles 16 to 24; null for any other.
    static const char* GetZuCvMakerName(int style);

    int SetZuCvExAttr(const ZuCvExAttr* block);
    int GetZuCvExAttr(ZuCvExAttr* block) const;
    ZuCvExAttr* GetZuCvExAttr() const;
    int SetZuCvExPointAttr(const ZuCvExPointAttr* block);
    int GetZuCvExPointAttr(ZuCvExPointAttr* block) const;
    ZuCvExPointAttr* GetZuCvExPointAttr() const;
    int SetZuCvExLineAttr(const ZuCvExLineAttr* block);
    int GetZuCvExLineAttr(ZuCvExLineAttr* block) const;
    ZuCvExLineAttr* GetZuCvExLineAttr() const;
    int SetZuCvExFontAttr(const ZuCvExFontAttr* block);
    // From the font of a character setting: 0 when the figure has no such font.
    int SetZuCvExFontAttr(const ChrInfo* info);
    int GetZuCvExFontAttr(ZuCvExFontAttr* block) const;
    ZuCvExFontAttr* GetZuCvExFontAttr() const;
    int SetZuCvExDimFontAttr(const ZuCvExFontAttr* block);
    int SetZuCvExDimFontAttr(const DimInfo* info);
    int GetZuCvExDimFontAttr(ZuCvExFontAttr* block) const;
    ZuCvExFontAttr* GetZuCvExDimFontAttr() const;

    // The switches of the extended attributes; 0 without the block.
    int IsUseLayerPen() const;
    int SetUseLayerPen(int on);
    int IsUseLayerColor() const;
    int SetUseLayerColor(int on);
    int IsUseLayerStyle() const;
    int SetUseLayerStyle(int on);
    int IsStdLayerBind() const;
    int SetStdLayerBind(int on);
    // 0 for a null pointer; the defaults 0, 2, 4 without the block; else 1.
    int GetStdPenNo(int* first, int* second, int* third) const;
    // 0 for a number outside 0 to 16 or without the block.
    int SetStdPenNo(int first, int second, int third);
    int IsCustomNarrowTip() const;
    void SetCustomNarrowTip(int custom);

    void GetZuCvAttr(ZuCvPntAttr* attr);
    void GetZuCvAttr(ZuCvLinAttr* attr);
    int SetZuCvAttr(const ZuCvPntAttr* attr);
    // Target 0 the current line attribute, 1 the dimension line attribute.
    int SetZuCvAttr(const ZuCvLinAttr* attr, int target);
    void GetZuCvChrInfo(ChrInfo* info);
    int SetZuCvChrInfo(ChrInfo* info);
    void GetZuCvDimInfo(DimInfo* info);
    int SetZuCvDimInfo(DimInfo* info);

protected:
    void InitZuCvDimInfo();
    void InitExPointAttr();
    void InitExLineAttr();
    void InitExTextFont();
    void InitExDimFont();
    static int IsZuCvPStyle(int style) { return style >= 16 && style <= 24 ? 1 : 0; }
    CZuCvExtraDataCtrl* GetZuCvExtraDataCtrl() const;
    void SaveOldColor(int colour, int slot);
    int LoadOldColor(int slot) const;

private:
    template <class Block>
    int SetBlock(const char* name, const Block* block);
    template <class Block>
    int GetBlock(const char* name, Block* block) const;
    template <class Block>
    Block* RefBlock(const char* name) const;
    int SetExSwitch(std::int32_t ZuCvExAttr::*field, int on);
    int GetExSwitch(std::int32_t ZuCvExAttr::*field) const;
    // The active layer while the drawing-standard binding is on, else null.
    CZuCvLayer* BoundLayer() const;
    // The pen the bound layer's standard pen choice stands for, -1 without one.
    int BoundLayerPen(CZuCvLayer* layer) const;
    int FontNoOf(const char* blockName);
};
