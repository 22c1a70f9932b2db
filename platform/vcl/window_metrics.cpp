#include "platform/vcl/window_metrics.h"

#include <QApplication>
#include <QStyle>

#include "platform/text/text.h"
#include "platform/win/registry/registry.h"

namespace platform::vcl {
namespace {

// A twip is 1/1440 inch: 15 of them to a pixel at the forms' 96 pixels per inch.
constexpr int kTwipsPerPixel = 1440 / 96;

struct Metric {
    std::string_view name;
    QStyle::PixelMetric metric;
};

constexpr Metric kMetrics[] = {
    {"ScrollWidth", QStyle::PM_ScrollBarExtent},   {"ScrollHeight", QStyle::PM_ScrollBarExtent},
    {"CaptionWidth", QStyle::PM_TitleBarHeight},   {"CaptionHeight", QStyle::PM_TitleBarHeight},
    {"SmCaptionWidth", QStyle::PM_TitleBarHeight}, {"SmCaptionHeight", QStyle::PM_TitleBarHeight},
};

// Installed when the library loads: every program with forms reads the style's sizes.
[[maybe_unused]] const bool gInstalled = [] {
    platform::win::registry::SetWindowMetricsSource(&StyleWindowMetric);
    return true;
}();

}  // namespace

std::optional<std::string> StyleWindowMetric(std::string_view Name) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return std::nullopt;
    for (const Metric& m : kMetrics) {
        // Names are the registry's: without regard to ASCII case.
        if (platform::text::CompareIgnoreAsciiCase(Name, m.name) != 0) continue;
        return std::to_string(-QApplication::style()->pixelMetric(m.metric) * kTwipsPerPixel);
    }
    return std::nullopt;
}

}  // namespace platform::vcl
