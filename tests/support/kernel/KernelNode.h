#pragma once

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <memory>

// umockdev's per-open-file object, kept out of the headers the tests include.
typedef struct _UMockdevIoctlClient UMockdevIoctlClient;

namespace kernel {

// One call a program made on a node of the test bed: an ioctl, a read or a write on one open file.
//
// The node's handler answers it with complete() (the call's result and errno, as the kernel's driver would return
// them) and may do so later, from any thread, as long as it keeps the request (a read that waits for data). A call
// that is never completed keeps the program's thread waiting, so every path completes. Until it is completed the
// request may read and write the caller's memory: argument() and setArgument() for an ioctl's structure behind its
// pointer, buffer() and setBuffer() for a read's or a write's bytes.
//
// Threads: the handler gets it on the bed's thread; complete() from any thread.
class KernelRequest {
public:
    enum class Kind { Ioctl, Read, Write };

    KernelRequest(Kind kind, UMockdevIoctlClient* client);
    ~KernelRequest();
    KernelRequest(const KernelRequest&) = delete;
    KernelRequest& operator=(const KernelRequest&) = delete;

    Kind kind() const { return kind_; }
    // Which open file of the node made the call: the same for every call on one file, other for each open.
    std::uintptr_t file() const;
    // The ioctl's request number (its size and direction are in it, as _IOC_SIZE and _IOC_DIR read them); 0 for
    // reads and writes.
    unsigned long ioctlRequest() const;
    // The `length` bytes the ioctl's pointer argument points to, read from the caller; empty when it cannot be read.
    QByteArray argument(int length);
    // Writes `bytes` into the memory the ioctl's pointer argument points to (at most what argument() fetched).
    void setArgument(const QByteArray& bytes);
    // The same memory in place, for a driver that fills or changes a structure: `length` bytes fetched from the
    // caller on first use, written back when the call completes; nullptr when it cannot be read.
    void* argumentMemory(int length);
    template <class T>
    T* argumentAs()
    {
        return static_cast<T*>(argumentMemory(static_cast<int>(sizeof(T))));
    }
    // The `length` bytes that a pointer `offset` bytes into the argument points to (a UVC query's data, a URB's
    // buffer), in place and written back with the argument; nullptr when they cannot be read (argumentMemory()
    // first). The pointer in the argument then holds this memory's address until the call completes.
    std::uint8_t* pointee(std::size_t offset, int length);
    // The argument's memory kept past the call, for a later call that names it by the caller's own address (a URB
    // that USBDEVFS_REAPURB hands back); null when the argument was not fetched.
    std::shared_ptr<void> keepArgument();
    // Writes into the argument, `offset` bytes in, the caller's address of a kept argument.
    bool setArgumentPointer(std::size_t offset, const std::shared_ptr<void>& kept);
    // Runs the call on the node's terminal as it stands (a tty's termios) and completes it with what that gave.
    void passThrough();
    // The bed gives a read or a write that no handler took back to umockdev, which has the program make it on the
    // terminal itself (so a read that waits for bytes never holds the bed's thread): this request no longer answers.
    void leaveToTerminal() { completed_ = true; }
    // A write's bytes; a read's buffer (its size is the count the caller asked for).
    QByteArray buffer() const;
    int bufferLength() const;
    // Fills a read's buffer from its start (at most bufferLength() bytes are taken).
    void setBuffer(const QByteArray& bytes);

    void complete(long result, int error = 0);
    bool isCompleted() const { return completed_; }

private:
    Kind kind_;
    UMockdevIoctlClient* client_;
    void* resolved_ = nullptr; // the argument's memory once resolved (UMockdevIoctlData)
    bool completed_ = false;
};

using KernelRequestRef = std::shared_ptr<KernelRequest>;

// What answers the calls on one device node: the driver of the node, seen from user space.
//
// Each member returns whether it took the call; one it leaves is served by the node's pseudo-terminal as it is
// (a tty node's reads and writes, its termios ioctls). A member that takes the call completes the request, now or
// later. opened() and closed() follow each open file, removed() the node's removal: from then on a driver answers
// as the kernel's do for a device that left (reads return what was buffered, then fail; the rest fail).
//
// Threads: the calls (ioctl, read, write, opened, closed) run on the bed's thread, one at a time; removed() runs on
// the thread that removed the device, beside them: a handler guards what both reach.
class KernelNodeHandler {
public:
    virtual ~KernelNodeHandler() = default;

    virtual bool ioctl(const KernelRequestRef&) { return false; }
    virtual bool read(const KernelRequestRef&) { return false; }
    virtual bool write(const KernelRequestRef&) { return false; }
    virtual void opened(std::uintptr_t /*file*/) {}
    virtual void closed(std::uintptr_t /*file*/) {}
    virtual void removed() {}
};

} // namespace kernel
