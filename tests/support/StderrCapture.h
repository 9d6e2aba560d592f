#pragma once

#include <string>

namespace testsupport {

// Redirects a file descriptor (standard output or standard error) into a temporary file while
// alive; text() returns what was written so far. Not for use from several threads at once.
class FileDescriptorCapture {
public:
    explicit FileDescriptorCapture(int fd);
    ~FileDescriptorCapture();
    FileDescriptorCapture(const FileDescriptorCapture&) = delete;
    FileDescriptorCapture& operator=(const FileDescriptorCapture&) = delete;

    std::string text() const;

private:
    void flush() const;

    int fd_ = -1;
    int savedFd_ = -1;
    int captureFd_ = -1;
};

class StderrCapture : public FileDescriptorCapture {
public:
    StderrCapture() : FileDescriptorCapture(2) {}
};

class StdoutCapture : public FileDescriptorCapture {
public:
    StdoutCapture() : FileDescriptorCapture(1) {}
};

} // namespace testsupport
