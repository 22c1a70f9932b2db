/*
 * Binds libtiff's functions at run time into one table of pointers, kept for the life of the
 * process. The first call does the binding and silences the library's messages; later calls hand
 * back the same table, or null again if that binding failed. Tiff() dereferences this result
 * unchecked, so its users must first have seen a non-null one.
 */
#include "platform/imaging/tiff_library.h"

#include "platform/win/dynlib/system_library.h"

namespace platform::imaging {

const TiffLibrary* LoadTiffLibrary() {
    using platform::win::dynlib::SystemExport;
    // Static storage, so the lambda below fills it without a capture and the pointer returned
    // stays valid after the call.
    static TiffLibrary t;
    // Initialised once, even when threads make the first call together: the others wait until the
    // table is filled. A failure is kept too, so the load is not tried again.
    static const bool loaded = [] {
        const bool bound = platform::win::dynlib::BindSystemLibrary(
            "libtiff.so.6",
            SystemExport{&t.SetErrorHandler, "TIFFSetErrorHandler"},
            SystemExport{&t.SetWarningHandler, "TIFFSetWarningHandler"},
            SystemExport{&t.Open, "TIFFOpen"},
            SystemExport{&t.ClientOpen, "TIFFClientOpen"},
            SystemExport{&t.Close, "TIFFClose"},
            SystemExport{&t.Clientdata, "TIFFClientdata"},
            SystemExport{&t.GetSizeProc, "TIFFGetSizeProc"},
            SystemExport{&t.GetField, "TIFFGetField"},
            SystemExport{&t.GetFieldDefaulted, "TIFFGetFieldDefaulted"},
            SystemExport{&t.SetField, "TIFFSetField"},
            SystemExport{&t.NumberOfDirectories, "TIFFNumberOfDirectories"},
            SystemExport{&t.SetDirectory, "TIFFSetDirectory"},
            SystemExport{&t.IsTiled, "TIFFIsTiled"},
            SystemExport{&t.NumberOfTiles, "TIFFNumberOfTiles"},
            SystemExport{&t.NumberOfStrips, "TIFFNumberOfStrips"},
            SystemExport{&t.GetStrileOffset, "TIFFGetStrileOffset"},
            SystemExport{&t.GetStrileByteCount, "TIFFGetStrileByteCount"},
            SystemExport{&t.TileSize64, "TIFFTileSize64"},
            SystemExport{&t.VStripSize64, "TIFFVStripSize64"},
            SystemExport{&t.ScanlineSize, "TIFFScanlineSize"},
            SystemExport{&t.DefaultStripSize, "TIFFDefaultStripSize"},
            SystemExport{&t.ReadScanline, "TIFFReadScanline"},
            SystemExport{&t.WriteScanline, "TIFFWriteScanline"},
            SystemExport{&t.WriteEncodedStrip, "TIFFWriteEncodedStrip"},
            SystemExport{&t.WriteRawStrip, "TIFFWriteRawStrip"},
            SystemExport{&t.ReadRGBAImage, "TIFFReadRGBAImage"},
            SystemExport{&t.ReadRGBAImageOriented, "TIFFReadRGBAImageOriented"},
            SystemExport{&t.RGBAImageOK, "TIFFRGBAImageOK"},
            SystemExport{&t.RGBAImageBegin, "TIFFRGBAImageBegin"},
            SystemExport{&t.RGBAImageGet, "TIFFRGBAImageGet"},
            SystemExport{&t.RGBAImageEnd, "TIFFRGBAImageEnd"});
        // The two setters are bound pointers themselves, so they can be called only after the
        // binding succeeded. A null handler makes libtiff print nothing.
        if (bound) {
            t.SetErrorHandler(nullptr);
            t.SetWarningHandler(nullptr);
        }
        return bound;
    }();
    return loaded ? &t : nullptr;
}

}  // namespace platform::imaging
