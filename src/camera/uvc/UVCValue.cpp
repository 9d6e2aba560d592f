#include "camera/uvc/UVCValue.h"

UVCValue::UVCValue(std::shared_ptr<const UVCType> type) : valueType_(std::move(type)), bytes_(valueType_->byteSize(), 0)
{
}

std::unique_ptr<UVCValue> UVCValue::uvcValueWithType(std::shared_ptr<const UVCType> type)
{
    if (!type) {
        return nullptr;
    }
    return std::unique_ptr<UVCValue>(new UVCValue(std::move(type)));
}

std::uint8_t* UVCValue::pointerToFieldAtIndex(std::uint64_t index)
{
    if (index >= valueType_->fieldCount()) {
        return nullptr;
    }
    return bytes_.data() + valueType_->offsetToFieldAtIndex(index);
}

std::uint8_t* UVCValue::pointerToFieldWithName(const char* name)
{
    return pointerToFieldAtIndex(valueType_->indexOfFieldWithName(name));
}

void UVCValue::byteSwapHostToUSBEndian()
{
    if (!isSwappedToUSBEndian_) {
        valueType_->byteSwapHostToUSBEndian(bytes_.data());
        isSwappedToUSBEndian_ = true;
    }
}

void UVCValue::byteSwapUSBToHostEndian()
{
    if (isSwappedToUSBEndian_) {
        valueType_->byteSwapUSBToHostEndian(bytes_.data());
        isSwappedToUSBEndian_ = false;
    }
}

bool UVCValue::scanCString(const char* text, int flags, const UVCValue* minimum, const UVCValue* maximum,
                           const UVCValue* stepSize, const UVCValue* defaultValue)
{
    const auto bytesOf = [this](const UVCValue* limit) -> const void* {
        if (limit == nullptr || !valueType_->isEqual(limit->valueType_.get())) {
            return nullptr;
        }
        return limit->bytes_.data();
    };
    return valueType_->scanCString(text, bytes_.data(), flags, bytesOf(minimum), bytesOf(maximum), bytesOf(stepSize),
                                   bytesOf(defaultValue));
}

std::string UVCValue::stringValue() const
{
    return valueType_->stringFromBuffer(bytes_.data());
}

bool UVCValue::copyValue(const UVCValue& other)
{
    if (!valueType_->isEqual(other.valueType_.get())) {
        return false;
    }
    bytes_ = other.bytes_;
    return true;
}

bool UVCValue::isEqual(const UVCValue& other) const
{
    return valueType_->isEqual(other.valueType_.get()) && bytes_ == other.bytes_;
}

std::string UVCValue::description() const
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text = "<UVCValue " + valueType_->description() + " bytes=";
    for (std::size_t i = 0; i < bytes_.size(); ++i) {
        if (i > 0) {
            text += ':';
        }
        text += kDigits[bytes_[i] >> 4];
        text += kDigits[bytes_[i] & 0x0F];
    }
    return text + ">";
}
