// Replies are stamped when they arrive, whoever reads them later: a VISCA-over-IP camera in a
// thread of its own answers while the program's thread rests (Delay, no events processed),
// and the reply read after the rest carries the time it came, not the time it was read.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/rs232.h"
#include "platform/util.h"
#include "tests/support/app_fixture.h"
#include "visca/ip_codec.h"

namespace {

constexpr int kPort = 9;

// A camera on 127.0.0.1 that acknowledges the first command after `ackMs` and completes it
// `doneMs` after that, from its own thread.
class ThreadCamera {
public:
    ThreadCamera(int ackMs, int doneMs) {
        fd_ = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr *>(&at), sizeof at);
        socklen_t size = sizeof at;
        ::getsockname(fd_, reinterpret_cast<sockaddr *>(&at), &size);
        port_ = ntohs(at.sin_port);
        thread_ = std::thread([this, ackMs, doneMs] { serve(ackMs, doneMs); });
    }
    ~ThreadCamera() {
        thread_.join();
        ::close(fd_);
    }
    int port() const { return port_; }

private:
    void serve(int ackMs, int doneMs) {
        std::uint8_t in[64];
        sockaddr_in from{};
        socklen_t size = sizeof from;
        timeval wait{5, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        const ssize_t n =
            ::recvfrom(fd_, in, sizeof in, 0, reinterpret_cast<sockaddr *>(&from), &size);
        if (n <= 0) return;
        const visca::ip::Unpacked asked = visca::ip::decode({in, static_cast<std::size_t>(n)});
        reply(asked.sequence, {0x90, 0x41, 0xFF}, ackMs, from);
        reply(asked.sequence, {0x90, 0x51, 0xFF}, doneMs, from);
    }
    void reply(std::uint32_t sequence, std::initializer_list<std::uint8_t> bytes, int afterMs,
               const sockaddr_in &to) {
        std::this_thread::sleep_for(std::chrono::milliseconds(afterMs));
        const std::vector<std::uint8_t> payload(bytes);
        visca::ip::Datagram d;
        visca::ip::encode(visca::ip::PayloadType::Reply, sequence, payload, d);
        ::sendto(fd_, d.bytes.data(), d.size, 0, reinterpret_cast<const sockaddr *>(&to),
                 sizeof to);
    }

    int fd_ = -1;
    int port_ = 0;
    std::thread thread_;
};

class ArrivalStamp : public support::AppFixture {
protected:
    void TearDown() override {
        CloseCom(kPort);
        AppFixture::TearDown();
    }
};

TEST_F(ArrivalStamp, AReplyThatCameDuringARestCarriesTheTimeItCame) {
    ThreadCamera camera(5, 40);
    platform::mapPortToDevice(kPort, "udp:127.0.0.1:" + std::to_string(camera.port()));
    ASSERT_EQ(OpenComConfig(kPort, "", 9600, 0, 8, 1, 1024, 1024), 0);
    const char frame[] = {'\x81', '\x01', '\x04', '\x07', '\x02', '\xFF'};
    ASSERT_EQ(ComWrt(kPort, frame, sizeof frame), 6);
    const std::int64_t sentUs = platform::steadyUs();
    platform::setDelayHandler(nullptr);
    Delay(0.3);  // the program's thread rests; both replies come meanwhile
    char buffer[16];
    ASSERT_EQ(ComRd(kPort, buffer, sizeof buffer), 6);
    const std::vector<platform::Arrival> arrivals = platform::lastReadArrivals(kPort);
    ASSERT_EQ(arrivals.size(), 2u);
    // The acknowledge some 5 ms after the frame, the completion some 40 ms after it: far
    // from the read, 300 ms after the frame.
    EXPECT_LT(arrivals[0].us - sentUs, 30'000);
    EXPECT_GE(arrivals[1].us - arrivals[0].us, 35'000);
    EXPECT_LT(arrivals[1].us - sentUs, 150'000);
}

}  // namespace
