#include "platform/vcl/window_metrics.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QStyle>

#include "platform/win/registry/registry.h"
#include "platform/win/registry/test_registry.h"

namespace platform::vcl {
namespace {

namespace registry = platform::win::registry;

TEST(WindowMetrics, AFreshRegistryReadsTheStylesSizesInNegativeTwips) {
    registry::TestRegistry fresh;
    const QStyle& style = *QApplication::style();
    const int bar = style.pixelMetric(QStyle::PM_ScrollBarExtent);
    const int caption = style.pixelMetric(QStyle::PM_TitleBarHeight);
    ASSERT_GT(bar, 0);
    // Read as the programs read them: any letter case, the key opened first.
    const char* key = "control panel\\desktop\\windowmetrics";
    EXPECT_TRUE(registry::KeyExists(registry::Hive::CurrentUser, key));
    const struct {
        const char* name;
        int pixels;
    } cases[] = {{"ScrollWidth", bar},      {"scrollheight", bar},       {"CaptionHeight", caption},
                 {"CaptionWidth", caption}, {"SmCaptionHeight", caption}, {"SmCaptionWidth", caption}};
    for (const auto& c : cases)
        EXPECT_EQ(registry::ReadString(registry::Hive::CurrentUser, key, c.name), std::to_string(-15 * c.pixels))
            << c.name;
    EXPECT_EQ(registry::ReadString(registry::Hive::CurrentUser, key, "IconSpacing"), std::nullopt);
    EXPECT_EQ(StyleWindowMetric("Shell Icon Size"), std::nullopt);
}

}  // namespace
}  // namespace platform::vcl
