/*
 * Keeps one installed message source and one capturing window as process-wide state for tracking
 * loops. The capture is a weak reference, so a destroyed window reads back as null.
 */
#include "platform/mfc/track_messages.h"

#include "platform/mfc/weak_ref.h"

namespace {

platform::mfc::TrackMessageSource* g_source = nullptr;
platform::mfc::WeakRef<CWnd> g_capture;

}  // namespace

namespace platform::mfc {

TrackMessageSource* SetTrackMessageSource(TrackMessageSource* pSource) {
    TrackMessageSource* previous = g_source;
    g_source = pSource;
    return previous;
}

TrackMessageSource* GetTrackMessageSource() { return g_source; }

}  // namespace platform::mfc

CWnd* GetCapture() { return g_capture.Get(); }

CWnd* SetCapture(CWnd* pWnd) {
    CWnd* previous = g_capture.Get();
    // A pointer whose window does not exist clears the capture, just as null does.
    g_capture.Set(pWnd && pWnd->IsWindow() ? pWnd : nullptr);
    return previous;
}

bool ReleaseCapture() {
    g_capture.Set(nullptr);
    return true;
}
