// For tests only: a view that takes drags and says what reached it.
#pragma once

#include <string>
#include <vector>

#include "platform/mfc/ole_drop_target.h"
#include "platform/mfc/wnd.h"

namespace mfc_testing {

// Enter, over and drop go through Note, which logs the call and overwrites data, keys and point
// with the latest values; leave is only logged. A test sets answer and canScroll beforehand to
// choose the replies.
class DragView : public CView, public CDragDropView {
public:
    DROPEFFECT OnDragEnter(const platform::com::DataObject& data, std::uint32_t keys, POINT p) override {
        Note("enter", &data, keys, p);
        return answer;
    }
    DROPEFFECT OnDragOver(const platform::com::DataObject& data, std::uint32_t keys, POINT p) override {
        Note("over", &data, keys, p);
        return answer;
    }
    void OnDragLeave() override { calls.push_back("leave"); }
    bool OnDrop(const platform::com::DataObject& data, DROPEFFECT effect, POINT p) override {
        Note("drop " + std::to_string(effect), &data, 0, p);
        return true;
    }
    bool OnScrollBy(SIZE lines, bool scroll) override {
        // A call with scroll false only asks whether scrolling is possible, so it leaves no
        // record.
        if (scroll) scrolled.push_back(lines);
        return canScroll;
    }

    DROPEFFECT answer = DROPEFFECT_MOVE;
    bool canScroll = false;
    std::vector<std::string> calls;
    std::vector<SIZE> scrolled;
    // Not owned: it points at the caller's object and may be used only while that lives.
    const platform::com::DataObject* data = nullptr;
    std::uint32_t keys = 0;
    POINT point{};

private:
    void Note(const std::string& call, const platform::com::DataObject* d, std::uint32_t k, POINT p) {
        calls.push_back(call);
        data = d;
        keys = k;
        point = p;
    }
};

}  // namespace mfc_testing
