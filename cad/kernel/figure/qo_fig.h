// CQoFig: one open drawing, the owner of its settings and of the ten controllers that hold
// its element databases, views, layers, styles, line-end shapes, user log, extra data and
// undo history. The controllers reach one another through the figure.
//
// Only the figure's fields and their accessors are declared here: the kernel objects bound
// to a figure read them. Creating a figure (its controllers and "STANDARD DTB"), copying,
// loading and saving it come with the figure document itself.
#pragma once

#include <cstdint>

#include "platform/mfc/mfc_string.h"
#include "platform/mfc/object.h"

class CQoFigInt;
class CQoDtbCtrl;
class CQoViewCtrl;
class CQoLayerCtrl;
class CQoLineStyleCtrl;
class CQoCharStyleCtrl;
class CQoFontStyleCtrl;
class CQoUserLogCtrl;
class CQoExtraDataCtrl;
class CQoUndoCtrl;
class CQoTipInfoCtrl;
class CQoConverter;

class CQoFig : public CObject {
public:
    explicit CQoFig(int number = -1);
    CQoFig(const CQoFig&) = delete;
    CQoFig& operator=(const CQoFig&) = delete;

    int GetNo() const { return m_iNo; }
    const char* GetPathName() const { return m_strPathName; }
    CQoFigInt* GetFigInt() const { return m_pFigInt; }
    CQoDtbCtrl* GetDtbCtrl() const { return m_pDtbCtrl; }
    CQoViewCtrl* GetViewCtrl() const { return m_pViewCtrl; }
    CQoLayerCtrl* GetLayerCtrl() const { return m_pLayerCtrl; }
    CQoLineStyleCtrl* GetLineStyleCtrl() const { return m_pLineStyleCtrl; }
    CQoCharStyleCtrl* GetCharStyleCtrl() const { return m_pCharStyleCtrl; }
    CQoFontStyleCtrl* GetFontStyleCtrl() const { return m_pFontStyleCtrl; }
    CQoUserLogCtrl* GetUserLogCtrl() const { return m_pUserLogCtrl; }
    CQoExtraDataCtrl* GetExtraDataCtrl() const { return m_pExtraDataCtrl; }
    CQoUndoCtrl* GetUndoCtrl() const { return m_pUndoCtrl; }
    CQoTipInfoCtrl* GetTipInfoCtrl() const { return m_pTipInfoCtrl; }
    CQoConverter* GetConverter() const { return m_pConverter; }

    // Non-zero counts one modification more, zero clears the count.
    void SetModifiedFlag(int on) {
        if (on != 0)
            ++m_dwModified;
        else
            m_dwModified = 0;
    }
    int IsModified() const { return m_dwModified != 0 ? 1 : 0; }
    void SetModifiedCount(std::uint32_t count) { m_dwModified = count; }
    std::uint32_t GetModifiedCount() const { return m_dwModified; }

protected:
    int m_iNo = -1;
    CString m_strPathName;
    int m_iReadOnly = 0;
    std::uint32_t m_dwModified = 0;
    CQoConverter* m_pConverter = nullptr;
    CQoFigInt* m_pFigInt = nullptr;
    CQoDtbCtrl* m_pDtbCtrl = nullptr;
    CQoViewCtrl* m_pViewCtrl = nullptr;
    CQoLayerCtrl* m_pLayerCtrl = nullptr;
    CQoLineStyleCtrl* m_pLineStyleCtrl = nullptr;
    CQoCharStyleCtrl* m_pCharStyleCtrl = nullptr;
    CQoFontStyleCtrl* m_pFontStyleCtrl = nullptr;
    CQoUserLogCtrl* m_pUserLogCtrl = nullptr;
    CQoExtraDataCtrl* m_pExtraDataCtrl = nullptr;
    CQoUndoCtrl* m_pUndoCtrl = nullptr;
    CQoTipInfoCtrl* m_pTipInfoCtrl = nullptr;
};
