/*
 * Turns an image file, or its bytes in memory, into a bottom-up DIB through Qt's image readers.
 * Both entry points only set up a QImageReader and pass it to Decode, which bounds the sides,
 * reads the pixels and either keeps alpha or flattens it onto white before ToDib lays out the
 * rows. The output is written only on success.
 */
#include "platform/imaging/picture.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QString>

#include <cstring>

#include "platform/files/files.h"

namespace platform::imaging {

namespace {

int Decode(QImageReader& reader, RasterImage* out, bool keepAlpha);

}  // namespace

int DecodePicture(std::string_view path, RasterImage* out) {
    std::string native = platform::files::NativePath(path);
    if (native.empty() || !platform::files::FileExists(path)) return kCodecCannotOpen;
    QImageReader reader(QString::fromUtf8(native.c_str()));
    return Decode(reader, out, false);
}

int DecodePictureMemory(const std::uint8_t* data, std::size_t size, RasterImage* out,
                        bool keepAlpha) {
    if (!data || size == 0 || size > static_cast<std::size_t>(INT32_MAX)) return kCodecDamaged;
    // fromRawData does not copy, so the caller's bytes must stay valid until Decode returns.
    QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return Decode(reader, out, keepAlpha);
}

namespace {

// A bottom-up DIB of the image's rows, whose pixels are already in the DIB's byte order
// (Format_BGR888 for 24 bits, premultiplied ARGB32 for 32).
RasterImage ToDib(const QImage& image, int bits) {
    RasterImage result;
    BITMAPINFOHEADER& h = result.header;
    h.biSize = 40;
    h.biWidth = image.width();
    h.biHeight = image.height();
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(bits);
    const std::uint32_t line = DibLineBytes(h.biWidth, bits);
    h.biSizeImage = line * static_cast<std::uint32_t>(h.biHeight);
    result.bits.assign(h.biSizeImage, 0);
    // Row y lands at height - 1 - y: of 60 rows, row 0 goes to slot 59. Only pixel bytes are
    // copied, so padding stays zero.
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(result.bits.data() + std::size_t{line} * (image.height() - 1 - y),
                    image.constScanLine(y), static_cast<std::size_t>(image.width()) * (bits / 8));
    return result;
}

int Decode(QImageReader& reader, RasterImage* out, bool keepAlpha) {
    QSize size = reader.size();
    // Checked before read(), which would allocate the full picture.
    if (size.isValid() && (size.width() > kMaxImageSide || size.height() > kMaxImageSide))
        return kCodecTooLarge;
    QImage read = reader.read();
    if (read.isNull()) return kCodecDamaged;
    if (keepAlpha) {
        *out = ToDib(read.convertToFormat(QImage::Format_ARGB32_Premultiplied), 32);
        return kCodecOk;
    }
    QImage image(read.size(), QImage::Format_BGR888);
    // A new QImage has undefined pixels, and transparent areas let this fill show through.
    image.fill(Qt::white);
    {
        // The scope ends the painter before ToDib reads the image.
        QPainter painter(&image);
        painter.drawImage(0, 0, read);
    }
    *out = ToDib(image, 24);
    return kCodecOk;
}

}  // namespace
}  // namespace platform::imaging
