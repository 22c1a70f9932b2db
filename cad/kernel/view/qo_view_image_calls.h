// What the views' picture drawing asks of the kernel's bitmap class (CQoDIB), which sits
// above the views with the picture element: the picture settings of the process, the
// turned copy of a bitmap and a monochrome copy. The image layer installs this table when
// the kernel library loads (image/qo_view_image_calls.cpp); it is there whenever the
// library is.
#pragma once

#include "cad/kernel/util/call_table.h"
#include "platform/gdi/gdi.h"

struct ViewImageCalls {
    // CQoDIB's picture settings.
    COLORREF (*GetMono0Color)();
    COLORREF (*GetMono1Color)();
    int (*GetMonoStretchMode)();
    int (*GetColorStretchMode)();
    // qoGetRotatedBitmap: the bitmap turned by angle degrees on the background colour, and
    // the offset of its corner; null when it cannot be turned.
    HBITMAP (*GetRotatedBitmap)(HBITMAP bitmap, double angle, COLORREF background, POINT* offset);
    // A monochrome copy of the bitmap at the white level, held by the object handed back
    // (null when it cannot be made) until FreeMonoCopy; *image gets its bitmap.
    void* (*MonoCopy)(HBITMAP bitmap, int whiteLevel, HBITMAP* image);
    void (*FreeMonoCopy)(void* copy);
};

// The table in use for the process; null takes it away.
inline void SetViewImageCalls(const ViewImageCalls* calls) {
    QoCallTable<ViewImageCalls>::Set(calls);
}
inline const ViewImageCalls* GetViewImageCalls() {
    return QoCallTable<ViewImageCalls>::Get();
}
// The installed table.
inline const ViewImageCalls& qoViewImageCalls() {
    return *QoCallTable<ViewImageCalls>::Get();
}
