/*
 * Wraps umockdev's ioctl callbacks so that a node class only has to implement handle(). Each
 * request arrives in onIoctl(), which puts an IoctlCall on the stack, passes it to handle() and
 * makes sure it is answered; handle() must therefore not keep the call after it returns.
 */
#include "support/kernel/nodes/KernelIoctlNode.h"

#include <umockdev.h>

#include <cerrno>

namespace kernel {

IoctlCall::IoctlCall(UMockdevIoctlClient* client) : client_(client), request_(umockdev_ioctl_client_get_request(client))
{
}

void* IoctlCall::argumentBytes(std::size_t size)
{
    // The first successful call fixes the size; later calls return the same block whatever size
    // they pass. A failed resolve is tried again next time.
    if (resolved_ == nullptr) {
        GError* error = nullptr;
        resolved_ = umockdev_ioctl_data_resolve(umockdev_ioctl_client_get_arg(client_), 0, size, &error);
        g_clear_error(&error);
    }
    return resolved_ != nullptr ? resolved_->data : nullptr;
}

unsigned long IoctlCall::argumentValue() const
{
    // For requests whose argument is a number, not a pointer; one that is too short reads as 0.
    const UMockdevIoctlData* argument = umockdev_ioctl_client_get_arg(client_);
    return argument != nullptr && argument->data_len >= static_cast<int>(sizeof(unsigned long))
               ? *reinterpret_cast<const unsigned long*>(argument->data)
               : 0;
}

std::uint8_t* IoctlCall::pointee(std::size_t offset, std::size_t size)
{
    // Follows a pointer stored at `offset` inside the argument, so argumentBytes() must have
    // succeeded first. A zero size also gives null.
    if (resolved_ == nullptr || size == 0) {
        return nullptr;
    }
    GError* error = nullptr;
    UMockdevIoctlData* child = umockdev_ioctl_data_resolve(resolved_, offset, size, &error);
    g_clear_error(&error);
    return child != nullptr ? child->data : nullptr;
}

void IoctlCall::succeed(long result)
{
    completed_ = true;
    umockdev_ioctl_client_complete(client_, result, 0);
}

void IoctlCall::fail(int error)
{
    completed_ = true;
    umockdev_ioctl_client_complete(client_, -1, error);
}

void IoctlCall::passThrough()
{
    int error = 0;
    GError* failure = nullptr;
    const int result = umockdev_ioctl_client_execute(client_, &error, &failure);
    g_clear_error(&failure);
    completed_ = true;
    umockdev_ioctl_client_complete(client_, result, result < 0 ? error : 0);
}

KernelIoctlNode::KernelIoctlNode() : handler_(umockdev_ioctl_base_new())
{
    g_signal_connect(handler_, "handle-ioctl", G_CALLBACK(onIoctl), this);
}

KernelIoctlNode::~KernelIoctlNode()
{
    // Others may still hold a reference to the handler, and its signal must not reach a destroyed
    // node.
    g_signal_handlers_disconnect_by_data(handler_, this);
    g_object_unref(handler_);
}

int KernelIoctlNode::onIoctl(UMockdevIoctlBase* /*handler*/, UMockdevIoctlClient* client, void* self)
{
    IoctlCall call(client);
    static_cast<KernelIoctlNode*>(self)->handle(call);
    if (!call.completed()) {
        call.fail(ENOTTY);
    }
    return TRUE;
}

} // namespace kernel
