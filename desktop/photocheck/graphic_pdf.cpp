/*
 * Renders the first page of a PDF with poppler, anew for each use: loading renders it once just to
 * learn its size, and drawing renders it again for the pixels of the target rectangle. No page
 * picture is kept between the two, only the file name and the size. A page that cannot be rendered
 * leads to a small picture with a message instead, so a failed load shows up when the graphic is
 * drawn.
 */
#include "desktop/photocheck/graphic_pdf.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-image.h>
#include <poppler/cpp/poppler-page-renderer.h>
#include <poppler/cpp/poppler-page.h>

#include "platform/files/files.h"

const vcl::TGraphicClassInfo TGraphicPDF::ClassInfo{"TGraphicPDF", &TCustomGraphic::ClassInfo,
                                                    &vcl::MakeGraphic<TGraphicPDF>};

namespace {

constexpr int kThumbnailSide = 1280;

// Poppler writes its complaints about damaged files to the standard error; a preview of
// a broken file says so with its own picture.
void QuietPoppler(const std::string&, void*) {}

}  // namespace

std::unique_ptr<vcl::TBitmap> PdfThumbnail(const std::string& FileName, int Width, int Height) {
    if (Width <= 0 || Height <= 0) return nullptr;
    // Poppler keeps one such function for the whole process, so this silences its messages for
    // other users of the library too.
    poppler::set_debug_error_function(&QuietPoppler, nullptr);
    std::unique_ptr<poppler::document> document(
        poppler::document::load_from_file(platform::files::NativePath(FileName)));
    // A document that needs a password counts as unreadable, and one without pages is refused
    // before page 0 is asked for.
    if (!document || document->is_locked() || document->pages() < 1) return nullptr;
    std::unique_ptr<poppler::page> page(document->create_page(0));
    if (!page) return nullptr;
    const poppler::rectf box = page->page_rect(poppler::media_box);
    // The media box is taken as stored, without the page's rotation, while the rendered image is
    // turned. For a quarter turn the sides are swapped, so that a 595 x 842 page is measured as
    // 842 x 595.
    const bool turned = page->orientation() == poppler::page::landscape ||
                        page->orientation() == poppler::page::seascape;
    const double pageWidth = turned ? box.height() : box.width();
    const double pageHeight = turned ? box.width() : box.height();
    if (pageWidth <= 0 || pageHeight <= 0) return nullptr;
    // Points to pixels so that the page fits the box with its proportions kept.
    const double scale = std::min(Width / pageWidth, Height / pageHeight);
    poppler::page_renderer renderer;
    renderer.set_render_hint(poppler::page_renderer::antialiasing, true);
    renderer.set_render_hint(poppler::page_renderer::text_antialiasing, true);
    renderer.set_image_format(poppler::image::format_argb32);
    // A point is 1/72 inch, so the scale times 72 is the resolution. A page of 595 x 842 points in
    // a 1280 x 1280 box has the scale 1280 / 842 = 1.52 and is rendered at about 109 dots per
    // inch.
    const poppler::image image = renderer.render_page(page.get(), scale * 72.0, scale * 72.0);
    if (!image.is_valid() || image.width() <= 0 || image.height() <= 0) return nullptr;

    // Rounding in the renderer may give a pixel more than the box holds; the surplus column or row
    // is cut off.
    const int w = std::min(image.width(), Width), h = std::min(image.height(), Height);
    std::vector<BYTE> bits(static_cast<std::size_t>(w) * h * 4);
    // Copied row by row, because poppler's rows may be longer than the w x 4 bytes wanted here.
    // Rows of 4-byte pixels meet the DIB's 4-byte alignment without padding.
    for (int y = 0; y < h; ++y)
        std::memcpy(bits.data() + static_cast<std::size_t>(y) * w * 4,
                    image.const_data() + static_cast<std::size_t>(y) * image.bytes_per_row(),
                    static_cast<std::size_t>(w) * 4);
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = w;
    header.biHeight = -h;  // rows from the top, as poppler gives them
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    auto bitmap = std::make_unique<vcl::TBitmap>();
    bitmap->LoadFromDib(header, nullptr, bits.data());
    return bitmap;
}

TGraphicPDF::TGraphicPDF() {
    FRaster = true;
}

void TGraphicPDF::RegisterFormats() {
    RegisterFormat("pdf", "PDF ファイル", true, &ClassInfo);
}

void TGraphicPDF::LoadFromFile(const std::string& FileName) {
    std::unique_ptr<vcl::TBitmap> page = PdfThumbnail(FileName, kThumbnailSide, kThumbnailSide);
    // After a failure the graphic still has a size and a file name, so it is not empty and Draw
    // gets to show the message.
    FWidth = page ? page->Width() : kThumbnailSide;
    FHeight = page ? page->Height() : kThumbnailSide;
    FFileName = FileName;
}

std::unique_ptr<vcl::TBitmap> TGraphicPDF::MakeCannotOpenPicture() {
    constexpr COLORREF kMaroon = RGB(128, 0, 0);
    auto bitmap = std::make_unique<vcl::TBitmap>();
    bitmap->SetSize(85, 85);
    vcl::TCanvas* canvas = bitmap->Canvas();
    LOGFONTA font{};
    // Adding 36, half of 72, rounds the division: at 96 pixels per inch (672 + 36) / 72 gives 9.
    // The minus sign asks for the height of the characters, not of the whole cell.
    font.lfHeight = -(7 * canvas->FontPixelsPerInch() + 36) / 72;  // 7 points
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = SHIFTJIS_CHARSET;
    std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", "ＭＳ ゴシック");
    canvas->SetFont(font);
    HDC dc = canvas->Handle();
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, kMaroon);
    // The sentence is cut into four pieces to fit the width, at 16, 30, 44 and 58 pixels from the
    // top.
    int y = 16;
    for (const char* line : {"このファイルを開", "くことのできるア", "プリケーションが",
                             "見つかりません。"}) {
        TextOutA(dc, 3, y, line, static_cast<int>(std::strlen(line)));
        y += 14;
    }
    return bitmap;
}

void TGraphicPDF::Draw(vcl::TCanvas* ACanvas, const RECT& Rect) {
    if (!ACanvas) return;
    std::unique_ptr<vcl::TBitmap> page =
        PdfThumbnail(FFileName, Rect.right - Rect.left, Rect.bottom - Rect.top);
    if (!page) page = MakeCannotOpenPicture();
    // The picture fills the whole rectangle, so the page keeps its proportions only when the
    // rectangle has them. The message picture is stretched in the same way.
    ACanvas->StretchDraw(Rect, page.get());
}
