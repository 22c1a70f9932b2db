// TRS_Comm: sends byte blocks through a serial port with the given line settings. Port
// numbers name devices through the setting "Software\RS_Comm\Ports" (value "COM<n>",
// the device path); without one COM<n> is /dev/ttyS<n-1>. Writing waits for room in the
// output queue while the application handles its events, at most the write time-out.
// The DTR/DSR handshake, which termios lacks, is driven here on the modem lines: output
// goes only while DSR is up, and DTR drops while the receive queue is full.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/vcl/rtl/exceptions.h"

enum TCommBaudRate {
    cbr000110, cbr000300, cbr000600, cbr001200, cbr002400, cbr004800, cbr009600, cbr014400, cbr019200,
    cbr038400, cbr056000, cbr128000, cbr256000
};
enum TCommParityBits { cpbNone, cpbOdd, cpbEven, cpbMark, cpbSpace };
enum TCommByteSize { cbs4, cbs5, cbs6, cbs7, cbs8 };
enum TCommStopBits { csb1, csb15, csb2 };
enum TCommFlowControl { cfcDtrDsr, cfcRtsCts, cfcXonXoff };
using TCommFlowControls = unsigned;  // bit n: TCommFlowControl n
constexpr TCommFlowControls FlowBit(TCommFlowControl f) {
    return 1u << f;
}

class ECommError : public platform::vcl::Exception {
public:
    using Exception::Exception;
};
class ECommOpenError : public ECommError {
public:
    ECommOpenError(std::string message, int code) : ECommError(std::move(message)), ErrorCode(code) {}
    int ErrorCode;
};
class ECommReadWriteError : public ECommError {
public:
    ECommReadWriteError(std::string message, int code) : ECommError(std::move(message)), ErrorCode(code) {}
    int ErrorCode;
};

// Bits per second of each TCommBaudRate (the last two names say more than they set).
int BaudRateValue(TCommBaudRate rate);
// "COM9", "\\.\COM10": the port's device name; and the device path it stands for here.
std::string CommDeviceName(int port);
std::string CommDevicePath(int port);

// The modem lines of an open port and the fill of its receive queue, as the DTR/DSR
// handshake reads and drives them (TIOCMGET, TIOCMBIS and TIOCMBIC, FIONREAD). A test
// puts in its own, since a pseudo-terminal has no modem lines.
class TCommLines {
public:
    virtual ~TCommLines() = default;
    // The TIOCM_* lines that are up; nothing where the device has no modem lines.
    virtual std::optional<int> Get(int fd) = 0;
    // Raises (on) or drops the TIOCM_* lines of `bits`.
    virtual void Set(int fd, int bits, bool on) = 0;
    // Bytes received that nobody has read yet.
    virtual int Received(int fd) = 0;
};
// The device's own lines.
std::unique_ptr<TCommLines> DeviceCommLines();

class TRS_Comm {
public:
    TRS_Comm();
    ~TRS_Comm();
    TRS_Comm(const TRS_Comm&) = delete;
    TRS_Comm& operator=(const TRS_Comm&) = delete;

    int Port = 1;
    std::uint16_t InQueueSize = 4096;
    std::uint16_t OutQueueSize = 4096;
    int RIntervalTOut = 200, RTotalTOutMult = 0, RTotalTOutCons = 1000;
    int WTotalTOutMult = 0, WTotalTOutCons = 10000;  // ms

    TCommBaudRate BaudRate() const { return baud_; }
    void SetBaudRate(TCommBaudRate v);
    TCommByteSize byteSize() const { return byteSize_; }
    void SetByteSize(TCommByteSize v);
    TCommParityBits ParityBits() const { return parity_; }
    void SetParityBits(TCommParityBits v);
    TCommStopBits StopBits() const { return stop_; }
    void SetStopBits(TCommStopBits v);
    TCommFlowControls FlowControls() const { return flow_; }
    void SetFlowControls(TCommFlowControls v);
    int ReceiveNotifySize() const { return receiveNotify_; }
    void SetReceiveNotifySize(int v);
    int SendNotifySize() const { return sendNotify_; }
    void SetSendNotifySize(int v);

    void Open();
    void Close();
    bool IsOpen() const { return fd_ >= 0; }
    void Write(const void* buffer, int count);
    void WriteString(const std::string& text);
    // In place of the device's modem lines (for tests).
    void SetLines(std::unique_ptr<TCommLines> lines);

private:
    void Apply();
    // The DTR/DSR handshake, where it is set: DTR by the receive queue's fill, the
    // output held while DSR is down. True while output may go.
    bool Handshake();
    int fd_ = -1;
    bool connected_ = false;
    std::unique_ptr<TCommLines> lines_;
    bool dtrHeld_ = false;     // DTR dropped for a full receive queue
    bool outputHeld_ = false;  // output stopped for DSR down
    TCommBaudRate baud_ = cbr009600;
    TCommByteSize byteSize_ = cbs8;
    TCommParityBits parity_ = cpbNone;
    TCommStopBits stop_ = csb1;
    TCommFlowControls flow_ = FlowBit(cfcRtsCts);
    int receiveNotify_ = 3072, sendNotify_ = 1024;
};
