// Stands in for the maker's "zlbburn" burn tool in the Q13A upgrade tests (no build of it may be
// obtained). It writes its process id and argument list, one per line, to the file named by
// KESTROVA_BURN_TOOL_RECORD, then plays the script named by KESTROVA_BURN_TOOL_SCRIPT, one command
// a line:
//   out <text>    writes the text to standard output at once ("\n" and "\xNN" escapes), no line end added
//   err <text>    the same on standard error
//   sleep <ms>    pauses
//   drain         waits until the reader has taken everything written to standard output so far,
//                 so that what follows reaches it as a piece of its own, however busy the machine
//   exit <n>      ends with that status
//   crash         dies by a signal
//   hang          says nothing until it is ended
// The script's end is exit 0.
#include <sys/ioctl.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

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

} // namespace

int main(int argc, char** argv)
{
    if (const char* record = std::getenv("KESTROVA_BURN_TOOL_RECORD")) {
        std::ofstream file(record);
        file << ::getpid() << '\n';
        for (int index = 0; index < argc; ++index) file << argv[index] << '\n';
    }
    const char* scriptPath = std::getenv("KESTROVA_BURN_TOOL_SCRIPT");
    if (!scriptPath) return 0;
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
