#include "ShowcaseUpgradeQ13a.h"

#include "ShowcaseWorld.h"

#include "devices/report/ByteOrder.h"
#include "foundation/log/VXLogger.h"
#include "pages/speakerphone/VXQ13aUpgradeView.h"
#include "support/sim/speakerphone/SimSpeakerphone.h"

#include <QApplication>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>

#include <map>

namespace showcase {

namespace {

constexpr char kAck = 0x06;
// What a chip whose boot loader went astray sends in place of its acknowledgement.
constexpr char kNonsense = 0x3F;
constexpr qsizetype kFrameHeader = 9;

struct ImageShape {
    const char* part;
    std::uint32_t address;
    int bytes;
};
// Flash boot, master and resource pack, where the tool writes them; a few of its 4 KiB blocks each.
constexpr ImageShape kImages[] = {
    {"flashboot", 0x0, 8 * 1024},
    {"master", 0x10000, 24 * 1024},
    {"respak", 0x100000, 16 * 1024},
};

// The version the Q13A runs before its upgrade: its USB part's, then its chip's.
const QByteArray kOldVersion("\x01\x00\x00\x01\x00\x00", 6);

// Every burn-mode device there is (main thread).
std::vector<BurnModeDevice*>& burnModeDevices()
{
    static std::vector<BurnModeDevice*> devices;
    return devices;
}

// When a speakerphone the person unplugged to put it into burn mode comes back in it.
std::map<const BurnModeDevice*, std::int64_t>& burnModeReplugs()
{
    static std::map<const BurnModeDevice*, std::int64_t> replugs;
    return replugs;
}

// How long a person takes to plug the speakerphone in again with both buttons held.
constexpr std::int64_t kPersonReplugMs = 2500;

QString deviceEnvironmentKey()
{
    return QStringLiteral("KESTROVA_BURN_TOOL_DEVICE");
}

} // namespace

bool burnsWithTool(const Product& product)
{
    return product.simulator == SimulatorKind::Speakerphone &&
           product.upgradeView == QLatin1String("VXQ13aUpgradeView");
}

std::vector<BurnImage> burnImages(const Product& product)
{
    std::vector<BurnImage> images;
    for (const ImageShape& shape : kImages) {
        QByteArray bytes(shape.bytes, '\0');
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            bytes[i] = static_cast<char>(
                (i * 37 + static_cast<qsizetype>(shape.address >> 12) + static_cast<qsizetype>(product.type) * 5) &
                0xFF);
        }
        images.push_back(
            {shape.part,
             QStringLiteral("%1_%2_%3.bin")
                 .arg(product.fileStem(), QLatin1String(shape.part), ShowcaseWorld::newVersionText(product)),
             bytes, shape.address});
    }
    return images;
}

QString burnToolPath()
{
    return QStringLiteral(KESTROVA_BURN_TOOL_STANDIN);
}

BurnModeDevice::BurnModeDevice(const sim::SimDevice& speaker, const Product& product, QString socketPath,
                               std::shared_ptr<std::atomic_int> unplugAt, std::shared_ptr<MidTransferAnswers> answersAt,
                               QObject* parent)
    : QObject(parent),
      speaker_(speaker),
      expected_(burnImages(product)),
      socketPath_(std::move(socketPath)),
      unplugAt_(std::move(unplugAt)),
      answersAt_(std::move(answersAt))
{
    for (const BurnImage& image : expected_) {
        total_ += image.bytes.size();
    }
    burnModeDevices().push_back(this);
}

BurnModeDevice::~BurnModeDevice()
{
    std::erase(burnModeDevices(), this);
    burnModeReplugs().erase(this);
    leave();
}

void BurnModeDevice::enter()
{
    if (server_ != nullptr) {
        return;
    }
    staged_.clear();
    pending_.clear();
    written_ = 0;
    burned_ = false;
    QLocalServer::removeServer(socketPath_);
    server_ = new QLocalServer(this);
    if (!server_->listen(socketPath_)) {
        VX_LOG_ERROR("showcase: the burn-mode device cannot listen at %s: %s", qUtf8Printable(socketPath_),
                     qUtf8Printable(server_->errorString()));
    }
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (server_ != nullptr && server_->hasPendingConnections()) {
            QLocalSocket* socket = server_->nextPendingConnection();
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { take(socket); });
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

void BurnModeDevice::leave()
{
    if (server_ == nullptr) {
        return;
    }
    // Its connections go with the server (they are its children).
    for (QLocalSocket* socket : server_->findChildren<QLocalSocket*>()) {
        socket->disconnect(this);
        socket->abort();
    }
    server_->close();
    server_->deleteLater();
    server_ = nullptr;
    pending_.clear();
    staged_.clear(); // a burn not closed is forgotten: the old firmware runs on
    QFile::remove(socketPath_);
}

void BurnModeDevice::answer(QLocalSocket* socket, char byte)
{
    const MidTransferAnswers& answers = *answersAt_;
    const int percent = answers.percent.load();
    if (percent >= 0 && written_ * 100 >= static_cast<qint64>(percent) * total_) {
        switch (answers.answers.load()) {
            case sim::SimDevice::Answers::Silent:
                return;
            case sim::SimDevice::Answers::Garbage:
                byte = kNonsense;
                break;
            case sim::SimDevice::Answers::Normal:
                break;
        }
    }
    socket->write(&byte, 1);
}

void BurnModeDevice::take(QLocalSocket* socket)
{
    pending_ += socket->readAll();
    while (server_ != nullptr && pending_.size() >= kFrameHeader) {
        const char command = pending_[0];
        const std::uint32_t address = report::readBe32(pending_, 1).value_or(0);
        const std::uint32_t length = report::readBe32(pending_, 5).value_or(0);
        const qsizetype carried = command == 'W' ? static_cast<qsizetype>(length) : 0;
        if (pending_.size() < kFrameHeader + carried) {
            return;
        }
        const QByteArray data = pending_.mid(kFrameHeader, carried);
        pending_.remove(0, kFrameHeader + carried);
        if (command == 'E') {
            staged_[address] = QByteArray(); // erased: nothing of the partition stays
        } else if (command == 'W') {
            // The block lands in the partition it follows on from.
            auto partition = staged_.upper_bound(address);
            if (partition == staged_.begin()) {
                answer(socket, kNonsense);
                continue;
            }
            --partition;
            QByteArray& bytes = partition->second;
            const qsizetype offset = static_cast<qsizetype>(address - partition->first);
            if (bytes.size() < offset + data.size()) {
                bytes.resize(offset + data.size(), '\xFF');
            }
            bytes.replace(offset, data.size(), data);
            written_ += data.size();
            const int unplugAt = unplugAt_->load();
            if (unplugAt >= 0 && written_ * 100 >= static_cast<qint64>(unplugAt) * total_) {
                unplugAt_->store(-1);
                leave(); // the user pulls the plug
                return;
            }
        } else if (command == 'D') {
            bool whole = true;
            for (const BurnImage& image : expected_) {
                const auto found = staged_.find(image.address);
                whole = whole && found != staged_.end() && found->second == image.bytes;
            }
            burned_ = whole;
            if (!whole) {
                answer(socket, kNonsense); // it refuses to restart into a burn it does not hold whole
                continue;
            }
        } else {
            answer(socket, kNonsense);
            continue;
        }
        answer(socket, kAck);
    }
}

void prepareBurn(ShowcaseWorld& world, const Product& product, sim::SimSpeakerphone& speaker,
                 const std::shared_ptr<std::atomic_int>& unplugAt, const std::shared_ptr<MidTransferAnswers>& answersAt)
{
    speaker.setVersion(kOldVersion);
    const QString socketPath = world.environment().sandbox.path(QStringLiteral("burn-%1.socket")
                                                                    .arg(speaker.identity().serialNumber.isEmpty()
                                                                             ? QStringLiteral("device")
                                                                             : speaker.identity().serialNumber));
    new BurnModeDevice(speaker, product, socketPath, unplugAt, answersAt, &world);
    if (world.find(product.type) == nullptr) { // not a twin: the tool reaches the first device only
        qputenv(qPrintable(deviceEnvironmentKey()), socketPath.toLocal8Bit());
    }
}

BurnModeDevice* burnModeOf(const sim::SimDevice& device)
{
    for (BurnModeDevice* burn : burnModeDevices()) {
        if (&burn->speaker() == &device) {
            return burn;
        }
    }
    return nullptr;
}

bool followBurnInstruction(ShowcaseWorld& world, SimulatedProduct& product)
{
    BurnModeDevice* burn = burnModeOf(*product.device);
    if (burn == nullptr || burn->inBurnMode()) {
        return false;
    }
    std::map<const BurnModeDevice*, std::int64_t>& replugDueMs = burnModeReplugs();
    const std::int64_t now = world.environment().clock->nowMs();
    if (!replugDueMs.contains(burn)) {
        bool instructed = false;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            for (VXQ13aUpgradeView* view : top->findChildren<VXQ13aUpgradeView*>()) {
                instructed = instructed || (view->instruction() != nullptr && view->instruction()->isVisible());
            }
        }
        if (!instructed || !product.device->isPlugged()) {
            return false;
        }
        // Both buttons held while it is plugged in again: it leaves the bus and comes back in burn
        // mode. In a world of seeded timing the person takes their time over it, as hands do (the
        // speakerphone's removal may reach the window late, but not after the burn has begun).
        replugDueMs[burn] = now + (world.environment().timing() ? kPersonReplugMs : 0);
        world.unplug(product);
        world.environment().settle();
    }
    if (now < replugDueMs[burn]) {
        return false;
    }
    replugDueMs.erase(burn);
    burn->enter();
    return true;
}

void restartWithBurnedFirmware(const Product& product, sim::SimDevice& device)
{
    if (auto* speaker = dynamic_cast<sim::SimSpeakerphone*>(&device)) {
        const auto [major, minor, patch] = ShowcaseWorld::newVersion(product);
        speaker->setVersion(QByteArray(1, static_cast<char>(major)) + static_cast<char>(minor) +
                            static_cast<char>(patch) + static_cast<char>(major) + static_cast<char>(minor) +
                            static_cast<char>(patch));
    }
}

} // namespace showcase
