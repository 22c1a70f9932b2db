// CP932 text to and from Qt strings.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace platform::qt {

QString ToQString(std::string_view cp932);
std::string FromQString(const QString& text);

}  // namespace platform::qt
