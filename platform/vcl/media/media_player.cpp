/*
 * Plays a video or sound file through Qt Multimedia and paints each frame into a child widget,
 * with its own bar of controls below. User input on the buttons, menu and sliders goes to the
 * player, and the player's signals come back to move the sliders and refresh labels and the
 * reported state. The URL decides whether anything is loaded: without one the state is Undefined
 * and the controls are disabled. The picture widget is a child of the control except in full
 * screen, when it becomes a window of its own and the destructor has to delete it.
 */
#include "platform/vcl/media/media_player.h"

#include <QAction>
#include <QAudioOutput>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMediaPlayer>
#include <QPainter>
#include <QSlider>
#include <QStyle>
#include <QToolButton>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

#include <algorithm>
#include <climits>

namespace platform::vcl {

namespace {

// The picture: the latest frame of the sink, painted into the widget.
class VideoArea : public QWidget {
public:
    explicit VideoArea(QWidget* parent) : QWidget(parent) {
        // Qt does not erase the background before painting, so paintEvent must cover each pixel
        // itself; its black fill does that.
        setAttribute(Qt::WA_OpaquePaintEvent);
        QObject::connect(&sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& f) {
            frame = f;
            update();
        });
    }

    QVideoSink sink;
    QVideoFrame frame;
    bool stretch = false;
    std::function<void()> onPress;
    std::function<void()> onEscape;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::black);
        if (!frame.isValid()) return;
        // A 160 x 120 frame in a 400 x 300 area is drawn at (120, 90). A frame too large in either
        // direction gets the whole area, and KeepAspectRatio then fits it inside.
        QRect target = rect();
        const QSize own = frame.size();
        // At its own size where it fits; else scaled into the area as when stretched.
        if (!stretch && own.width() <= target.width() && own.height() <= target.height())
            target = QRect(QPoint((width() - own.width()) / 2, (height() - own.height()) / 2), own);
        QVideoFrame::PaintOptions options;
        options.backgroundColor = Qt::black;
        options.aspectRatioMode = Qt::KeepAspectRatio;
        frame.paint(&painter, target, options);
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (onPress) onPress();
        QWidget::mousePressEvent(event);
    }
    void keyPressEvent(QKeyEvent* event) override {
        // Escape counts only while the area is a window of its own, that is in full screen.
        // Embedded, the key takes the normal path.
        if (event->key() == Qt::Key_Escape && isWindow() && onEscape) {
            onEscape();
            return;
        }
        QWidget::keyPressEvent(event);
    }
};

// Sliders count in int while the player counts in 64 bits: a negative time becomes 0, and one
// beyond INT_MAX (about 24 days) stops there.
int Milliseconds(qint64 ms) {
    return static_cast<int>(std::clamp<qint64>(ms, 0, INT_MAX));
}

}  // namespace

// The widgets and actions are plain pointers owned by their Qt parents. The player and its audio
// output are held by value and go with this struct, before the QWidget base deletes the child
// widgets.
struct TMediaPlayer::Parts {
    QMediaPlayer player;
    QAudioOutput audio;
    VideoArea* video = nullptr;
    QWidget* bar = nullptr;
    QToolButton* playPause = nullptr;
    QToolButton* stopButton = nullptr;
    QSlider* position = nullptr;
    QSlider* volume = nullptr;
    QAction* playPauseAction = nullptr;
    QAction* stopAction = nullptr;
    TPlayState state = TPlayState::Undefined;
    // A place asked for while the media still loads, taken once it can be: the player
    // drops a seek it cannot make yet.
    qint64 pendingSeek = -1;

    // Only the latest unmet request is kept. Seek(500) before the media is seekable stores 500;
    // when seekableChanged reports true, Seek(500) runs again, resets the store to -1 and moves
    // the player.
    void Seek(qint64 ms) {
        pendingSeek = player.isSeekable() ? -1 : ms;
        if (pendingSeek < 0) player.setPosition(ms);
    }
};

TMediaPlayer::TMediaPlayer(QWidget* Parent) : QWidget(Parent), parts_(std::make_unique<Parts>()) {
    Parts& p = *parts_;
    p.video = new VideoArea(this);
    p.video->setObjectName("video");
    p.player.setVideoSink(&p.video->sink);
    p.player.setAudioOutput(&p.audio);
    p.video->onPress = [this] {
        if (OnClick) OnClick();
    };
    p.video->onEscape = [this] { SetFullScreen(false); };

    p.bar = new QWidget(this);
    auto* row = new QHBoxLayout(p.bar);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(2);
    auto button = [&](const char* name, QStyle::StandardPixmap icon, const char16_t* tip) {
        auto* b = new QToolButton(p.bar);
        b->setObjectName(name);
        b->setIcon(style()->standardIcon(icon));
        b->setToolTip(QString::fromUtf16(tip));
        b->setAutoRaise(true);
        row->addWidget(b);
        return b;
    };
    p.playPause = button("play", QStyle::SP_MediaPlay, u"再生");
    p.stopButton = button("stop", QStyle::SP_MediaStop, u"停止");
    p.position = new QSlider(Qt::Horizontal, p.bar);
    p.position->setObjectName("position");
    p.position->setToolTip(QStringLiteral(u"再生位置"));
    // The bar cannot move until durationChanged gives it a real range.
    p.position->setRange(0, 0);
    row->addWidget(p.position, 1);
    p.volume = new QSlider(Qt::Horizontal, p.bar);
    p.volume->setObjectName("volume");
    p.volume->setToolTip(QStringLiteral(u"音量"));
    p.volume->setRange(0, 100);
    // Set before valueChanged is connected, so the audio output is not told; its own default is
    // already full volume.
    p.volume->setValue(100);
    p.volume->setFixedWidth(64);
    row->addWidget(p.volume);

    p.playPauseAction = new QAction(QStringLiteral(u"再生"), this);
    p.stopAction = new QAction(QStringLiteral(u"停止"), this);
    addAction(p.playPauseAction);
    addAction(p.stopAction);
    // With this policy Qt builds the right-click menu from the actions added above, in that order.
    setContextMenuPolicy(Qt::ActionsContextMenu);

    auto toggle = [this] {
        if (playState() == TPlayState::Playing)
            pause();
        else
            play();
    };
    QObject::connect(p.playPause, &QToolButton::clicked, this, toggle);
    QObject::connect(p.playPauseAction, &QAction::triggered, this, toggle);
    QObject::connect(p.stopButton, &QToolButton::clicked, this, [this] { stop(); });
    QObject::connect(p.stopAction, &QAction::triggered, this, [this] { stop(); });
    QObject::connect(&p.player, &QMediaPlayer::durationChanged, this,
                     [this](qint64 ms) { parts_->position->setRange(0, Milliseconds(ms)); });
    // While the user holds the handle, playback must not pull it away. Setting the value here
    // causes no seek, since seeking hangs on sliderMoved and actionTriggered, not on valueChanged.
    QObject::connect(&p.player, &QMediaPlayer::positionChanged, this, [this](qint64 ms) {
        if (!parts_->position->isSliderDown()) parts_->position->setValue(Milliseconds(ms));
    });
    // Dragging the bar, or a click beside its handle, moves the play position.
    QObject::connect(p.position, &QSlider::sliderMoved, this, [this](int ms) { parts_->Seek(ms); });
    // actionTriggered comes before value() changes, so the new place is read from
    // sliderPosition(). SliderMove is left out because sliderMoved has already made that seek.
    QObject::connect(p.position, &QSlider::actionTriggered, this, [this](int action) {
        if (action != QAbstractSlider::SliderMove) parts_->Seek(parts_->position->sliderPosition());
    });
    QObject::connect(&p.player, &QMediaPlayer::seekableChanged, this, [this](bool seekable) {
        if (seekable && parts_->pendingSeek >= 0) parts_->Seek(parts_->pendingSeek);
    });
    QObject::connect(p.volume, &QSlider::valueChanged, this,
                     [this](int v) { parts_->audio.setVolume(static_cast<float>(v) / 100.0f); });
    QObject::connect(&p.player, &QMediaPlayer::playbackStateChanged, this, [this] { PlayStateChanged(); });
    // Brings the buttons to their disabled state. The state is still Undefined, so no change is
    // reported.
    PlayStateChanged();
    Layout();
}

TMediaPlayer::~TMediaPlayer() {
    // The player's signals reach the parts: none may come while they go.
    QObject::disconnect(&parts_->player, nullptr, this, nullptr);
    parts_->player.stop();
    // The sink lives inside the video widget, not in the parts, so the player lets go of it before
    // either is destroyed.
    parts_->player.setVideoSink(nullptr);
    // A full-screen picture has no parent that would delete it.
    if (fullScreen_) delete parts_->video;
}

std::string TMediaPlayer::URL() const {
    return url_;
}

// Giving the same URL again does nothing, so it does not restart the media. The new URL is stored
// before the player stops, so a state signal from stop() is already judged by it: on close() a
// playing file goes straight to Undefined.
void TMediaPlayer::SetURL(const std::string& Value) {
    if (Value == url_) return;
    url_ = Value;
    parts_->player.stop();
    // A seek still waiting was meant for the previous media.
    parts_->pendingSeek = -1;
    parts_->video->frame = QVideoFrame();
    parts_->video->update();
    parts_->position->setRange(0, 0);
    const QString text = QString::fromStdString(Value);
    QUrl url;
    // Text with "://" is taken as a URL, other text as a local path; an empty value leaves the URL
    // empty, which unloads the player.
    if (!Value.empty()) url = text.contains(QStringLiteral("://")) ? QUrl(text) : QUrl::fromLocalFile(text);
    parts_->player.setSource(url);
    // Going from no URL to a first one leaves the player stopped, so it sends no signal, yet the
    // state here changes from Undefined to Stopped.
    PlayStateChanged();
    if (!Value.empty() && settings_.autoStart) play();
}

std::string TMediaPlayer::uiMode() const {
    return uiMode_;
}

// A mode that Layout does not know shows the picture without controls, as "none" does.
void TMediaPlayer::SetUiMode(const std::string& Value) {
    uiMode_ = Value;
    Layout();
}

bool TMediaPlayer::enableContextMenu() const {
    return contextMenuPolicy() == Qt::ActionsContextMenu;
}

void TMediaPlayer::SetEnableContextMenu(bool Value) {
    setContextMenuPolicy(Value ? Qt::ActionsContextMenu : Qt::NoContextMenu);
}

bool TMediaPlayer::fullScreen() const {
    return fullScreen_;
}

void TMediaPlayer::SetFullScreen(bool Value) {
    if (Value == fullScreen_) return;
    fullScreen_ = Value;
    VideoArea* video = parts_->video;
    if (Value) {
        // Changing the parent hides a widget, so it must be shown again: here by showFullScreen,
        // on the way back by Layout, which also restores its place. Layout leaves the picture
        // alone while fullScreen_ is set, so the flag changes first.
        video->setParent(nullptr, Qt::Window);
        video->showFullScreen();
    } else {
        video->setParent(this, Qt::Widget);
        Layout();
    }
}

bool TMediaPlayer::stretchToFit() const {
    return parts_->video->stretch;
}

void TMediaPlayer::SetStretchToFit(bool Value) {
    parts_->video->stretch = Value;
    parts_->video->update();
}

int TMediaPlayer::Volume() const {
    return parts_->volume->value();
}

// The slider holds the volume, and its valueChanged passes it on to the audio output as a
// fraction: 30 becomes 0.3. A value of 140 is stored as 100.
void TMediaPlayer::SetVolume(int Value) {
    parts_->volume->setValue(std::clamp(Value, 0, 100));
}

void TMediaPlayer::play() {
    if (!url_.empty()) parts_->player.play();
}

void TMediaPlayer::pause() {
    parts_->player.pause();
}

void TMediaPlayer::stop() {
    parts_->player.stop();
}

void TMediaPlayer::close() {
    SetURL("");
}

// The player itself has no Undefined state; it is derived from the empty URL.
TPlayState TMediaPlayer::playState() const {
    if (url_.empty()) return TPlayState::Undefined;
    switch (parts_->player.playbackState()) {
        case QMediaPlayer::PlayingState: return TPlayState::Playing;
        case QMediaPlayer::PausedState: return TPlayState::Paused;
        default: return TPlayState::Stopped;
    }
}

long long TMediaPlayer::currentPosition() const {
    return parts_->player.position();
}

long long TMediaPlayer::duration() const {
    return parts_->player.duration();
}

void TMediaPlayer::resizeEvent(QResizeEvent* Event) {
    QWidget::resizeEvent(Event);
    Layout();
}

// The picture above, the controls below at their own height.
void TMediaPlayer::Layout() {
    Parts& p = *parts_;
    const bool controls = uiMode_ == "full" || uiMode_ == "mini";
    const bool picture = uiMode_ != "invisible";
    // In a control lower than the bar, the bar is cut to the control's height, so the picture's
    // height never goes below 0.
    const int barHeight = controls ? std::min(p.bar->sizeHint().height(), height()) : 0;
    p.bar->setVisible(controls);
    p.bar->setGeometry(0, height() - barHeight, width(), barHeight);
    // The full-screen picture is a separate window, which this control's size and mode must not
    // touch.
    if (fullScreen_) return;
    p.video->setVisible(picture);
    p.video->setGeometry(0, 0, width(), height() - barHeight);
}

// Runs on the player's signal and also directly when the URL changes. Labels and enabling are
// refreshed on each call, but the handler is called only when the state differs from the last one
// reported.
void TMediaPlayer::PlayStateChanged() {
    Parts& p = *parts_;
    const TPlayState state = playState();
    const bool playing = state == TPlayState::Playing;
    p.playPause->setIcon(style()->standardIcon(playing ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
    const QString label = playing ? QStringLiteral(u"一時停止") : QStringLiteral(u"再生");
    p.playPause->setToolTip(label);
    p.playPauseAction->setText(label);
    const bool loaded = !url_.empty();
    p.playPause->setEnabled(loaded);
    p.stopButton->setEnabled(loaded);
    p.playPauseAction->setEnabled(loaded);
    p.stopAction->setEnabled(loaded);
    if (state == p.state) return;
    // Stored before the handler runs, so a handler that calls play() or SetURL() is compared with
    // the new state.
    p.state = state;
    if (OnPlayStateChange) OnPlayStateChange(state);
}

}  // namespace platform::vcl
