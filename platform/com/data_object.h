// Data objects: what a copy offers, or a paste or a drop receives, in clipboard formats.
//
// A data object is a clipboard of its own (platform::ui::Clipboard), so that whatever
// reads the process's clipboard reads a data object the same way. Each format is held
// as bytes in memory (a memory medium; a metafile is its file's bytes), or is rendered
// on first demand by a function of the one who offered it (delayed rendering). Formats
// are numbers: the standard ones below, and names registered in the process from
// 0xC000 on. Between processes a format travels under its MIME type (FormatMime): the
// standard types of the desktop for pictures and text, and for any other name the form
// Qt gives Windows formats, application/x-qt-windows-mime;value="<name>".
//
// Bytes from outside are outside input: no medium larger than kMaxMediumBytes is taken
// or handed on. No storages, no streams: only memory and metafile media.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/clipboard.h"

namespace platform::com {

using CLIPFORMAT = std::uint16_t;

inline constexpr CLIPFORMAT CF_TEXT = 1;
inline constexpr CLIPFORMAT CF_BITMAP = 2;        // a BMP file
inline constexpr CLIPFORMAT CF_METAFILEPICT = 3;  // a placeable .wmf file
inline constexpr CLIPFORMAT CF_DIB = 8;           // a BITMAPINFOHEADER, colours, rows
inline constexpr CLIPFORMAT CF_ENHMETAFILE = 14;  // an .emf file

// Media.
inline constexpr std::uint32_t TYMED_HGLOBAL = 1;
inline constexpr std::uint32_t TYMED_GDI = 16;
inline constexpr std::uint32_t TYMED_MFPICT = 32;
inline constexpr std::uint32_t TYMED_ENHMF = 64;

inline constexpr std::int32_t kS_OK = 0;
inline constexpr std::int32_t kDV_E_CLIPFORMAT = static_cast<std::int32_t>(0x8004006A);
inline constexpr std::int32_t kDV_E_TYMED = static_cast<std::int32_t>(0x80040069);
inline constexpr std::int32_t kE_OUTOFMEMORY = static_cast<std::int32_t>(0x8007000E);

// The largest medium a data object takes or gives.
inline constexpr std::size_t kMaxMediumBytes = 64u << 20;

// The number of a format name, the same for the same name (letter case ignored) in the
// process, from 0xC000 on; 0 for no name.
CLIPFORMAT RegisterClipboardFormatA(const char* lpszFormat);
// The name a number was registered under; empty for a standard or unknown number.
std::string GetClipboardFormatName(CLIPFORMAT cf);
// The MIME type of a format; empty for a number that is neither standard nor registered.
std::string FormatMime(CLIPFORMAT cf);
// Other MIME types a format is read under when its own is not offered (what drawing
// programs of the desktop put for enhanced metafiles, say).
std::vector<std::string> FormatAltMimes(CLIPFORMAT cf);
// The medium a format is given on.
std::uint32_t FormatMedium(CLIPFORMAT cf);

class DataObject : public platform::ui::Clipboard {
public:
    using Renderer = std::function<bool(std::string* out)>;

    DataObject() = default;
    // The formats of a clipboard read through it as they are asked for (not owned; null
    // for the process's clipboard when asked).
    static DataObject OnClipboard(const platform::ui::Clipboard* source = nullptr);

    // Offers a format: bytes held now (false when too large), or a renderer run once.
    bool SetData(CLIPFORMAT cf, std::string bytes);
    void DelayRender(CLIPFORMAT cf, Renderer renderer);
    bool IsDataAvailable(CLIPFORMAT cf) const;
    // S_OK with the bytes; DV_E_CLIPFORMAT for a format not offered, one whose renderer
    // failed or one larger than kMaxMediumBytes.
    std::int32_t GetData(CLIPFORMAT cf, std::string* out) const;
    // The formats offered, in the order they were offered (for a clipboard: the
    // standard and registered formats it holds).
    std::vector<CLIPFORMAT> Formats() const;
    // Renders every delayed format now (those that fail are no longer offered), so that
    // the data no longer needs whoever offered it.
    void CacheAll();
    // Puts every format offered on the clipboard (null: the process's), rendering the
    // delayed ones; false when nothing could be put.
    bool SetClipboard(platform::ui::Clipboard* target = nullptr) const;
    // Offers every format on the clipboard (null: the process's) for delayed rendering:
    // the clipboard keeps the data object and renders a format through it only when a
    // reader asks for it. False when nothing could be offered.
    static bool SetClipboardDelayed(std::shared_ptr<const DataObject> data, platform::ui::Clipboard* target = nullptr);
    // Whether the clipboard (null: the process's) still holds what this offered delayed.
    bool IsClipboardOwner(const platform::ui::Clipboard* target = nullptr) const;

    // platform::ui::Clipboard, by MIME type.
    bool GetImage(platform::ui::ClipboardImage* out) const override;
    bool GetData(const std::string& format, std::string* out) const override;
    bool SetImage(const platform::ui::ClipboardImage& image, bool keepOthers) override;
    bool SetData(const std::string& format, const std::string& bytes, bool keepOthers) override;

private:
    struct Medium {
        bool rendered = false;
        std::string bytes;
        Renderer renderer;
    };
    bool Render(CLIPFORMAT cf) const;
    mutable std::map<CLIPFORMAT, Medium> media_;
    std::vector<CLIPFORMAT> order_;
    const platform::ui::Clipboard* source_ = nullptr;
    bool onClipboard_ = false;
};

}  // namespace platform::com
