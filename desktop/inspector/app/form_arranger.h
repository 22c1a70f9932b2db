// Arranging windows: TFormArranger places two windows side by side on the work area of
// the monitor that holds the left one, the left window on the left half and the other
// on the right half. With an odd work-area width the last pixel column stays free.
#pragma once

#include "platform/vcl/forms.h"

class TCustomFormArranger {
public:
    virtual ~TCustomFormArranger() = default;
    // The place of the window with its window manager's frame.
    virtual void GetBounds(platform::vcl::TForm* Form, platform::vcl::TRect& Bounds) = 0;
    virtual bool Includes(platform::vcl::TForm* Form) = 0;
    // Restores every included window, then gives each its bounds in the application's
    // form order and brings it to the front.
    virtual void Arrange();
};

class TFormArranger : public TCustomFormArranger {
public:
    TFormArranger(platform::vcl::TForm* Left, platform::vcl::TForm* Right) : Left(Left), Right(Right) {}
    void GetBounds(platform::vcl::TForm* Form, platform::vcl::TRect& Bounds) override;
    bool Includes(platform::vcl::TForm* Form) override { return Form == Left || Form == Right; }

    platform::vcl::TForm* Left;
    platform::vcl::TForm* Right;
};

// The two windows side by side, the one lying further left on the left half.
void ArrangeSideBySide(platform::vcl::TForm* A, platform::vcl::TForm* B);
