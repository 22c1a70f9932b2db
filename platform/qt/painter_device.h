// The QPainter back end of the GDI layer: DCs whose marks go through a QPainter onto a
// widget's backing image, a PDF file or a printer, and window DCs over a widget's
// backing image. The glyphs are the raster back end's: the same font file at the same
// pixel size (QRawFont).
#pragma once

#include <QImage>
#include <QWidget>

#include <string>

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

// The printer that writes PDF files, listed after the system's printers: a name with a
// space, which no print queue can have.
inline constexpr char kPdfFilePrinter[] = "PDF ファイル";

// Why the printer DC's last StartDoc or EndDoc failed, as the print server said it (CP932;
// empty when it said nothing).
std::string LastPrintError(HDC hdc);

}  // namespace platform::qt

// Printing: a printer DC whose document is a PDF, written to the output path of StartDoc,
// or, without one, sent to the system's printer of the device name when EndDoc completes
// it; pages from StartPage and EndPage, the paper of the DEVMODE (one of the printer's
// papers or a user-defined one), its copies and collation.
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
enum : DWORD { DM_COPIES = 0x100, DM_COLLATE = 0x8000 };
enum : short { DMCOLLATE_FALSE = 0, DMCOLLATE_TRUE = 1 };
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

// The device names the printer: kPdfFilePrinter (or none) the PDF file printer, any other
// one of the system's printers; null for a name that is no printer.
HDC CreateDCA(const char* driver, const char* device, const char* output, const DEVMODEA* mode);
int StartDocA(HDC hdc, const DOCINFOA* info);
int StartPage(HDC hdc);
int EndPage(HDC hdc);
int EndDoc(HDC hdc);
int AbortDoc(HDC hdc);
// DC_PAPERS: WORD paper numbers; DC_PAPERNAMES: 64-byte CP932 names; DC_PAPERSIZE:
// POINTs in tenths of a millimetre; for the printer of the device name. Returns the count
// (a null output asks for it), -1 for a name that is no printer.
int DeviceCapabilitiesA(const char* device, const char* port, WORD capability, char* output, const DEVMODEA* mode);
