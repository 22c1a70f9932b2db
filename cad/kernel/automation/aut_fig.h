// A figure and what hangs directly off it as automation objects: the figure (its
// controllers, state, undo, picture export and copying), its settings, its information
// block, the process-wide figure manager and one converter plug-in.
//
// Lifetimes: a figure object over a figure of the manager does not own it, and the
// manager may delete the figure while a client still holds the object. The figure object
// then answers with its failure values, and so do the objects it handed out over that
// figure (settings, masks, controllers): they watch the figure and, once it has gone,
// let go of its data and answer as objects over nothing do.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "cad/kernel/automation/aut_object.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"

class CQoFig;
class CQoFigManager;
class CQoConverter;

class CAutQoFig : public CAutQoObject {
    VT_DECLARE_AUTOMATION(CAutQoFig)

public:
    // Owns a new empty figure (number -1) that no manager holds.
    CAutQoFig();
    // Refers to the figure; deletes it at the end only when `own` is set.
    CAutQoFig(CQoFig* fig, bool own);

    // The figure while it lives, else null.
    CQoFig* pGetData() const;
    CQoFig* GetAutFig() override { return pGetData(); }

    platform::com::IDispatch* GetFigInt();
    platform::com::IDispatch* GetDtbCtrl();
    platform::com::IDispatch* GetViewCtrl();
    platform::com::IDispatch* GetLayerCtrl();
    platform::com::IDispatch* GetCharStyleCtrl();
    platform::com::IDispatch* GetLineStyleCtrl();
    platform::com::IDispatch* GetUserLogCtrl();
    platform::com::IDispatch* GetFontStyleCtrl();
    platform::com::IDispatch* GetExtraDataCtrl();
    bool GetLock();
    void SetLock(bool on);
    bool GetReadOnly();
    void SetReadOnly(bool on);
    std::string GetPathName();
    void SetPathName(const std::string& path);
    bool GetModified();
    void SetModified(bool on);
    std::int32_t GetIdent();
    std::int32_t MakeImage(const std::string& type, std::int32_t xSize, std::int32_t ySize,
                           const std::string& fileName, const std::string& option);
    std::int32_t GetModifiedCount();
    bool UndoReset();
    bool UndoBegin(const std::string& blockName);
    bool UndoEnd();
    bool DoUndo(std::int32_t position);
    std::int32_t GetUndoCount();
    std::int32_t GetUndoPosition();
    platform::com::VARIANT GetUndoLabel(std::int32_t position);
    bool Copy(platform::com::IDispatch* fig, std::int32_t copyMap);

protected:
    ~CAutQoFig() override;

private:
    // A sub-object over a part of this figure: it watches the figure and keeps this
    // object alive; then it is handed out.
    platform::com::IDispatch* HandOutOver(CAutQoObject* made);

    CQoFig* m_pOwned = nullptr;  // the figure when owned
    CAutQoFigRef m_Fig;          // the figure when referred to
};

class CAutQoFigInt : public CAutQoObject {
    VT_DECLARE_AUTOMATION(CAutQoFigInt)

public:
    // Refers to nothing: every member gives its failure value.
    CAutQoFigInt() = default;
    explicit CAutQoFigInt(CQoFigInt* settings) : m_pFigInt(settings) {}

    CQoFigInt* pGetData() {
        CheckWatchedFigure();
        return m_pFigInt;
    }

    platform::com::IDispatch* GetFigInfo();
    platform::com::IDispatch* GetColorInfo();
    bool GetPenAndColor();
    void SetPenAndColor(bool on);
    std::int32_t GetErrorDistColumn();
    void SetErrorDistColumn(std::int32_t decimals);
    double GetErrorDist();
    std::int32_t GetDrawOrder();
    void SetDrawOrder(std::int32_t order);
    std::int32_t GetDrawMask();
    void SetDrawMask(std::int32_t mask);
    platform::com::IDispatch* GetElemMask();
    platform::com::IDispatch* GetAttr(const std::string& typeName);
    bool SetAttr(platform::com::IDispatch* attr);
    bool Modify(std::int32_t dummy);
    platform::com::IDispatch* GetGridInfo();
    bool SetGridInfo(platform::com::IDispatch* grid, std::int32_t undo);
    std::string ReplaceKeyword(const std::string& text, std::int32_t mode);
    void SetElemMask(platform::com::IDispatch* mask);
    double GetTipSize(std::int32_t index);
    void SetTipSize(std::int32_t index, double value);

private:
    // The figure of the settings and its views: segment maps rebuilt, drawing tools
    // brought up to date and the views redrawn.
    void RefreshViews(bool segmaps);
    void OnFigureGone() override { m_pFigInt = nullptr; }

    CQoFigInt* m_pFigInt = nullptr;
};

class CAutQoFigInfo : public CAutQoObject {
    VT_DECLARE_AUTOMATION(CAutQoFigInfo)

public:
    // A zero-filled record with empty texts.
    CAutQoFigInfo();
    // A copy of the settings' record and their nine texts.
    explicit CAutQoFigInfo(const CQoFigInt& settings);
    // A copy of the record, its texts taken from its own fields.
    explicit CAutQoFigInfo(const FigInfo& info);

    const FigInfo& GetInfo() const { return m_Info; }
    // Sets the settings' record and, when they accept it, the nine texts; the kernel's
    // acceptance.
    int ApplyTo(CQoFigInt& settings) const;

    platform::com::IDispatch* GetArea();
    std::int32_t GetScaleNumerator();
    void SetScaleNumerator(std::int32_t value);
    std::int32_t GetScaleDenominator();
    void SetScaleDenominator(std::int32_t value);
    double GetUnit();
    void SetUnit(double unit);
    std::string GetTemplateName() { return m_strTemplate; }
    void SetTemplateName(const std::string& text) { m_strTemplate = text; }
    std::string GetFigrName() { return m_strName; }
    void SetFigrName(const std::string& text) { m_strName = text; }
    platform::com::IDispatch* GetOrgPoint();
    std::string GetFigrNumber() { return m_strNumber; }
    void SetFigrNumber(const std::string& text) { m_strNumber = text; }
    std::string GetDesigner() { return m_strDesigner; }
    void SetDesigner(const std::string& text) { m_strDesigner = text; }
    platform::com::VARIANT GetNote(std::int32_t index);
    void SetNote(std::int32_t index, const std::string& text);

private:
    // A field of the record; the record is packed, but its copy here is 8-aligned and the
    // area and origin stand at multiples of 8.
    template <class T>
    T* Field(std::size_t offset) {
        return reinterpret_cast<T*>(reinterpret_cast<unsigned char*>(&m_Info) + offset);
    }

    alignas(8) FigInfo m_Info{};
    std::string m_strName, m_strNumber, m_strDesigner, m_strNote[5], m_strTemplate;
};

class CAutQoFigManager : public CAutQoObject {
    VT_DECLARE_AUTOMATION(CAutQoFigManager)

public:
    // Refers to the process-wide figure manager.
    CAutQoFigManager();
    explicit CAutQoFigManager(CQoFigManager* manager) : m_pManager(manager) {}

    std::int32_t GetCount();
    std::int32_t GetConverterCount();
    platform::com::IDispatch* GetAt(std::int32_t index);
    platform::com::IDispatch* GetAtConverter(std::int32_t index);
    bool DoSave(const std::string& figType, const std::string& path, platform::com::IDispatch* fig);
    bool DoLoad(const std::string& figType, const std::string& path, platform::com::IDispatch* fig);
    platform::com::IDispatch* GetConverter(const std::string& name);

private:
    // The converter that accepts the type, else the path, for the mode (0 load, 1 save).
    CQoConverter* Choose(int mode, const std::string& figType, const std::string& path);

    CQoFigManager* m_pManager = nullptr;
};

class CAutQoConverter : public CAutQoObject {
    VT_DECLARE_AUTOMATION(CAutQoConverter)

public:
    CAutQoConverter() = default;
    explicit CAutQoConverter(CQoConverter* converter) : m_pConverter(converter) {}

    platform::com::VARIANT GetComment();
    platform::com::VARIANT GetExtType();
    std::int32_t GetSupport();
    std::string GetConverterName();
    platform::com::VARIANT GetProperty(const std::string& name);
    bool SetProperty(const std::string& name, const platform::com::VARIANT& value);

private:
    CQoConverter* m_pConverter = nullptr;
};
