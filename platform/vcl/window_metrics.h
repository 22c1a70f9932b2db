// The window metrics of Windows' "Control Panel\Desktop\WindowMetrics" as the widget
// style draws them: the registry answers them from here for every user (the form layer
// installs this source when it loads), so that a program reading them on a fresh store
// finds the sizes its windows really have.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::vcl {

// The metric's text as Windows stores it, a size in negative twips of the 96-dpi pixels
// the forms use ("ScrollWidth" of a 17-pixel bar is "-255"): ScrollWidth and
// ScrollHeight (the scroll bar's extent), CaptionWidth, CaptionHeight, SmCaptionWidth
// and SmCaptionHeight (the title bar's height). Nothing for another name, or while no
// QApplication (and so no style) exists.
std::optional<std::string> StyleWindowMetric(std::string_view Name);

}  // namespace platform::vcl
