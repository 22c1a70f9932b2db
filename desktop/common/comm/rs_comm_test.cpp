/*
 * Drives the serial-port class against a pseudo-terminal pair. A test registers the near end under
 * a COM name in a test registry, opens that port, and reads what arrives at the far end. The
 * handshake tests put in modem lines made of shared atomics, so that a test can raise DSR or fill
 * the receive queue at will. The name has to be registered before Open, which looks the device up
 * by its port number.
 */
#include "desktop/common/comm/rs_comm.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "desktop/common/comm/pty_pair_testing.h"
#include "platform/win/registry/registry.h"
#include "platform/win/registry/test_registry.h"

// Defined in serial_speed.cpp. It returns the output rate the kernel holds for the descriptor, or
// -1 when the ioctl fails.
int GetSerialSpeed(int fd);

using comm_testing::PtyPair;

namespace {

// Modem lines that the test drives: it sets DSR and the receive queue's fill, and watches
// DTR.
struct TestLines : TCommLines {
    // Shared by pointer because the port takes over the TestLines object while the test still
    // needs its values. They are atomic since one test raises DSR from a second thread while
    // WriteString is waiting on the first.
    struct State {
        std::atomic<int> up{0};  // TIOCM_* bits
        std::atomic<int> received{0};
    };
    explicit TestLines(std::shared_ptr<State> s) : state(std::move(s)) {}
    std::optional<int> Get(int) override { return state->up.load(); }
    void Set(int, int bits, bool on) override {
        if (on)
            state->up |= bits;
        else
            state->up &= ~bits;
    }
    int Received(int) override { return state->received; }
    std::shared_ptr<State> state;
};

// What the far end has received by now.
std::string ReceivedNow(const PtyPair& pty) {
    // Non-blocking, so the read loop ends as soon as nothing more is waiting; a blocking
    // descriptor would hang here whenever the port had rightly sent nothing.
    const int fd = open(pty.far.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    std::string got;
    char buf[256];
    for (ssize_t k; (k = read(fd, buf, sizeof buf)) > 0;) got.append(buf, static_cast<std::size_t>(k));
    close(fd);
    return got;
}

// A port with the DTR/DSR handshake on the near end of the pair, its lines the test's.
struct HandshakePort {
    // Registers the name, puts in the lines and sets the handshake, but leaves the port closed, so
    // that a test can still set time-outs or raise DSR before Open.
    explicit HandshakePort(const PtyPair& pty) {
        platform::win::registry::WriteString(platform::win::registry::Hive::CurrentUser, "Software\\RS_Comm\\Ports",
                                             "COM6", pty.near);
        comm.Port = 6;
        comm.SetLines(std::make_unique<TestLines>(lines));
        comm.SetFlowControls(FlowBit(cfcDtrDsr));
    }
    bool Dtr() const { return (lines->up & TIOCM_DTR) != 0; }
    // The registry and the line state are declared before the port, so the port is destroyed
    // first, while both still exist.
    platform::win::registry::TestRegistry registry;
    std::shared_ptr<TestLines::State> lines = std::make_shared<TestLines::State>();
    TRS_Comm comm;
};

}  // namespace

// The table is indexed by the enum's order: cbr128000, at index 11, has to give 57600 and
// cbr256000, at index 12, 115200.
TEST(RSComm, DeviceNamesAndRates) {
    EXPECT_EQ(CommDeviceName(9), "COM9");
    EXPECT_EQ(CommDeviceName(10), "\\\\.\\COM10");
    const int rates[] = {110, 300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400, 56000, 57600, 115200};
    for (int i = cbr000110; i <= cbr256000; ++i) EXPECT_EQ(BaudRateValue(static_cast<TCommBaudRate>(i)), rates[i]);
    platform::win::registry::TestRegistry registry;
    EXPECT_EQ(CommDevicePath(1), "/dev/ttyS0");
    platform::win::registry::WriteString(platform::win::registry::Hive::CurrentUser, "Software\\RS_Comm\\Ports", "COM10",
                                         "/dev/ttyUSB0");
    EXPECT_EQ(CommDevicePath(10), "/dev/ttyUSB0");
}

TEST(RSComm, SendsThroughAPtyPairAtTheSetRate) {
    PtyPair pty;
    ASSERT_TRUE(std::filesystem::exists(pty.near)) << "socat";
    platform::win::registry::TestRegistry registry;
    platform::win::registry::WriteString(platform::win::registry::Hive::CurrentUser, "Software\\RS_Comm\\Ports", "COM3",
                                         pty.near);
    TRS_Comm comm;
    comm.Port = 3;
    comm.SetBaudRate(cbr256000);
    comm.SetParityBits(cpbMark);
    comm.SetFlowControls(FlowBit(cfcXonXoff));
    comm.Open();
    comm.Open();  // open already: nothing happens
    EXPECT_TRUE(comm.IsOpen());
    comm.WriteString("IN;SP1;PA100,100;");
    EXPECT_EQ(pty.Read(17), "IN;SP1;PA100,100;");
    // Exactly a queue's worth is accepted, one byte more is refused.
    comm.OutQueueSize = 64;
    // The queue size was changed with the port already open, so these writes also show that the
    // limit is read at each write and not just in Open.
    const std::string block(64, 'x');
    comm.WriteString(block);
    EXPECT_EQ(pty.Read(64), block);
    try {
        comm.WriteString(block + "x");
        ADD_FAILURE();
    } catch (const ECommError& e) {
        EXPECT_EQ(e.Message, "送信データ長が長すぎます。");
    }
    comm.Close();
    comm.Close();
    // A fresh descriptor reads the rate back from the terminal itself, where Open left it;
    // cbr256000 was set, so 115200 is expected.
    const int fd = open(pty.near.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    EXPECT_EQ(GetSerialSpeed(fd), 115200);
    close(fd);
}

TEST(RSComm, Errors) {
    platform::win::registry::TestRegistry registry;
    platform::win::registry::WriteString(platform::win::registry::Hive::CurrentUser, "Software\\RS_Comm\\Ports", "COM4",
                                         "/nonexistent/tty");
    TRS_Comm comm;
    comm.Port = 4;
    try {
        comm.Open();
        ADD_FAILURE();
    } catch (const ECommOpenError& e) {
        // The code is the -1 that marks the failed open, not an errno value.
        EXPECT_EQ(e.ErrorCode, -1);
        EXPECT_EQ(e.Message, "オープンエラー ErrorCode = -1");
    }
    EXPECT_FALSE(comm.IsOpen());
    try {
        // The failed Open has to leave the port closed, so writing raises the error for a port not
        // started and not one for a failed transfer.
        comm.WriteString("x");
        ADD_FAILURE();
    } catch (const ECommError& e) {
        EXPECT_EQ(e.Message, "通信が開始されていません。");
    }
}

TEST(RSComm, AWriteToAPeerThatNeverReadsEndsAfterTheTimeOut) {
    PtyPair pty;
    ASSERT_TRUE(std::filesystem::exists(pty.near)) << "socat";
    platform::win::registry::TestRegistry registry;
    platform::win::registry::WriteString(platform::win::registry::Hive::CurrentUser, "Software\\RS_Comm\\Ports", "COM5",
                                         pty.near);
    // With the pair's process stopped nothing carries bytes away from the near end, so the
    // kernel's buffers fill up.
    kill(pty.pid, SIGSTOP);  // the plotter is off
    TRS_Comm comm;
    comm.Port = 5;
    comm.WTotalTOutCons = 300;
    comm.Open();
    const std::string block(4096, 'y');
    const auto start = std::chrono::steady_clock::now();
    bool raised = false;
    try {
        // Each block is just as large as the default output queue, 4096 bytes. A thousand of them
        // make about 4 MB, far more than a pseudo-terminal buffers, so one write has to get stuck
        // and run into the 300 ms time-out.
        for (int i = 0; i < 1000; ++i) comm.WriteString(block);
    } catch (const ECommReadWriteError& e) {
        raised = true;
        EXPECT_NE(e.Message.find("入出力エラー ErrorCode = "), std::string::npos);
    }
    EXPECT_TRUE(raised);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

// Output goes only while DSR is up: a block waits for it (nothing reaches the far end
// meanwhile), and one that DSR never lets go ends with the write time-out.
TEST(RSComm, TheDtrDsrHandshakeHoldsSendingWhileDsrIsDown) {
    PtyPair pty;
    ASSERT_TRUE(std::filesystem::exists(pty.near)) << "socat";
    HandshakePort port(pty);
    port.comm.WTotalTOutCons = 300;
    port.comm.Open();
    // DTR comes up on opening although DSR is still down; the two lines are independent.
    EXPECT_TRUE(port.Dtr());
    try {
        port.comm.WriteString("IN;");
        ADD_FAILURE() << "sent with DSR down";
    } catch (const ECommReadWriteError& e) {
        EXPECT_EQ(e.Message, "入出力エラー ErrorCode = " + std::to_string(ETIMEDOUT));
    }
    // The timed-out block must be gone for good. Were "IN;" still queued, it would also show up in
    // front of the next block.
    EXPECT_EQ(ReceivedNow(pty), "");

    // The peer raises DSR after 300 ms, well within this time-out, so the same wait now ends in
    // success.
    port.comm.WTotalTOutCons = 5000;
    std::string whileDown;
    std::thread peer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // Read just before DSR goes up, so it catches bytes that slipped out while output should
        // have been held.
        whileDown = ReceivedNow(pty);
        port.lines->up |= TIOCM_DSR;
    });
    const auto start = std::chrono::steady_clock::now();
    port.comm.WriteString("SP1;PA100,100;");
    const auto waited = std::chrono::steady_clock::now() - start;
    // The thread writes whileDown, so it must have ended before the value is checked.
    peer.join();
    EXPECT_EQ(whileDown, "");
    EXPECT_GE(waited, std::chrono::milliseconds(300));
    EXPECT_EQ(pty.Read(14), "SP1;PA100,100;");
    port.comm.Close();
    EXPECT_FALSE(port.Dtr());
}

// DTR drops once the receive queue holds ReceiveNotifySize bytes and comes up again when
// it is down to SendNotifySize; sending goes on meanwhile. Without the handshake DTR just
// follows the connection.
TEST(RSComm, DtrDropsWhileTheReceiveQueueIsFull) {
    PtyPair pty;
    ASSERT_TRUE(std::filesystem::exists(pty.near)) << "socat";
    HandshakePort port(pty);
    // DSR stays up throughout, so output is never held and DTR alone changes.
    port.lines->up = TIOCM_DSR;
    port.comm.Open();
    // The steps walk through the default limits of 3072 and 1024. A fill of 2000 leaves DTR down
    // because the queue had been full before, while 3071 on the way up leaves it raised.
    const struct {
        int received;
        bool dtr;
    } steps[] = {{0, true}, {3071, true}, {3072, false}, {2000, false}, {1025, false}, {1024, true}, {4000, false}};
    for (const auto& step : steps) {
        port.lines->received = step.received;
        port.comm.WriteString("x");
        EXPECT_EQ(port.Dtr(), step.dtr) << step.received;
        // Taking the byte out at each step shows that sending goes on even with DTR down.
        EXPECT_EQ(pty.Read(1), "x") << step.received;
    }
    // Held, then the handshake is switched off: DTR follows the connection again.
    port.comm.SetFlowControls(FlowBit(cfcRtsCts));
    // The last step left 4000 bytes in the queue and DTR down, so it is the change of flow control
    // that has to raise it; the write after it must not drop it again.
    EXPECT_TRUE(port.Dtr());
    port.comm.WriteString("x");
    EXPECT_TRUE(port.Dtr());
    port.comm.Close();
    EXPECT_FALSE(port.Dtr());
}

// A pseudo-terminal's own lines: no modem lines to read, so the handshake holds nothing,
// and its receive queue counts what the far end sent.
TEST(RSComm, ThePseudoTerminalsOwnLines) {
    PtyPair pty;
    ASSERT_TRUE(std::filesystem::exists(pty.near)) << "socat";
    const int near = open(pty.near.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(near, 0);
    const std::unique_ptr<TCommLines> lines = DeviceCommLines();
    EXPECT_FALSE(lines->Get(near).has_value());
    const int far = open(pty.far.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK);
    ASSERT_EQ(write(far, std::string(100, 'r').data(), 100), 100);
    close(far);
    int received = 0;
    // The bytes pass through another process, so their arrival is polled, for at most 200 times 10
    // ms, or two seconds.
    for (int i = 0; i < 200 && (received = lines->Received(near)) < 100; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(received, 100);
    close(near);

    platform::win::registry::TestRegistry registry;
    platform::win::registry::WriteString(platform::win::registry::Hive::CurrentUser, "Software\\RS_Comm\\Ports", "COM7",
                                         pty.near);
    TRS_Comm comm;
    comm.Port = 7;
    comm.SetFlowControls(FlowBit(cfcDtrDsr));
    comm.Open();
    // Lines that cannot be read count as no objection: the write has to go through although DSR
    // was never seen up.
    comm.WriteString("PU;");
    EXPECT_EQ(pty.Read(3), "PU;");
}
