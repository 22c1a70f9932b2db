// For tests only: a picture view of 400 x 300 shown on the offscreen screen, the preview
// fixtures, and mouse events sent to a widget.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/imaging/codecs.h"

// Each test gets a fresh view and an empty directory of its own name; TView needs only a
// constructor that takes a null parent and the usual widget calls.
template <class TView>
class PctViewFixture : public ::testing::Test {
protected:
    void SetUp() override {
        work = std::string(VT_BINARY_DIR) + "/testhome/tmp/pct_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Clears what a run that broke off before TearDown may have left.
        std::filesystem::remove_all(work);
        std::filesystem::create_directories(work);
        view = std::make_unique<TView>(nullptr);
        view->resize(400, 300);
        view->show();
        // Lets the show and resize events arrive, so that the test starts with a view already laid
        // out.
        QApplication::processEvents();
    }
    void TearDown() override {
        // The view goes first, so that it no longer uses the files when they are removed.
        view.reset();
        std::filesystem::remove_all(work);
    }

    static std::string Fixture(const std::string& Name) {
        return std::string(VT_TESTDATA_DIR) + "/preview/" + Name;
    }
    static std::string Golden(const std::string& Name) {
        return std::string(VT_TESTDATA_DIR) + "/preview/golden/" + Name;
    }
    std::string Temporary(const std::string& Name) const { return work + "/" + Name; }

    // A plain grey JPEG of the size.
    static void WriteGreyJpeg(const std::string& Path, int Width, int Height) {
        BITMAPINFOHEADER header{};
        header.biSize = 40;
        header.biWidth = Width;
        header.biHeight = Height;
        header.biPlanes = 1;
        header.biBitCount = 24;
        // Bytes of a row, padded to a multiple of 4: a width of 5 has 15 bytes of pixels and takes
        // 16.
        const std::uint32_t line = ((Width * 24 + 31) / 32) * 4;
        header.biSizeImage = line * Height;
        std::vector<std::uint8_t> bits(header.biSizeImage, 0x80);
        platform::imaging::DibView dib{&header, nullptr, bits.data()};
        // A failed ASSERT leaves only this function; the calling test is marked as failed but runs
        // on.
        ASSERT_EQ(platform::imaging::EncodeJpeg(dib, 50, Path, nullptr),
                  platform::imaging::kCodecOk);
    }

    static void Mouse(QWidget* Target, QEvent::Type Type, const QPoint& At, Qt::MouseButton Button,
                      Qt::MouseButtons Buttons) {
        QMouseEvent event(Type, QPointF(At), Target->mapToGlobal(QPointF(At)), Button, Buttons,
                          Qt::NoModifier);
        // sendEvent returns after the widget has handled the event, so a test can check the result
        // on the next line.
        QApplication::sendEvent(Target, &event);
    }
    static void Wheel(QWidget* Target, const QPoint& At, int Steps) {
        QWheelEvent event(QPointF(At), Target->mapToGlobal(QPointF(At)), QPoint(),
                          QPoint(0, 120 * Steps), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(Target, &event);
    }

    std::string work;
    std::unique_ptr<TView> view;
};
