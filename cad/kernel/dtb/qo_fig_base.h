// The bases that bind kernel objects to a figure (CQoFig, not owned), which they reach as
// their host (FigHost, fig_host.h): the figure hands itself down when it binds them.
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
class FigHost;
class DtbViews;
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
    explicit CQoFigBase(FigHost* fig) { CQoFigBase::SetFig(fig); }
    // A copy shares the figure, never the class-name cache.
    CQoFigBase(const CQoFigBase& other) : CObject(other), m_pFig(other.m_pFig), m_pHost(other.m_pHost) {}
    CQoFigBase& operator=(const CQoFigBase& other) {
        m_pFig = other.m_pFig;
        m_pHost = other.m_pHost;
        return *this;
    }
    ~CQoFigBase() override = default;

    // The figure, as the host it is to the objects below it (a CQoFig converts); null
    // unbinds.
    virtual void SetFig(FigHost* fig);

    CQoFig* GetFig() const { return m_pFig; }
    FigHost* GetFigHost() const { return m_pHost; }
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
    // The figure's views as the databases draw on them; null while unbound or without views.
    DtbViews* GetDtbViews() const;

protected:
    // The run-time class name, taken on first use.
    const char* GetClassString() const;

private:
    CQoFig* m_pFig = nullptr;
    FigHost* m_pHost = nullptr;
    mutable CString m_strClassName;
};

class CQoFigEntity : public CQoFigBase {
    VT_DECLARE_DYNCREATE(CQoFigEntity)

public:
    CQoFigEntity() = default;
    explicit CQoFigEntity(FigHost* fig) : CQoFigBase(fig) {}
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
    explicit CQoFigObject(FigHost* fig) : CQoFigBase(fig) {}
    CQoFigObject(const CQoFigObject&) = default;
    CQoFigObject& operator=(const CQoFigObject&) = default;
    ~CQoFigObject() override = default;

    // 1 and unbound when fig is the bound figure, else 0.
    virtual int FigClose(CQoFig* fig);
};
