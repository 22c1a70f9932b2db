#include "platform/imaging/picture/picture.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QString>

#include <cstdint>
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
    QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return Decode(reader, out, keepAlpha);
}

namespace {

// A bottom-up DIB of the image's rows, whose pixels are already in the DIB's byte order
// (Format_BGR888 for 24 bits, premultiplied ARGB32 for 32); false when the bitmap would
// be beyond the bound of every reader.
bool ToDib(const QImage& image, int bits, RasterImage* result) {
    BITMAPINFOHEADER& h = result->header;
    h.biSize = 40;
    h.biWidth = image.width();
    h.biHeight = image.height();
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(bits);
    std::uint32_t line = 0;
    std::uint64_t total = 0;
    if (!CheckedDibSize(h, &line, &total)) return false;
    h.biSizeImage = static_cast<std::uint32_t>(total);
    result->bits.assign(h.biSizeImage, 0);
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(result->bits.data() + std::size_t{line} * (image.height() - 1 - y),
                    image.constScanLine(y), static_cast<std::size_t>(image.width()) * (bits / 8));
    return true;
}

std::uint32_t Little(const QByteArray& b, int at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<std::uint8_t>(b[at + i]);
    return v;
}

// True when the header promises a picture that its bytes cannot hold (CanHoldPixels), or
// an uncompressed bitmap file without all its rows (Qt would decode the missing rows as
// blank, a small file a huge picture). The bitmap's sides are its header's own: Qt gives
// no valid size for one stored top-down (a negative height).
bool PromisesMoreThanItHolds(QImageReader& reader, const QSize& size) {
    QIODevice* device = reader.device();
    const qint64 bytes = device ? device->size() : 0;
    if (bytes <= 0) return false;
    if (size.isValid()) {
        const std::uint64_t pixels = std::uint64_t(size.width()) * std::uint64_t(size.height());
        if (!CanHoldPixels(std::uint64_t(bytes), pixels)) return true;
    }
    if (reader.format() != "bmp") return false;
    // The file header, then a core header (12 bytes, never compressed) or an info header
    // whose compression 0 or 3 stores every row.
    // The reader has read past the headers already.
    if (device->isSequential()) return false;
    const qint64 at = device->pos();
    if (!device->seek(0)) return false;
    const QByteArray head = device->read(54);
    device->seek(at);
    if (head.size() < 26 || head[0] != 'B' || head[1] != 'M') return false;
    const std::uint32_t offset = Little(head, 10, 4);
    const std::uint32_t headerSize = Little(head, 14, 4);
    int bits = 0;
    std::int64_t width = 0, height = 0;
    if (headerSize == 12) {
        width = Little(head, 18, 2);
        height = Little(head, 20, 2);
        bits = static_cast<int>(Little(head, 24, 2));
    } else if (head.size() >= 34 && headerSize >= 40) {
        const std::uint32_t compression = Little(head, 30, 4);
        if (compression != kBiRgb && compression != kBiBitfields) return false;
        width = static_cast<std::int32_t>(Little(head, 18, 4));
        height = static_cast<std::int32_t>(Little(head, 22, 4));
        bits = static_cast<int>(Little(head, 28, 2));
    } else {
        return false;
    }
    if (width <= 0 || width > kMaxImageSide) return false;  // Qt refuses it itself
    if (height < 0) height = -height;
    const std::uint64_t line = DibLineBytes(width, bits);
    return line != 0 && std::uint64_t{offset} + line * std::uint64_t(height) > std::uint64_t(bytes);
}

int Decode(QImageReader& reader, RasterImage* out, bool keepAlpha) {
    QSize size = reader.size();
    if (size.isValid() && (size.width() > kMaxImageSide || size.height() > kMaxImageSide))
        return kCodecTooLarge;
    if (PromisesMoreThanItHolds(reader, size)) return kCodecDamaged;
    QImage read = reader.read();
    if (read.isNull()) return kCodecDamaged;
    RasterImage image;
    if (keepAlpha) {
        if (!ToDib(read.convertToFormat(QImage::Format_ARGB32_Premultiplied), 32, &image))
            return kCodecTooLarge;
    } else {
        QImage composed(read.size(), QImage::Format_BGR888);
        if (composed.isNull()) return kCodecTooLarge;
        composed.fill(Qt::white);
        {
            QPainter painter(&composed);
            painter.drawImage(0, 0, read);
        }
        if (!ToDib(composed, 24, &image)) return kCodecTooLarge;
    }
    *out = std::move(image);
    return kCodecOk;
}

}  // namespace
}  // namespace platform::imaging
