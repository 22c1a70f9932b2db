// The layout message WM_USER + 161 that a panel posts itself after a resize: queued, so
// that it runs once the resize is over, and posted once however often it is asked for
// before it runs.
#pragma once

#include <functional>

class QObject;

class TPostedLayout {
public:
    TPostedLayout(QObject* Owner, std::function<void()> Handler);

    void Post();
    bool Posted() const { return posted_; }

private:
    QObject* owner_;
    std::function<void()> handler_;
    bool posted_ = false;
};
