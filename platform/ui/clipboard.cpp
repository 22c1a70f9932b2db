#include "platform/ui/clipboard.h"

#include <atomic>

namespace platform::ui {
namespace {

std::atomic<Clipboard*> g_clipboard{nullptr};

bool Valid(const ClipboardImage& image) {
    return image.width > 0 && image.height > 0 &&
           image.pixels.size() ==
               static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
}

}  // namespace

Clipboard* SetClipboard(Clipboard* clipboard) {
    return g_clipboard.exchange(clipboard);
}

Clipboard* GetClipboard() {
    return g_clipboard.load();
}

MemoryClipboard::MemoryClipboard() : previous_(SetClipboard(this)) {}

MemoryClipboard::~MemoryClipboard() {
    SetClipboard(previous_);
}

bool MemoryClipboard::GetImage(ClipboardImage* out) const {
    std::lock_guard lock(mutex_);
    if (!image_) return false;
    if (out != nullptr) *out = *image_;
    return true;
}

bool MemoryClipboard::GetData(const std::string& format, std::string* out) const {
    std::lock_guard lock(mutex_);
    const auto found = formats_.find(format);
    if (found == formats_.end()) return false;
    if (out != nullptr) *out = found->second;
    return true;
}

bool MemoryClipboard::SetImage(const ClipboardImage& image, bool keepOthers) {
    if (!Valid(image)) return false;
    std::lock_guard lock(mutex_);
    if (!keepOthers) formats_.clear();
    image_ = image;
    return true;
}

bool MemoryClipboard::SetData(const std::string& format, const std::string& bytes,
                              bool keepOthers) {
    if (format.empty()) return false;
    std::lock_guard lock(mutex_);
    if (!keepOthers) {
        formats_.clear();
        image_.reset();
    }
    formats_[format] = bytes;
    return true;
}

}  // namespace platform::ui
