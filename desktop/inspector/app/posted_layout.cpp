#include "desktop/inspector/app/posted_layout.h"

#include <QMetaObject>
#include <QObject>

TPostedLayout::TPostedLayout(QObject* Owner, std::function<void()> Handler)
    : owner_(Owner), handler_(std::move(Handler)) {}

void TPostedLayout::Post() {
    if (posted_) return;
    posted_ = true;
    // Queued on the owner: dropped with it when it goes first.
    QMetaObject::invokeMethod(
        owner_,
        [this] {
            posted_ = false;
            handler_();
        },
        Qt::QueuedConnection);
}
