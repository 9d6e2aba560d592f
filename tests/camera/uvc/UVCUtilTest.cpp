#include "support/sim/uvc/SimulatedCameras.h"

#include "camera/uvc/UVCUtil.h"
#include "camera/uvc/UVCUtilCommand.h"
#include "support/StderrCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::SimulatedUvcCamera;
using uvctest::kCommandUnit;

namespace {

struct Outcome {
    int code = 0;
    std::string out;
    std::string err;
};

// Two flashable cameras and an ordinary webcam on the bus.
struct FrontEndFixture : uvctest::SimulatedBusFixture {
    void SetUp() override
    {
        SimulatedBusFixture::SetUp();
        // The command-line tool's streams: what the tests read back.
        UVCUtilSetStreams(stdout, stderr);
        UVCUtilReleaseDevices();
        first = uvctest::makeCommandCamera();
        second = uvctest::makeCommandCamera(2);
        bus->addDevice(uvctest::deviceInfo("Plain Webcam", 0x01100000, 0x0BAD, 0x0100), uvctest::makeWebcam());
        bus->addDevice(uvctest::deviceInfo("Conference Cam", 0x01230000, 0x0BAD, 0x0760), first);
        bus->addDevice(uvctest::deviceInfo("Desk Cam", 0x02100000, 0x0BAD, 0x0761), second);
        _pEc_Data = nullptr;
        _Ec_Data_Length = 0;
    }
    void TearDown() override
    {
        UVCUtilReleaseDevices();
        _pEc_Data = nullptr;
        _Ec_Data_Length = 0;
        SimulatedBusFixture::TearDown();
    }

    Outcome run(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), "start");
        std::vector<char*> vector;
        for (auto& argument : arguments) {
            vector.push_back(argument.data());
        }
        vector.push_back(nullptr);
        Outcome outcome;
        testsupport::StderrCapture err;
        testsupport::StdoutCapture out;
        outcome.code = main_objective(static_cast<int>(arguments.size()), vector.data());
        outcome.out = out.text();
        outcome.err = err.text();
        return outcome;
    }

    std::shared_ptr<SimulatedUvcCamera> first;
    std::shared_ptr<SimulatedUvcCamera> second;
};

} // namespace

TEST_F(FrontEndFixture, UsageAndVersion)
{
    const Outcome bare = run({});
    EXPECT_EQ(bare.code, 0);
    EXPECT_EQ(bare.out.rfind("usage:\n\n    start {options/actions/target selection}\n", 0), 0u) << bare.out;
    for (const char* form :
         {"  Options:", "  Actions:", "    Available after a target device is selected:", "-S (<control-name>|*)",
          "--set=<control-name>=<value>", "pan-tilt-abs", "  Methods for selecting the target device:",
          "-V <vendor-id>:<product-id>", "--select-by-location-id=<location-id>"}) {
        EXPECT_NE(bare.out.find(form), std::string::npos) << form;
    }
    EXPECT_EQ(bare.out.find("-D"), std::string::npos);

    const Outcome version = run({"-v"});
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.out.rfind("1.2 (for Mac OS X 10.11)\nBuild timestamp ", 0), 0u) << version.out;
    EXPECT_STREQ(UVCUtilVersionString(), "1.2 (for Mac OS X 10.11)");
}

TEST_F(FrontEndFixture, ListingDevicesKeepsOnlyFlashableCameras)
{
    const Outcome listed = run({"-d"});
    EXPECT_EQ(listed.code, 0);
    EXPECT_EQ(listed.out, "");
    ASSERT_NE(uvcDevices, nullptr);
    ASSERT_EQ(uvcDevices->size(), 2u);
    EXPECT_EQ((*uvcDevices)[0]->deviceName(), QStringLiteral("Conference Cam"));
    EXPECT_EQ(targetDevice, nullptr);

    bus->removeDevice(0x01230000);
    bus->removeDevice(0x02100000);
    const Outcome none = run({"-d"});
    EXPECT_EQ(none.code, 19);
    EXPECT_EQ(none.err, "ERROR:  no UVC-capable devices available\n");
    EXPECT_EQ(uvcDevices, nullptr);
}

TEST_F(FrontEndFixture, FlasherWritesReadsAndLengthsThroughTheDataChannel)
{
    std::uint8_t buffer[4] = {0xAA, 0, 0, 0};
    _pEc_Data = buffer;
    _Ec_Data_Length = 1;
    const Outcome write = run({"-I", "0", "-s", "start=170"});
    EXPECT_EQ(write.code, 0) << write.err;
    ASSERT_NE(targetDevice, nullptr);
    EXPECT_EQ(targetDevice->productId(), 0x0760);
    auto records = first->requests();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back().requestType, 0x21);
    EXPECT_EQ(records.back().value, 0x0100);
    EXPECT_EQ(records.back().index, kCommandUnit << 8);
    EXPECT_EQ(records.back().data, QByteArray("\xAA", 1));

    UVCController* selected = targetDevice;
    first->setControl(kCommandUnit, 3, {QByteArray("\x01\x02", 2), {}, {}, {}, {}, std::nullopt});
    _Ec_Data_Length = 2;
    const Outcome read = run({"-I", "0", "-o", "ver"});
    EXPECT_EQ(read.code, 0) << read.err;
    EXPECT_EQ(read.out, "");
    EXPECT_EQ(buffer[0], 0x01);
    EXPECT_EQ(buffer[1], 0x02);
    EXPECT_EQ(targetDevice, selected) << "the device list lives on between calls";

    first->setControl(kCommandUnit, 9, {QByteArray(), {}, {}, {}, {}, std::uint16_t{512}});
    const Outcome length = run({"-I", "0", "-l", "packet_unit"});
    EXPECT_EQ(length.code, 0) << length.err;
    EXPECT_EQ(buffer[0], 0x00);
    EXPECT_EQ(buffer[1], 0x02);

    _Ec_Data_Length = 0;
    const Outcome empty = run({"-I", "0", "-o", "ver"});
    EXPECT_EQ(empty.code, 13);
    EXPECT_EQ(empty.err, "ERROR:  unable to read value of control: ver\n");
    EXPECT_EQ(uvcDevices, nullptr) << "a stop on error drops the device list";
}

TEST_F(FrontEndFixture, ErrorsGiveTheirMessagesAndCodes)
{
    struct Case {
        std::vector<std::string> arguments;
        int code;
        std::string err;
    };
    const Case cases[] = {
        {{"-I", "0", "-s", "start"}, 22, "ERROR:  no value provided with control name: start\n"},
        {{"-I", "0", "-s", "=5"}, 22, "ERROR:  missing control name: =5\n"},
        {{"-I", "0", "-s", "Zoom=5"}, 2, "ERROR:  invalid control name: zoom\n"},
        {{"-I", "0", "-s", "brightness=abc"},
         22,
         "WARNING: Unable to scan integer value at 'abc'\nERROR:  invalid value for control brightness: abc\n"},
        {{"-I", "0", "-s", ""}, 22, "ERROR:  missing argument to -s/--set option\n"},
        {{"-I", "5"}, 22, "ERROR:  invalid device index: 5\n"},
        {{"-I", "x1"}, 22, "ERROR:  invalid device index: x1\n"},
        {{"-I", "-1"}, 22, "ERROR:  invalid device index: -1\n"},
        {{"-I", "99999999999999999999999"}, 22, "ERROR:  invalid device index: 18446744073709551615\n"},
        {{"-I", ""}, 22, "ERROR:  missing argument to -I/--select-by-index\n"},
        {{"-L", "zz"}, 22, "ERROR:  invalid location id: zz\n"},
        {{"-L", "0x09000000"}, 19, "ERROR:  no UVC-capable device with location = 0x09000000\n"},
        {{"-L", ""}, 22, "ERROR:  missing argument to -L/--select-by-location-id\n"},
        {{"-V", "vendor:1"}, 22, "ERROR:  invalid vendor id: vendor:1\n"},
        {{"-V", "0x0bad:zz"}, 22, "ERROR:  invalid product id: zz\n"},
        {{"-V", "0x0bad:0x9999"}, 19, "ERROR:  no UVC-capable device with vendor:product = 0x0bad:0x9999\n"},
        {{"-V", ""}, 22, "ERROR:  missing argument to -V/--select-by-vendor-and-product-id\n"},
        {{"-N", "Nobody"}, 19, "ERROR:  no UVC-capable device with the name \"Nobody\"\n"},
        {{"-N", ""}, 22, "ERROR:  missing argument to -N/--select-by-name\n"},
        {{"-g", "brightness"}, 19, "ERROR:  no target device selected\n"},
        {{"-I", "0", "-g", "Brightness"}, 2, "ERROR:  invalid control name: Brightness\n"},
        {{"-I", "0", "-g", ""}, 22, "ERROR:  missing argument to -g/--get/-o/--get-value option\n"},
        {{"-I", "0", "-l", ""}, 22, "ERROR:  missing argument to -get-length/-l option\n"},
        {{"-I", "0", "-l", "nothing"}, 2, "ERROR:  invalid control name: nothing\n"},
        {{"-I", "0", "-S", "Hue"}, 2, "ERROR:  invalid control name: hue\n"},
        {{"-I", "0", "-S", ""}, 22, "ERROR:  missing argument to -S/--show option\n"},
        {{"-r"}, 19, "ERROR:  no target device selected\n"},
    };
    for (const Case& c : cases) {
        const Outcome outcome = run(c.arguments);
        EXPECT_EQ(outcome.code, c.code) << c.arguments.back();
        EXPECT_EQ(outcome.err, c.err) << c.arguments.back();
        EXPECT_EQ(uvcDevices, nullptr) << "released after " << c.arguments.back();
        EXPECT_EQ(targetDevice, nullptr);
    }
}

TEST_F(FrontEndFixture, VendorWithoutColonIsRejectedWithoutReadingBeyondIt)
{
    const Outcome outcome = run({"-V", "0x0bad"});
    EXPECT_EQ(outcome.code, 22);
    EXPECT_NE(outcome.err.find("0x0bad"), std::string::npos);
}

TEST_F(FrontEndFixture, SelectionsByLocationVendorAndName)
{
    EXPECT_EQ(run({"-L", "0x02100000"}).code, 0);
    ASSERT_NE(targetDevice, nullptr);
    EXPECT_EQ(targetDevice->productId(), 0x0761);
    EXPECT_EQ(run({"-V", "0x0bad:0x0760"}).code, 0);
    EXPECT_EQ(targetDevice->productId(), 0x0760);
    EXPECT_EQ(run({"-N", "desk CAM"}).code, 0);
    EXPECT_EQ(targetDevice->productId(), 0x0761);
    EXPECT_EQ(run({"-0"}).code, 0);
    EXPECT_EQ(targetDevice, nullptr);
    EXPECT_NE(uvcDevices, nullptr);

    const Outcome plain = run({"-L", "0x01100000"});
    EXPECT_EQ(plain.code, 19) << "an ordinary webcam is not in the list";

    EXPECT_EQ(UVCUtilGetControllerWithName(nullptr, "x"), nullptr);
}

TEST_F(FrontEndFixture, KeepRunningGoesOnAndReturnsTheLastError)
{
    const Outcome outcome = run({"-k", "-I", "9", "-I", " 1st"});
    EXPECT_EQ(outcome.code, 22);
    EXPECT_EQ(outcome.err, "ERROR:  invalid device index: 9\n");
    ASSERT_NE(targetDevice, nullptr);
    EXPECT_EQ(targetDevice->productId(), 0x0761);

    const Outcome fresh = run({"-I", "9", "-I", "1"});
    EXPECT_EQ(fresh.code, 22);
    EXPECT_EQ(targetDevice, nullptr) << "keep-running does not carry over to the next call";
}

TEST_F(FrontEndFixture, GetSetShowListAndResetOnASelectedCamera)
{
    const Outcome get = run({"-I", "0", "-g", "brightness"});
    EXPECT_EQ(get.code, 0) << get.err;
    EXPECT_EQ(get.out, "brightness = 128\n");

    const Outcome set = run({"-s", "Brightness=5"});
    EXPECT_EQ(set.code, 0) << set.err;
    EXPECT_EQ(first->currentValue(uvctest::kWebcamProcessingUnit, 2), QByteArray("\x05\x00", 2));

    const Outcome panTilt = run({"-s", "pan-tilt-abs={tilt=36000, pan=-3600}", "-g", "pan-tilt-abs"});
    EXPECT_EQ(panTilt.code, 0) << panTilt.err;
    EXPECT_EQ(panTilt.out, "pan-tilt-abs = {pan=-3600,tilt=36000}\n");

    const Outcome controls = run({"-c"});
    EXPECT_EQ(controls.out.rfind("UVC controls implemented by this device:\n", 0), 0u);
    EXPECT_NE(controls.out.find("  brightness\n"), std::string::npos);
    EXPECT_EQ(controls.out.find("  contrast\n"), std::string::npos);
    EXPECT_EQ(controls.out.find("start"), std::string::npos);

    const Outcome all = run({"-S", "*"});
    EXPECT_EQ(all.code, 0);
    EXPECT_NE(
        all.out.find("brightness {\n  type-description: {\n    single value, signed 16-bit integer\n  },\n"
                     "  minimum: 0\n  maximum: 255\n  step-size: 1\n  default-value: 64\n  current-value: 5\n}\n"),
        std::string::npos)
        << all.out;
    EXPECT_NE(all.out.find("pan-tilt-abs {"), std::string::npos);
    EXPECT_EQ(all.out.find("start {"), std::string::npos) << "command controls are never enumerated";

    first->clearRequests();
    const Outcome reset = run({"-r"});
    EXPECT_EQ(reset.code, 0) << reset.err;
    EXPECT_EQ(first->currentValue(uvctest::kWebcamProcessingUnit, 2), QByteArray("\x40\x00", 2));
    EXPECT_EQ(first->currentValue(1, 11), QByteArray("\x64\x00", 2));
    for (const auto& record : first->requests()) {
        EXPECT_NE(record.index >> 8, kCommandUnit) << "a reset never touches the command unit";
    }

    run({"-0"});
    const Outcome program = run({"-c"});
    EXPECT_EQ(program.out.rfind("UVC controls implemented by this program:\n", 0), 0u);
    EXPECT_NE(program.out.find("  contrast\n"), std::string::npos);
}

TEST_F(FrontEndFixture, FailedTransfersAndResetsReport13)
{
    run({"-I", "0"});
    first->failRequestCode(0x01);
    const Outcome write = run({"-s", "brightness=9"});
    EXPECT_EQ(write.code, 13);
    EXPECT_EQ(write.err, "ERROR:  unable to write new value to control brightness\n");

    run({"-I", "0"});
    const Outcome reset = run({"-k", "-r"});
    EXPECT_EQ(reset.code, 13);
    EXPECT_NE(reset.err.find("ERROR:  unable to write default value to control brightness\n"), std::string::npos);
    EXPECT_NE(reset.err.find("ERROR:  unable to write default value to control zoom-abs\n"), std::string::npos)
        << "keep-running goes on through the list";

    run({"-I", "0"});
    const Outcome stopped = run({"-r"});
    EXPECT_EQ(stopped.code, 13);
    EXPECT_EQ(std::count(stopped.err.begin(), stopped.err.end(), '\n'), 1) << stopped.err;
}

TEST_F(FrontEndFixture, DebugShowsScanInformationInsteadOfWarnings)
{
    const Outcome outcome = run({"-I", "0", "-D", "-s", "brightness=abc"});
    EXPECT_EQ(outcome.code, 22);
    EXPECT_NE(outcome.err.find("INFO: Defaulting to integer value at 'abc'\n"), std::string::npos) << outcome.err;
    EXPECT_EQ(outcome.err.find("WARNING"), std::string::npos) << outcome.err;
    EXPECT_NE(outcome.err.find("ERROR:  invalid value for control brightness: abc\n"), std::string::npos);

    const Outcome warned = run({"-I", "0", "-s", "auto-focus=maybe"});
    EXPECT_EQ(warned.code, 22);
    EXPECT_NE(warned.err.find("WARNING: Invalid boolean value at 'maybe'\n"), std::string::npos) << warned.err;
}

TEST_F(FrontEndFixture, UnknownOptionsAndMissingArgumentsAreSkipped)
{
    const Outcome outcome = run({"-f", "-F", "-x", "-I", "0", "-I"});
    EXPECT_EQ(outcome.code, 0);
    EXPECT_NE(targetDevice, nullptr);
    EXPECT_NE(outcome.err.find("invalid option"), std::string::npos) << outcome.err;
    EXPECT_NE(outcome.err.find("requires an argument"), std::string::npos) << outcome.err;
}

TEST_F(FrontEndFixture, ACameraWithoutImageControlsWarnsButSucceeds)
{
    auto bare = std::make_shared<SimulatedUvcCamera>(
        platform::UvcDescriptorBuilder()
            .cameraTerminal(1, {0x00})
            .processingUnit(2, {0x00})
            .extensionUnit(kCommandUnit, platform::UvcDescriptorBuilder::extensionCommandGuid(), {2}, {0xFF, 0x01})
            .build(),
        0);
    bus->addDevice(uvctest::deviceInfo("Bare Cam", 0x03100000, 0x0BAD, 0x0762), bare);
    for (const char* action : {"-c", "-S", "-r"}) {
        std::vector<std::string> arguments = {"-L", "0x03100000", action};
        if (std::string(action) == "-S") {
            arguments.push_back("*");
        }
        const Outcome outcome = run(arguments);
        EXPECT_EQ(outcome.code, 0) << action;
        EXPECT_EQ(outcome.err, "WARNING:  no controls implemented by this device\n") << action;
    }
    EXPECT_TRUE(bare->requests().empty());
}

// The typed call the flashers use: the same commands without argument vectors, and the data
// channel handed over for the call only.
TEST_F(FrontEndFixture, TypedCallListsWritesReadsAndLengthsAndLeavesTheChannelAsItWas)
{
    std::vector<uvcutil::Device> cameras;
    testsupport::StderrCapture err;
    ASSERT_EQ(uvcutil::listDevices(&cameras), 0);
    ASSERT_EQ(cameras.size(), 2u);
    EXPECT_EQ(cameras[0].name, QStringLiteral("Conference Cam"));
    EXPECT_EQ(cameras[0].locationId, 0x01230000u);
    EXPECT_EQ(cameras[1].productId, 0x0761);

    std::uint8_t start = 0xAA;
    EXPECT_EQ(uvcutil::extensionCommand(0, uvcutil::Action::Write, "start", {&start, 1}, "170"), 0);
    auto records = first->requests();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back().value, 0x0100);
    EXPECT_EQ(records.back().data, QByteArray("\xAA", 1));

    first->setControl(kCommandUnit, 3, {QByteArray("\x01\x02", 2), {}, {}, {}, {}, std::nullopt});
    std::uint8_t version[2] = {0, 0};
    EXPECT_EQ(uvcutil::extensionCommand(0, uvcutil::Action::Read, "ver", version), 0);
    EXPECT_EQ(version[0], 0x01);
    EXPECT_EQ(version[1], 0x02);

    second->setControl(kCommandUnit, 9, {QByteArray(), {}, {}, {}, {}, std::uint16_t{512}});
    std::uint8_t length[2] = {0xFF, 0xFF};
    EXPECT_EQ(uvcutil::extensionCommand(1, uvcutil::Action::Length, "packet_unit", length), 0);
    EXPECT_EQ(length[0], 0x00);
    EXPECT_EQ(length[1], 0x02);
    EXPECT_EQ(_pEc_Data, nullptr);
    EXPECT_EQ(_Ec_Data_Length, 0);
}

TEST_F(FrontEndFixture, TypedCallErrorsGiveTheFrontEndsCodes)
{
    struct Case {
        const char* what;
        std::size_t index;
        uvcutil::Action action;
        std::string control;
        std::size_t dataLength;
        int code;
    };
    const Case cases[] = {
        {"index past the list", 5, uvcutil::Action::Write, "start", 1, 22},
        {"no such control", 0, uvcutil::Action::Read, "nope", 2, 2},
        {"read with no room", 0, uvcutil::Action::Read, "ver", 0, 13},
        {"name holding '='", 0, uvcutil::Action::Write, "start=1", 1, 22},
        {"no name", 0, uvcutil::Action::Read, "", 2, 22},
        {"more than a transfer carries", 0, uvcutil::Action::Write, "start", 0x10000, 22},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> data(c.dataLength, 0);
        testsupport::StderrCapture err;
        EXPECT_EQ(uvcutil::extensionCommand(c.index, c.action, c.control, data), c.code) << c.what;
        EXPECT_EQ(_pEc_Data, nullptr) << c.what;
    }

    bus->removeDevice(0x01230000);
    bus->removeDevice(0x02100000);
    std::vector<uvcutil::Device> cameras{uvcutil::Device{}};
    testsupport::StderrCapture err;
    EXPECT_EQ(uvcutil::listDevices(&cameras), 19);
    EXPECT_TRUE(cameras.empty());
    EXPECT_EQ(uvcutil::listDevices(nullptr), 22);
}
