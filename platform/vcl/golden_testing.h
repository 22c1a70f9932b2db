// Test helper (header only): compares a widget's picture with a golden image; with
// VT_UPDATE_GOLDEN set in the environment it writes the golden image instead.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QFontInfo>
#include <QImage>
#include <QWidget>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/fonts/face_testing.h"
#include "platform/qt/fonts.h"
#include "platform/text/text.h"
#include "platform/vcl/stdctrls.h"

namespace platform::vcl::testing {

inline void ExpectLooksLike(QWidget& Widget, const std::string& GoldenPath) {
    ASSERT_EQ(platform::fonts::testing::FaceSubstitutions(), "") << GoldenPath;
    const QImage shot = Widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QString path = QString::fromStdString(GoldenPath);
    if (std::getenv("VT_UPDATE_GOLDEN")) {
        ASSERT_TRUE(shot.save(path));
        return;
    }
    QImage expected(path);
    ASSERT_FALSE(expected.isNull()) << "no golden image " << GoldenPath;
    expected = expected.convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shot.size(), expected.size());
    int differing = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (shot.pixel(x, y) != expected.pixel(x, y)) ++differing;
    EXPECT_EQ(differing, 0) << GoldenPath;
}

// True when fontconfig serves the font with the face it names (Family: the installed
// family, as fc-match reports it); otherwise the test fails with what was served instead,
// since a golden image drawn with a substitute can never match.
inline bool FaceIsServed(const QFont& Font, const QString& Family) {
    const QString served = QFontInfo(Font).family();
    if (served == Family) return true;
    ADD_FAILURE() << "fontconfig serves \"" << served.toStdString() << "\" for \"" << Font.family().toStdString()
                  << "\" instead of \"" << Family.toStdString()
                  << "\" (see fc-match); the golden images need the fonts that scripts/install-deps installs";
    return false;
}

// The programs' form font as the application font while it lives (the programs set it at
// start), the one of the tests before it afterwards. Served() says whether fontconfig
// gives its face.
class FormFontScope {
public:
    FormFontScope() : before_(QApplication::font()) { QApplication::setFont(platform::qt::DefaultFormFont()); }
    ~FormFontScope() { QApplication::setFont(before_); }
    FormFontScope(const FormFontScope&) = delete;
    FormFontScope& operator=(const FormFontScope&) = delete;
    bool Served() const { return FaceIsServed(platform::qt::DefaultFormFont(), QStringLiteral("IPAPGothic")); }

private:
    QFont before_;
};

// Every two visible children of the widget that intersect, and every one that reaches
// past its right edge, as a failure: controls laid over or cut by their container.
inline void ExpectLaidOutApart(QWidget& Container) {
    std::vector<QWidget*> children;
    for (QObject* object : Container.children())
        if (auto* child = qobject_cast<QWidget*>(object); child && child->isVisibleTo(&Container))
            children.push_back(child);
    auto name = [](const QWidget* W) {
        std::string text = W->objectName().toStdString();
        if (const auto* label = dynamic_cast<const TLabel*>(W); text.empty() && label)
            text = platform::text::ToUtf8(label->Caption());
        if (text.empty()) text = W->property("text").toString().toStdString();
        if (text.empty()) text = W->metaObject()->className();
        return text;
    };
    for (std::size_t i = 0; i < children.size(); ++i) {
        const QRect a = children[i]->geometry();
        EXPECT_LE(a.right(), Container.contentsRect().right()) << name(children[i]) << " is cut at the right";
        for (std::size_t j = i + 1; j < children.size(); ++j)
            EXPECT_FALSE(a.intersects(children[j]->geometry()))
                << name(children[i]) << " overlaps " << name(children[j]);
    }
}

}  // namespace platform::vcl::testing
