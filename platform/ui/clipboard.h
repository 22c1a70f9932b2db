// The one clipboard of the process below Qt.
//
// Libraries put pictures on the clipboard and read them back through here, with no Qt:
// the Qt half of the platform installs the system's clipboard (platform/qt/clipboard.h),
// and tests install a clipboard in memory, so that a whole flow runs headless. Without
// one (a headless run) the process has no clipboard: nothing can be put, nothing is found.
//
// A clipboard holds one set of formats, each named by its MIME type, and an image.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace platform::ui {

// An image as rows from the top, each pixel 0xFFRRGGBB (blue in the lowest byte).
struct ClipboardImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // width * height, row after row
};

class Clipboard {
public:
    virtual ~Clipboard() = default;

    // The image on the clipboard; false when it holds none.
    virtual bool GetImage(ClipboardImage* out) const = 0;
    // The bytes of the format (out may be null to ask only); false when the clipboard
    // holds none of it.
    virtual bool GetData(const std::string& format, std::string* out) const = 0;
    // Puts the image, or the bytes of the format. keepOthers leaves what the clipboard
    // holds in its other formats; otherwise the clipboard holds only what is put. False
    // when nothing could be put.
    virtual bool SetImage(const ClipboardImage& image, bool keepOthers) = 0;
    virtual bool SetData(const std::string& format, const std::string& bytes, bool keepOthers) = 0;

    // Offers the formats of the source (its MIME types) for delayed rendering: the
    // clipboard keeps the source and asks it for a format only when a reader wants that
    // format, once; the source goes when something else is put. Replaces what the
    // clipboard held. This base renders every format now and puts the bytes; false when
    // nothing could be put.
    virtual bool SetDelayed(std::shared_ptr<const Clipboard> source, const std::vector<std::string>& formats);
    // Whether the clipboard still holds what that source offered.
    virtual bool IsDelayedOwner(const Clipboard* source) const;
    // Renders every format a delayed source still offers, keeps the bytes and lets the
    // source go; true when the clipboard held a source.
    virtual bool FlushDelayed();
};

// Installs the clipboard of the process (not owned); null: none. Returns the previous one.
Clipboard* SetClipboard(Clipboard* clipboard);
// The installed clipboard, null when the process has none.
Clipboard* GetClipboard();

// A clipboard in memory, installed as the process's for its lifetime (the previous one
// comes back when it is destroyed). For tests and headless runs that exchange pictures.
class MemoryClipboard : public Clipboard {
public:
    MemoryClipboard();
    ~MemoryClipboard() override;
    MemoryClipboard(const MemoryClipboard&) = delete;
    MemoryClipboard& operator=(const MemoryClipboard&) = delete;

    bool GetImage(ClipboardImage* out) const override;
    bool GetData(const std::string& format, std::string* out) const override;
    bool SetImage(const ClipboardImage& image, bool keepOthers) override;
    bool SetData(const std::string& format, const std::string& bytes, bool keepOthers) override;
    bool SetDelayed(std::shared_ptr<const Clipboard> source, const std::vector<std::string>& formats) override;
    bool IsDelayedOwner(const Clipboard* source) const override;
    bool FlushDelayed() override;
    // How many times a delayed source was asked for a format.
    int DelayedRenders() const { return renders_; }

private:
    // The formats still to be rendered by the source, rendered one at a time as asked.
    // The lock is not held while the source renders, which may read the clipboard.
    bool RenderDelayed(const std::string& format) const;
    mutable std::mutex mutex_;
    std::optional<ClipboardImage> image_;
    mutable std::map<std::string, std::string> formats_;
    mutable std::shared_ptr<const Clipboard> delayed_;
    mutable std::vector<std::string> pending_;
    mutable int renders_ = 0;
    Clipboard* previous_;
};

}  // namespace platform::ui
