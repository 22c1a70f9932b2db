// MakeImage's pictures on Qt's clipboard, in the formats the picture element reads back.
#include "cad/kernel/automation/aut_fig_clipboard.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <cstring>
#include <vector>

namespace cad::automation {

namespace {

QClipboard* Clipboard() {
    return QGuiApplication::instance() != nullptr ? QGuiApplication::clipboard() : nullptr;
}

// A new data set, with what the clipboard holds now when it is to be kept.
QMimeData* NewData(QClipboard* clipboard, bool keepOthers) {
    auto* data = new QMimeData;
    const QMimeData* current = keepOthers ? clipboard->mimeData() : nullptr;
    if (current != nullptr)
        for (const QString& format : current->formats()) data->setData(format, current->data(format));
    return data;
}

}  // namespace

bool PutBitmapOnClipboard(HBITMAP bitmap, bool keepOthers) {
    QClipboard* clipboard = Clipboard();
    if (clipboard == nullptr || bitmap == nullptr) return false;
    BITMAP shape{};
    if (GetObjectA(bitmap, sizeof shape, &shape) == 0 || shape.bmWidth <= 0 || shape.bmHeight <= 0) return false;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = shape.bmWidth;
    info.bmiHeader.biHeight = shape.bmHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    const std::size_t stride = static_cast<std::size_t>(shape.bmWidth) * 4;
    std::vector<unsigned char> bits(stride * static_cast<std::size_t>(shape.bmHeight));
    HDC screen = GetDC(nullptr);
    const int lines = GetDIBits(screen, bitmap, 0, static_cast<UINT>(shape.bmHeight), bits.data(), &info,
                                DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    if (lines != shape.bmHeight) return false;
    // Rows come bottom-up as blue, green, red and a spare byte: the layout of RGB32.
    QImage image(shape.bmWidth, shape.bmHeight, QImage::Format_RGB32);
    for (int y = 0; y < shape.bmHeight; ++y)
        std::memcpy(image.scanLine(y), bits.data() + stride * static_cast<std::size_t>(shape.bmHeight - 1 - y),
                    stride);
    QMimeData* data = NewData(clipboard, keepOthers);
    data->setImageData(image);
    clipboard->setMimeData(data);
    return true;
}

bool PutMetafileOnClipboard(const char* mime, const std::string& bytes, bool keepOthers) {
    QClipboard* clipboard = Clipboard();
    if (clipboard == nullptr || bytes.empty()) return false;
    QMimeData* data = NewData(clipboard, keepOthers);
    data->setData(QString::fromLatin1(mime), QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    clipboard->setMimeData(data);
    return true;
}

}  // namespace cad::automation
