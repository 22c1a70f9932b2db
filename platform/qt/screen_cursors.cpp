#include "platform/qt/screen_cursors.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QPixmap>
#include <cstdint>
#include <cstdlib>
#include <unordered_map>

namespace platform::qt {

namespace {

// Never destroyed: a cursor's pixmap must not outlive the application object, which
// may end before the static objects do.
std::unordered_map<int, QCursor>& Table() {
    static auto* table = new std::unordered_map<int, QCursor>;
    return *table;
}

std::uint32_t Word(std::span<const unsigned char> b, size_t at) {
    return b[at] | (b[at + 1] << 8);
}
std::uint32_t Dword(std::span<const unsigned char> b, size_t at) {
    return Word(b, at) | (Word(b, at + 2) << 16);
}

// The cursor directory: a reserved zero word, the kind (2 for cursors) and the count of
// the images, then one 16-byte entry each: width and height (0 stands for 256), colour
// count, a reserved byte, the hot spot's x and y (where an icon has planes and bit
// count), the image's byte count and its offset in the file.
constexpr size_t kDirectorySize = 6;
constexpr size_t kEntrySize = 16;
constexpr int kSystemCursorSize = 32;  // SM_CXCURSOR and SM_CYCURSOR

int DirectorySide(unsigned char side) {
    return side == 0 ? 256 : side;
}

}  // namespace

void SetScreenCursor(int index, const QCursor& cursor) {
    Table().insert_or_assign(index, cursor);
}

int AddScreenCursor(const QCursor& cursor) {
    auto& table = Table();
    int index = kFirstCustomCursor;
    while (table.count(index) != 0) ++index;
    table.emplace(index, cursor);
    return index;
}

QCursor ScreenCursor(int index) {
    const auto& table = Table();
    const auto it = table.find(index);
    return it != table.end() ? it->second : QCursor(Qt::ArrowCursor);
}

std::optional<QCursor> CursorFromCurFile(std::span<const unsigned char> bytes) {
    if (bytes.size() < kDirectorySize || Word(bytes, 0) != 0 || Word(bytes, 2) != 2)
        return std::nullopt;
    const size_t count = Word(bytes, 4);
    if (count == 0 || (bytes.size() - kDirectorySize) / kEntrySize < count) return std::nullopt;

    // The system loads a cursor at its own cursor size: the image nearest to it.
    size_t best = 0;
    int bestDistance = 0;
    for (size_t i = 0; i < count; ++i) {
        const size_t entry = kDirectorySize + i * kEntrySize;
        const int distance = std::abs(DirectorySide(bytes[entry]) - kSystemCursorSize) +
                             std::abs(DirectorySide(bytes[entry + 1]) - kSystemCursorSize);
        if (i == 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    const size_t entry = kDirectorySize + best * kEntrySize;
    const std::uint64_t size = Dword(bytes, entry + 8);
    const std::uint64_t offset = Dword(bytes, entry + 12);
    if (offset + size > bytes.size()) return std::nullopt;

    const QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<qsizetype>(bytes.size()));
    QBuffer buffer;
    buffer.setData(data);
    if (!buffer.open(QIODevice::ReadOnly)) return std::nullopt;
    QImageReader reader(&buffer, "cur");
    if (!reader.jumpToImage(static_cast<int>(best))) return std::nullopt;
    const QImage image = reader.read();
    if (image.isNull()) return std::nullopt;
    return QCursor(QPixmap::fromImage(image), static_cast<int>(Word(bytes, entry + 4)),
                   static_cast<int>(Word(bytes, entry + 6)));
}

}  // namespace platform::qt
