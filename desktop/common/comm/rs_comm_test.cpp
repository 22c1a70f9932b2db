#include "desktop/common/comm/rs_comm.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "desktop/common/comm/pty_pair_testing.h"
#include "platform/win/registry/registry.h"
#include "platform/win/registry/test_registry.h"

int GetSerialSpeed(int fd);


using comm_testing::PtyPair;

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
        EXPECT_EQ(e.ErrorCode, -1);
        EXPECT_EQ(e.Message, "オープンエラー ErrorCode = -1");
    }
    EXPECT_FALSE(comm.IsOpen());
    try {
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
    kill(pty.pid, SIGSTOP);  // the plotter is off
    TRS_Comm comm;
    comm.Port = 5;
    comm.WTotalTOutCons = 300;
    comm.Open();
    const std::string block(4096, 'y');
    const auto start = std::chrono::steady_clock::now();
    bool raised = false;
    try {
        for (int i = 0; i < 1000; ++i) comm.WriteString(block);
    } catch (const ECommReadWriteError& e) {
        raised = true;
        EXPECT_NE(e.Message.find("入出力エラー ErrorCode = "), std::string::npos);
    }
    EXPECT_TRUE(raised);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}
