#pragma once

#include <cstddef>
#include <cstdint>

typedef struct _UMockdevIoctlBase UMockdevIoctlBase;
typedef struct _UMockdevIoctlClient UMockdevIoctlClient;
typedef struct _UMockdevIoctlData UMockdevIoctlData;

namespace kernel {

// One ioctl a program made on an emulated node, as its handler sees it: the request, the
// argument's memory (copied from the program and written back when the call completes), and the
// call's end.
class IoctlCall {
public:
    explicit IoctlCall(UMockdevIoctlClient* client);

    unsigned long request() const { return request_; }
    // The argument as a `T` the program passed a pointer to; nullptr when it could not be read.
    template <class T>
    T* argument()
    {
        return static_cast<T*>(argumentBytes(sizeof(T)));
    }
    void* argumentBytes(std::size_t size);
    // The argument itself (a number passed in place of a pointer).
    unsigned long argumentValue() const;
    // Memory a pointer inside the argument points to (`offset` bytes into it), `size` bytes; it
    // is written back with the argument.
    std::uint8_t* pointee(std::size_t offset, std::size_t size);
    // The data of the argument (for pointers that the program's memory must come to hold).
    UMockdevIoctlData* argumentData() const { return resolved_; }

    // Ends the call with `result` (errno 0) or fails it with `error`.
    void succeed(long result = 0);
    void fail(int error);
    // Runs the call on the node's own file (the pty beneath) and ends it with what that gave.
    void passThrough();
    bool completed() const { return completed_; }

private:
    UMockdevIoctlClient* client_;
    unsigned long request_;
    UMockdevIoctlData* resolved_ = nullptr;
    bool completed_ = false;
};

// A node's ioctl handler: the umockdev object that is attached to the node, calling handle() on
// the bed's handler thread for every ioctl of every program that opened the node.
//
// Threads: handle() runs on the bed's handler thread.
class KernelIoctlNode {
public:
    KernelIoctlNode();
    virtual ~KernelIoctlNode();
    KernelIoctlNode(const KernelIoctlNode&) = delete;
    KernelIoctlNode& operator=(const KernelIoctlNode&) = delete;

    UMockdevIoctlBase* handler() const { return handler_; }

protected:
    // Answers the call (an unanswered call fails with ENOTTY, as for an ioctl the driver lacks).
    virtual void handle(IoctlCall& call) = 0;

private:
    static int onIoctl(UMockdevIoctlBase* handler, UMockdevIoctlClient* client, void* self);
    UMockdevIoctlBase* handler_ = nullptr;
};

} // namespace kernel
