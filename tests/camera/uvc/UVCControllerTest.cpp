/*
 * Exercises UVCController and its controls against simulated cameras that record the requests they
 * receive. A test puts a camera on the fixture's bus, gets a controller by location or by vendor
 * and product, then checks both the values it returns and the exact requests the camera saw. The
 * tests cover lookup, descriptor parsing, availability by bitmap, range reading, value layouts,
 * the command data channel and interface opening. Making a control already sends requests, so many
 * tests clear the record before the step they measure. The command controls share the global pair
 * _pEc_Data and _Ec_Data_Length, which the fixture resets around each test.
 */
#include "support/sim/uvc/SimulatedCameras.h"

#include "camera/uvc/UVCController.h"
#include "platform/core/PlatformLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

using platform::SimulatedUvcCamera;
using platform::UvcDescriptorBuilder;
using uvctest::kCommandUnit;
using uvctest::kWebcamProcessingUnit;

namespace {

using Record = SimulatedUvcCamera::RecordedRequest;

// Adds a clean command data channel to the simulated bus, plus two helpers whose default locations
// match, so a test with one camera can leave the location out of both calls.
struct ControllerFixture : uvctest::SimulatedBusFixture {
    void SetUp() override
    {
        SimulatedBusFixture::SetUp();
        // The channel lives outside the fixture, so a pointer or length left by one test would
        // otherwise reach the next.
        _pEc_Data = nullptr;
        _Ec_Data_Length = 0;
    }
    void TearDown() override
    {
        // Tests point the channel at buffers local to their bodies. Those are gone by the time
        // TearDown runs, so the pointer must not be kept.
        _pEc_Data = nullptr;
        _Ec_Data_Length = 0;
        SimulatedBusFixture::TearDown();
    }

    std::shared_ptr<SimulatedUvcCamera> addCamera(QByteArray descriptors, std::uint32_t locationId = 0x01230000,
                                                  std::uint8_t interfaceNumber = 0)
    {
        // The bus and the caller share one camera object. Controls set after this call are
        // therefore seen by controllers, and the caller can read the recorded requests.
        auto camera = std::make_shared<SimulatedUvcCamera>(std::move(descriptors), interfaceNumber);
        bus->addDevice(uvctest::deviceInfo("Test Cam", locationId, 0x0BAD, 0x0001), camera);
        return camera;
    }

    std::unique_ptr<UVCController> controllerFor(std::uint32_t locationId = 0x01230000)
    {
        return UVCController::uvcControllerWithLocationId(locationId);
    }
};

// Request type 0xA1 is a class request to an interface with data coming back to the host. The
// value holds the selector in its high byte, and the index holds the unit in its high byte and the
// interface in its low byte: selector 2 of unit 3 on interface 0 gives 0x0200 and 0x0300.
bool isGet(const Record& record, std::uint8_t code, std::uint16_t value, std::uint16_t index, std::uint16_t length)
{
    return record.requestType == 0xA1 && record.request == code && record.value == value && record.index == index &&
           record.length == length;
}

} // namespace

TEST_F(ControllerFixture, FindsCamerasByLocationAndByVendorAndProduct)
{
    // The interface number 1 differs from the helper's default of 0, so the videoInterfaceIndex
    // check below cannot pass on a default.
    auto webcam = uvctest::makeWebcam(1);
    // A null camera stands for a USB device without a video-control interface. Both lookups have
    // to pass over it even when the location or the ids match.
    bus->addDevice(uvctest::deviceInfo("Keyboard", 0x01400000, 0x046D, 0xC31C), nullptr);
    bus->addDevice(uvctest::deviceInfo("Conference Cam", 0x01230000, 0x0BAD, 0x1234), webcam);

    auto controller = UVCController::uvcControllerWithLocationId(0x01230000);
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->deviceName(), QStringLiteral("Conference Cam"));
    EXPECT_EQ(controller->vendorId(), 0x0BAD);
    EXPECT_EQ(controller->productId(), 0x1234);
    EXPECT_EQ(controller->locationId(), 0x01230000u);
    EXPECT_EQ(controller->uvcVersion(), 0x0110);
    EXPECT_EQ(controller->videoInterfaceIndex(), 1);
    EXPECT_EQ(controller->unitId(UVC_PROCESSING_UNIT_ID), kWebcamProcessingUnit);
    EXPECT_FALSE(controller->isInterfaceOpen());
    EXPECT_NE(controller->description().find("\"Conference Cam\" vendor=0x0bad product=0x1234 location=0x01230000"),
              std::string::npos)
        << controller->description();

    EXPECT_NE(UVCController::uvcControllerWithVendorId(0x0BAD, 0x1234), nullptr);
    EXPECT_EQ(UVCController::uvcControllerWithVendorId(0x046D, 0xC31C), nullptr) << "no video-control interface";
    EXPECT_EQ(UVCController::uvcControllerWithLocationId(0x01400000), nullptr);
    EXPECT_EQ(UVCController::uvcControllerWithLocationId(0x02000000), nullptr);
}

TEST_F(ControllerFixture, ListsOnlyCamerasWithTheFirmwareCommandUnit)
{
    bus->addDevice(uvctest::deviceInfo("Webcam", 0x01100000, 0x0BAD, 1), uvctest::makeWebcam());
    EXPECT_TRUE(UVCController::uvcControllers().empty());
    // A camera without the command unit is left out of the list but can still be reached by
    // location. Its command controls come back as null.
    auto plain = UVCController::uvcControllerWithLocationId(0x01100000);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->controlWithName(UVCExtensionCmdStart), nullptr);

    bus->addDevice(uvctest::deviceInfo("Flashable A", 0x01200000, 0x0BAD, 2), uvctest::makeCommandCamera());
    bus->addDevice(uvctest::deviceInfo("Flashable B", 0x01300000, 0x0BAD, 3), uvctest::makeCommandCamera());
    // The order of the list follows the order in which the devices were added, and the checks
    // below rely on it.
    const auto controllers = UVCController::uvcControllers();
    ASSERT_EQ(controllers.size(), 2u);
    EXPECT_EQ(controllers[0]->deviceName(), QStringLiteral("Flashable A"));
    EXPECT_EQ(controllers[1]->deviceName(), QStringLiteral("Flashable B"));
    EXPECT_EQ(controllers[0]->unitId(UVC_EXTENSION_Cmd_ID), kCommandUnit);
}

// Two rules meet here. When a unit is present its bitmap decides, and a bit past the bitmap's end
// counts as clear; when the unit is absent, its controls are taken as available. The command
// controls are the exception, since they need their unit to be there.
TEST_F(ControllerFixture, BitmapsDecideWhichControlsExist)
{
    struct Case {
        const char* what;
        std::vector<std::uint8_t> terminal;   // empty: no camera terminal
        std::vector<std::uint8_t> processing; // empty: no processing unit
        const char* control;
        bool available;
    };
    // Gain is bit 9 of the processing unit, so a one-byte bitmap cannot hold it. Auto-focus is bit
    // 17, the second bit of the third byte, which is why {0x00, 0x00, 0x02} offers it and {0xFF,
    // 0xFF} does not.
    const Case cases[] = {
        {"processing bit 0", {}, {0x01}, UVCProcessingUnitControlBrightness, true},
        {"processing bit 1 clear", {}, {0x01}, UVCProcessingUnitControlContrast, false},
        {"processing bit beyond the bitmap", {}, {0x01}, UVCProcessingUnitControlGain, false},
        {"terminal bit 17 in a 3-byte bitmap", {0x00, 0x00, 0x02}, {}, UVCTerminalControlAutoFocus, true},
        {"terminal bit 17 beyond a 2-byte bitmap", {0xFF, 0xFF}, {}, UVCTerminalControlAutoFocus, false},
        {"no processing unit: all available", {0x02}, {}, UVCProcessingUnitControlHue, true},
        {"no camera terminal: all available", {}, {0x01}, UVCTerminalControlZoomAbsolute, true},
        {"names are case-sensitive", {}, {0x01}, "Brightness", false},
        {"unknown name", {}, {0x01}, "volume", false},
        {"command controls need their unit", {}, {0x01}, UVCExtensionCmdVer, false},
    };
    for (const Case& c : cases) {
        UvcDescriptorBuilder builder;
        if (!c.terminal.empty()) {
            builder.cameraTerminal(1, c.terminal);
        }
        if (!c.processing.empty()) {
            builder.processingUnit(2, c.processing);
        }
        // Each case uses the same location, so it needs an empty bus; otherwise the lookup could
        // find the camera of an earlier case.
        bus = std::make_shared<platform::SimulatedUvcBus>();
        platform::UvcBus::setInstance(bus);
        addCamera(builder.build());
        auto controller = controllerFor();
        ASSERT_NE(controller, nullptr) << c.what;
        // The camera is given no control values, so the outcome rests on the descriptors.
        // controlIsNotAvailable and controlWithName have to agree, the latter returning null for a
        // control that is not available.
        EXPECT_EQ(!controller->controlIsNotAvailable(c.control), c.available) << c.what;
        EXPECT_EQ(controller->controlWithName(c.control) != nullptr, c.available) << c.what;
    }
}

TEST_F(ControllerFixture, MakingAControlReadsRangeStepAndDefaultThenReadsAndWritesItsUnit)
{
    auto camera = addCamera(UvcDescriptorBuilder().cameraTerminal(2, {0x00, 0x02}).processingUnit(3, {0x01}).build());
    // The explicit length of 2 matters: without it, QByteArray would stop at the first zero byte
    // and the value 00 00 would be empty.
    camera->setControl(3, 2,
                       {QByteArray("\x80\x00", 2), QByteArray("\x00\x00", 2), QByteArray("\xFF\x00", 2),
                        QByteArray("\x01\x00", 2), QByteArray("\x40\x00", 2), std::nullopt});
    camera->setControl(1, 11, {QByteArray("\x64\x00", 2), {}, {}, {}, {}, std::nullopt});
    auto controller = controllerFor();

    UVCControl* brightness = controller->controlWithName(UVCProcessingUnitControlBrightness);
    ASSERT_NE(brightness, nullptr);
    // The second lookup returns the same object, and the count of four below shows that it sent
    // nothing more.
    EXPECT_EQ(controller->controlWithName(UVCProcessingUnitControlBrightness), brightness) << "made once";
    auto records = camera->requests();
    ASSERT_EQ(records.size(), 4u);
    // The codes are GET_MIN (0x82), GET_MAX (0x83), GET_RES (0x84) and GET_DEF (0x87). The current
    // value is not read until someone asks for it.
    EXPECT_TRUE(isGet(records[0], 0x82, 0x0200, 0x0300, 2));
    EXPECT_TRUE(isGet(records[1], 0x83, 0x0200, 0x0300, 2));
    EXPECT_TRUE(isGet(records[2], 0x84, 0x0200, 0x0300, 2));
    EXPECT_TRUE(isGet(records[3], 0x87, 0x0200, 0x0300, 2));
    // Three bits are set, for range, step and default. A control with nothing but a default
    // reports 0x400.
    EXPECT_EQ(brightness->capabilities(), 0x700u);
    EXPECT_EQ(brightness->maximum()->stringValue(), "255");
    EXPECT_EQ(brightness->defaultValue()->stringValue(), "64");

    camera->clearRequests();
    UVCValue* current = brightness->currentValue();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->stringValue(), "128");
    // Parsing changes only the value held in memory, cutting 300 down to the maximum 255. The
    // camera sees nothing until writeFromCurrentValue.
    ASSERT_TRUE(brightness->setCurrentValueFromCString("300", kUVCTypeScanFlagShowWarnings));
    ASSERT_TRUE(brightness->writeFromCurrentValue());
    ASSERT_TRUE(brightness->resetToDefaultValue());
    records = camera->requests();
    // One read and two writes: neither parsing the text nor resetting reads from the camera first.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_TRUE(isGet(records[0], 0x81, 0x0200, 0x0300, 2));
    // 0x21 is the host-to-device counterpart of 0xA1, and request 0x01 is SET_CUR.
    EXPECT_EQ(records[1].requestType, 0x21);
    EXPECT_EQ(records[1].request, 0x01);
    EXPECT_EQ(records[1].data, QByteArray("\xFF\x00", 2)) << "clamped to the camera's maximum";
    EXPECT_EQ(records[2].data, QByteArray("\x40\x00", 2)) << "reset writes the default";
    EXPECT_EQ(camera->currentValue(3, 2), QByteArray("\x40\x00", 2));

    // A camera terminal with id 2 is still addressed as unit 1.
    camera->clearRequests();
    UVCControl* zoom = controller->controlWithName(UVCTerminalControlZoomAbsolute);
    ASSERT_NE(zoom, nullptr);
    // The zoom entry answers only the current value. A failed range or default read leaves the
    // control usable without them, rather than making it null.
    EXPECT_FALSE(zoom->hasRange());
    EXPECT_FALSE(zoom->hasDefaultValue());
    ASSERT_NE(zoom->currentValue(), nullptr);
    EXPECT_TRUE(isGet(camera->requests().back(), 0x81, 0x0B00, 0x0100, 2));
}

TEST_F(ControllerFixture, ASecondControllerOfOneCameraSharesOnlyTheCamera)
{
    auto camera = addCamera(UvcDescriptorBuilder().cameraTerminal(1, {0x00, 0x02}).processingUnit(3, {0x01}).build());
    camera->setControl(3, 2,
                       {QByteArray("\x80\x00", 2), QByteArray("\x00\x00", 2), QByteArray("\xFF\x00", 2),
                        QByteArray("\x01\x00", 2), QByteArray("\x40\x00", 2), std::nullopt});
    auto first = controllerFor();
    ASSERT_NE(first, nullptr);
    std::unique_ptr<UVCController> second = first->controllerForSameDevice();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->locationId(), first->locationId());
    EXPECT_EQ(second->vendorId(), first->vendorId());
    EXPECT_EQ(second->productId(), first->productId());
    EXPECT_EQ(second->deviceName(), first->deviceName());
    EXPECT_EQ(second->unitId(UVC_PROCESSING_UNIT_ID), 3);

    // Each makes its controls itself (each reads the range once) and they never meet.
    UVCControl* mine = first->controlWithName(UVCProcessingUnitControlBrightness);
    UVCControl* theirs = second->controlWithName(UVCProcessingUnitControlBrightness);
    ASSERT_NE(mine, nullptr);
    ASSERT_NE(theirs, nullptr);
    EXPECT_NE(mine, theirs);
    // Four range requests for each of the two controllers. A control cache shared between them
    // would leave four in all.
    EXPECT_EQ(camera->requests().size(), 8u);

    // What one writes the other reads: one camera behind both.
    ASSERT_TRUE(mine->setCurrentValueFromCString("7", kUVCTypeScanFlagShowWarnings));
    ASSERT_TRUE(mine->writeFromCurrentValue());
    // currentValue asks the camera again, so the second control gets the 7 written through the
    // first rather than a value it kept.
    ASSERT_NE(theirs->currentValue(), nullptr);
    EXPECT_EQ(theirs->currentValue()->stringValue(), "7");

    // The second one holds its interface by itself: the first going leaves it working.
    first.reset();
    ASSERT_TRUE(theirs->setCurrentValueFromCString("9", kUVCTypeScanFlagShowWarnings));
    EXPECT_TRUE(theirs->writeFromCurrentValue());
    EXPECT_EQ(camera->currentValue(3, 2), QByteArray("\x09\x00", 2));

    // A camera that is gone gives no second controller.
    bus->removeDevice(0x01230000);
    // The second controller still exists at this point, but its device has left the bus, so there
    // is nothing to build another one from.
    EXPECT_EQ(second->controllerForSameDevice(), nullptr);
}

// Two threads, each with a controller of its own for one camera, make and use their controls at
// the same time (the sanitizer builds watch for any shared state).
TEST_F(ControllerFixture, TwoControllersOfOneCameraWorkOnTwoThreadsAtOnce)
{
    auto camera = uvctest::makeImageCamera({});
    bus->addDevice(uvctest::deviceInfo("Image Cam", 0x01230000, 0x0BAD, 0x0001), camera);
    const char* names[] = {"brightness", "contrast", "zoom-abs", "focus-abs", "auto-exposure-mode", "hue"};
    // Results are counted instead of asserted inside the threads. Each call writes to its own
    // counter, and a null control or a failed read simply leaves the count lower.
    auto work = [&names](UVCController& controller, int* reads) {
        for (const char* name : names) {
            UVCControl* control = controller.controlWithName(name);
            if (control != nullptr && control->currentValue() != nullptr) ++*reads;
        }
    };
    // New controllers are made in each round, so the first-time creation of the controls overlaps
    // between the threads as well as the reading.
    for (int round = 0; round < 50; ++round) {
        auto first = controllerFor();
        ASSERT_NE(first, nullptr);
        std::unique_ptr<UVCController> second = first->controllerForSameDevice();
        ASSERT_NE(second, nullptr);
        int readsThere = 0;
        int readsHere = 0;
        std::thread there([&] { work(*second, &readsThere); });
        work(*first, &readsHere);
        // The join has to come before the counters are checked: it ends the other thread's writes
        // to readsThere and its use of second, which it holds by reference.
        there.join();
        // All six names must exist and give a value, so a control lost to a race shows up as a
        // lower count.
        EXPECT_EQ(readsHere, 6);
        EXPECT_EQ(readsThere, 6);
    }
}

// Each case takes text through parsing, limiting and encoding, and compares the bytes of the one
// write that results. The value and index fields show which selector and unit were addressed.
TEST_F(ControllerFixture, EveryControlKindSendsItsLayoutOnTheWire)
{
    auto camera = uvctest::makeWebcam();
    bus->addDevice(uvctest::deviceInfo("Webcam", 0x01230000, 0x0BAD, 1), camera);
    auto controller = controllerFor();
    struct Case {
        const char* control;
        const char* text;
        std::uint16_t value;
        std::uint16_t index;
        QByteArray bytes;
    };
    // Integers are sent lowest byte first: pan -3600 is 0xFFFFF1F0, so F0 F1 FF FF. A number with
    // a decimal point is a fraction of the range, so tilt 0.5 between -648000 and 648000 is 0, and
    // zoom 1.0 is the maximum 500, or F4 01. Exposure mode 15 is masked with the supported modes,
    // 15 & 9 = 9, while exposure time 5000 is cut to 2047.
    const Case cases[] = {
        {UVCTerminalControlPanTiltAbsolute, "{-3600, 36000}", 0x0D00, 0x0100,
         QByteArray("\xF0\xF1\xFF\xFF\xA0\x8C\x00\x00", 8)},
        {UVCTerminalControlPanTiltAbsolute, "{tilt=0.5, pan=minimum}", 0x0D00, 0x0100,
         QByteArray("\xC0\x1C\xF6\xFF\x00\x00\x00\x00", 8)},
        {UVCProcessingUnitControlWhiteBalanceComponent, "{blue=5000, red=default}", 0x0C00, 0x0300,
         QByteArray("\x88\x13\xA0\x0F", 4)},
        {UVCTerminalControlAutoFocus, "no", 0x0800, 0x0100, QByteArray("\x00", 1)},
        {UVCTerminalControlAutoExposureMode, "15", 0x0200, 0x0100, QByteArray("\x09", 1)},
        {UVCTerminalControlExposureTimeAbsolute, "5000", 0x0400, 0x0100, QByteArray("\xFF\x07\x00\x00", 4)},
        {UVCTerminalControlZoomAbsolute, "1.0", 0x0B00, 0x0100, QByteArray("\xF4\x01", 2)},
    };
    for (const Case& c : cases) {
        UVCControl* control = controller->controlWithName(c.control);
        ASSERT_NE(control, nullptr) << c.control;
        // This has to stay after controlWithName, which reads range, step and default the first
        // time a control is made. The check for a single record would fail otherwise.
        camera->clearRequests();
        ASSERT_TRUE(control->setCurrentValueFromCString(c.text, kUVCTypeScanFlagShowWarnings)) << c.text;
        ASSERT_TRUE(control->writeFromCurrentValue()) << c.control;
        const auto records = camera->requests();
        ASSERT_EQ(records.size(), 1u) << c.control;
        EXPECT_EQ(records[0].requestType, 0x21) << c.control;
        EXPECT_EQ(records[0].value, c.value) << c.control;
        EXPECT_EQ(records[0].index, c.index) << c.control;
        EXPECT_EQ(records[0].length, c.bytes.size()) << c.control;
        EXPECT_EQ(records[0].data, c.bytes) << c.text;
    }
    UVCControl* panTilt = controller->controlWithName(UVCTerminalControlPanTiltAbsolute);
    // The value is that of the second pan-tilt case, the last one written to this control; the
    // cases after it went to other controls.
    EXPECT_EQ(panTilt->currentValue()->stringValue(), "{pan=-648000,tilt=0}");
}

TEST_F(ControllerFixture, RangeNeedsBothMinimumAndMaximum)
{
    auto camera = addCamera(UvcDescriptorBuilder().processingUnit(2, {0x01}).build());
    // The minimum is answered but the maximum and step are not. The lone minimum must be dropped,
    // leaving minimum() as well as maximum() null.
    camera->setControl(
        2, 2, {QByteArray("\x05\x00", 2), QByteArray("\x00\x00", 2), {}, {}, QByteArray("\x07\x00", 2), std::nullopt});
    auto controller = controllerFor();
    UVCControl* brightness = controller->controlWithName(UVCProcessingUnitControlBrightness);
    ASSERT_NE(brightness, nullptr);
    EXPECT_FALSE(brightness->hasRange());
    EXPECT_EQ(brightness->minimum(), nullptr);
    EXPECT_EQ(brightness->maximum(), nullptr);
    EXPECT_FALSE(brightness->hasStepSize());
    EXPECT_TRUE(brightness->hasDefaultValue());
    // Only the default's bit remains of the 0x700 that a fully described control reports.
    EXPECT_EQ(brightness->capabilities(), 0x400u);
    // The summary leaves out the lines for minimum, maximum and step when they are missing, and it
    // reads the current value 5 from the camera.
    EXPECT_EQ(brightness->summaryString(),
              "brightness {\n"
              "  type-description: {\n"
              "    single value, signed 16-bit integer\n"
              "  },\n"
              "  default-value: 7\n"
              "  current-value: 5\n"
              "}");
    EXPECT_FALSE(brightness->setCurrentValueFromCString("0.5", 0)) << "fractions need a range";

    // 0x81 is GET_CUR. Once it fails, currentValue gives null instead of the 5 read earlier, and
    // the summary drops its line.
    camera->failRequestCode(0x81);
    EXPECT_EQ(brightness->currentValue(), nullptr);
    EXPECT_EQ(brightness->summaryString().find("current-value"), std::string::npos);
}

// Damaged descriptors must still give a controller. The walk keeps what it read before the damage,
// and a controller that found no processing unit uses unit id 2; without a header the version
// stays 0.
TEST_F(ControllerFixture, DescriptorWalkKeepsTheLastUnitAndSurvivesMalformedBlocks)
{
    std::vector<QString> logLines;
    platform::setPlatformLogSink(
        [&](platform::PlatformLogLevel, const char*, int, const QString& message) { logLines.push_back(message); });
    struct Case {
        const char* what;
        QByteArray descriptors;
        int processingUnitId;
        std::uint16_t version;
        bool logs;
    };
    const QByteArray good = UvcDescriptorBuilder().processingUnit(4, {0x01}).processingUnit(5, {0x02}).build();
    QByteArray zeroLength = UvcDescriptorBuilder().processingUnit(4, {0x01}).raw(QByteArray(4, '\0')).build();
    // Six bytes end before the bitmap size at offset 7, so unit id 7 must not be taken although
    // its byte is present.
    QByteArray shortUnit = UvcDescriptorBuilder().raw(QByteArray("\x06\x24\x05\x07\x01\x00", 6)).build();
    // The descriptor is 9 bytes long, but the size byte at offset 7 claims a 9-byte bitmap
    // starting at offset 8, which would end at 17. The whole unit is ignored, its id 7 included.
    QByteArray bitmapPastEnd =
        UvcDescriptorBuilder().raw(QByteArray("\x09\x24\x05\x07\x01\x00\x00\x09\x01", 9)).build();
    QByteArray pastBlock = UvcDescriptorBuilder().processingUnit(4, {0x01}).totalLengthOverride(500).build();
    QByteArray cutShort = good.left(good.size() - 3);
    // Exactly two bytes with nothing after them in memory, so that a read of a third byte is caught.
    const std::vector<char> twoByteDescriptor{0x02, 0x24};
    // fromRawData does not copy, so the vector has to live as long as this array and the copies of
    // it in the cases.
    const QByteArray subtypeMissing = QByteArray::fromRawData(twoByteDescriptor.data(), 2);
    // In the last case the first descriptor is two bytes long and has no subtype. The next byte in
    // the block is 01, the header subtype, so a walk that read one byte too far would take it for
    // a header; the expected version of 0 and the log line show that it does not.
    const Case cases[] = {
        {"a later processing unit replaces an earlier one", good, 5, 0x0110, false},
        {"no header at all", QByteArray("\x09\x04\x00\x00\x01\x0e\x01\x00\x00", 9), 2, 0, false},
        {"empty block", QByteArray(), 2, 0, false},
        {"zero bLength ends the walk", zeroLength, 4, 0x0110, true},
        {"unit shorter than its fields", shortUnit, 2, 0x0110, true},
        {"bitmap past the descriptor", bitmapPastEnd, 2, 0x0110, true},
        {"total length past the block", pastBlock, 4, 0x0110, true},
        {"block cut inside a descriptor", cutShort, 4, 0x0110, true},
        {"zero-length header", QByteArray("\x00\x24\x01", 3), 2, 0, true},
        {"class-specific descriptor of two bytes ends the block", subtypeMissing, 2, 0, true},
        {"class-specific descriptor of two bytes before a header", QByteArray("\x02\x24\x01\x24\x01", 5), 2, 0, true},
    };
    for (const Case& c : cases) {
        bus = std::make_shared<platform::SimulatedUvcBus>();
        platform::UvcBus::setInstance(bus);
        addCamera(c.descriptors);
        logLines.clear();
        auto controller = controllerFor();
        ASSERT_NE(controller, nullptr) << c.what;
        EXPECT_EQ(controller->unitId(UVC_PROCESSING_UNIT_ID), c.processingUnitId) << c.what;
        EXPECT_EQ(controller->uvcVersion(), c.version) << c.what;
        // A damaged block logs one line, not one for each descriptor, and a block that is merely
        // empty or lacks a header logs none.
        EXPECT_EQ(logLines.size(), c.logs ? 1u : 0u) << c.what;
    }
    platform::setPlatformLogSink({});
}

TEST_F(ControllerFixture, CommandUnitWithoutInputPinsKeepsUnitThreeAndOffersAllCommands)
{
    // Unit 9 carries the command GUID but no input pins, and its bitmap sets a single bit. Unit 8
    // has another GUID, so it must not be mistaken for the command unit.
    auto camera = addCamera(UvcDescriptorBuilder()
                                .processingUnit(2, {0x01})
                                .extensionUnit(9, UvcDescriptorBuilder::extensionCommandGuid(), {}, {0x01})
                                .extensionUnit(8, {0x01, 0x02, 0x03}, {2}, {0xFF})
                                .build());
    // addCamera has already put this camera on the bus, so this is a second entry for the same
    // location, and the list below holds two controllers.
    bus->addDevice(uvctest::deviceInfo("Test Cam", 0x01230000, 0x0BAD, 0x0001), camera);
    auto controllers = UVCController::uvcControllers();
    ASSERT_EQ(controllers.size(), 2u) << "listed although the unit has no input pins";
    UVCController& controller = *controllers[0];
    EXPECT_TRUE(controller.extensionUnitFound());
    // Without input pins the unit counts as found, but its id 9 is not taken over and the preset 3
    // stays.
    EXPECT_EQ(controller.unitId(UVC_EXTENSION_Cmd_ID), 3);
    // The bitmap {0x01} would allow one command at most. All nine being available shows that it is
    // not applied to this unit.
    for (const char* name : {UVCExtensionCmdStart, UVCExtensionCmdCheck, UVCExtensionCmdVer, UVCExtensionCmdDataStart,
                             UVCExtensionCmdDataAddrInfo, UVCExtensionCmdDatData, UVCExtensionCmdDatCrc,
                             UVCExtensionCmdDatStop, UVCExtensionCmdGetPackUnitLength}) {
        EXPECT_FALSE(controller.controlIsNotAvailable(name)) << name;
    }
}

// Command controls do not send their typed value. They take the bytes to send from _pEc_Data, with
// _Ec_Data_Length as the length, and put received bytes there too.
TEST_F(ControllerFixture, CommandControlsMoveTheirBytesThroughTheDataChannel)
{
    auto camera = uvctest::makeCommandCamera();
    bus->addDevice(uvctest::deviceInfo("Flashable", 0x01230000, 0x0BAD, 2), camera);
    auto controller = controllerFor();
    UVCControl* data = controller->controlWithName(UVCExtensionCmdDatData);
    ASSERT_NE(data, nullptr);
    const auto sent = [&] { return camera->requests().size(); };

    camera->clearRequests();
    // With the length at 0, both directions are refused before a request is made. The same holds
    // below for a length without a buffer, so both halves of the channel must be set first.
    EXPECT_FALSE(data->writeFromCurrentValue()) << "no length in the channel";
    EXPECT_EQ(data->currentValue(), nullptr);
    std::uint8_t buffer[6] = {0x10, 0x20, 0x30, 0x40, 0x50, 0x60};
    _Ec_Data_Length = 6;
    EXPECT_FALSE(data->writeFromCurrentValue()) << "no buffer in the channel";
    EXPECT_EQ(sent(), 0u);

    _pEc_Data = buffer;
    // The typed 0 does not appear in the request: the six bytes that go out are those of the
    // buffer.
    ASSERT_TRUE(data->setCurrentValueFromCString("0", kUVCTypeScanFlagShowWarnings));
    ASSERT_TRUE(data->writeFromCurrentValue());
    auto records = camera->requests();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].value, 0x0600);
    EXPECT_EQ(records[0].index, kCommandUnit << 8);
    EXPECT_EQ(records[0].data, QByteArray("\x10\x20\x30\x40\x50\x60", 6));

    // The last field is the length the camera reports for this command, here 2. The current value
    // 34 12 is what a read should place in the buffer.
    camera->setControl(kCommandUnit, 3, {QByteArray("\x34\x12", 2), {}, {}, {}, {}, std::uint16_t{2}});
    UVCControl* version = controller->controlWithName(UVCExtensionCmdVer);
    _Ec_Data_Length = 2;
    ASSERT_NE(version->currentValue(), nullptr);
    EXPECT_EQ(buffer[0], 0x34);
    EXPECT_EQ(buffer[1], 0x12);
    EXPECT_EQ(version->currentValueBuffer().stringValue(), "0") << "the typed value is left alone";
    // Clearing the buffer makes sure that the 2 checked below comes from the length request and is
    // not left over from the version bytes.
    buffer[0] = buffer[1] = 0;
    ASSERT_NE(version->currentValueLength(), nullptr);
    EXPECT_EQ(buffer[0], 2);
    // 0x85 is GET_LEN. Its two-byte answer also goes into the channel, lowest byte first, so
    // buffer[0] holds the 2.
    EXPECT_EQ(camera->requests().back().request, 0x85);

    // A channel of one byte cannot take the two length bytes: nothing is asked, nothing written past it.
    std::vector<std::uint8_t> oneByte{0xEE};
    _pEc_Data = oneByte.data();
    _Ec_Data_Length = 1;
    camera->clearRequests();
    EXPECT_EQ(version->currentValueLength(), nullptr);
    EXPECT_EQ(sent(), 0u);
    EXPECT_EQ(oneByte[0], 0xEE);
    // The larger buffer goes back in place so that the next refusal is due to the length and not
    // to a missing buffer.
    _pEc_Data = buffer;

    // The length field of a USB control request has 16 bits, so 65535 is the most it can hold and
    // 0x10000 would wrap to 0. The buffer has only six bytes, so the refusal must also come before
    // anything is read from it.
    _Ec_Data_Length = 0x10000;
    camera->clearRequests();
    EXPECT_FALSE(data->writeFromCurrentValue()) << "more than one request can carry";
    EXPECT_EQ(sent(), 0u);
}

TEST_F(ControllerFixture, LengthOfAOneByteControlFitsItsValue)
{
    auto camera = addCamera(UvcDescriptorBuilder().processingUnit(2, {0x00, 0x04}).build());
    // The reported length is a two-byte number, but a power-line value has room for one byte. The
    // answer 01 01 must be cut to fit instead of running past the value's storage.
    camera->setControl(2, 5, {QByteArray("\x01", 1), {}, {}, {}, {}, std::uint16_t{0x0101}});
    auto controller = controllerFor();
    UVCControl* powerLine = controller->controlWithName(UVCProcessingUnitControlPowerLineFrequency);
    ASSERT_NE(powerLine, nullptr);
    UVCValue* length = powerLine->currentValueLength();
    ASSERT_NE(length, nullptr);
    EXPECT_EQ(length->byteSize(), 1u);
    EXPECT_EQ(length->valuePtr()[0], 0x01);
}

TEST_F(ControllerFixture, InterfaceOpensAroundEachRequestUnlessHeldElsewhere)
{
    auto camera = addCamera(UvcDescriptorBuilder().processingUnit(2, {0x01}).build());
    camera->setControl(2, 2, {QByteArray("\x05\x00", 2), {}, {}, {}, {}, std::nullopt});
    auto controller = controllerFor();
    UVCControl* brightness = controller->controlWithName(UVCProcessingUnitControlBrightness);
    ASSERT_NE(brightness, nullptr);
    // GET_MIN fails, so GET_MAX is not asked: three requests, each opened and closed.
    EXPECT_EQ(camera->requests().size(), 3u);
    // The opens and closes match the requests one for one: GET_MIN, GET_RES and GET_DEF.
    EXPECT_EQ(camera->openCount(), 3);
    EXPECT_EQ(camera->closeCount(), 3);
    EXPECT_FALSE(controller->isInterfaceOpen());

    controller->setIsInterfaceOpen(true);
    EXPECT_TRUE(controller->isInterfaceOpen());
    ASSERT_NE(brightness->currentValue(), nullptr);
    // The fourth open is the one made by setIsInterfaceOpen(true). The read that follows uses it
    // and adds none.
    EXPECT_EQ(camera->openCount(), 4) << "an open interface is not opened again";
    controller->setIsInterfaceOpen(false);
    EXPECT_FALSE(controller->isInterfaceOpen());

    // From here on the simulated camera reports that another client has the interface. The
    // controller then counts the interface as open and stops trying to open it for each request.
    camera->setHeldByAnotherClient(true);
    ASSERT_NE(brightness->currentValue(), nullptr) << "the request still goes out";
    EXPECT_TRUE(controller->isInterfaceOpen());
    EXPECT_NE(controller->description().find("; is-open"), std::string::npos);
    // The count is taken after the first request under the new state, so the check does not depend
    // on whether the refused open was counted.
    const int opens = camera->openCount();
    ASSERT_NE(brightness->currentValue(), nullptr);
    EXPECT_EQ(camera->openCount(), opens) << "later requests go straight out";
}

// Pins the sizes and some entries of the static tables, without a camera. Adding or moving a
// control changes these numbers, and they have to be updated together.
TEST(UVCControllerTable, NamesMapsAndEnumerableControls)
{
    const auto& names = UVCController::controlStrings();
    // The mapping has 48 entries, and the nine command names are held back from this list, which
    // leaves 39.
    EXPECT_EQ(names.size(), 39u);
    for (const char* command :
         {"start", "check", "ver", "data_start", "data_addr_info", "dat_data", "dat_crc", "dat_stop", "packet_unit"}) {
        EXPECT_EQ(std::count(names.begin(), names.end(), command), 0) << command;
    }
    EXPECT_EQ(UVCController::controlIndexForString("brightness"), 21u);
    EXPECT_EQ(UVCController::controlIndexForString("packet_unit"), 47u);
    // An unknown name gives the value with all 64 bits set, since 0 could be a valid index. The
    // case of the letters counts.
    EXPECT_EQ(UVCController::controlIndexForString("Brightness"), ~std::uint64_t{0});
    EXPECT_EQ(UVCController::controlMapping().size(), 48u);
    EXPECT_EQ(UVCController::terminalControlEnableMapping().size(), 20u);
    EXPECT_EQ(UVCController::processingUnitControlEnableMapping().size(), 19u);
    // This table gives the bit in the terminal's bitmap, not the selector: auto-focus is bit 17,
    // while its requests use selector 8.
    EXPECT_EQ(UVCController::terminalControlEnableMapping().at("auto-focus"), 17u);
    EXPECT_EQ(UVCController::extensionCmdControlEnableMapping().at("packet_unit"), 9u);
}
