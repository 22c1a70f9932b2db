#include "desktop/common/comm/rs_comm.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <QCoreApplication>
#include <cerrno>
#include <chrono>
#include <cstdio>

#include "platform/win/registry/registry.h"

bool SetSerialSpeed(int fd, int rate);

namespace {

constexpr int kRates[] = {110, 300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400, 56000, 57600, 115200};

std::string Format(const char* pattern, int code) {
    char text[128];
    std::snprintf(text, sizeof text, pattern, code);
    return text;
}

class DeviceLines : public TCommLines {
public:
    std::optional<int> Get(int fd) override {
        int lines = 0;
        if (ioctl(fd, TIOCMGET, &lines) != 0) return std::nullopt;
        return lines;
    }
    void Set(int fd, int bits, bool on) override { ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &bits); }
    int Received(int fd) override {
        int queued = 0;
        return ioctl(fd, FIONREAD, &queued) == 0 ? queued : 0;
    }
};

}  // namespace

std::unique_ptr<TCommLines> DeviceCommLines() {
    return std::make_unique<DeviceLines>();
}

int BaudRateValue(TCommBaudRate rate) {
    return kRates[rate >= cbr000110 && rate <= cbr256000 ? rate : cbr009600];
}

std::string CommDeviceName(int port) {
    return (port >= 10 ? "\\\\.\\COM" : "COM") + std::to_string(port);
}

std::string CommDevicePath(int port) {
    using namespace platform::win::registry;
    if (auto path = ReadString(Hive::CurrentUser, "Software\\RS_Comm\\Ports", "COM" + std::to_string(port)))
        if (!path->empty()) return *path;
    return "/dev/ttyS" + std::to_string(port - 1);
}

TRS_Comm::TRS_Comm() : lines_(DeviceCommLines()) {}

TRS_Comm::~TRS_Comm() {
    Close();
}

void TRS_Comm::SetLines(std::unique_ptr<TCommLines> lines) {
    lines_ = std::move(lines);
}

void TRS_Comm::SetBaudRate(TCommBaudRate v) { baud_ = v; Apply(); }
void TRS_Comm::SetByteSize(TCommByteSize v) { byteSize_ = v; Apply(); }
void TRS_Comm::SetParityBits(TCommParityBits v) { parity_ = v; Apply(); }
void TRS_Comm::SetStopBits(TCommStopBits v) { stop_ = v; Apply(); }
void TRS_Comm::SetFlowControls(TCommFlowControls v) { flow_ = v; Apply(); }
void TRS_Comm::SetReceiveNotifySize(int v) { receiveNotify_ = v; Apply(); }
void TRS_Comm::SetSendNotifySize(int v) { sendNotify_ = v; Apply(); }

// The line settings of an open port, all at once: raw bytes, the rate, the frame, the
// handshakes. The notify sizes are the limits of the DTR/DSR handshake; the kernel keeps
// its own for XON/XOFF.
void TRS_Comm::Apply() {
    if (fd_ < 0) return;
    termios t{};
    if (tcgetattr(fd_, &t) != 0) return;
    cfmakeraw(&t);
    t.c_cflag |= CLOCAL | CREAD;
    t.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    static constexpr tcflag_t kSizes[] = {CS5, CS5, CS6, CS7, CS8};  // no 4-bit frames here
    t.c_cflag |= kSizes[byteSize_];
    switch (parity_) {
        case cpbOdd: t.c_cflag |= PARENB | PARODD; break;
        case cpbEven: t.c_cflag |= PARENB; break;
        case cpbMark: t.c_cflag |= PARENB | CMSPAR | PARODD; break;
        case cpbSpace: t.c_cflag |= PARENB | CMSPAR; break;
        default: break;
    }
    if (parity_ != cpbNone) t.c_iflag |= INPCK;
    if (stop_ != csb1) t.c_cflag |= CSTOPB;
    if (flow_ & FlowBit(cfcRtsCts)) t.c_cflag |= CRTSCTS;
    t.c_iflag &= ~(IXON | IXOFF | IXANY);
    if (flow_ & FlowBit(cfcXonXoff)) t.c_iflag |= IXON | IXOFF;
    t.c_cc[VSTART] = 0x11;
    t.c_cc[VSTOP] = 0x13;
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    tcsetattr(fd_, TCSANOW, &t);
    SetSerialSpeed(fd_, BaudRateValue(baud_));
    // The handshake decides afresh on the new settings.
    if (outputHeld_) tcflow(fd_, TCOON);
    outputHeld_ = false;
    if (!(flow_ & FlowBit(cfcDtrDsr))) dtrHeld_ = false;
    // DTR follows the connection, but for the handshake's hold (and RTS too without an
    // RTS/CTS handshake).
    lines_->Set(fd_, TIOCM_RTS, connected_);
    lines_->Set(fd_, TIOCM_DTR, connected_ && !dtrHeld_);
    Handshake();
}

bool TRS_Comm::Handshake() {
    if (fd_ < 0 || !(flow_ & FlowBit(cfcDtrDsr))) return true;
    // The driver's limits: the XOFF limit counts the room left in the input queue, the XON
    // limit the bytes still in it (both 16 bits).
    const int xoffLimit = static_cast<std::uint16_t>(InQueueSize - receiveNotify_);
    const int xonLimit = static_cast<std::uint16_t>(sendNotify_);
    const int received = lines_->Received(fd_);
    if (!dtrHeld_ && received >= InQueueSize - xoffLimit) {
        dtrHeld_ = true;
        lines_->Set(fd_, TIOCM_DTR, false);
    } else if (dtrHeld_ && received <= xonLimit) {
        dtrHeld_ = false;
        lines_->Set(fd_, TIOCM_DTR, connected_);
    }
    // A device without modem lines cannot hold the sender: its output is never held.
    const std::optional<int> lines = lines_->Get(fd_);
    const bool dsr = !lines || (*lines & TIOCM_DSR) != 0;
    // What is queued already waits in the kernel while DSR is down.
    if (dsr == outputHeld_) {
        outputHeld_ = !dsr;
        tcflow(fd_, dsr ? TCOON : TCOOFF);
    }
    return dsr;
}

void TRS_Comm::Open() {
    if (fd_ >= 0) return;
    const int fd = ::open(CommDevicePath(Port).c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) throw ECommOpenError(Format("オープンエラー ErrorCode = %d", -1), -1);
    // Not shared, as the port is opened on Windows.
    ioctl(fd, TIOCEXCL);
    fd_ = fd;
    tcflush(fd_, TCIOFLUSH);
    connected_ = true;
    Apply();
}

void TRS_Comm::Close() {
    if (fd_ < 0) return;
    // Let what was written go out first (at most the write time-out): purging at once
    // would cut off the end of a plot.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(WTotalTOutCons);
    for (int queued = 1; std::chrono::steady_clock::now() < deadline;) {
        Handshake();
        if (ioctl(fd_, TIOCOUTQ, &queued) != 0 || queued <= 0) break;
        usleep(2000);
    }
    connected_ = false;
    lines_->Set(fd_, TIOCM_DTR, false);
    if (outputHeld_) tcflow(fd_, TCOON);
    dtrHeld_ = outputHeld_ = false;
    // Only the input is purged: output still on its way would be lost.
    tcflush(fd_, TCIFLUSH);
    ::close(fd_);
    fd_ = -1;
}

void TRS_Comm::WriteString(const std::string& text) {
    Write(text.data(), static_cast<int>(text.size()));
}

void TRS_Comm::Write(const void* buffer, int count) {
    if (fd_ < 0) throw ECommError("通信が開始されていません。");
    if (count > OutQueueSize) throw ECommError("送信データ長が長すぎます。");
    // Wait for room, but not forever: a plotter that is switched off never drains the
    // queue.
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(WTotalTOutCons + WTotalTOutMult * count);
    // With the DTR/DSR handshake nothing goes while DSR is down.
    for (;;) {
        if (QCoreApplication::instance()) QCoreApplication::processEvents();
        const bool mayGo = Handshake();
        int queued = 0;
        if (ioctl(fd_, TIOCOUTQ, &queued) != 0) queued = 0;
        if (mayGo && OutQueueSize - queued >= count) break;
        if (Clock::now() >= deadline) throw ECommReadWriteError(Format("入出力エラー ErrorCode = %d", ETIMEDOUT), ETIMEDOUT);
        usleep(2000);
    }
    const auto* p = static_cast<const char*>(buffer);
    int done = 0;
    while (done < count) {
        const ssize_t n = ::write(fd_, p + done, static_cast<std::size_t>(count - done));
        if (n > 0) {
            done += static_cast<int>(n);
            continue;
        }
        if (n < 0 && errno == EAGAIN && Clock::now() < deadline) {
            pollfd pfd{fd_, POLLOUT, 0};
            poll(&pfd, 1, 20);
            Handshake();
            continue;
        }
        const int code = n < 0 && errno != EAGAIN ? errno : ETIMEDOUT;
        throw ECommReadWriteError(Format("入出力エラー ErrorCode = %d", code), code);
    }
}
