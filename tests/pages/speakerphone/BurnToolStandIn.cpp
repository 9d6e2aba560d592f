// Stands in for the maker's "zlbburn" burn tool in the Q13A upgrade tests (no build of it may be
// obtained). It writes its process id and argument list, one per line, to the file named by
// KESTROVA_BURN_TOOL_RECORD, then plays the script named by KESTROVA_BURN_TOOL_SCRIPT, one command
// a line:
//   out <text>    writes the text to standard output at once ("\n" and "\xNN" escapes), no line end added
//   err <text>    the same on standard error
//   sleep <ms>    pauses
//   hold <name>   waits until a file of that name stands beside the script (the test makes it once the
//                 window is where the test wants it), so that what follows never overtakes the test
//   drain         waits until the reader has taken everything written to standard output so far,
//                 so that what follows reaches it as a piece of its own, however busy the machine
//   exit <n>      ends with that status
//   crash         dies by a signal
//   hang          says nothing until it is ended
// The script's end is exit 0.
//
// Without a script, and with KESTROVA_BURN_TOOL_DEVICE naming a local socket, it burns as the real
// tool does: its arguments "./zlbburn -w ADDRESS FILE ..." name the images and where they go, the
// socket is the speakerphone in burn mode (the showcase's simulated one). It waits up to
// kDeviceWaitMs for the device to appear, then per partition erases it and writes it in blocks of
// kBlockBytes, telling "正在烧录分区 N" and "(P%)" on standard output, and closes with a done.
// Frames to the device: a command byte ('E' erase, 'W' write, 'D' done), the address and the
// length (32-bit big-endian), then for a write its bytes; the device answers each with kAck.
// It ends with 0 once the device took everything; 2 when the images cannot be read or no device
// appears, 3 when the device goes away, 4 when it stops answering (kAnswerTries waits of
// kAnswerWaitMs each), 5 when it answers nonsense; each with a line saying so.
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string unescape(const std::string& text)
{
    std::string out;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '\\' && at + 1 < text.size() && text[at + 1] == 'n') {
            out += '\n';
            ++at;
        } else if (text[at] == '\\' && at + 3 < text.size() && text[at + 1] == 'x') {
            out += static_cast<char>(std::stoi(text.substr(at + 2, 2), nullptr, 16));
            at += 3;
        } else {
            out += text[at];
        }
    }
    return out;
}

void write(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

constexpr int kDeviceWaitMs = 10000;
constexpr int kAnswerWaitMs = 1000;
constexpr int kAnswerTries = 3;
constexpr std::size_t kBlockBytes = 4096;
constexpr unsigned char kAck = 0x06;

void say(const std::string& text)
{
    write(STDOUT_FILENO, text);
}

// Everything written so far has been read (each partition's line is a piece of its own).
void drain()
{
    int unread = 0;
    while (::ioctl(STDOUT_FILENO, FIONREAD, &unread) == 0 && unread > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

int connectDevice(const char* path)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDeviceWaitMs);
    for (;;) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path, sizeof(address.sun_path) - 1);
        if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) return fd;
        if (fd >= 0) ::close(fd);
        if (std::chrono::steady_clock::now() >= deadline) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void putBe32(std::string& frame, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8) frame += static_cast<char>((value >> shift) & 0xFF);
}

// Sends a frame and reads its answer: 0 when acknowledged, else the exit status of the failure.
int exchange(int fd, char command, std::uint32_t address, const std::string& data, std::uint32_t length)
{
    std::string frame(1, command);
    putBe32(frame, address);
    putBe32(frame, length);
    frame += data;
    std::size_t done = 0;
    while (done < frame.size()) {
        const ssize_t n = ::send(fd, frame.data() + done, frame.size() - done, MSG_NOSIGNAL);
        if (n <= 0) {
            say("error: the device is gone\n");
            return 3;
        }
        done += static_cast<std::size_t>(n);
    }
    for (int attempt = 0; attempt < kAnswerTries; ++attempt) {
        pollfd wait{fd, POLLIN, 0};
        if (::poll(&wait, 1, kAnswerWaitMs) == 0) continue;
        unsigned char answer = 0;
        const ssize_t n = ::recv(fd, &answer, 1, 0);
        if (n <= 0) {
            say("error: the device is gone\n");
            return 3;
        }
        if (answer != kAck) {
            char text[96];
            std::snprintf(text, sizeof(text), "error: the device answered nonsense (0x%02x)\n", answer);
            say(text);
            return 5;
        }
        return 0;
    }
    say("error: the device did not answer within " + std::to_string(kAnswerTries * kAnswerWaitMs) + " ms\n");
    return 4;
}

int burn(int argc, char** argv, const char* devicePath)
{
    // "./zlbburn -w ADDRESS FILE ADDRESS FILE ..."
    if (argc < 5 || std::string(argv[2]) != "-w" || (argc - 3) % 2 != 0) {
        say("error: usage: zlbburn -w ADDRESS FILE [ADDRESS FILE]...\n");
        return 2;
    }
    struct Partition {
        std::uint32_t address;
        std::string bytes;
    };
    std::vector<Partition> partitions;
    for (int at = 3; at + 1 < argc; at += 2) {
        std::ifstream file(argv[at + 1], std::ios::binary);
        if (!file) {
            say(std::string("error: cannot read ") + argv[at + 1] + "\n");
            return 2;
        }
        partitions.push_back({static_cast<std::uint32_t>(std::stoul(argv[at], nullptr, 0)),
                              std::string(std::istreambuf_iterator<char>(file), {})});
    }
    say("waiting for the device in burn mode\n");
    drain();
    const int fd = connectDevice(devicePath);
    if (fd < 0) {
        say("error: no device in burn mode within " + std::to_string(kDeviceWaitMs) + " ms\n");
        return 2;
    }
    for (std::size_t index = 0; index < partitions.size(); ++index) {
        const Partition& partition = partitions[index];
        say("正在烧录分区 " + std::to_string(index) + "\n");
        drain();
        if (int failed = exchange(fd, 'E', partition.address, {}, static_cast<std::uint32_t>(partition.bytes.size()))) {
            ::close(fd);
            return failed;
        }
        for (std::size_t at = 0; at < partition.bytes.size(); at += kBlockBytes) {
            const std::string block = partition.bytes.substr(at, kBlockBytes);
            if (int failed = exchange(fd, 'W', partition.address + static_cast<std::uint32_t>(at), block,
                                      static_cast<std::uint32_t>(block.size()))) {
                ::close(fd);
                return failed;
            }
            const std::size_t percent = (at + block.size()) * 100 / partition.bytes.size();
            say("(" + std::to_string(percent) + "%)\n");
            drain();
        }
    }
    const int failed = exchange(fd, 'D', 0, {}, 0);
    ::close(fd);
    if (failed == 0) say("done\n");
    return failed;
}

} // namespace

int main(int argc, char** argv)
{
    if (const char* record = std::getenv("KESTROVA_BURN_TOOL_RECORD")) {
        std::ofstream file(record);
        file << ::getpid() << '\n';
        for (int index = 0; index < argc; ++index) file << argv[index] << '\n';
    }
    const char* scriptPath = std::getenv("KESTROVA_BURN_TOOL_SCRIPT");
    if (!scriptPath) {
        const char* device = std::getenv("KESTROVA_BURN_TOOL_DEVICE");
        return device ? burn(argc, argv, device) : 0;
    }
    std::ifstream script(scriptPath);
    std::string line;
    while (std::getline(script, line)) {
        const std::string command = line.substr(0, line.find(' '));
        const std::string argument = line.size() > command.size() ? line.substr(command.size() + 1) : std::string();
        if (command == "out") {
            write(STDOUT_FILENO, unescape(argument));
        } else if (command == "err") {
            write(STDERR_FILENO, unescape(argument));
        } else if (command == "sleep") {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(argument)));
        } else if (command == "hold") {
            const std::filesystem::path release = std::filesystem::path(scriptPath).parent_path() / argument;
            while (!std::filesystem::exists(release)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } else if (command == "drain") {
            int unread = 0;
            while (::ioctl(STDOUT_FILENO, FIONREAD, &unread) == 0 && unread > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } else if (command == "exit") {
            return std::stoi(argument);
        } else if (command == "crash") {
            std::raise(SIGKILL);
        } else if (command == "hang") {
            for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
        }
    }
    return 0;
}
