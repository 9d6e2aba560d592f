#pragma once

#include "chipsdk/task/SettingsTask.h"

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

namespace chipsdk {

// A settings task of one packet, addressed to the device by the device recipient rule or to the attached device
// itself; its record carries the task's code and, as agent value, the value its shape names. The named tasks
// derive from it and say which packet, tag, code and value.
template <typename Command>
class OnePacketTask : public SettingsTask {
public:
    // What the record's agent value holds.
    enum class Value {
        None,
        Byte,       // the first byte the packet kept, unsigned
        SignedByte, // the same read as a signed byte
        Word,       // the first two bytes kept, unsigned, least significant first
        Sent,       // the value the task sent (sentValue)
    };
    enum class Route {
        Device,   // 1 when the device is reached through the attached one, else 0
        Attached, // always 0: the attached device (a dongle) itself
    };
    struct Shape {
        const char* tagBase;
        Value value = Value::None;
        Route route = Route::Device;
    };

    void genTaskCmdList() override
    {
        if (auto command = makeCommand())
            addPacket(command, mShape.tagBase, mShape.route == Route::Device ? deviceRecipient() : RECIPIENT_LOCAL);
    }

    std::shared_ptr<BaseMessage> getResults() override
    {
        if (mShape.value == Value::None) return record();
        if (mShape.value == Value::Sent) return record(sentValue());
        const auto bytes = answerBytes(mShape.tagBase);
        const std::size_t needed = mShape.value == Value::Word ? 2 : 1;
        if (!bytes || bytes->size() < needed) return failure("answer without its value");
        if (mShape.value == Value::Word) return record(unsignedWordAt(*bytes, 0));
        if (mShape.value == Value::SignedByte) return record(static_cast<int8_t>((*bytes)[0]));
        return record((*bytes)[0]);
    }

protected:
    OnePacketTask(int handle, TaskEnum taskEnum, const std::string& className, int32_t priority, uint32_t code,
                  Shape shape)
        : SettingsTask(handle, taskEnum, className, priority, code), mShape(shape)
    {
    }

    // Makes the packet; a task whose packet needs values (a change) overrides it.
    virtual std::shared_ptr<Command> makeCommand()
    {
        if constexpr (std::is_constructible_v<Command, int>)
            return std::make_shared<Command>(mHandle);
        else
            return nullptr;
    }
    // What Value::Sent reports.
    virtual double sentValue() const { return 0.0; }

private:
    Shape mShape;
};

} // namespace chipsdk
