/*
 * Wraps one call a program makes on a simulated node, an ioctl, read or write, around the umockdev
 * client that carries it. For an ioctl a handler first resolves the caller's memory with
 * argument(), then may change it, follow pointers in it, and finally answer with complete() or
 * passThrough(). Reads and writes use the buffer methods instead. The first completion wins, and
 * the destructor answers a call that has none.
 */
#include "support/kernel/KernelNode.h"

// glib names a structure member "signals", which Qt keeps as a keyword macro.
#undef signals
#include <umockdev.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace kernel {

KernelRequest::KernelRequest(Kind kind, UMockdevIoctlClient* client) : kind_(kind), client_(client)
{
    // The reference keeps the client alive for handlers that answer later, and the destructor
    // gives it back last, after its own possible completion.
    g_object_ref(client_);
}

KernelRequest::~KernelRequest()
{
    if (!completed_) {
        // A handler that let a call go without an answer would leave the program's thread waiting for ever.
        umockdev_ioctl_client_complete(client_, -1, EIO);
    }
    if (resolved_ != nullptr) {
        g_object_unref(resolved_);
    }
    g_object_unref(client_);
}

std::uintptr_t KernelRequest::file() const
{
    // The client's address serves as the file's identity; the hidraw driver keys its report queues
    // by it.
    return reinterpret_cast<std::uintptr_t>(client_);
}

unsigned long KernelRequest::ioctlRequest() const
{
    return kind_ == Kind::Ioctl ? umockdev_ioctl_client_get_request(client_) : 0;
}

QByteArray KernelRequest::argument(int length)
{
    if (kind_ != Kind::Ioctl || length <= 0) {
        return {};
    }
    auto* resolved = static_cast<UMockdevIoctlData*>(resolved_);
    // Memory is resolved once, with the length of the first successful call. After argument(4),
    // argument(16) still yields at most 4 bytes, so ask for the full size first.
    if (resolved == nullptr) {
        UMockdevIoctlData* pointer = umockdev_ioctl_client_get_arg(client_);
        GError* error = nullptr;
        resolved = umockdev_ioctl_data_resolve(pointer, 0, static_cast<gsize>(length), &error);
        g_clear_error(&error);
        if (resolved == nullptr) {
            return {};
        }
        resolved_ = resolved;
    }
    return QByteArray(reinterpret_cast<const char*>(resolved->data), std::min(length, resolved->data_len));
}

void KernelRequest::setArgument(const QByteArray& bytes)
{
    auto* resolved = static_cast<UMockdevIoctlData*>(resolved_);
    if (resolved == nullptr) {
        return;
    }
    // What differs from the caller's memory is written back when the call completes.
    std::memcpy(resolved->data, bytes.constData(),
                static_cast<std::size_t>(std::min<qsizetype>(bytes.size(), resolved->data_len)));
}

void* KernelRequest::argumentMemory(int length)
{
    if (argument(length).isNull()) {
        return nullptr;
    }
    // The pointer leads into the resolved data itself, so writes through it change the argument
    // directly, unlike the copy argument() returns.
    return static_cast<UMockdevIoctlData*>(resolved_)->data;
}

std::uint8_t* KernelRequest::pointee(std::size_t offset, int length)
{
    auto* resolved = static_cast<UMockdevIoctlData*>(resolved_);
    if (resolved == nullptr || length <= 0) {
        return nullptr;
    }
    GError* error = nullptr;
    // `offset` is where the pointer lies within the argument, and `length` is how much to map of
    // what it points to.
    UMockdevIoctlData* child = umockdev_ioctl_data_resolve(resolved, offset, static_cast<gsize>(length), &error);
    g_clear_error(&error);
    return child != nullptr ? static_cast<std::uint8_t*>(child->data) : nullptr;
}

std::shared_ptr<void> KernelRequest::keepArgument()
{
    if (resolved_ == nullptr) {
        return nullptr;
    }
    // The extra reference lets the resolved memory outlive this request; the deleter releases it.
    return std::shared_ptr<void>(g_object_ref(resolved_), [](void* data) { g_object_unref(data); });
}

bool KernelRequest::setArgumentPointer(std::size_t offset, const std::shared_ptr<void>& kept)
{
    if (resolved_ == nullptr || kept == nullptr) {
        return false;
    }
    // The cast back relies on `kept` having come from keepArgument().
    return umockdev_ioctl_data_set_ptr(static_cast<UMockdevIoctlData*>(resolved_), offset,
                                       static_cast<UMockdevIoctlData*>(kept.get())) != FALSE;
}

void KernelRequest::passThrough()
{
    if (completed_) {
        return;
    }
    int error = 0;
    GError* failure = nullptr;
    const int result = umockdev_ioctl_client_execute(client_, &error, &failure);
    // This means the call could not be carried out at all. A call that ran and failed goes on
    // below with its own result and errno.
    if (failure != nullptr) {
        g_clear_error(&failure);
        complete(-1, EIO);
        return;
    }
    complete(result, error);
}

QByteArray KernelRequest::buffer() const
{
    if (kind_ == Kind::Ioctl) {
        return {};
    }
    UMockdevIoctlData* data = umockdev_ioctl_client_get_arg(client_);
    return QByteArray(reinterpret_cast<const char*>(data->data), data->data_len);
}

int KernelRequest::bufferLength() const
{
    return kind_ == Kind::Ioctl ? 0 : umockdev_ioctl_client_get_arg(client_)->data_len;
}

void KernelRequest::setBuffer(const QByteArray& bytes)
{
    if (kind_ != Kind::Read) {
        return;
    }
    UMockdevIoctlData* data = umockdev_ioctl_client_get_arg(client_);
    // Bytes beyond the program's buffer are dropped here, but complete() does not adjust its
    // result, so callers cut the count themselves.
    std::memcpy(data->data, bytes.constData(),
                static_cast<std::size_t>(std::min<qsizetype>(bytes.size(), data->data_len)));
}

void KernelRequest::complete(long result, int error)
{
    if (completed_) {
        return;
    }
    completed_ = true;
    // The error code is passed on only with a negative result; with 0 or more it is sent as 0.
    umockdev_ioctl_client_complete(client_, result, result < 0 ? error : 0);
}

} // namespace kernel
