/*
 * Plays a decoded clip on a timer. SetFileName fills clip_, Play turns a 1-based range into
 * zero-based from_ and to_ and starts timer_, and Advance moves frame_ on each tick for paintEvent
 * to draw. Opening, seeking and playing all call Stop first, so no tick runs on an old range.
 */
#include "platform/vcl/animate.h"

#include <QImage>
#include <QPainter>
#include <algorithm>

namespace platform::vcl {

TAnimate::TAnimate(QWidget* Parent) : QWidget(Parent) {
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { Advance(); });
}

void TAnimate::SetFileName(const std::string& Value) {
    Stop();
    fileName_ = Value;
    // An empty name leaves common_ alone, since SetCommonAVI clears the file first and then sets
    // its own value.
    if (!Value.empty()) common_ = TCommonAVI::aviNone;
    clip_ = AviClip();
    if (!Value.empty()) LoadAviClip(Value, clip_);
    frame_ = 0;
    if (AutoSize && !clip_.frames.empty()) resize(clip_.width, clip_.height);
    update();
}

void TAnimate::SetCommonAVI(TCommonAVI Value) {
    SetFileName({});
    common_ = Value;
}

void TAnimate::SetActive(bool Value) {
    if (Value)
        Play(1, FrameCount(), 0);
    else
        Stop();
}

void TAnimate::Play(int From, int To, int Count) {
    Stop();
    if (clip_.frames.empty()) return;
    from_ = std::clamp(From, 1, FrameCount()) - 1;
    to_ = std::clamp(To, 1, FrameCount()) - 1;
    if (to_ < from_) std::swap(from_, to_);
    remaining_ = std::max(0, Count);
    frame_ = from_;
    update();
    // Microseconds to milliseconds, at least 10: a frameTime of 100000 gives 100, and 0 gives 10.
    const int ms = std::max(10, static_cast<int>(clip_.frameTime / 1000));
    timer_.start(ms);
}

void TAnimate::Stop() {
    timer_.stop();
}

void TAnimate::Seek(int Frame) {
    Stop();
    if (clip_.frames.empty()) return;
    frame_ = std::clamp(Frame, 1, FrameCount()) - 1;
    update();
}

void TAnimate::Advance() {
    if (frame_ < to_) {
        ++frame_;
    } else if (remaining_ == 1) {
        Stop();
        return;
    } else {
        // Play(1, 3, 2) rewinds once, lowering remaining_ to 1, then stops on frame 3. An endless
        // play keeps 0 and so never meets the test for 1.
        if (remaining_ > 1) --remaining_;
        frame_ = from_;
    }
    update();
}

void TAnimate::paintEvent(QPaintEvent*) {
    if (clip_.frames.empty()) return;
    const std::vector<std::uint32_t>& px = clip_.frames[static_cast<size_t>(frame_)];
    QImage image(reinterpret_cast<const uchar*>(px.data()), clip_.width, clip_.height, clip_.width * 4,
                 QImage::Format_ARGB32);
    // QImage only wraps the clip's memory here; the deep copy lets the key colour be cleared
    // without changing the stored frame.
    QImage shown = image.copy();
    if (Transparent) {
        const std::uint32_t key = clip_.frames.front().front();
        for (int y = 0; y < shown.height(); ++y) {
            auto* line = reinterpret_cast<std::uint32_t*>(shown.scanLine(y));
            for (int x = 0; x < shown.width(); ++x)
                if (line[x] == key) line[x] = 0;
        }
    }
    QPainter p(this);
    QPoint at(0, 0);
    if (Center) at = QPoint((width() - clip_.width) / 2, (height() - clip_.height) / 2);
    p.drawImage(at, shown);
}

}  // namespace platform::vcl
