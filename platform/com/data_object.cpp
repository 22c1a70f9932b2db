/*
 * Keeps clipboard data by format number and lets the same object serve as a clipboard addressed by
 * MIME type. An entry of media_ is either finished bytes or a renderer still to be run; Render
 * settles it before GetData copies the bytes out. An object made by OnClipboard turns to its
 * source clipboard for formats it does not hold and caches what it gets by number. A registry
 * shared by the process ties custom format names to numbers, and FormatMime gives the MIME type of
 * a number.
 */
#include "platform/com/data_object.h"

#include <algorithm>
#include <cctype>
#include <mutex>

namespace platform::com {

namespace {

// Both containers grow together under the mutex. Names are never removed, so a number once handed
// out stays valid.
struct Registry {
    std::mutex mutex;
    std::map<std::string, CLIPFORMAT> numbers;  // upper-case name -> number
    std::vector<std::string> names;             // number - 0xC000 -> name as first given
};

Registry& FormatRegistry() {
    static Registry registry;
    return registry;
}

std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

constexpr CLIPFORMAT kStandard[] = {CF_ENHMETAFILE, CF_METAFILEPICT, CF_DIB, CF_BITMAP, CF_TEXT};

}  // namespace

CLIPFORMAT RegisterClipboardFormatA(const char* lpszFormat) {
    if (!lpszFormat || !*lpszFormat) return 0;
    Registry& r = FormatRegistry();
    std::lock_guard lock(r.mutex);
    const std::string key = Upper(lpszFormat);
    if (auto found = r.numbers.find(key); found != r.numbers.end()) return found->second;
    // Numbers run from 0xC000 to 0xFFFF, which is 0x4000 names; one more would not fit 16 bits.
    // The first name gets 0xC000, the third 0xC002.
    if (r.names.size() >= 0x4000) return 0;
    const auto number = static_cast<CLIPFORMAT>(0xC000 + r.names.size());
    r.numbers.emplace(key, number);
    r.names.emplace_back(lpszFormat);
    return number;
}

std::string GetClipboardFormatName(CLIPFORMAT cf) {
    if (cf < 0xC000) return {};
    Registry& r = FormatRegistry();
    std::lock_guard lock(r.mutex);
    const std::size_t at = cf - 0xC000u;
    return at < r.names.size() ? r.names[at] : std::string();
}

// Locks the registry for a format outside the switch, so it must not be called with that mutex
// held. An unknown number gives an empty string, which callers skip.
std::string FormatMime(CLIPFORMAT cf) {
    switch (cf) {
    case CF_TEXT: return "text/plain";
    case CF_BITMAP: return "image/bmp";
    case CF_METAFILEPICT: return "image/x-wmf";
    case CF_DIB: return "image/x-dib";
    case CF_ENHMETAFILE: return "image/x-emf";
    default: break;
    }
    const std::string name = GetClipboardFormatName(cf);
    return name.empty() ? std::string() : "application/x-qt-windows-mime;value=\"" + name + "\"";
}

std::vector<std::string> FormatAltMimes(CLIPFORMAT cf) {
    switch (cf) {
    case CF_ENHMETAFILE:
        return {"image/emf", "application/x-openoffice-emf;windows_formatname=\"Image EMF\"",
                "application/x-qt-windows-mime;value=\"Enhanced Metafile\""};
    case CF_BITMAP: return {"image/x-bmp", "image/x-ms-bmp"};
    case CF_METAFILEPICT: return {"image/wmf", "application/x-openoffice-wmf;windows_formatname=\"Image WMF\""};
    case CF_TEXT: return {"text/plain;charset=utf-8"};
    default: return {};
    }
}

std::uint32_t FormatMedium(CLIPFORMAT cf) {
    switch (cf) {
    case CF_BITMAP: return TYMED_GDI;
    case CF_METAFILEPICT: return TYMED_MFPICT;
    case CF_ENHMETAFILE: return TYMED_ENHMF;
    default: return TYMED_HGLOBAL;
    }
}

DataObject DataObject::OnClipboard(const platform::ui::Clipboard* source) {
    DataObject data;
    data.source_ = source;
    data.onClipboard_ = true;
    return data;
}

// Replaces what the format held, a pending renderer included; a format already present keeps its
// place in order_. A refusal changes nothing.
bool DataObject::SetData(CLIPFORMAT cf, std::string bytes) {
    if (cf == 0 || bytes.size() > kMaxMediumBytes) return false;
    if (!media_.count(cf)) order_.push_back(cf);
    Medium& m = media_[cf];
    m.rendered = true;
    m.bytes = std::move(bytes);
    m.renderer = nullptr;
    return true;
}

void DataObject::DelayRender(CLIPFORMAT cf, Renderer renderer) {
    if (cf == 0 || !renderer) return;
    if (!media_.count(cf)) order_.push_back(cf);
    Medium& m = media_[cf];
    m.rendered = false;
    m.bytes.clear();
    m.renderer = std::move(renderer);
}

// Returns true only when media_ holds finished bytes for the format, which is what lets GetData
// use media_.at afterwards.
bool DataObject::Render(CLIPFORMAT cf) const {
    auto found = media_.find(cf);
    if (found == media_.end() && onClipboard_) {
        const platform::ui::Clipboard* source = source_ ? source_ : platform::ui::GetClipboard();
        // Without the comparison with this, an object that is itself the current clipboard would
        // ask itself for the data without end.
        if (!source || source == this) return false;
        std::vector<std::string> mimes{FormatMime(cf)};
        for (std::string& alt : FormatAltMimes(cf)) mimes.push_back(std::move(alt));
        // The main MIME type goes first and the first type that yields data wins; data over the
        // limit ends the search.
        for (const std::string& mime : mimes) {
            std::string bytes;
            if (mime.empty() || !source->GetData(mime, &bytes)) continue;
            if (bytes.size() > kMaxMediumBytes) return false;
            Medium m;
            m.rendered = true;
            m.bytes = std::move(bytes);
            // Later reads give these bytes even if the clipboard changes. order_ is left alone,
            // since Formats does not use it for a clipboard-backed object.
            media_.emplace(cf, std::move(m));
            return true;
        }
        return false;
    }
    if (found == media_.end()) return false;
    Medium& m = found->second;
    if (!m.rendered) {
        std::string bytes;
        // A renderer runs once: a failure is not asked again.
        Renderer renderer = std::move(m.renderer);
        m.renderer = nullptr;
        if (!renderer || !renderer(&bytes) || bytes.size() > kMaxMediumBytes) {
            // Dropping the entry makes the format unavailable; its number stays in order_, which
            // is why Formats checks media_ as well.
            media_.erase(found);
            return false;
        }
        m.bytes = std::move(bytes);
        m.rendered = true;
    }
    return true;
}

// Runs no renderer of this object: a delayed format counts as available until its rendering fails.
bool DataObject::IsDataAvailable(CLIPFORMAT cf) const {
    if (media_.count(cf)) return true;
    if (!onClipboard_) return false;
    const platform::ui::Clipboard* source = source_ ? source_ : platform::ui::GetClipboard();
    if (!source || source == this) return false;
    std::vector<std::string> mimes{FormatMime(cf)};
    for (std::string& alt : FormatAltMimes(cf)) mimes.push_back(std::move(alt));
    return std::any_of(mimes.begin(), mimes.end(),
                       [&](const std::string& m) { return !m.empty() && source->GetData(m, nullptr); });
}

std::int32_t DataObject::GetData(CLIPFORMAT cf, std::string* out) const {
    if (!Render(cf)) return kDV_E_CLIPFORMAT;
    if (out) *out = media_.at(cf).bytes;
    return kS_OK;
}

std::vector<CLIPFORMAT> DataObject::Formats() const {
    if (!onClipboard_) {
        std::vector<CLIPFORMAT> offered;
        for (CLIPFORMAT cf : order_)
            if (media_.count(cf)) offered.push_back(cf);
        return offered;
    }
    std::vector<CLIPFORMAT> offered;
    for (CLIPFORMAT cf : kStandard)
        if (IsDataAvailable(cf)) offered.push_back(cf);
    // Only the count is read under the lock. IsDataAvailable reaches GetClipboardFormatName, which
    // locks the same non-recursive mutex, so holding it through the loop would deadlock.
    std::size_t registered = 0;
    {
        Registry& r = FormatRegistry();
        std::lock_guard lock(r.mutex);
        registered = r.names.size();
    }
    for (std::size_t i = 0; i < registered; ++i)
        if (IsDataAvailable(static_cast<CLIPFORMAT>(0xC000 + i))) offered.push_back(static_cast<CLIPFORMAT>(0xC000 + i));
    return offered;
}

void DataObject::CacheAll() {
    // Loops over a copy, so a renderer that adds formats to this object cannot invalidate the
    // iteration.
    for (CLIPFORMAT cf : std::vector<CLIPFORMAT>(order_)) Render(cf);
}

bool DataObject::SetClipboard(platform::ui::Clipboard* target) const {
    if (!target) target = platform::ui::GetClipboard();
    if (!target || target == this) return false;
    bool any = false;
    for (CLIPFORMAT cf : Formats()) {
        std::string bytes;
        if (GetData(cf, &bytes) != kS_OK) continue;
        const std::string mime = FormatMime(cf);
        if (mime.empty()) continue;
        // The flag doubles as the keep-others argument, so the first accepted format replaces the
        // target's contents and later ones add to them. If the first of three is refused, the
        // calls pass false, false, true.
        if (target->SetData(mime, bytes, any)) any = true;
    }
    return any;
}

bool DataObject::SetClipboardDelayed(std::shared_ptr<const DataObject> data, platform::ui::Clipboard* target) {
    if (!target) target = platform::ui::GetClipboard();
    if (!data || !target || target == data.get()) return false;
    std::vector<std::string> mimes;
    for (CLIPFORMAT cf : data->Formats())
        if (std::string mime = FormatMime(cf); !mime.empty()) mimes.push_back(std::move(mime));
    return !mimes.empty() && target->SetDelayed(std::move(data), mimes);
}

bool DataObject::IsClipboardOwner(const platform::ui::Clipboard* target) const {
    if (!target) target = platform::ui::GetClipboard();
    return target && target->IsDelayedOwner(this);
}

bool DataObject::GetImage(platform::ui::ClipboardImage*) const {
    return false;
}

bool DataObject::GetData(const std::string& format, std::string* out) const {
    // The format whose MIME type (or one of whose other types) this is.
    auto matches = [&](CLIPFORMAT cf) {
        if (FormatMime(cf) == format) return true;
        const std::vector<std::string> alts = FormatAltMimes(cf);
        return std::find(alts.begin(), alts.end(), format) != alts.end();
    };
    // The standard formats also answer to their alternative types, so image/emf gives the same
    // bytes as image/x-emf.
    for (CLIPFORMAT cf : kStandard)
        if (matches(cf)) return GetData(cf, out) == kS_OK;
    const std::string prefix = "application/x-qt-windows-mime;value=\"";
    // The size test demands at least one character between prefix and closing quote. For the name
    // Foo the format has 37 + 3 + 1 = 41 characters, and substr takes 41 - 37 - 1 = 3.
    if (format.size() > prefix.size() + 1 && format.compare(0, prefix.size(), prefix) == 0 && format.back() == '"') {
        const std::string name = format.substr(prefix.size(), format.size() - prefix.size() - 1);
        // Asking registers nothing: a name never registered is not offered.
        Registry& r = FormatRegistry();
        CLIPFORMAT cf = 0;
        {
            // The lock ends with this block because GetData may come back to the registry through
            // FormatMime.
            std::lock_guard lock(r.mutex);
            if (auto found = r.numbers.find(Upper(name)); found != r.numbers.end()) cf = found->second;
        }
        if (cf != 0) return GetData(cf, out) == kS_OK;
        // A name without a number has no key in media_, so its bytes come from the source anew at
        // each request.
        if (onClipboard_) {
            const platform::ui::Clipboard* source = source_ ? source_ : platform::ui::GetClipboard();
            std::string bytes;
            if (!source || source == this || !source->GetData(format, &bytes) || bytes.size() > kMaxMediumBytes)
                return false;
            if (out) *out = std::move(bytes);
            return true;
        }
    }
    return false;
}

bool DataObject::SetImage(const platform::ui::ClipboardImage&, bool) {
    return false;
}

bool DataObject::SetData(const std::string& format, const std::string& bytes, bool keepOthers) {
    if (!keepOthers) {
        media_.clear();
        order_.clear();
    }
    for (CLIPFORMAT cf : kStandard)
        if (FormatMime(cf) == format) return SetData(cf, bytes);
    const std::string prefix = "application/x-qt-windows-mime;value=\"";
    // Storing, unlike asking, registers a name that is new. A full registry gives 0, which SetData
    // refuses.
    if (format.size() > prefix.size() + 1 && format.compare(0, prefix.size(), prefix) == 0 && format.back() == '"')
        return SetData(RegisterClipboardFormatA(format.substr(prefix.size(), format.size() - prefix.size() - 1).c_str()),
                       bytes);
    return false;
}

}  // namespace platform::com
