// A small host of container items for the tests: its client item (a static picture, as
// no server runs here) owns one companion CQoCntrItem and archives it after the class
// library's own data; its view has a helper bound to a kernel figure whose one view
// shows the world rectangle (0, 0)-(200, 100) in 400 x 200 pixels (factor 2, y down on
// the device). The hooks are set while a host lives.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "cad/ole/container/dorrit_view_helper.h"
#include "cad/ole/container/qo_cntr_item.h"
#include "platform/gdi/surface.h"
#include "platform/mfc/document.h"

class CQoFig;

namespace cntr_testing {

class HostItem : public COleClientItem {
    VT_DECLARE_SERIAL(HostItem)

public:
    explicit HostItem(COleDocument* doc = nullptr);
    ~HostItem() override;
    void Serialize(CArchive& ar) override;
    bool Draw(HDC__* hdc, const RECT* lpBounds, int nDrawAspect) override;
    void GetUserType(USERCLASSTYPE, CString& rString) override;

    CQoCntrItem* Item() const { return m_pItem; }
    // Raise COleException when stored.
    bool failWrite = false;
    // Raise COleException when loaded, before the framework's part is read.
    bool failRead = false;
    // Draw answers false, as an object whose drawing failed.
    bool failDraw = false;
    // Draw paints 10 pixels beyond the rectangle it is given, all round.
    bool overdraw = false;
    int draws = 0;
    RECT lastBounds{};
    static inline int destroyed = 0;

private:
    CQoCntrItem* m_pItem;
};

// The view hands its drag notifications to its helper, as a host view does, and
// scrolls by lines while `canScroll`.
class HostView : public CView, public CDragDropView {
public:
    struct Hint {
        LPARAM hint;
        CObject* object;
    };
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    DROPEFFECT OnDragEnter(const platform::com::DataObject& data, std::uint32_t keyState, POINT point) override;
    DROPEFFECT OnDragOver(const platform::com::DataObject& data, std::uint32_t keyState, POINT point) override;
    void OnDragLeave() override;
    bool OnDrop(const platform::com::DataObject& data, DROPEFFECT effect, POINT point) override;
    bool OnScrollBy(SIZE lines, bool bDoScroll) override;
    std::vector<Hint> hints;
    CDorritViewHelper* helper = nullptr;
    bool canScroll = false;
    int scrolls = 0;
};

struct Host {
    Host();
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // A new item of the document with a static picture of the extent (HIMETRIC).
    HostItem* NewItem(int cx = 2000, int cy = 1000, const std::vector<std::uint8_t>& emf = {});
    // A second view of the document, with its own helper, for hints from one view to another.
    std::vector<HostItem*> Items() const;

    COleDocument* doc;
    HostView* view;
    std::unique_ptr<CDorritViewHelper> helper;
    CQoFig* fig = nullptr;
    int viewNo = -1;
    std::unique_ptr<platform::gdi::Surface> surface;
};

// The bytes of a small .emf: a red rectangle over a green one, 100 x 50 pixels.
std::vector<std::uint8_t> SmallEmf();
// A file of the test data folder.
std::vector<std::uint8_t> ReadTestFile(const std::string& name);

}  // namespace cntr_testing
