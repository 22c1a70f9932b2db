// The converter kernel's automation objects: a figure object attached to a kernel figure
// object, the figure's sheet control and its sheets, and its layer control and its
// layers. Each wraps its kernel object without owning it; a wrapper without its object
// answers null, -1, 0 or FALSE.
#pragma once

#include <cstdint>
#include <string>

#include "cad/kernel/automation/aut_object.h"

class CZuCvSheetCtrl;
class CZuCvSheet;
class CZuCvLayerCtrl;
class CZuCvLayer;

class CAutZuCvFig : public CAutQoObject {
    VT_DECLARE_AUTOMATION(CAutZuCvFig)

public:
    CAutZuCvFig() = default;
    ~CAutZuCvFig() override = default;

    bool SetQoFig(platform::com::IDispatch* fig);
    platform::com::IDispatch* GetZuCvSheetCtrl();
    platform::com::IDispatch* GetZuCvLayerCtrl();
    void SetGrayDisp(bool gray);

private:
    CAutQoFigRef m_Fig;
};

class CAutZuCvSheetCtrl : public CAutQoObject {
    VT_DECLARE_AUTOMATION(CAutZuCvSheetCtrl)

public:
    CAutZuCvSheetCtrl() = default;
    explicit CAutZuCvSheetCtrl(CZuCvSheetCtrl* ctrl) : m_pCtrl(ctrl) {}

    std::int32_t GetSheetCount();
    std::int32_t GetActiveIndex();
    bool SetActiveIndex(std::int32_t index);
    // A negative index is the active sheet's.
    platform::com::IDispatch* GetAt(std::int32_t index);
    platform::com::IDispatch* GetActiveSheet() { return GetAt(-1); }
    std::int32_t GetDispConditionIndex(std::int32_t index);
    bool SetDispConditionIndex(std::int32_t index, std::int32_t condition);
    bool GetGrayConditionIndex(std::int32_t index);
    // Always forced, whatever the sheet's state.
    bool SetGrayConditionIndex(std::int32_t index, bool gray);

protected:
    void OnFigureGone() override { m_pCtrl = nullptr; }

private:
    CZuCvSheetCtrl* m_pCtrl = nullptr;
};

class CAutZuCvSheet : public CAutQoObject {
    VT_DECLARE_AUTOMATION(CAutZuCvSheet)

public:
    CAutZuCvSheet() = default;
    explicit CAutZuCvSheet(CZuCvSheet* sheet) : m_pSheet(sheet) {}

    std::string GetName();
    std::int32_t GetDispCondition();
    bool SetDispCondition(std::int32_t condition);
    bool GetGrayCondition();
    bool SetGrayCondition(bool gray);
    std::int32_t GetDtbNo();
    bool IsCoordinateMath();
    std::int32_t GetScaleNumeratorX();
    std::int32_t GetScaleDenominatorX();
    std::int32_t GetScaleNumeratorY();
    std::int32_t GetScaleDenominatorY();
    // Raises automation exception 1001 without a sheet.
    bool IsScaleXY();

protected:
    void OnFigureGone() override { m_pSheet = nullptr; }

private:
    // The four parts of the sheet's scale: numerator and denominator across, then up.
    std::int32_t ScalePart(int part);
    CZuCvSheet* m_pSheet = nullptr;
};

class CAutZuCvLayerCtrl : public CAutQoObject {
    VT_DECLARE_AUTOMATION(CAutZuCvLayerCtrl)

public:
    CAutZuCvLayerCtrl() = default;
    explicit CAutZuCvLayerCtrl(CZuCvLayerCtrl* ctrl) : m_pCtrl(ctrl) {}

    std::int32_t GetLayerCount();
    std::int32_t GetActiveIndex();
    bool SetActiveIndex(std::int32_t index);
    std::int32_t GetActiveNo();
    bool SetActiveNo(std::int32_t number);
    // A negative index is the active one.
    platform::com::IDispatch* GetAt(std::int32_t index);
    platform::com::IDispatch* GetActiveLayer() { return GetAt(-1); }
    std::int32_t GetConditionIndex(std::int32_t index);
    bool SetConditionIndex(std::int32_t index, std::int32_t condition);

protected:
    void OnFigureGone() override { m_pCtrl = nullptr; }

private:
    CZuCvLayerCtrl* m_pCtrl = nullptr;
};

class CAutZuCvLayer : public CAutQoObject {
    VT_DECLARE_AUTOMATION(CAutZuCvLayer)

public:
    CAutZuCvLayer() = default;
    explicit CAutZuCvLayer(CZuCvLayer* layer) : m_pLayer(layer) {}

    std::int32_t GetCondition();
    bool SetCondition(std::int32_t condition);
    std::int32_t GetNo();

protected:
    void OnFigureGone() override { m_pLayer = nullptr; }

private:
    CZuCvLayer* m_pLayer = nullptr;
};
