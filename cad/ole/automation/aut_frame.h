// The frames that show one host document: CAutFrames, the collection (the parent frames
// of the document's views, in view order, each once), and CAutFrame, one frame window.
// Document and frame are held by weak references: a frame object whose window has been
// destroyed answers as one without a frame (empty caption, FALSE, no object, nothing
// done); a collection whose document has gone is empty. Neither takes an application
// lock.
#pragma once

#include <string>
#include <vector>

#include "cad/ole/automation/dorrit_object.h"
#include "platform/mfc/document.h"

class CFrameWnd;

class CAutFrame : public CAutDorritObject {
    VT_DECLARE_DYNCREATE(CAutFrame)

public:
    CAutFrame() = default;
    CAutFrame(CDocument* pDocument, CFrameWnd* pFrame) : m_pDocument(pDocument), m_pFrame(pFrame) {}

    const platform::com::DispatchTable& GetDispatchTable() const override;
    static const platform::com::DispatchTable& DispatchTableOf();
    CFrameWnd* GetFrame() const { return m_pFrame.Get(); }
    CDocument* GetDocument() const { return m_pDocument.Get(); }

    platform::com::IDispatch* GetApplication();
    platform::com::IDispatch* GetParent();
    std::string GetCaption();
    platform::com::IDispatch* GetActiveView();
    bool GetVisible();
    void SetVisible(bool bVisible);
    std::string pGetObjTypeName() { return "AutFrame"; }
    void Activate();
    void Close();
    void DisplayMaximize(const platform::com::VARIANT& varMaximize);
    platform::com::VARIANT GetViews(const platform::com::VARIANT& Item);

private:
    platform::mfc::WeakRef<CDocument> m_pDocument;
    platform::mfc::WeakRef<CFrameWnd> m_pFrame;
};

class CAutFrames : public CAutDorritObject {
    VT_DECLARE_DYNCREATE(CAutFrames)

public:
    CAutFrames() = default;
    explicit CAutFrames(CDocument* pDocument) : m_pDocument(pDocument) {}

    const platform::com::DispatchTable& GetDispatchTable() const override;
    static const platform::com::DispatchTable& DispatchTableOf();

    // The frame whose caption equals the string (letter case counts), or the one at the
    // 1-based position; null for none.
    CFrameWnd* GetFrame(const platform::com::VARIANT& Item);
    // The document's frames: the parent frames of its views, in view order, each once.
    std::vector<CFrameWnd*> FrameList() const;

    platform::com::IDispatch* GetApplication();
    std::int32_t GetCount();
    platform::com::IDispatch* GetParent();
    std::string pGetObjTypeName() { return "AutFrames"; }
    void AddFrame();
    void CloseFrame(const platform::com::VARIANT& Item);
    platform::com::IDispatch* GetItem(const platform::com::VARIANT& Item);
    platform::com::VARIANT GetNewEnum();

private:
    platform::mfc::WeakRef<CDocument> m_pDocument;
};
