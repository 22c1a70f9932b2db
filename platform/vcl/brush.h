// TBrush: the class library's fill brush as a value object: a style, a colour and an
// optional pattern bitmap. Unlike the class library's brush, which only points at a
// bitmap its caller keeps, this brush owns its bitmap: a copy of a brush gets a bitmap of
// its own, so no two brushes ever share one.
#pragma once

#include <memory>

#include "platform/vcl/graphics.h"
#include "platform/vcl/picture_graphics.h"

namespace platform::vcl {

class TBrush : public TPersistent {
public:
    TBrush() = default;
    ~TBrush() override;

    COLORREF Color = clWhite;
    TBrushStyle Style = bsSolid;

    // The pattern bitmap, null when none; owned by the brush.
    TBitmap* Bitmap() const { return bitmap_.get(); }
    // Holds a copy of Value (null removes the bitmap).
    void SetBitmap(const TBitmap* Value);
    // Takes ownership of a bitmap (null removes it).
    void TakeBitmap(std::unique_ptr<TBitmap> Value);

    // Copies colour, style and a bitmap of its own from another brush.
    void Assign(TPersistent* Source) override;

private:
    std::unique_ptr<TBitmap> bitmap_;
};

}  // namespace platform::vcl
