#include "camera/uvc/UVCControl.h"
#include "foundation/log/VXLogger.h"

#include "camera/uvc/UVCController.h"

#include <cstdio>

std::unique_ptr<UVCControl> UVCControl::initControlWithName(const std::string& name, UVCController* parentController,
                                                            std::uint64_t controlIndex)
{
    if (parentController == nullptr || controlIndex >= kUVCControllerControlCount) {
        return nullptr;
    }
    const auto type = UVCControllerControlType(controlIndex);
    if (!type) {
        // Every type string of the table parses; this only guards the table itself.
        VX_LOG_ERROR("FATAL ERROR:  unable to instantiate UVCType for description %s !!!",
                     UVCControllerControls[controlIndex].typeString);
        return nullptr;
    }
    std::unique_ptr<UVCControl> control(new UVCControl());
    control->parentController_ = parentController;
    control->controlName_ = name;
    control->controlIndex_ = controlIndex;
    control->currentValue_ = UVCValue::uvcValueWithType(type);
    control->minimum_ = UVCValue::uvcValueWithType(type);
    control->maximum_ = UVCValue::uvcValueWithType(type);
    control->stepSize_ = UVCValue::uvcValueWithType(type);
    control->defaultValue_ = UVCValue::uvcValueWithType(type);
    parentController->getLowValue(&control->minimum_, &control->maximum_, &control->stepSize_, &control->defaultValue_,
                                  &control->capabilities_, controlIndex);
    return control;
}

UVCValue* UVCControl::currentValue()
{
    return readIntoCurrentValue() ? currentValue_.get() : nullptr;
}

bool UVCControl::readIntoCurrentValue()
{
    return parentController_->getValue(*currentValue_, controlIndex_);
}

bool UVCControl::readIntoCurrentLength()
{
    return parentController_->getLength(*currentValue_, controlIndex_);
}

UVCValue* UVCControl::currentValueLength()
{
    return readIntoCurrentLength() ? currentValue_.get() : nullptr;
}

bool UVCControl::writeFromCurrentValue()
{
    return parentController_->setValue(*currentValue_, controlIndex_);
}

bool UVCControl::resetToDefaultValue()
{
    if (!defaultValue_) {
        return false;
    }
    return parentController_->setValue(*defaultValue_, controlIndex_);
}

bool UVCControl::setCurrentValueFromCString(const char* text, int flags)
{
    return currentValue_->scanCString(text, flags, minimum_.get(), maximum_.get(), stepSize_.get(),
                                      defaultValue_.get());
}

std::string UVCControl::summaryString()
{
    std::string text = controlName_ + " {\n  type-description: {\n";
    text += currentValue_->valueType()->typeSummaryString();
    text += "  },";
    if (hasRange() && minimum_ && maximum_) {
        text += "\n  minimum: " + minimum_->stringValue();
        text += "\n  maximum: " + maximum_->stringValue();
    }
    if (hasStepSize() && stepSize_) {
        text += "\n  step-size: " + stepSize_->stringValue();
    }
    if (hasDefaultValue() && defaultValue_) {
        text += "\n  default-value: " + defaultValue_->stringValue();
    }
    if (const UVCValue* value = currentValue()) {
        text += "\n  current-value: " + value->stringValue();
    }
    return text + "\n}";
}

std::string UVCControl::description() const
{
    char head[160];
    std::snprintf(head, sizeof head, "<UVCControl %s capabilities=0x%012llx byte-size=%zu", controlName_.c_str(),
                  static_cast<unsigned long long>(capabilities_), currentValue_->byteSize());
    std::string text = head;
    if (hasRange() && minimum_ && maximum_) {
        text += " range=[" + minimum_->stringValue() + ", " + maximum_->stringValue() + "]";
    }
    if (hasStepSize() && stepSize_) {
        text += " step=" + stepSize_->stringValue();
    }
    if (hasDefaultValue() && defaultValue_) {
        text += " default=" + defaultValue_->stringValue();
    }
    return text + ">";
}
