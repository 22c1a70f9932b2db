// The bases that bind kernel objects to a figure (CQoFig, not owned):
// - CQoFigBase: the figure reference and accessors of the figure's controllers (null
//   while unbound);
// - CQoFigEntity: base of the controllers a figure owns; their modified flag is the
//   figure's;
// - CQoFigObject: base of helpers bound to a figure for a while, which let go of it when
//   told that it closes (FigClose). The figure does not call FigClose itself: whoever
//   closes a figure tells the helpers it knows of.
#pragma once

#include "platform/mfc/mfc_string.h"
#include "platform/mfc/object.h"

class CQoFig;
class CQoFigInt;
class CQoDtbCtrl;
class CQoViewCtrl;
class CQoLayerCtrl;
class CQoCharStyleCtrl;
class CQoUserLogCtrl;
class CQoExtraDataCtrl;
class CQoLineStyleCtrl;
class CQoFontStyleCtrl;
class CQoUndoCtrl;
class CQoTipInfoCtrl;

class CQoFigBase : public CObject {
    VT_DECLARE_DYNCREATE(CQoFigBase)

public:
    CQoFigBase() = default;
    explicit CQoFigBase(CQoFig* fig) { CQoFigBase::SetFig(fig); }
    // A copy shares the figure, never the class-name cache.
    CQoFigBase(const CQoFigBase& other) : CObject(other), m_pFig(other.m_pFig) {}
    CQoFigBase& operator=(const CQoFigBase& other) {
        m_pFig = other.m_pFig;
        return *this;
    }
    ~CQoFigBase() override = default;

    virtual void SetFig(CQoFig* fig) { m_pFig = fig; }

    CQoFig* GetFig() const { return m_pFig; }
    int GetFigNo() const;        // -1 when unbound
    CString GetFigName() const;  // the figure's path, empty when unbound
    CQoFigInt* GetFigInt() const;
    CQoDtbCtrl* GetDtbCtrl() const;
    CQoViewCtrl* GetViewCtrl() const;
    CQoLayerCtrl* GetLayerCtrl() const;
    CQoCharStyleCtrl* GetCharStyleCtrl() const;
    CQoUserLogCtrl* GetUserLogCtrl() const;
    CQoExtraDataCtrl* GetExtraDataCtrl() const;
    CQoLineStyleCtrl* GetLineStyleCtrl() const;
    CQoFontStyleCtrl* GetFontStyleCtrl() const;
    CQoUndoCtrl* GetUndoCtrl() const;
    CQoTipInfoCtrl* GetTipInfoCtrl() const;

protected:
    // The run-time class name, taken on first use.
    const char* GetClassString() const;

private:
    CQoFig* m_pFig = nullptr;
    mutable CString m_strClassName;
};

class CQoFigEntity : public CQoFigBase {
    VT_DECLARE_DYNCREATE(CQoFigEntity)

public:
    CQoFigEntity() = default;
    explicit CQoFigEntity(CQoFig* fig) : CQoFigBase(fig) {}
    CQoFigEntity(const CQoFigEntity&) = default;
    CQoFigEntity& operator=(const CQoFigEntity&) = default;
    ~CQoFigEntity() override { CQoFigBase::SetFig(nullptr); }

    // Forwarded to the figure; an unbound entity keeps no flag of its own (0).
    virtual void SetModifiedFlag(int on);
    int IsModified() const;
};

class CQoFigObject : public CQoFigBase {
    VT_DECLARE_DYNCREATE(CQoFigObject)

public:
    CQoFigObject() = default;
    explicit CQoFigObject(CQoFig* fig) : CQoFigBase(fig) {}
    CQoFigObject(const CQoFigObject&) = default;
    CQoFigObject& operator=(const CQoFigObject&) = default;
    ~CQoFigObject() override = default;

    // 1 and unbound when fig is the bound figure, else 0.
    virtual int FigClose(CQoFig* fig);
};
