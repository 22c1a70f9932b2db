/*
 * Keeps one process-wide clipboard pointer and implements an in-memory clipboard that installs
 * itself there while it lives. Data is either put as bytes at once or offered by a source and
 * fetched on first read: SetDelayed stores the source and the format names, GetData goes through
 * RenderDelayed, and the bytes then join the stored formats. One mutex guards the image, formats,
 * source and pending names. It is released while a source renders, so the state is checked again
 * afterwards.
 */
#include "platform/ui/clipboard.h"

#include <algorithm>
#include <atomic>

namespace platform::ui {
namespace {

std::atomic<Clipboard*> g_clipboard{nullptr};

bool Valid(const ClipboardImage& image) {
    // The sign tests come first, since a negative size would convert to a huge unsigned number.
    // Widening before the product keeps it out of int arithmetic. A 2 by 3 image needs exactly 6
    // pixels.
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

bool Clipboard::SetDelayed(std::shared_ptr<const Clipboard> source, const std::vector<std::string>& formats) {
    if (!source) return false;
    bool any = false;
    for (const std::string& format : formats) {
        std::string bytes;
        if (format.empty() || !source->GetData(format, &bytes)) continue;
        // any is still false at the first successful put, so that one clears the old contents and
        // the later ones keep what was just added.
        if (SetData(format, bytes, any)) any = true;
    }
    return any;
}

bool Clipboard::IsDelayedOwner(const Clipboard*) const {
    return false;
}

bool Clipboard::FlushDelayed() {
    return false;
}

MemoryClipboard::MemoryClipboard() : previous_(SetClipboard(this)) {}

MemoryClipboard::~MemoryClipboard() {
    // Restores unconditionally, so nested instances must be destroyed in reverse order of
    // creation.
    SetClipboard(previous_);
}

bool MemoryClipboard::GetImage(ClipboardImage* out) const {
    std::lock_guard lock(mutex_);
    if (!image_) return false;
    if (out != nullptr) *out = *image_;
    return true;
}

bool MemoryClipboard::RenderDelayed(const std::string& format) const {
    std::shared_ptr<const Clipboard> source;
    {
        std::lock_guard lock(mutex_);
        const auto at = std::find(pending_.begin(), pending_.end(), format);
        if (at == pending_.end()) return formats_.count(format) != 0;
        // Taken off the list before the source is called, so a nested read of the same format
        // finds nothing pending and does not call the source again.
        pending_.erase(at);
        source = delayed_;
        ++renders_;
    }
    std::string bytes;
    // A failed rendering is not asked again: the format is no longer offered.
    if (!source || !source->GetData(format, &bytes)) return false;
    std::lock_guard lock(mutex_);
    if (delayed_ != source) return false;  // something else was put meanwhile
    formats_[format] = std::move(bytes);
    return true;
}

bool MemoryClipboard::GetData(const std::string& format, std::string* out) const {
    if (out == nullptr) {
        // Asking renders nothing.
        std::lock_guard lock(mutex_);
        return formats_.count(format) != 0 || std::find(pending_.begin(), pending_.end(), format) != pending_.end();
    }
    if (!RenderDelayed(format)) return false;
    std::lock_guard lock(mutex_);
    const auto found = formats_.find(format);
    // The lock was free between the rendering and this lookup, so another put may have removed the
    // format.
    if (found == formats_.end()) return false;
    if (out != nullptr) *out = found->second;
    return true;
}

bool MemoryClipboard::SetImage(const ClipboardImage& image, bool keepOthers) {
    if (!Valid(image)) return false;
    std::lock_guard lock(mutex_);
    if (!keepOthers) formats_.clear();
    // The source goes even with keepOthers: formats already rendered stay, those still pending are
    // lost.
    delayed_.reset();
    pending_.clear();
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
    delayed_.reset();
    pending_.clear();
    formats_[format] = bytes;
    return true;
}

bool MemoryClipboard::SetDelayed(std::shared_ptr<const Clipboard> source, const std::vector<std::string>& formats) {
    if (!source || formats.empty()) return false;
    // Declared before the lock and so destroyed after the unlock: if this was the last reference,
    // the old source's destructor can use this clipboard without a deadlock.
    std::shared_ptr<const Clipboard> released;
    std::lock_guard lock(mutex_);
    formats_.clear();
    image_.reset();
    released = std::move(delayed_);  // let go outside the lock's use of it
    delayed_ = std::move(source);
    pending_.clear();
    for (const std::string& format : formats)
        if (!format.empty() && std::find(pending_.begin(), pending_.end(), format) == pending_.end())
            pending_.push_back(format);
    return true;
}

bool MemoryClipboard::IsDelayedOwner(const Clipboard* source) const {
    std::lock_guard lock(mutex_);
    return source != nullptr && delayed_.get() == source;
}

bool MemoryClipboard::FlushDelayed() {
    std::vector<std::string> pending;
    {
        std::lock_guard lock(mutex_);
        if (!delayed_) return false;
        // A copy, because RenderDelayed erases from pending_ as the loop runs.
        pending = pending_;
    }
    for (const std::string& format : pending) RenderDelayed(format);
    std::shared_ptr<const Clipboard> released;
    std::lock_guard lock(mutex_);
    released = std::move(delayed_);
    pending_.clear();
    return true;
}

}  // namespace platform::ui
