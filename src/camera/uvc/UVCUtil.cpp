/*
 * Runs a command line against the USB video cameras of the machine: main_objective hands each
 * option in turn to a helper that selects a camera or lists, shows, reads, writes or resets its
 * controls. The helpers share two globals, the enumerated device list and a target pointer into
 * it, and both outlive a successful call, so a later call can act on a camera chosen earlier. A
 * selector therefore has to come before the actions that need a target. Each helper returns 0 or
 * an errno-style code after printing its message, and text goes to the streams set through
 * UVCUtilSetStreams.
 */
#include "camera/uvc/UVCUtil.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// Owns the controllers. Null means that nothing has been enumerated yet or that the last search
// found no device; ensureDeviceList fills it on demand.
std::unique_ptr<UVCController::ControllerList> uvcDevices;
// Borrowed from uvcDevices, never deleted through this pointer. It dangles once the list is
// destroyed, so whoever drops the list must clear it too.
UVCController* targetDevice = nullptr;

const UVCUtilVersionRecord UVCUtilVersion = {0, 0x80, 0x20, 1};

// With a null flag column getopt_long returns the last column, so a long option and its short
// letter reach the same case in main_objective. A new row needs its letter in kShortOptions as
// well if the short form is to work. The row of nulls ends the table and must stay last.
const struct option uvcUtilOptions[] = {
    {"list-devices", no_argument, nullptr, 'd'},
    {"list-controls", no_argument, nullptr, 'c'},
    {"show-control", required_argument, nullptr, 'S'},
    {"set", required_argument, nullptr, 's'},
    {"get", required_argument, nullptr, 'g'},
    {"get-value", required_argument, nullptr, 'o'},
    {"reset-all", no_argument, nullptr, 'r'},
    {"select-none", no_argument, nullptr, '0'},
    {"select-by-vendor-and-product-id", required_argument, nullptr, 'V'},
    {"select-by-location-id", required_argument, nullptr, 'L'},
    {"select-by-name", required_argument, nullptr, 'N'},
    {"select-by-index", required_argument, nullptr, 'I'},
    {"keep-running", no_argument, nullptr, 'k'},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'v'},
    {"debug", no_argument, nullptr, 'D'},
    {"get-length", required_argument, nullptr, 'l'},
    {nullptr, 0, nullptr, 0},
};

namespace {

// Where the command's text goes: the streams its caller chose (UVCUtilSetStreams), else nowhere.
std::FILE* outputStream = nullptr;
// Null until UVCUtilSetStreams is called; write through errors(), which copes with null, rather
// than through this pointer.
std::FILE* errorStream = nullptr;

std::FILE* discarded()
{
    // Opened at the first use and kept for the life of the process, so repeated calls without
    // streams do not open a new handle each time.
    static std::FILE* sink = std::fopen("/dev/null", "w");
    return sink;
}

std::FILE* output()
{
    return outputStream != nullptr ? outputStream : discarded();
}

std::FILE* errors()
{
    return errorStream != nullptr ? errorStream : discarded();
}

// A colon after a letter means that the option takes an argument, which arrives in optarg. "f" and
// "F" are accepted without effect and have no long form.
constexpr const char* kShortOptions = "dcS:s:g:o:r0V:L:N:I:khfFvDl:";

// The codes double as the return value of main_objective, so they must stay non-zero: 0 means
// success throughout, and the callers test them with a plain "if (code)".
constexpr int kResultNoSuchControl = ENOENT;  // 2
constexpr int kResultTransferFailed = EACCES; // 13
constexpr int kResultNoDevice = ENODEV;       // 19
constexpr int kResultBadArgument = EINVAL;    // 22

// Prints an error message and gives its code back.
template <typename... Arguments>
int fail(int code, const char* format, Arguments... arguments)
{
    // Without arguments the text is written as it stands, so a percent sign in it is literal. With
    // arguments it is a printf format, and the arguments pass through C varargs: hand over
    // c_str(), not a std::string.
    if constexpr (sizeof...(Arguments) == 0) {
        std::fputs(format, errors());
    } else {
        std::fprintf(errors(), format, arguments...);
    }
    std::fflush(errors());
    return code;
}

std::string lowerCased(std::string text)
{
    // The lambda takes an unsigned char because std::tolower is undefined for negative values,
    // which the bytes of a UTF-8 name above 0x7F would be where char is signed.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// An integer as the "%i" conversion reads it (decimal, "0x" hexadecimal, "0" octal, optional
// sign); `end` receives the first character after it. False when no digit was read.
bool readInteger(const char* text, long long& value, const char** end)
{
    // strtoll sets errno on overflow but does not clear it on success, so a stale ERANGE from an
    // earlier call would otherwise be taken for this one.
    errno = 0;
    char* stop = nullptr;
    // Base 0 lets the prefix choose the base: "0x10" gives 16, "010" gives 8 and "10" gives 10.
    // Reading stops at the first character that does not fit, so "0x12:0x34" gives 18 and leaves
    // `stop` at the colon.
    value = std::strtoll(text, &stop, 0);
    if (stop == text) {
        return false;
    }
    if (errno == ERANGE) {
        // Out of range for every id: keep it out of range rather than wrapping round.
        value = value < 0 ? -1 : static_cast<long long>(~0ULL >> 1);
    }
    if (end != nullptr) {
        *end = stop;
    }
    return true;
}

// Enumerates once and reuses the result, so a camera plugged in later stays unseen until the list
// is released, as "-d" does. Returns 0 with a non-empty list in uvcDevices, or prints the error
// and returns the no-device code. Call it before any use of uvcDevices.
int ensureDeviceList()
{
    if (!uvcDevices) {
        auto list = UVCController::uvcControllers();
        // An empty result is not stored, so the next call searches again instead of remembering
        // that there was nothing.
        if (!list.empty()) {
            uvcDevices = std::make_unique<UVCController::ControllerList>(std::move(list));
        }
    }
    if (!uvcDevices || uvcDevices->empty()) {
        return fail(kResultNoDevice, "ERROR:  no UVC-capable devices available\n");
    }
    return 0;
}

// Guard for the actions that dereference targetDevice; they return its code at once when it is not
// 0.
int needTarget()
{
    return targetDevice == nullptr ? fail(kResultNoDevice, "ERROR:  no target device selected\n") : 0;
}

// Standard output first, so that the warning follows what was listed.
void warnNoControls()
{
    std::fflush(output());
    std::fprintf(errors(), "WARNING:  no controls implemented by this device\n");
}

// Lets the helpers treat a missing argument and an empty one, as in "--get=", the same way.
bool isEmpty(const char* argument)
{
    return argument == nullptr || argument[0] == '\0';
}

// The state of one call.
struct Call {
    // Belongs to one run of main_objective, so "-k" has to be given again in each call. It also
    // takes effect from its place on the command line onwards: a failure before it still ends the
    // run.
    bool keepRunning = false;
    // Passed on by setValue to the text scan of the new value.
    int scanFlags = kUVCTypeScanFlagShowWarnings;
};

// The answer depends on what came before on the command line: "-c" without a target lists the
// names this program knows, while "-I 0 -c" lists those for which the first camera returns a
// control.
int listControls()
{
    if (targetDevice == nullptr) {
        std::fprintf(output(), "UVC controls implemented by this program:\n");
        for (const auto& name : UVCController::controlStrings()) {
            std::fprintf(output(), "  %s\n", name.c_str());
        }
        return 0;
    }
    std::fprintf(output(), "UVC controls implemented by this device:\n");
    int count = 0;
    for (const auto& name : UVCController::controlStrings()) {
        if (targetDevice->controlWithName(name) != nullptr) {
            std::fprintf(output(), "  %s\n", name.c_str());
            ++count;
        }
    }
    // A camera without known controls gets a warning, not a failure: the result is still 0 and the
    // run goes on.
    if (count == 0) {
        warnNoControls();
    }
    return 0;
}

// Like the other selectors, it checks the argument before it enumerates and assigns targetDevice
// as its last step, so a failed selection leaves the earlier target in place when keep-running is
// on.
int selectByIndex(const char* argument)
{
    if (isEmpty(argument)) {
        return fail(kResultBadArgument, "ERROR:  missing argument to -I/--select-by-index\n");
    }
    // A decimal number after optional white space; what follows the digits is ignored. A sign is
    // refused: "-1" must not wrap round to a huge index.
    const char* digits = argument;
    // The cast is needed because isspace and isdigit are undefined for negative char values.
    while (std::isspace(static_cast<unsigned char>(*digits)) != 0) {
        ++digits;
    }
    if (std::isdigit(static_cast<unsigned char>(*digits)) == 0) {
        return fail(kResultBadArgument, "ERROR:  invalid device index: %s\n", argument);
    }
    errno = 0;
    unsigned long index = std::strtoul(digits, nullptr, 10);
    if (errno == ERANGE) {
        index = ~0UL;
    }
    if (const int code = ensureDeviceList()) {
        return code;
    }
    // The index is zero-based: with two cameras 0 and 1 are accepted and 2 is refused. An
    // overflowing number was set to the largest unsigned long and is refused here as well.
    if (index >= uvcDevices->size()) {
        return fail(kResultBadArgument, "ERROR:  invalid device index: %lu\n", index);
    }
    targetDevice = (*uvcDevices)[index].get();
    return 0;
}

int selectByLocationId(const char* argument)
{
    if (isEmpty(argument)) {
        return fail(kResultBadArgument, "ERROR:  missing argument to -L/--select-by-location-id\n");
    }
    long long value = 0;
    // The null third argument means that text after the number is not looked at. "0x14100000" and
    // "336592896" name the same location.
    if (!readInteger(argument, value, nullptr)) {
        return fail(kResultBadArgument, "ERROR:  invalid location id: %s\n", argument);
    }
    const auto locationId = static_cast<std::uint32_t>(value);
    if (const int code = ensureDeviceList()) {
        return code;
    }
    UVCController* found = UVCUtilGetControllerWithLocationId(uvcDevices.get(), locationId);
    if (found == nullptr) {
        return fail(kResultNoDevice, "ERROR:  no UVC-capable device with location = 0x%08x\n", locationId);
    }
    targetDevice = found;
    return 0;
}

// Splits "vendor:product" by letting the first number end at the colon. For "0x12ab:16" the vendor
// is 0x12ab, `end` stands on ":", and the product text "16" gives 0x0010. Each half picks its own
// base, so hexadecimal needs its "0x" in both.
int selectByVendorAndProductId(const char* argument)
{
    if (isEmpty(argument)) {
        return fail(kResultBadArgument, "ERROR:  missing argument to -V/--select-by-vendor-and-product-id\n");
    }
    long long vendor = 0;
    const char* end = nullptr;
    if (!readInteger(argument, vendor, &end)) {
        return fail(kResultBadArgument, "ERROR:  invalid vendor id: %s\n", argument);
    }
    // `end` points into `argument`, at worst at its terminating zero, so this read stays inside
    // the string, and end + 1 is valid once the colon has been seen.
    if (*end != ':') {
        return fail(kResultBadArgument, "ERROR:  no product id after the vendor id (vendor:product): %s\n", argument);
    }
    const char* productText = end + 1;
    long long product = 0;
    if (!readInteger(productText, product, nullptr)) {
        return fail(kResultBadArgument, "ERROR:  invalid product id: %s\n", productText);
    }
    // Both are read as 16-bit numbers.
    const auto vendorId = static_cast<std::uint16_t>(vendor);
    const auto productId = static_cast<std::uint16_t>(product);
    if (const int code = ensureDeviceList()) {
        return code;
    }
    // Two cameras of the same model share both ids; the first in the list is taken. Selection by
    // location id or index can tell them apart.
    UVCController* found = UVCUtilGetControllerWithVendorAndProductId(uvcDevices.get(), vendorId, productId);
    if (found == nullptr) {
        return fail(kResultNoDevice, "ERROR:  no UVC-capable device with vendor:product = 0x%04hx:0x%04hx\n", vendorId,
                    productId);
    }
    targetDevice = found;
    return 0;
}

int selectByName(const char* argument)
{
    if (isEmpty(argument)) {
        return fail(kResultBadArgument, "ERROR:  missing argument to -N/--select-by-name\n");
    }
    if (const int code = ensureDeviceList()) {
        return code;
    }
    // The whole name has to match, without regard to case; part of a name is not enough.
    UVCController* found = UVCUtilGetControllerWithName(uvcDevices.get(), argument);
    if (found == nullptr) {
        return fail(kResultNoDevice, "ERROR:  no UVC-capable device with the name \"%s\"\n", argument);
    }
    targetDevice = found;
    return 0;
}

int showControl(const char* argument)
{
    if (isEmpty(argument)) {
        return fail(kResultBadArgument, "ERROR:  missing argument to -S/--show option\n");
    }
    if (const int code = needTarget()) {
        return code;
    }
    // The wildcard counts only when it is the entire argument; "pan*" would be looked up as a
    // control name. Controls that the device lacks are passed over without an error here, whereas
    // naming one explicitly is one.
    if (std::strcmp(argument, "*") == 0) {
        int count = 0;
        for (const auto& name : UVCController::controlStrings()) {
            if (UVCControl* control = targetDevice->controlWithName(name)) {
                std::fprintf(output(), "%s\n", control->summaryString().c_str());
                ++count;
            }
        }
        if (count == 0) {
            warnNoControls();
        }
        return 0;
    }
    // The lower-cased copy is used for the lookup and for the error message, so the message may
    // differ in case from what was typed.
    const std::string name = lowerCased(argument);
    UVCControl* control = targetDevice->controlWithName(name);
    if (control == nullptr) {
        return fail(kResultNoSuchControl, "ERROR:  invalid control name: %s\n", name.c_str());
    }
    std::fprintf(output(), "%s\n", control->summaryString().c_str());
    return 0;
}

int getValue(const char* argument, bool print)
{
    if (isEmpty(argument)) {
        return fail(kResultBadArgument, "ERROR:  missing argument to -g/--get/-o/--get-value option\n");
    }
    if (const int code = needTarget()) {
        return code;
    }
    UVCControl* control = targetDevice->controlWithName(argument);
    if (control == nullptr) {
        return fail(kResultNoSuchControl, "ERROR:  invalid control name: %s\n", argument);
    }
    // A null value means that the control exists but could not be read, hence a different code
    // from that of an unknown name.
    const UVCValue* value = control->currentValue();
    if (value == nullptr) {
        return fail(kResultTransferFailed, "ERROR:  unable to read value of control: %s\n", argument);
    }
    if (print) {
        std::fprintf(output(), "%s = %s\n", argument, value->stringValue().c_str());
    }
    return 0;
}

int getLength(const char* argument)
{
    if (isEmpty(argument)) {
        return fail(kResultBadArgument, "ERROR:  missing argument to -get-length/-l option\n");
    }
    if (const int code = needTarget()) {
        return code;
    }
    UVCControl* control = targetDevice->controlWithName(argument);
    if (control == nullptr) {
        return fail(kResultNoSuchControl, "ERROR:  invalid control name: %s\n", argument);
    }
    if (control->currentValueLength() == nullptr) {
        return fail(kResultTransferFailed, "ERROR:  unable to read length of control: %s\n", argument);
    }
    return 0;
}

// Works in two stages: the text is first scanned into the control's current value, and that value
// is then written to the device. A text that does not scan returns before the write, so the device
// is not asked to change.
int setValue(const char* argument, const Call& call)
{
    if (isEmpty(argument)) {
        return fail(kResultBadArgument, "ERROR:  missing argument to -s/--set option\n");
    }
    if (const int code = needTarget()) {
        return code;
    }
    // The first "=" is the separator, since a value may hold more of them:
    // "pan-tilt-abs={tilt=36000, pan=-3600}" splits into "pan-tilt-abs" and "{tilt=36000,
    // pan=-3600}".
    const char* equals = std::strchr(argument, '=');
    if (equals == nullptr) {
        return fail(kResultBadArgument, "ERROR:  no value provided with control name: %s\n", argument);
    }
    if (equals == argument) {
        return fail(kResultBadArgument, "ERROR:  missing control name: %s\n", argument);
    }
    // The range ends before the "=", so the name excludes it. The value text keeps its case, and
    // an empty one, as in "pan-tilt-abs=", is left for the control to judge.
    const std::string name = lowerCased(std::string(argument, equals));
    const char* valueText = equals + 1;
    UVCControl* control = targetDevice->controlWithName(name);
    if (control == nullptr) {
        return fail(kResultNoSuchControl, "ERROR:  invalid control name: %s\n", name.c_str());
    }
    if (!control->setCurrentValueFromCString(valueText, call.scanFlags)) {
        return fail(kResultBadArgument, "ERROR:  invalid value for control %s: %s\n", name.c_str(), valueText);
    }
    if (!control->writeFromCurrentValue()) {
        return fail(kResultTransferFailed, "ERROR:  unable to write new value to control %s\n", name.c_str());
    }
    return 0;
}

// Returns the code of the last failure; stops at the first one unless keep-running is on.
int resetAll(const Call& call)
{
    if (const int code = needTarget()) {
        return code;
    }
    int result = 0;
    int count = 0;
    for (const auto& name : UVCController::controlStrings()) {
        UVCControl* control = targetDevice->controlWithName(name);
        if (control == nullptr) {
            continue;
        }
        // Counted before the default is checked, so the closing warning means that the device has
        // no known control at all, not that none of them has a default.
        ++count;
        // A control without a default is skipped and does not count as a failure.
        if (!control->hasDefaultValue()) {
            continue;
        }
        if (!control->resetToDefaultValue()) {
            // With keep-running the loop goes on, and a later success does not clear this code.
            // The name of each control that failed is in its own message.
            result = fail(kResultTransferFailed, "ERROR:  unable to write default value to control %s\n", name.c_str());
            if (!call.keepRunning) {
                return result;
            }
        }
    }
    if (count == 0) {
        warnNoControls();
    }
    return result;
}

} // namespace

// The streams are borrowed: they must stay open while commands run and are not closed here. Null
// silences a stream. The parameters hide the functions output() and errors() inside this body. The
// scan's notes are sent to the error stream so that they appear beside the messages of setValue.
void UVCUtilSetStreams(std::FILE* output, std::FILE* errors)
{
    outputStream = output;
    errorStream = errors;
    UVCTypeSetNoteStream(errors);
}

// Clears the target first because it points into the list that is destroyed next. Any controller
// pointer obtained from the UVCUtilGetController functions for this list is invalid afterwards.
void UVCUtilReleaseDevices()
{
    targetDevice = nullptr;
    uvcDevices.reset();
}

// The result indexes the same list as "-I", so it can be passed to that selector as long as the
// list is not rebuilt in between; a new enumeration may order the cameras differently. Returns -1
// when no camera matches in all three ids, and also when there are no devices, in which case the
// error message is printed too.
long UVCUtilIndexOfCamera(std::uint32_t locationId, std::uint16_t vendorId, std::uint16_t productId)
{
    if (ensureDeviceList() != 0) {
        return -1;
    }
    for (std::size_t index = 0; index < uvcDevices->size(); ++index) {
        const UVCController& controller = *(*uvcDevices)[index];
        if (controller.locationId() == locationId && controller.vendorId() == vendorId &&
            controller.productId() == productId) {
            return static_cast<long>(index);
        }
    }
    return -1;
}

UVCController* UVCUtilGetControllerWithName(UVCController::ControllerList* devices, const char* name)
{
    if (devices == nullptr || name == nullptr) {
        return nullptr;
    }
    const QString wanted = QString::fromUtf8(name);
    for (const auto& controller : *devices) {
        // The null check matters because Qt compares a null string as equal to an empty one:
        // without it, an empty `name` would pick a camera that has no name.
        if (!controller->deviceName().isNull() && controller->deviceName().compare(wanted, Qt::CaseInsensitive) == 0) {
            return controller.get();
        }
    }
    return nullptr;
}

// Returns the first match, or null for a null list or no match. The list keeps ownership, so the
// pointer lives no longer than the list does.
UVCController* UVCUtilGetControllerWithVendorAndProductId(UVCController::ControllerList* devices,
                                                          std::uint16_t vendorId, std::uint16_t productId)
{
    if (devices == nullptr) {
        return nullptr;
    }
    for (const auto& controller : *devices) {
        if (controller->vendorId() == vendorId && controller->productId() == productId) {
            return controller.get();
        }
    }
    return nullptr;
}

// Same ownership rule as above: the caller must not delete the result or keep it past the list.
UVCController* UVCUtilGetControllerWithLocationId(UVCController::ControllerList* devices, std::uint32_t locationId)
{
    if (devices == nullptr) {
        return nullptr;
    }
    for (const auto& controller : *devices) {
        if (controller->locationId() == locationId) {
            return controller.get();
        }
    }
    return nullptr;
}

// Formats into one static buffer, so the pointer stays valid but each call rewrites the text;
// concurrent calls would write to the same memory. minorAndBugFix holds two numbers of four bits:
// 0x21 would give minor 2 and third 1.
const char* UVCUtilVersionString()
{
    static char buffer[64];
    const int major = UVCUtilVersion.major;
    const int minor = UVCUtilVersion.minorAndBugFix >> 4;
    const int third = UVCUtilVersion.minorAndBugFix & 0x0F;
    const int build = UVCUtilVersion.build;
    const char* system = "10.11";
    const char* stageMark = nullptr; // a pre-release stage, printed with its build number
    switch (UVCUtilVersion.stage) {
        case 0x20:
            stageMark = "dev";
            break;
        case 0x40:
            stageMark = "a";
            break;
        case 0x60:
            stageMark = "b";
            break;
        default:
            break;
    }
    // A pre-release prints the third number even when it is 0, followed by the mark and build,
    // such as "2.0b3". Otherwise a third number of 0 is left out, so 2.1.0 shows as "2.1".
    if (stageMark != nullptr) {
        std::snprintf(buffer, sizeof buffer, "%d.%x.%x%s%d (for Mac OS X %s)", major, minor, third, stageMark, build,
                      system);
    } else if (third != 0) {
        std::snprintf(buffer, sizeof buffer, "%d.%x.%x (for Mac OS X %s)", major, minor, third, system);
    } else {
        std::snprintf(buffer, sizeof buffer, "%d.%x (for Mac OS X %s)", major, minor, system);
    }
    return buffer;
}

// The text is a single printf format with one "%s" for the program name, so a literal percent sign
// added to it has to be written as "%%".
void usage(const char* programName)
{
    std::fprintf(output(),
                 "usage:\n"
                 "\n"
                 "    %s {options/actions/target selection}\n"
                 "\n"
                 "  Options:\n"
                 "    -h/--help                              Show this information\n"
                 "    -v/--version                           Show the version of the program\n"
                 "    -k/--keep-running                      Continue processing additional actions despite\n"
                 "                                           encountering errors\n"
                 "\n"
                 "  Actions:\n"
                 "    -d/--list-devices                      Display a list of all UVC-capable devices\n"
                 "    -c/--list-controls                     Display a list of UVC controls implemented\n"
                 "\n"
                 "    Available after a target device is selected:\n"
                 "\n"
                 "    -c/--list-controls                     Display a list of UVC controls available for\n"
                 "                                           the target device\n"
                 "    -S (<control-name>|*)                  Display available information for the given\n"
                 "    --show-control=(<control-name>|*)      UVC control (or all controls for \"*\")\n"
                 "    -g <control-name>                      Get the value of a control\n"
                 "    --get=<control-name>\n"
                 "    -o <control-name>                      Same as -g/--get, but no leading label is\n"
                 "    --get-value=<control-name>             printed for the value\n"
                 "    -s <control-name>=<value>              Set the value of a control (see below)\n"
                 "    --set=<control-name>=<value>\n"
                 "    -r/--reset-all                         Reset all controls with a default value to that\n"
                 "                                           value\n"
                 "\n"
                 "    Specifying values to -s/--set:\n"
                 "\n"
                 "      The keywords \"default\", \"minimum\" and \"maximum\" stand for the control's own\n"
                 "      default, minimum and maximum values. Multi-field values are given in braces,\n"
                 "      either in order or by name:\n"
                 "\n"
                 "        {-3600, 36000} or {tilt=36000, pan=-3600} for pan-tilt-abs\n"
                 "\n"
                 "      A single value needs no braces. A number from 0.0 to 1.0 with a decimal point\n"
                 "      picks that fraction of the control's range. The keywords also work inside the\n"
                 "      braces: {default, minimum} or {pan=maximum, tilt=default}.\n"
                 "\n"
                 "  Methods for selecting the target device:\n"
                 "    -0/--select-none                       Drop any selected target device\n"
                 "    -I <device-index>                      Select by index in the list of devices\n"
                 "    --select-by-index=<device-index>       (zero-based)\n"
                 "    -V <vendor-id>:<product-id>            Select by vendor and product id\n"
                 "    --select-by-vendor-and-product-id=<vendor-id>:<product-id>\n"
                 "    -L <location-id>                       Select by USB location id\n"
                 "    --select-by-location-id=<location-id>\n"
                 "    -N <device-name>                       Select by device name\n"
                 "    --select-by-name=<device-name>\n"
                 "\n"
                 "  The numeric selectors accept decimal or hexadecimal (with a leading \"0x\") values.\n"
                 "\n",
                 programName != nullptr ? programName : "");
    std::fflush(output());
}

// Options take effect in the order given, so "-I 0 -S pan-tilt-abs" works while the reverse finds
// no target on a first call. Returns 0 or the code of the last option that failed. After a success
// the device list and target remain for the next call.
int main_objective(int argc, char* argv[])
{
    if (argc < 1 || argv == nullptr) {
        return kResultBadArgument;
    }
    if (argc == 1) {
        usage(argv[0]);
        return 0;
    }
    Call call;
    int result = 0;
    // The option parser reorders what it is given: hand it a copy, never the caller's vector.
    std::vector<char*> arguments(argv, argv + argc);
    // getopt_long expects the vector to end in a null pointer, as the argv of main does. It must
    // be added before data() is taken below, since growing the vector may move it.
    arguments.push_back(nullptr);
    optind = 0; // a full reset of the parser, so the function can be called again and again

    int option = 0;
    // optarg points into the caller's strings, as just the pointers were copied. Words that are
    // not options are not examined after the loop, so they have no effect.
    while ((option = getopt_long(argc, arguments.data(), kShortOptions, uvcUtilOptions, nullptr)) != -1) {
        int code = 0;
        switch (option) {
            case '0':
                // Forgets the choice but keeps the device list, so the next selector need not
                // enumerate again.
                targetDevice = nullptr;
                break;
            case 'd':
                // Releasing first forces a fresh enumeration instead of the stored list. It also
                // drops the target, so an action after "-d" needs a new selection.
                UVCUtilReleaseDevices();
                code = ensureDeviceList();
                break;
            case 'c':
                code = listControls();
                break;
            case 'I':
                code = selectByIndex(optarg);
                break;
            case 'L':
                code = selectByLocationId(optarg);
                break;
            case 'V':
                code = selectByVendorAndProductId(optarg);
                break;
            case 'N':
                code = selectByName(optarg);
                break;
            case 'S':
                code = showControl(optarg);
                break;
            case 'g':
                code = getValue(optarg, true);
                break;
            case 'o':
                code = getValue(optarg, false);
                break;
            case 'l':
                code = getLength(optarg);
                break;
            case 's':
                code = setValue(optarg, call);
                break;
            case 'r':
                code = resetAll(call);
                break;
            case 'k':
                call.keepRunning = true;
                break;
            case 'D':
                call.scanFlags = kUVCTypeScanFlagShowInfo;
                break;
            case 'h':
                usage(argv[0]);
                break;
            case 'v':
                std::fprintf(output(), "%s\n", UVCUtilVersionString());
                std::fprintf(output(), "Build timestamp %s %s\n", __TIME__, __DATE__);
                break;
            default:
                break; // "f", "F" and options the parser reported itself
        }
        // Flushed after each option, so that its text is out before a later option writes an error
        // to the other stream.
        std::fflush(output());
        if (code != 0) {
            result = code;
            // Without keep-running a failure also discards the devices and the target, so the next
            // call starts from a new enumeration. With it, both are kept and the remaining options
            // still run; a later success does not reset the result.
            if (!call.keepRunning) {
                UVCUtilReleaseDevices();
                return result;
            }
        }
    }
    return result;
}
