// TCADPctConfirm (PFCADPctConfirm): the picture view with the mouse of a CAD program.
// A left drag pans, the wheel zooms by 20 %, clicks step the zoom, and a drag with both
// buttons draws a gesture whose direction picks one of four commands: zoom to the
// dragged window, back to the previous zoom, fit the drawing's elements, fit its paper.
// One step of zoom history is kept. The fits ask the drawing preview for its extents;
// pictures, and drawings without the drawing library, fall back to fitting the window.
#pragma once

#include <QPoint>
#include <string>

#include "desktop/inspector/app/pct_confirm.h"

// The gesture of a drag vector (current point less start point): 1 down right (zoom to
// the window), 2 up right (back), 3 up left (fit the elements), 0 down left (fit the
// paper).
int GestureDirection(int Dx, int Dy);

// The loupe cursors, loaded from the program's resources once and kept as screen
// cursor numbers (0, the default cursor, when a cursor is missing).
enum TLoupeCursor { lcPlusMinus, lcPlus, lcMinus, lcDrag, lcHandDown, lcHandUp, lcCount };
const char* LoupeCursorName(TLoupeCursor Cursor);
int LoupeCursorNumber(TLoupeCursor Cursor);

// The scale and the two scroll positions of a view.
struct TZoomUndoBuffer {
    double Scale = 0;
    int ScrollX = 0, ScrollY = 0;
};

class TCADPctConfirm : public TPctConfirm {
public:
    explicit TCADPctConfirm(QWidget* Owner);

    void ShowFile(const std::string& FileName) override;

    // The gesture state, for the views and their tests.
    int Direction() const { return direction_; }
    bool InGesture() const { return gesture_; }
    bool Panning() const { return panning_; }
    bool FeedbackShown() const { return feedbackShown_; }
    const TZoomUndoBuffer& ZoomUndo() const { return undo_; }
    // The cursor that the picture shows outside a drag, and the screen's during one
    // (-1: the default).
    TLoupeCursor PictureCursor() const { return pictureCursor_; }
    int ScreenCursor() const { return screenCursor_; }

    // The commands of the gestures.
    void ZoomToWindow(const QPoint& Start, const QPoint& End);
    void ZoomBack();
    void FitExtents(bool Paper);

protected:
    void pbxForeGroundMouseDown(Qt::MouseButton Button, Qt::MouseButtons Buttons,
                          const QPoint& At) override;
    void pbxForeGroundMouseMove(Qt::MouseButtons Buttons, const QPoint& At) override;
    void pbxForeGroundMouseUp(Qt::MouseButton Button, Qt::MouseButtons Buttons,
                        const QPoint& At) override;
    bool WheelTurned(int Steps, const QPoint& At) override;

private:
    void SaveView();
    void ZoomChanged();
    void DrawFeedback(int Direction, const QPoint& At);
    void EraseFeedback();
    void SetScreenCursor(int Cursor);
    void UpdatePictureCursor();
    int ViewWidth() const;
    int ViewHeight() const;
    bool HorzBarShown() const;
    bool VertBarShown() const;

    bool gesture_ = false;
    int direction_ = -1;
    QPoint start_{-1, -1}, gesturePoint_{-1, -1};
    bool feedbackShown_ = false, panning_ = false, mouseDown_ = false, restoring_ = false;
    TZoomUndoBuffer saved_, undo_;
    TLoupeCursor pictureCursor_ = lcPlusMinus;
    int screenCursor_ = -1;
};
