// Pictures from the clipboard: a bitmap as a DIB section, metafiles from their bytes.
#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <cstring>

#include "cad/kernel/image/dib_section.h"
#include "cad/kernel/image/qo_picture_internal.h"
#include "platform/gdi/metafile.h"

namespace cad::image::picture {

namespace {

// The clipboard's image as a 24-bit bottom-up DIB section.
HBITMAP BitmapFromImage(const QImage& source) {
    if (source.isNull()) return nullptr;
    const QImage image = source.convertToFormat(QImage::Format_RGB888);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = image.width();
    info.bmiHeader.biHeight = image.height();
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    std::uint8_t* bits = nullptr;
    HBITMAP bitmap = NewDibSection(&info, &bits);
    if (bitmap == nullptr) return nullptr;
    const int stride = (image.width() * 3 + 3) & ~3;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* from = image.constScanLine(y);
        std::uint8_t* to = bits + static_cast<std::size_t>(image.height() - 1 - y) * stride;
        for (int x = 0; x < image.width(); ++x) {
            to[3 * x] = from[3 * x + 2];
            to[3 * x + 1] = from[3 * x + 1];
            to[3 * x + 2] = from[3 * x];
        }
    }
    return bitmap;
}

}  // namespace

HGDIOBJ ReadClipboardImage(int format, int* width, int* height) {
    if (QGuiApplication::instance() == nullptr) return nullptr;
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard != nullptr ? clipboard->mimeData() : nullptr;
    if (data == nullptr) return nullptr;
    if (format == kPictureBmp) return data->hasImage() ? BitmapFromImage(clipboard->image()) : nullptr;
    const char* mime = format == kPictureEmf ? "image/x-emf" : "image/x-wmf";
    if (!data->hasFormat(mime)) return nullptr;
    const QByteArray bytes = data->data(mime);
    const auto size = static_cast<UINT>(bytes.size());
    const auto* p = reinterpret_cast<const BYTE*>(bytes.constData());
    HENHMETAFILE emf = nullptr;
    if (format == kPictureEmf) {
        emf = SetEnhMetaFileBits(size, p);
    } else {
        emf = size >= 4 && std::memcmp(p, "\xD7\xCD\xC6\x9A", 4) == 0 ? ReadPlaceableMetaFile(size, p)
                                                                     : WinMetaFileToEnhanced(size, p, nullptr, nullptr);
        // A metafile picture keeps its extent as the picture's source size.
        ENHMETAHEADER head{};
        if (emf != nullptr && GetEnhMetaFileHeader(emf, sizeof head, &head) != 0) {
            *width = head.rclFrame.right - head.rclFrame.left;
            *height = head.rclFrame.bottom - head.rclFrame.top;
        }
    }
    return emf;
}

}  // namespace cad::image::picture
