/*
 * Converts CP932 text to and from QString through UTF-16, QString's own form, leaving the CP932
 * mapping itself to platform::text.
 */
#include "platform/qt/qt_text.h"

#include "platform/text/text.h"

namespace platform::qt {

QString ToQString(std::string_view cp932) {
    const std::u16string u = platform::text::ToUtf16(cp932);
    return QString::fromUtf16(u.data(), static_cast<qsizetype>(u.size()));
}

std::string FromQString(const QString& text) {
    return platform::text::Utf16ToCp932(std::u16string_view(
        reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size())));
}

}  // namespace platform::qt
