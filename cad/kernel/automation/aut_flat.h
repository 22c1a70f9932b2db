// The kernel library's module entry points and its flat function interface: figures by
// their number in the process-wide figure manager, views by their number in the figure's
// view controller. Strings are CP932, owned by the caller. A missing figure or view gives
// the failure result (0, -1, null or 0.0) and changes nothing.
#pragma once

#include "platform/com/dispatch.h"
#include "platform/com/variant.h"

struct HDC__;
struct HWND__;

extern "C" {

// The library's first call from its host: links its resources into the host's chain.
int _Morvane_InitInstance();
// "CQoFig::bNotUseLstFig" (any case) with a BOOL value sets that switch; 0.
int _Morvane_SetControl(const char* name, platform::com::VARIANT* value);
void* _Morvane_GetModuleHandle();
// An opaque value of the host's, stored and returned only.
void* _Morvane_SetManagerInstance(void* value);
void* _Morvane_GetManagerInstance();

int qoFigInit(const char* converterFolder);
int qoFigCreate();
int qoFigDestroy(int fig);
// Bit 30 of the number (with bit 31 clear) loads read-only.
int qoFigLoad(int fig, const char* path);
// A null path saves to the figure's own path. The figure itself is only read.
int qoFigSave(int fig, const char* path);
int qoViewCreate(int fig);
int qoViewDestroy(int fig, int view);
int qoViewSetHwnd(int fig, int view, HWND__* window);
HWND__* qoViewGetHwnd(int fig, int view);
int qoViewSetDeviceArea(int fig, int view, int x1, int y1, int x2, int y2);
int qoViewGetDeviceArea(int fig, int view, int* left, int* top, int* right, int* bottom);
int qoViewSetWorldArea(int fig, int view, double x1, double y1, double x2, double y2);
int qoViewGetWorldArea(int fig, int view, double* x1, double* y1, double* x2, double* y2,
                       int selector);
int qoViewResetArea(int fig, int view);
int qoViewDeviceToWorld(int fig, int view, int dx, int dy, double* wx, double* wy);
int qoViewWorldToDevice(int fig, int view, double wx, double wy, int* dx, int* dy);
double qoViewGetFactor(int fig, int view);
int qoViewDrawBkgnd(int fig, int view, HDC__* dc);
int qoViewDrawElem(int fig, int view, HDC__* dc);
int qoViewDraw(int fig, int view, HDC__* dc);
// The caller holds the new object's only reference; the object is not in the collection.
platform::com::IDispatch* qoCreateElement(const char* name);
platform::com::IDispatch* qoGetFigDispatch(int fig);
// The texts of the active database's character elements in search order, joined by the
// byte 0x01, allocated with malloc (the caller frees it); null when there is none.
char* qoGetFilterStrings(int fig);

}  // extern "C"
