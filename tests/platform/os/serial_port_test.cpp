/*
 * Tests for SerialPort, SerialDevicePath and ListSerialPorts. In most of them, a pseudo-terminal's
 * slave path is given to SerialPort::Open while the test plays the device through the master. A
 * failed Open reports the step it failed at and the errno in SysError. The port must come up raw,
 * 8 bits, no parity, one stop bit, at 115200 and in exclusive mode, with IXON kept and pending
 * input purged. A second process holding the port must make Open fail with EBUSY. ListSerialPorts
 * runs against a directory tree built by the test.
 */
#include "platform/os/serial_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>

#include "tests/support/temp_dir.h"

namespace {

// A pseudo-terminal whose slave side plays the serial device.
class PtyPair {
public:
    PtyPair() {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        // The calls must come in this order (open, grant, unlock) before the slave can be opened.
        // On any failure slave_ stays empty, and the tests check for that.
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
        char name[128];
        if (ptsname_r(master_, name, sizeof name) == 0) slave_ = name;
    }
    ~PtyPair() { CloseMaster(); }
    int master() const { return master_; }
    const std::string& slave() const { return slave_; }
    // The fd is set to -1 so that a second call, or the destructor, does not close it again.
    // Closing the master hangs up the slave, which AVanishedDeviceMakesReadsFail relies on.
    void CloseMaster() {
        if (master_ >= 0) close(master_);
        master_ = -1;
    }

    void Send(const std::string& bytes) {
        ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // What the port wrote, waiting up to a second for `size` bytes.
    std::string Receive(std::size_t size) {
        std::string out;
        char buf[256];
        // There are up to 100 polls of 10 ms each. A poll that times out only moves on, so the
        // result can be shorter than `size` when less arrived.
        for (int i = 0; i < 100 && out.size() < size; ++i) {
            pollfd p{master_, POLLIN, 0};
            if (poll(&p, 1, 10) <= 0) continue;
            const ssize_t n = read(master_, buf, sizeof buf);
            if (n > 0) out.append(buf, static_cast<std::size_t>(n));
        }
        return out;
    }

private:
    int master_ = -1;
    std::string slave_;
};

// Reads until `size` bytes came or a second of attempts passed.
std::string ReadAll(os::SerialPort& port, std::size_t size) {
    std::string out;
    char buf[256];
    // There are at most 20 Read calls. A failing Read records a test failure but the loop goes on,
    // and the bytes gathered so far are returned.
    for (int i = 0; i < 20 && out.size() < size; ++i) {
        std::size_t got = 0;
        os::SysError error;
        EXPECT_TRUE(port.Read(buf, sizeof buf, got, error)) << error.text;
        out.append(buf, got);
    }
    return out;
}

TEST(SerialDevicePath, ABareNameIsADeviceUnderDev) {
    // Only a name with no slash gets "/dev/" in front. An absolute path, or a relative one that
    // contains a slash, is kept as given.
    EXPECT_EQ(os::SerialDevicePath("ttyUSB0"), "/dev/ttyUSB0");
    EXPECT_EQ(os::SerialDevicePath("/dev/pts/3"), "/dev/pts/3");
    EXPECT_EQ(os::SerialDevicePath("pts/3"), "pts/3");
}

TEST(SerialPort, AMissingDeviceFailsAtOpeningWithItsError) {
    os::SerialPort port;
    // The step starts as Purge to show that Open overwrites it with the step that failed. After
    // the failed Open, Read and Write fail too, with EBADF.
    os::PortStep step = os::PortStep::Purge;
    os::SysError error;
    EXPECT_FALSE(port.Open("ttyNoSuchPortHere", step, error));
    EXPECT_EQ(step, os::PortStep::Open);
    EXPECT_EQ(error.code, static_cast<uint32_t>(ENOENT));
    EXPECT_FALSE(error.text.empty());
    EXPECT_FALSE(port.IsOpen());

    char buf[4];
    std::size_t n = 0;
    EXPECT_FALSE(port.Read(buf, sizeof buf, n, error));
    EXPECT_EQ(error.code, static_cast<uint32_t>(EBADF));
    EXPECT_FALSE(port.Write("AT\r", 3, n, error));
}

TEST(SerialPort, AFileThatIsNoTerminalFailsAtGettingItsState) {
    testing_support::TempDir dir;
    // A regular file can be opened, so the failure comes one step later, at reading the terminal
    // state, with ENOTTY.
    testing_support::WriteFile(dir / "plain", "x");
    os::SerialPort port;
    os::PortStep step = os::PortStep::Open;
    os::SysError error;
    EXPECT_FALSE(port.Open(dir / "plain", step, error));
    EXPECT_EQ(step, os::PortStep::GetState);
    EXPECT_EQ(error.code, static_cast<uint32_t>(ENOTTY));
    EXPECT_FALSE(port.IsOpen());
}

TEST(SerialPort, OpensRawExclusiveAt115200AndKeepsFlowControl) {
    PtyPair pty;
    ASSERT_FALSE(pty.slave().empty());
    {
        // Flow control and the default cooked mode as the port was left.
        const int fd = open(pty.slave().c_str(), O_RDWR | O_NOCTTY);
        ASSERT_GE(fd, 0);
        termios t{};
        ASSERT_EQ(tcgetattr(fd, &t), 0);
        // The slave is first set to cooked mode with IXON. This shows that Open clears the cooked
        // flags itself while leaving flow control alone.
        t.c_iflag |= IXON | ICRNL;
        t.c_lflag |= ICANON | ECHO | ISIG;
        t.c_oflag |= OPOST;
        ASSERT_EQ(tcsetattr(fd, TCSANOW, &t), 0);
        close(fd);
    }
    os::SerialPort port;
    os::PortStep step;
    os::SysError error;
    ASSERT_TRUE(port.Open(pty.slave(), step, error)) << error.text;
    termios t{};
    ASSERT_EQ(tcgetattr(port.fd(), &t), 0);
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
    EXPECT_EQ(t.c_iflag & (ICRNL | INLCR | IGNCR | ISTRIP), 0u);
    EXPECT_EQ(t.c_oflag & OPOST, 0u);
    EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB), 0u);
    EXPECT_NE(t.c_iflag & IXON, 0u);
    EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B115200));
    int exclusive = 0;
    // TIOCGEXCL reads back the exclusive flag that Open must have set.
    ASSERT_EQ(ioctl(port.fd(), TIOCGEXCL, &exclusive), 0);
    EXPECT_EQ(exclusive, 1);
    port.Close();
    EXPECT_FALSE(port.IsOpen());
}

// Another process holding the port keeps it, for the superuser too (who passes exclusive
// mode), and the port is free again once that process is gone.
TEST(SerialPort, APortAnotherProcessHoldsIsRefusedAsBusyToEveryUser) {
    PtyPair pty;
    ASSERT_FALSE(pty.slave().empty());
    int ready[2], done[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(done), 0);
    const pid_t holder = fork();
    // The child opens the port, reports '1' or '0' through `ready`, then blocks on `done` while
    // holding the port. _exit skips the test framework's exit handlers in the child.
    if (holder == 0) {
        os::SerialPort port;
        os::PortStep step;
        os::SysError error;
        const char ok = port.Open(pty.slave(), step, error) ? '1' : '0';
        [[maybe_unused]] auto n = write(ready[1], &ok, 1);
        char wait;
        n = read(done[0], &wait, 1);  // holds the port until told
        _exit(0);
    }
    char ok = 0;
    ASSERT_EQ(read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, '1');
    os::SerialPort second;
    os::PortStep step = os::PortStep::Purge;
    os::SysError error;
    EXPECT_FALSE(second.Open(pty.slave(), step, error));
    EXPECT_EQ(step, os::PortStep::Open);
    EXPECT_EQ(error.code, static_cast<uint32_t>(EBUSY)) << error.text;
    EXPECT_FALSE(second.IsOpen());

    // Writing to `done` lets the child exit, which releases its port. After waitpid, opening the
    // port again must succeed.
    [[maybe_unused]] auto n = write(done[1], "x", 1);
    int status = 0;
    waitpid(holder, &status, 0);
    EXPECT_TRUE(second.Open(pty.slave(), step, error)) << error.text;
    for (int fd : {ready[0], ready[1], done[0], done[1]})
        close(fd);
}

TEST(SerialPort, BytesPassUntouchedInBothDirections) {
    PtyPair pty;
    os::SerialPort port;
    os::PortStep step;
    os::SysError error;
    ASSERT_TRUE(port.Open(pty.slave(), step, error)) << error.text;

    // CR stays CR, Ctrl-Z and Ctrl-C are data, NUL arrives as a byte.
    const std::string in("\r\n+CMGS: 5\r\n\x1A\x03\x00OK\r", 17);
    pty.Send(in);
    EXPECT_EQ(ReadAll(port, in.size()), in);

    // The outgoing bytes end with Ctrl-Z and CR, and they must reach the master side unchanged.
    const std::string out = "0021000B919761214365F700000361F118\x1A\r";
    std::size_t written = 0;
    ASSERT_TRUE(port.Write(out.data(), out.size(), written, error)) << error.text;
    EXPECT_EQ(written, out.size());
    EXPECT_EQ(pty.Receive(out.size()), out);
}

TEST(SerialPort, AQuietPortReadsNothingAndOpeningPurgesWhatWaited) {
    PtyPair pty;
    // These bytes are waiting before Open, so the first Read finding nothing shows that Open
    // purged them. got starts at 99 so that a Read which does not set it would fail the test.
    pty.Send("old reply\r\n");
    os::SerialPort port;
    os::PortStep step;
    os::SysError error;
    ASSERT_TRUE(port.Open(pty.slave(), step, error)) << error.text;
    char buf[256];
    std::size_t got = 99;
    EXPECT_TRUE(port.Read(buf, sizeof buf, got, error));
    EXPECT_EQ(got, 0u);
}

TEST(SerialPort, AVanishedDeviceMakesReadsFail) {
    PtyPair pty;
    os::SerialPort port;
    os::PortStep step;
    os::SysError error;
    ASSERT_TRUE(port.Open(pty.slave(), step, error)) << error.text;
    // With the master closed, the slave is hung up, and Read reports EIO.
    pty.CloseMaster();
    char buf[256];
    std::size_t got = 0;
    EXPECT_FALSE(port.Read(buf, sizeof buf, got, error));
    EXPECT_EQ(error.code, static_cast<uint32_t>(EIO));
}

TEST(ListSerialPorts, OnlyTerminalsWithADeviceInNaturalOrder) {
    testing_support::TempDir dir;
    const std::string root = dir.path() + "tty";
    mkdir(root.c_str(), 0755);
    // tty1, console and ptmx get no device subdirectory, so they must be left out. The order is
    // natural: ttyS2 comes before ttyS10, and ttyACM0 before ttyS0.
    for (const char* name :
         {"ttyS10", "ttyUSB0", "ttyS2", "ttyACM0", "ttyS0", "tty1", "console", "ptmx", "ttyUSB1"}) {
        mkdir((root + "/" + name).c_str(), 0755);
    }
    for (const char* name : {"ttyS10", "ttyUSB0", "ttyS2", "ttyACM0", "ttyS0", "ttyUSB1"})
        mkdir((root + "/" + name + "/device").c_str(), 0755);
    EXPECT_EQ(
        os::ListSerialPorts(root),
        (std::vector<std::string>{"ttyACM0", "ttyS0", "ttyS2", "ttyS10", "ttyUSB0", "ttyUSB1"}));
    EXPECT_TRUE(os::ListSerialPorts(root + "/missing").empty());
}

}  // namespace
