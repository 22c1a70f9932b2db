// A figure's layers and layer filters as automation objects: the layer controller object
// (over a working copy that Apply writes back, or over a controller itself), and layer and
// filter objects, either bound to an entry of a controller object's table or owning their
// own kernel object.
#pragma once

#include <string>

#include "cad/kernel/automation/aut_object.h"
#include "cad/kernel/automation/aut_table.h"

class CQoLayer;
class CQoLayerCtrl;
class CQoFilter;

// Filters are the second list of the layer controller.
struct AutFilterLookup {
    static int Count(const CQoLayerCtrl& table);
    static CQoFilter* At(const CQoLayerCtrl& table, int index);
};

class CAutQoLayer : public CAutQoObject {
    VT_DECLARE_AUTOMATION(CAutQoLayer)

public:
    // Owns a new layer.
    CAutQoLayer();
    // Bound to a layer of the table; once the table lets the layer go, the members give
    // their failure values.
    CAutQoLayer(CQoLayer* layer, CQoLayerCtrl* table);
    // Owns the layer.
    explicit CAutQoLayer(CQoLayer* owned);

    // The layer, or null when there is none (any more).
    CQoLayer* GetLayer() const { return m_Layer.Get(); }

    std::string GetName();
    void SetName(const std::string& name);
    std::string GetComment();
    void SetComment(const std::string& comment);
    std::int32_t GetCondition();
    void SetCondition(std::int32_t condition);
    bool GetPrint();
    void SetPrint(bool on);
    bool GetUsed();
    void SetUsed(bool on);
    bool GetScaleXY();
    void SetScaleXY(bool on);
    std::int32_t GetAttr();
    void SetAttr(std::int32_t attr);
    std::int32_t GetPen();
    void SetPen(std::int32_t pen);
    std::int32_t GetColorNo();
    void SetColorNo(std::int32_t colour);
    std::int32_t GetLineStyle();
    void SetLineStyle(std::int32_t style);
    std::int32_t GetElemType();
    void SetElemType(std::int32_t kinds);
    std::int32_t GetNo();
    platform::com::VARIANT GetScale();
    bool SetScale(std::int32_t nNumeratorX, std::int32_t nDenominatorX, std::int32_t nNumeratorY,
                  std::int32_t nDenominatorY);
    std::int32_t GetUsedCount();
    bool IsVisible();
    bool IsEnabled();
    std::int32_t IsReserved();
    platform::com::IDispatch* Duplicate();
    bool IsNoTarget();
    void SetNoTarget(std::int32_t bNoTarget);

private:
    AutItem<CQoLayer, CQoLayerCtrl> m_Layer;
};

class CAutQoFilter : public CAutQoObject {
    VT_DECLARE_AUTOMATION(CAutQoFilter)

public:
    CAutQoFilter();
    CAutQoFilter(CQoFilter* filter, CQoLayerCtrl* table);
    explicit CAutQoFilter(CQoFilter* owned);

    CQoFilter* GetFilter() const { return m_Filter.Get(); }

    std::string GetName();
    void SetName(const std::string& name);
    std::string GetComment();
    void SetComment(const std::string& comment);
    std::string GetString();
    void SetString(const std::string& pattern);
    std::int32_t GetPrint();
    void SetPrint(std::int32_t mode);
    std::int32_t GetUsed();
    void SetUsed(std::int32_t mode);
    std::int32_t GetScale();
    void SetScale(std::int32_t mode);
    bool GetScaleXY();
    void SetScaleXY(bool on);
    bool GetReverse();
    void SetReverse(bool on);
    bool GetOutside();
    void SetOutside(bool on);
    // Index 0 the rule's mode, 1 its value.
    template <int Rule> std::int32_t GetRule(std::int32_t nIndex);
    template <int Rule> void SetRule(std::int32_t nIndex, std::int32_t value);
    // The index is one element-kind bit (-1 on a put: all ten kinds).
    std::int32_t GetElemType(std::int32_t nIndex);
    void SetElemType(std::int32_t nIndex, std::int32_t mode);
    platform::com::VARIANT GetScaleValue();
    bool SetScaleValue(std::int32_t nNumeratorX, std::int32_t nDenominatorX, std::int32_t nNumeratorY,
                       std::int32_t nDenominatorY);
    platform::com::IDispatch* Duplicate();
    std::int32_t GetNoTarget();
    void SetNoTarget(std::int32_t nNoTarget);

private:
    AutItem<CQoFilter, CQoLayerCtrl, AutFilterLookup> m_Filter;
};

class CAutQoLayerCtrl : public CAutQoObject {
    VT_DECLARE_AUTOMATION(CAutQoLayerCtrl)

public:
    CAutQoLayerCtrl() = default;
    // With `workingCopy` the object edits a private copy of the controller. A controller of
    // a figure is let go when the figure ends (the object watches it).
    CAutQoLayerCtrl(CQoLayerCtrl* ctrl, bool workingCopy);

    CQoLayerCtrl* pGetData() const { return m_Table.Get(); }

    std::int32_t rGetCount();
    std::int32_t rGetMaxNo();
    std::int32_t rGetFilterCount();
    std::int32_t GetActive();
    std::string mGetName(std::int32_t nLayerNo);
    std::int32_t mGetEntityCount(std::int32_t nLayerNo);
    bool mSetActive(std::int32_t nLayerNo);
    platform::com::IDispatch* mGetLayer(const platform::com::VARIANT& vtArg);
    std::int32_t mAdd(platform::com::IDispatch* dspLayer, std::int32_t nLayNo);
    bool mDeleteAt(std::int32_t nIndex);
    std::int32_t mFindIndex(const platform::com::VARIANT& varItem);
    platform::com::IDispatch* mGetAt(std::int32_t nIndex);
    bool mApply(std::int32_t bUndoRec);
    platform::com::IDispatch* mTranslate(std::int32_t nSrcLayNo, std::int32_t nDstLayNo,
                                         platform::com::IDispatch* dspSrcPoint);
    std::int32_t mGetActiveFilter();
    bool mSetActiveFilter(std::int32_t nIndex);
    platform::com::IDispatch* mGetAtFilter(std::int32_t nIndex);
    bool mDeleteAtFilter(std::int32_t nIndex);
    std::int32_t mAddFilter(platform::com::IDispatch* dspFilter);
    std::int32_t mFindFilterIndex(const std::string& Name);
    bool mSwap(std::int32_t nIndex1, std::int32_t nIndex2);
    bool mMove(std::int32_t nSource, std::int32_t nDest);
    bool mSwapFilter(std::int32_t nIndex1, std::int32_t nIndex2);
    bool mMoveFilter(std::int32_t nSource, std::int32_t nDest);
    std::int32_t mGetCurLayer(std::int32_t ActiveStyle);
    bool mSetCurLayer(std::int32_t ActiveStyle, std::int32_t nLayNo);

protected:
    void OnFigureGone() override { m_Table.Drop(); }

private:
    AutWorkingCopy<CQoLayerCtrl> m_Table;
};
