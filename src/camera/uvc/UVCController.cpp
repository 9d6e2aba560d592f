#include "camera/uvc/UVCController.h"

#include "platform/core/PlatformLog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

std::uint8_t* _pEc_Data = nullptr;
std::int32_t _Ec_Data_Length = 0;

namespace {

namespace request = platform::uvcrequest;

using namespace platform::uvcdescriptor;

std::unordered_map<std::string, std::uint64_t> mappingOf(int unitKind, bool bySelector)
{
    std::unordered_map<std::string, std::uint64_t> map;
    for (std::uint64_t row = 0; row < kUVCControllerControlCount; ++row) {
        const auto& control = UVCControllerControls[row];
        if (unitKind == 0) {
            map.emplace(control.name, row);
        } else if (control.unitKind == unitKind) {
            map.emplace(control.name, bySelector ? control.selector : control.enableBit);
        }
    }
    return map;
}

bool bitIsSet(const QByteArray& bitmap, std::uint64_t bit)
{
    const auto byte = bit / 8;
    if (byte >= static_cast<std::uint64_t>(bitmap.size())) {
        return false;
    }
    return (static_cast<std::uint8_t>(bitmap[static_cast<qsizetype>(byte)]) & (1u << (bit % 8))) != 0;
}

// The length of a firmware-command transfer from the data channel, or -1 when the channel
// cannot carry one (no buffer, nothing to send, or more than a control request holds).
int extensionDataLength()
{
    if (_pEc_Data == nullptr || _Ec_Data_Length <= 0 || _Ec_Data_Length > 0xFFFF) {
        return -1;
    }
    return _Ec_Data_Length;
}

} // namespace

UVCController::UVCController(std::uint32_t locationId, std::uint16_t vendorId, std::uint16_t productId,
                             QString deviceName, std::unique_ptr<platform::UvcTransport> transport)
    : deviceName_(std::move(deviceName)),
      locationId_(locationId),
      vendorId_(vendorId),
      productId_(productId),
      controllerInterface_(std::move(transport))
{
    unitIds_ = {{UVC_INPUT_TERMINAL_ID, 1}, {UVC_PROCESSING_UNIT_ID, 2}, {UVC_EXTENSION_Cmd_ID, 3}};
}

UVCController::~UVCController()
{
    controls_.clear();
    setIsInterfaceOpen(false);
}

UVCController::ControllerList UVCController::uvcControllers()
{
    ControllerList controllers;
    const auto bus = platform::UvcBus::instance();
    for (const auto& service : bus->devices()) {
        auto controller = initWithLocationId(service.locationId, service.vendorId, service.productId, service, bus);
        if (controller && controller->extensionUnitFound_) {
            // These controllers serve the firmware flasher, whose transfers need raw access.
            controller->setRawAccessAllowed(true);
            controllers.push_back(std::move(controller));
        }
    }
    return controllers;
}

std::unique_ptr<UVCController> UVCController::uvcControllerWithService(const platform::UvcDeviceInfo& service)
{
    const auto bus = platform::UvcBus::instance();
    return initWithLocationId(service.locationId, service.vendorId, service.productId, service, bus);
}

std::unique_ptr<UVCController> UVCController::uvcControllerWithLocationId(std::uint32_t locationId)
{
    const auto bus = platform::UvcBus::instance();
    for (const auto& service : bus->devices()) {
        if (service.locationId == locationId) {
            return initWithLocationId(service.locationId, service.vendorId, service.productId, service, bus);
        }
    }
    return nullptr;
}

std::unique_ptr<UVCController> UVCController::uvcControllerWithVendorId(std::uint16_t vendorId, std::uint16_t productId)
{
    const auto bus = platform::UvcBus::instance();
    for (const auto& service : bus->devices()) {
        if (service.vendorId == vendorId && service.productId == productId) {
            return initWithLocationId(service.locationId, service.vendorId, service.productId, service, bus);
        }
    }
    return nullptr;
}

std::unique_ptr<UVCController> UVCController::initWithLocationId(std::uint32_t locationId, std::uint16_t vendorId,
                                                                 std::uint16_t productId,
                                                                 const platform::UvcDeviceInfo& service,
                                                                 std::shared_ptr<platform::UvcBus> bus)
{
    auto transport = bus->openVideoControl(service);
    if (!transport) {
        return nullptr;
    }
    std::unique_ptr<UVCController> controller(
        new UVCController(locationId, vendorId, productId, service.name, std::move(transport)));
    if (!controller->findControllerInterfaceForServiceObject()) {
        return nullptr;
    }
    controller->service_ = service;
    controller->bus_ = std::move(bus);
    return controller;
}

std::unique_ptr<UVCController> UVCController::controllerForSameDevice() const
{
    if (bus_ == nullptr) return nullptr;
    return initWithLocationId(locationId_, vendorId_, productId_, service_, bus_);
}

bool UVCController::findControllerInterfaceForServiceObject()
{
    videoInterfaceIndex_ = controllerInterface_->interfaceNumber();
    const QByteArray block = controllerInterface_->classSpecificDescriptors();
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(block.constData());
    const qsizetype size = block.size();
    bool logged = false;
    const auto malformed = [&](const char* what, qsizetype offset) {
        if (!logged) {
            logged = true;
            PLATFORM_LOG(platform::PlatformLogLevel::Warn,
                         QStringLiteral("camera \"%1\" at 0x%2: malformed video-control descriptor (%3) at byte %4")
                             .arg(deviceName_)
                             .arg(locationId_, 8, 16, QLatin1Char('0'))
                             .arg(QString::fromLatin1(what))
                             .arg(offset));
        }
    };

    // The class-specific header: the first descriptor of type 0x24.
    qsizetype header = -1;
    for (qsizetype offset = 0; offset + 2 <= size;) {
        const std::uint8_t length = bytes[offset];
        if (length < 2 || offset + length > size) {
            malformed("bad length", offset);
            break;
        }
        if (bytes[offset + 1] == kClassSpecificInterface) {
            header = offset;
            break;
        }
        offset += length;
    }
    if (header < 0) {
        return true; // no header: no bitmaps, every control counts as available
    }
    const std::uint8_t* h = bytes + header;
    // The subtype is the third byte: a two-byte descriptor has none, and reading it would read the byte after it.
    if (h[0] < 3) {
        malformed("class-specific descriptor without a subtype", header);
        return true;
    }
    if (h[0] < 7 || h[2] != kHeader) {
        if (h[2] == kHeader) {
            malformed("short header", header);
        }
        return true;
    }
    uvcVersion_ = static_cast<std::uint16_t>(h[3] | (h[4] << 8));
    const qsizetype totalLength = h[5] | (h[6] << 8);
    qsizetype end = header + totalLength;
    if (end > size) {
        malformed("total length past the block", header);
        end = size;
    }

    for (qsizetype offset = header + h[0]; offset < end;) {
        const std::uint8_t length = bytes[offset];
        if (length == 0 || offset + length > end) {
            malformed(length == 0 ? "zero length" : "length past the block", offset);
            break;
        }
        const std::uint8_t* d = bytes + offset;
        offset += length;
        if (length < 4 || d[1] != kClassSpecificInterface) {
            continue;
        }
        const auto bytesAt = [d](int start, int count) {
            return QByteArray(reinterpret_cast<const char*>(d + start), count);
        };
        switch (d[2]) {
            case kInputTerminal: {
                // Only a camera terminal carries bControlSize at byte 14; other input terminals
                // (media transport, composite) have a different layout.
                if (length < 8 || (d[4] | (d[5] << 8)) != kCameraTerminalType) {
                    break;
                }
                if (length < 15) {
                    malformed("short camera terminal", offset - length);
                    break;
                }
                const int controlSize = d[14];
                if (controlSize != 0) {
                    if (15 + controlSize > length) {
                        malformed("camera terminal bitmap past its descriptor", offset - length);
                        break;
                    }
                    terminalControlsAvailable_ = bytesAt(15, controlSize);
                }
                break;
            }
            case kProcessingUnit: {
                if (length < 8) {
                    malformed("short processing unit", offset - length);
                    break;
                }
                const int controlSize = d[7];
                if (controlSize != 0) {
                    if (8 + controlSize > length) {
                        malformed("processing unit bitmap past its descriptor", offset - length);
                        break;
                    }
                    unitIds_[UVC_PROCESSING_UNIT_ID] = d[3];
                    processingUnitControlsAvailable_ = bytesAt(8, controlSize);
                }
                break;
            }
            case kExtensionUnit: {
                if (length < 22) {
                    malformed("short extension unit", offset - length);
                    break;
                }
                if (std::memcmp(d + 4, kExtensionCommandGuid.data(), kExtensionCommandGuid.size()) != 0) {
                    break;
                }
                extensionUnitFound_ = true;
                const int pins = d[21];
                if (pins == 0) {
                    break;
                }
                if (23 + pins > length) {
                    malformed("extension unit source ids past its descriptor", offset - length);
                    break;
                }
                extensionUnitSourceIDAvailable_ = bytesAt(22, pins);
                const int controlSize = d[22 + pins];
                if (controlSize != 0) {
                    if (23 + pins + controlSize > length) {
                        malformed("extension unit bitmap past its descriptor", offset - length);
                        break;
                    }
                    unitIds_[UVC_EXTENSION_Cmd_ID] = d[3];
                    extensionUnitControlsAvailable_ = bytesAt(23 + pins, controlSize);
                }
                break;
            }
            default:
                break;
        }
    }
    return true;
}

const std::vector<std::string>& UVCController::controlStrings()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list;
        for (const auto& control : UVCControllerControls) {
            if (control.unitKind != kUVCUnitKindExtensionCmd) {
                list.emplace_back(control.name);
            }
        }
        return list;
    }();
    return names;
}

std::uint64_t UVCController::controlIndexForString(const std::string& name)
{
    const auto& map = controlMapping();
    const auto found = map.find(name);
    return found == map.end() ? ~std::uint64_t{0} : found->second;
}

const std::unordered_map<std::string, std::uint64_t>& UVCController::controlMapping()
{
    static const auto map = mappingOf(0, false);
    return map;
}

const std::unordered_map<std::string, std::uint64_t>& UVCController::terminalControlEnableMapping()
{
    static const auto map = mappingOf(kUVCUnitKindCameraTerminal, false);
    return map;
}

const std::unordered_map<std::string, std::uint64_t>& UVCController::processingUnitControlEnableMapping()
{
    static const auto map = mappingOf(kUVCUnitKindProcessingUnit, false);
    return map;
}

const std::unordered_map<std::string, std::uint64_t>& UVCController::extensionCmdControlEnableMapping()
{
    static const auto map = mappingOf(kUVCUnitKindExtensionCmd, true);
    return map;
}

int UVCController::unitId(const char* unitKey) const
{
    const auto found = unitIds_.find(unitKey);
    return found == unitIds_.end() ? -1 : found->second;
}

UVCControl* UVCController::controlWithName(const std::string& name)
{
    if (const auto found = controls_.find(name); found != controls_.end()) {
        return found->second.get();
    }
    if (controlIsNotAvailable(name)) {
        return nullptr;
    }
    auto control = UVCControl::initControlWithName(name, this, controlIndexForString(name));
    if (!control) {
        return nullptr;
    }
    UVCControl* result = control.get();
    controls_[name] = std::move(control);
    return result;
}

bool UVCController::controlIsNotAvailable(const std::string& name) const
{
    const auto found = controlMapping().find(name);
    if (found == controlMapping().end()) {
        return true;
    }
    const auto& row = UVCControllerControls[found->second];
    switch (row.unitKind) {
        case kUVCUnitKindCameraTerminal:
            if (terminalControlsAvailable_.isEmpty()) {
                return false;
            }
            return !bitIsSet(terminalControlsAvailable_, terminalControlEnableMapping().at(name));
        case kUVCUnitKindProcessingUnit:
            if (processingUnitControlsAvailable_.isEmpty()) {
                return false;
            }
            return !bitIsSet(processingUnitControlsAvailable_, processingUnitControlEnableMapping().at(name));
        case kUVCUnitKindExtensionCmd:
            if (!extensionUnitFound_) {
                return true;
            }
            if (extensionUnitControlsAvailable_.isEmpty()) {
                return false;
            }
            return !bitIsSet(extensionUnitControlsAvailable_, extensionCmdControlEnableMapping().at(name) - 1);
        default:
            return true;
    }
}

bool UVCController::isExtensionRow(std::uint64_t row) const
{
    return row < kUVCControllerControlCount &&
           std::strcmp(UVCControllerControls[row].unitKey, UVC_EXTENSION_Cmd_ID) == 0;
}

void UVCController::getLowValue(std::unique_ptr<UVCValue>* lowValue, std::unique_ptr<UVCValue>* highValue,
                                std::unique_ptr<UVCValue>* stepSize, std::unique_ptr<UVCValue>* defaultValue,
                                std::uint64_t* updateCapabilitiesBitmask, std::uint64_t forControl)
{
    if (forControl >= kUVCControllerControlCount) {
        return;
    }
    const auto& row = UVCControllerControls[forControl];
    const auto unit = static_cast<std::uint8_t>(unitId(row.unitKey));
    std::uint64_t capabilities = updateCapabilitiesBitmask != nullptr ? *updateCapabilitiesBitmask : 0;
    const auto read = [&](std::unique_ptr<UVCValue>& value, std::uint8_t code) {
        return getData(value->valuePtr(), code, static_cast<std::uint16_t>(value->byteSize()), row.selector, unit);
    };
    if (lowValue != nullptr && highValue != nullptr && *lowValue && *highValue) {
        if (read(*lowValue, request::kGetMin) && read(*highValue, request::kGetMax)) {
            capabilities |= kUVCControlCapabilityRange;
        } else {
            lowValue->reset();
            highValue->reset();
        }
    }
    if (stepSize != nullptr && *stepSize) {
        if (read(*stepSize, request::kGetRes)) {
            capabilities |= kUVCControlCapabilityStepSize;
        } else {
            stepSize->reset();
        }
    }
    if (defaultValue != nullptr && *defaultValue) {
        if (read(*defaultValue, request::kGetDef)) {
            capabilities |= kUVCControlCapabilityDefault;
        } else {
            defaultValue->reset();
        }
    }
    if (updateCapabilitiesBitmask != nullptr) {
        *updateCapabilitiesBitmask = capabilities;
    }
}

bool UVCController::getValue(UVCValue& value, std::uint64_t forControl)
{
    if (forControl >= kUVCControllerControlCount) {
        return false;
    }
    const auto& row = UVCControllerControls[forControl];
    const auto unit = static_cast<std::uint8_t>(unitId(row.unitKey));
    if (isExtensionRow(forControl)) {
        const int length = extensionDataLength();
        if (length < 0) {
            return false;
        }
        return getData(_pEc_Data, request::kGetCur, static_cast<std::uint16_t>(length), row.selector, unit);
    }
    return getData(value.valuePtr(), request::kGetCur, static_cast<std::uint16_t>(value.byteSize()), row.selector,
                   unit);
}

bool UVCController::getLength(UVCValue& value, std::uint64_t forControl)
{
    if (forControl >= kUVCControllerControlCount) {
        return false;
    }
    const auto& row = UVCControllerControls[forControl];
    const auto unit = static_cast<std::uint8_t>(unitId(row.unitKey));
    if (isExtensionRow(forControl)) {
        // The two length bytes land in the caller's buffer, which must be able to hold them.
        if (_pEc_Data == nullptr || _Ec_Data_Length < 2) {
            return false;
        }
        return getData(_pEc_Data, request::kGetLen, 2, row.selector, unit);
    }
    // The length is two bytes; a one-byte value keeps only the low byte.
    std::uint8_t length[2] = {0, 0};
    if (!getData(length, request::kGetLen, 2, row.selector, unit)) {
        return false;
    }
    std::memcpy(value.valuePtr(), length, std::min<std::size_t>(2, value.byteSize()));
    return true;
}

bool UVCController::setValue(UVCValue& value, std::uint64_t forControl)
{
    if (forControl >= kUVCControllerControlCount) {
        return false;
    }
    const auto& row = UVCControllerControls[forControl];
    const auto unit = static_cast<std::uint8_t>(unitId(row.unitKey));
    if (isExtensionRow(forControl)) {
        const int length = extensionDataLength();
        if (length < 0) {
            return false;
        }
        return setData(_pEc_Data, static_cast<std::uint16_t>(length), row.selector, unit);
    }
    value.byteSwapHostToUSBEndian();
    const bool result = setData(value.valuePtr(), static_cast<std::uint16_t>(value.byteSize()), row.selector, unit);
    value.byteSwapUSBToHostEndian();
    return result;
}

bool UVCController::getData(std::uint8_t* buffer, std::uint8_t ofType, std::uint16_t withLength,
                            std::uint8_t fromSelector, std::uint8_t atUnitId)
{
    platform::UvcRequest record;
    record.requestType = request::kRequestTypeGet;
    record.request = ofType;
    record.value = static_cast<std::uint16_t>(fromSelector << 8);
    record.index = static_cast<std::uint16_t>((atUnitId << 8) | videoInterfaceIndex_);
    record.length = withLength;
    record.data = buffer;
    return sendControlRequest(record);
}

bool UVCController::setData(std::uint8_t* buffer, std::uint16_t withLength, std::uint8_t forSelector,
                            std::uint8_t atUnitId)
{
    platform::UvcRequest record;
    record.requestType = request::kRequestTypeSet;
    record.request = request::kSetCur;
    record.value = static_cast<std::uint16_t>(forSelector << 8);
    record.index = static_cast<std::uint16_t>((atUnitId << 8) | videoInterfaceIndex_);
    record.length = withLength;
    record.data = buffer;
    return sendControlRequest(record);
}

bool UVCController::sendControlRequest(platform::UvcRequest& request)
{
    request.transferred = 0;
    bool openedHere = false;
    if (!isInterfaceOpen_) {
        // Another client may hold the interface; the request still goes out on the default pipe.
        (void)controllerInterface_->open();
        isInterfaceOpen_ = true;
        openedHere = true;
    }
    const bool result = controllerInterface_->controlRequest(request);
    if (openedHere && controllerInterface_->close()) {
        isInterfaceOpen_ = false;
    }
    return result;
}

void UVCController::setIsInterfaceOpen(bool open)
{
    if (open == isInterfaceOpen_ || !controllerInterface_) {
        return;
    }
    if (open) {
        isInterfaceOpen_ = controllerInterface_->open();
    } else if (controllerInterface_->close()) {
        isInterfaceOpen_ = false;
    }
}

void UVCController::setRawAccessAllowed(bool allowed)
{
    controllerInterface_->setRawAccessAllowed(allowed);
}

void UVCController::setRawAccessPreferred(bool preferred)
{
    controllerInterface_->setRawAccessPreferred(preferred);
}

std::string UVCController::description() const
{
    char text[256];
    std::snprintf(text, sizeof text,
                  "<UVCController %p \"%s\" vendor=0x%04x product=0x%04x location=0x%08x uvc=0x%04x interface=%u%s>",
                  static_cast<const void*>(this), deviceName_.toUtf8().constData(), vendorId_, productId_, locationId_,
                  uvcVersion_, videoInterfaceIndex_, isInterfaceOpen_ ? " ; is-open" : "");
    return text;
}
