/*
 * Keeps each brush's pattern bitmap its own: Assign goes through SetBitmap, which copies, while
 * TakeBitmap takes over the caller's object.
 */
#include "platform/vcl/brush.h"

namespace platform::vcl {

TBrush::~TBrush() = default;

void TBrush::SetBitmap(const TBitmap* Value) {
    if (!Value) {
        bitmap_.reset();
        return;
    }
    auto copy = std::make_unique<TBitmap>();
    copy->Assign(const_cast<TBitmap*>(Value));
    // Replaced only after copying, so Value may be the bitmap this brush already holds.
    bitmap_ = std::move(copy);
}

void TBrush::TakeBitmap(std::unique_ptr<TBitmap> Value) {
    bitmap_ = std::move(Value);
}

void TBrush::Assign(TPersistent* Source) {
    if (auto* other = dynamic_cast<TBrush*>(Source)) {
        if (other == this) return;
        Color = other->Color;
        Style = other->Style;
        SetBitmap(other->Bitmap());
        return;
    }
    TPersistent::Assign(Source);
}

}  // namespace platform::vcl
