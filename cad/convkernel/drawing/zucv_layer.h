// The converter kernel's layer settings and layer-name readings. A layer's own colour,
// line style, standard pen choice, highlight condition and work flag live in its named
// attribute "ZuCvLayerInfo" (52 bytes, stored with the figure through the kernel layer);
// every getter and setter creates it with its defaults first when the layer has none.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"
#include "platform/mfc/array.h"

class CQoFig;
class CQoDtb;
class CQoDtbRecord;
struct ArrangeParam;

// The layer an element of an arranged part counts under: the record's own without a
// parameter; none (0xFFFF) with flag 0x100; the parameter's when the record has none or
// with flag 0x4000.
unsigned GetArrangeLayNo(const CQoDtbRecord& rec, const ArrangeParam* param);

inline constexpr char kZuCvLayerInfoName[] = "ZuCvLayerInfo";

#pragma pack(push, 1)
struct ZuCvLayerInfo {
    std::uint32_t Mark = 10001;
    std::int32_t StdPen = 0;  // 0 none, 1 to 3 the figure's standard pens
    std::int32_t Color = 8;
    std::int32_t LineStyle = 0;
    std::int32_t RedCondition = 0;
    std::int32_t WorkLayer = 0;
    std::uint8_t Reserve[28]{};
};
#pragma pack(pop)
static_assert(sizeof(ZuCvLayerInfo) == 52);

class CZuCvLayer : public CQoLayer {
public:
    using CQoLayer::CQoLayer;
    CZuCvLayer() = default;
    CZuCvLayer(const CQoLayer& other) : CQoLayer(other) {}  // NOLINT: the kernel's copy
    ~CZuCvLayer() override = default;

    int InitZuCvLayer();
    int GetZuCvLayerStdPen();
    void SetZuCvLayerStdPen(int choice);
    // The pen number the standard pen choice stands for in the given figure (the one the
    // layer belongs to); -1 for choice 0, without a figure or without the settings.
    int GetZuCvLayerPen(CQoFig* fig);
    // The same in the active figure, for callers that hold a layer alone.
    int GetZuCvLayerPen();
    void SetZuCvLayerPen(int) {}
    int GetZuCvLayerColor();
    void SetZuCvLayerColor(int colour);
    int GetZuCvLayerLineStyle();
    void SetZuCvLayerLineStyle(int style);
    int GetRedCondition();
    void SetRedCondition(int condition);
    int IsWorkLayer();
    void SetWorkLayer(int on);
    // -1 without a responsibility prefix; else 0 "S", 1 "D", 2 "C", 3 "M".
    int GetResponsibility(const char* separator) const;
    // An index outside 0 to 3 raises the invalid-argument exception.
    void SetResponsibility(int index, const char* separator);
    CString GetNoResponsibilityName(const char* separator) const;
    int IsTTLLayer() const;

private:
    int CheckResponsibility(const char* separator) const;
    // The settings, made with the defaults when missing; null when they cannot be had.
    ZuCvLayerInfo* Info();
    template <class T>
    void SetField(T ZuCvLayerInfo::*field, T value);
};

class CQoDtbRecord;
class CQoWorkDtb;

class CZuCvLayerCtrl : public CQoLayerCtrl {
public:
    using CQoLayerCtrl::CQoLayerCtrl;
    CZuCvLayerCtrl() = default;
    ~CZuCvLayerCtrl() override = default;

    CZuCvLayer* GetZuCvAt(int index) const;
    CZuCvLayer* operator[](int index) const { return GetZuCvAt(index); }
    CZuCvLayer* GetZuCvLayer(int number) const;
    CZuCvLayer* GetZuCvLayer(const char* name) const;
    CZuCvLayer* GetZuCvActiveLayer() const;
    int GetNameList(CStringArray* names) const;
    int GetCommentList(CStringArray* comments, int nameForEmpty) const;
    CZuCvLayer* GetZuCvRedLayer(int condition) const;
    int GetConditionIndex(int index) const;
    int SetConditionIndex(int index, int condition);
    int InitZuCvLayer(int index);
    // Of this control's figure; -1 when the layer does not exist.
    int GetZuCvLayerPen(int number) const;
    int GetZuCvLayerColor(int number) const;
    int GetZuCvLayerLineStyle(int number) const;
    int SetZuCvLayerColor(int number, int colour);
    int SetZuCvLayerLineStyle(int number, int style);
    int SetZuCvLayerPen(int number, int pen);
    int GetTTLLayerNo() const;
    // The layer's elements of every displayed, selectable database of the figure, each
    // group once: in link mode the records linked to their source (the group's top
    // element), else copies of the top records. The work database's record count.
    int GetAllElem(int layer, CQoWorkDtb* work, int linkMode);
    static int GetAllElemFunc(std::uint32_t mode, CQoDtbRecord* rec, long user);
};
