// The recording back end: a DC that logs every GDI call made on it with its arguments,
// and draws into its own raster surface as well, so tests can read both the calls and
// the pixels. The metafile writers read the same log.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"

namespace platform::gdi {

struct RecordedCall {
    std::string name;              // the GDI function, "PolyDraw"
    std::vector<long long> args;   // its scalar arguments in order (handles as numbers)
    std::vector<POINT> points;     // its point array, logical units
    std::vector<BYTE> types;       // PolyDraw's point types
};

struct Recording {
    std::vector<RecordedCall> calls;
};

struct RecordingOptions {
    int width = 640;
    int height = 480;
    int objectType = OBJ_DC;  // OBJ_DC, OBJ_MEMDC, OBJ_METADC or OBJ_ENHMETADC
    int technology = DT_RASDISPLAY;
};

HDC CreateRecordingDC(const RecordingOptions& options);
// The calls so far; empty for a DC that does not record.
const std::vector<RecordedCall>& RecordedCalls(HDC hdc);
void ClearRecordedCalls(HDC hdc);

// Window DCs: the Qt layer registers the backing image of each window it shows. The
// surface stays owned by the caller and alive until unregistered.
class Surface;
void RegisterWindowSurface(HWND hwnd, Surface* surface);
void UnregisterWindowSurface(HWND hwnd);

// A DC over pixel memory that the caller keeps alive (a QImage's bits), of the given kind.
HDC CreateSurfaceDC(Surface* surface, int objectType, int technology);

// A DC over a device of the caller's (the QPainter back end), with what GetDeviceCaps
// answers for it. The DC owns the device.
class Device;
struct DeviceDcOptions {
    int objectType = OBJ_DC;
    int technology = DT_RASDISPLAY;
    int logPixels = 96;
    int horzRes = 0, vertRes = 0;  // printable area in pixels
    int physicalWidth = 0, physicalHeight = 0, offsetX = 0, offsetY = 0;
};
HDC CreateDeviceDC(std::unique_ptr<Device> device, const DeviceDcOptions& options);
// Replaces a device DC's device (a new page of a printer), keeping the DC's state.
bool ReplaceDevice(HDC hdc, std::unique_ptr<Device> device);

}  // namespace platform::gdi
