// The QPainter back end of the GDI layer: DCs whose marks go through a QPainter onto a
// widget's backing image, a PDF file or a printer, and window DCs over a widget's
// backing image. The glyphs are the raster back end's: the same font file at the same
// pixel size (QRawFont).
#pragma once

#include <QImage>
#include <QWidget>

#include "platform/gdi/gdi.h"

class QPainter;

namespace platform::qt {

// A DC drawing through the painter, which the caller keeps active while the DC lives.
// width and height are the device's pixels; dpi what LOGPIXELS answers.
HDC CreatePainterDC(QPainter* painter, int width, int height, int dpi, int technology, int objectType);

// A widget that shows a backing image and hands out window DCs on it (GetDC(hwnd)).
// XOR drawing works there, as on a screen.
class GdiWindow : public QWidget {
public:
    explicit GdiWindow(QWidget* parent = nullptr);
    ~GdiWindow() override;
    HWND Handle() const;
    QImage& Backing() { return backing_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Rebind();
    QImage backing_;
    struct Binding;
    Binding* binding_;
};

}  // namespace platform::qt

// Printing to a file: a printer DC whose document is a PDF (StartDoc with an output
// path), pages from StartPage and EndPage, the paper of the DEVMODE (one of the printer's
// papers or a user-defined one).
constexpr int CCHDEVICENAME = 32, CCHFORMNAME = 32;
struct DEVMODEA {
    char dmDeviceName[CCHDEVICENAME];
    WORD dmSpecVersion, dmDriverVersion, dmSize, dmDriverExtra;
    DWORD dmFields;
    short dmOrientation, dmPaperSize, dmPaperLength, dmPaperWidth, dmScale, dmCopies, dmDefaultSource,
        dmPrintQuality;
    short dmColor, dmDuplex, dmYResolution, dmTTOption, dmCollate;
    char dmFormName[CCHFORMNAME];
};
enum : DWORD { DM_ORIENTATION = 0x1, DM_PAPERSIZE = 0x2, DM_PAPERLENGTH = 0x4, DM_PAPERWIDTH = 0x8, DM_PRINTQUALITY = 0x400 };
enum : short { DMORIENT_PORTRAIT = 1, DMORIENT_LANDSCAPE = 2 };
enum : short { DMPAPER_LETTER = 1, DMPAPER_A3 = 8, DMPAPER_A4 = 9, DMPAPER_A5 = 11, DMPAPER_B4 = 12, DMPAPER_B5 = 13 };
// A paper of its own size: dmPaperWidth by dmPaperLength, tenths of a millimetre, which
// override the paper size's whenever DM_PAPERWIDTH and DM_PAPERLENGTH are both set.
enum : short { DMPAPER_USER = 256 };
enum : WORD { DC_PAPERS = 2, DC_PAPERSIZE = 3, DC_PAPERNAMES = 16 };
struct DOCINFOA {
    int cbSize;
    const char* lpszDocName;
    const char* lpszOutput;  // CP932 path of the PDF
    const char* lpszDatatype;
    DWORD fwType;
};

// The one printer of the system prints to PDF files; any device name selects it.
HDC CreateDCA(const char* driver, const char* device, const char* output, const DEVMODEA* mode);
int StartDocA(HDC hdc, const DOCINFOA* info);
int StartPage(HDC hdc);
int EndPage(HDC hdc);
int EndDoc(HDC hdc);
int AbortDoc(HDC hdc);
// DC_PAPERS: WORD paper numbers; DC_PAPERNAMES: 64-byte CP932 names; DC_PAPERSIZE:
// POINTs in tenths of a millimetre. Returns the count; a null output asks for it.
int DeviceCapabilitiesA(const char* device, const char* port, WORD capability, char* output, const DEVMODEA* mode);
