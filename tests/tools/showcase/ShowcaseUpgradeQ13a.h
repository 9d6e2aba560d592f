#pragma once

#include "ShowcaseCatalogue.h"
#include "ShowcaseSpeakerphones.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <atomic>
#include <map>
#include <memory>
#include <vector>

class QLocalServer;
class QLocalSocket;

namespace sim {
class SimDevice;
class SimSpeakerphone;
} // namespace sim

namespace showcase {

class ShowcaseWorld;
struct SimulatedProduct;

// The Q13A's upgrade: its window runs the maker's burn tool, whose path the deployment names in
// its service settings; the showcase names the stand-in the test build makes. The user puts the
// speakerphone into burn mode (two buttons held while it is plugged in: it leaves the bus), and
// the tool writes its three images into the chip through the burn-mode device below, which the
// tool finds at the local socket the world names in the tool's environment
// (KESTROVA_BURN_TOOL_DEVICE). Once the chip holds all three and the tool said it is done, the
// speakerphone, plugged in again, runs the new version.
//
// A burn that is cut short (the device unplugged, silent, answering nonsense) leaves the old
// firmware running: the chip takes the new one only when the tool closes a whole burn, so the next
// run starts from the device's page as the first one did.

// Whether the world plays the product's upgrade through the burn tool.
bool burnsWithTool(const Product& product);

// One image of the burn: the manifest's part that names it, its file name, its bytes and where
// the tool writes it.
struct BurnImage {
    const char* part;
    QString fileName;
    QByteArray bytes;
    std::uint32_t address;
};
std::vector<BurnImage> burnImages(const Product& product);

// The speakerphone in burn mode, as the tool sees it. Frames from the tool: a command byte ('E'
// erase, 'W' write, 'D' done), the address and the length (32-bit big-endian), then a write's
// bytes; each is answered with one acknowledgement byte. From `unplugAt` % of the images' bytes
// on it leaves (the connection drops), from `answersAt.percent` % on it answers as that says (not
// at all, or with nonsense in place of its acknowledgement).
//
// Threads: main thread.
class BurnModeDevice : public QObject {
    Q_OBJECT
public:
    BurnModeDevice(const sim::SimDevice& speaker, const Product& product, QString socketPath,
                   std::shared_ptr<std::atomic_int> unplugAt, std::shared_ptr<MidTransferAnswers> answersAt,
                   QObject* parent);
    ~BurnModeDevice() override;

    const sim::SimDevice& speaker() const { return speaker_; }
    const QString& socketPath() const { return socketPath_; }
    // The user held the two buttons while plugging it in: the tool can reach it.
    void enter();
    // It is unplugged (or plugged in as itself again): the tool's connection drops; a burn it had
    // not closed is forgotten.
    void leave();
    bool inBurnMode() const { return server_ != nullptr; }
    // The tool closed a burn in which the chip took the three images whole.
    bool holdsNewFirmware() const { return burned_; }
    // Anything was written into it.
    bool wasWritten() const { return written_ > 0 || burned_; }

private:
    void take(QLocalSocket* socket);
    void answer(QLocalSocket* socket, char byte);

    const sim::SimDevice& speaker_;
    std::vector<BurnImage> expected_;
    QString socketPath_;
    std::shared_ptr<std::atomic_int> unplugAt_;
    std::shared_ptr<MidTransferAnswers> answersAt_;
    QLocalServer* server_ = nullptr;
    QByteArray pending_;
    std::map<std::uint32_t, QByteArray> staged_; // by address: what this burn wrote
    qint64 total_ = 0;
    qint64 written_ = 0;
    bool burned_ = false;
};

// The stand-in burn tool of the test build, which the world names in its service settings as a
// deployment names the maker's tool.
QString burnToolPath();
// Sets up the Q13A's simulator for the burn: the version it runs, its burn-mode device (a child of
// the world) and, for the world's first device of the model (not a twin), the device's socket in
// the environment the tool inherits.
void prepareBurn(ShowcaseWorld& world, const Product& product, sim::SimSpeakerphone& speaker,
                 const std::shared_ptr<std::atomic_int>& unplugAt,
                 const std::shared_ptr<MidTransferAnswers>& answersAt);
// The burn-mode device of a simulator; nullptr for one that has none.
BurnModeDevice* burnModeOf(const sim::SimDevice& device);
// The person's part: once the window shows its burn-mode instruction, the speakerphone is put
// into burn mode (it leaves the bus). True when it did so now.
bool followBurnInstruction(ShowcaseWorld& world, SimulatedProduct& product);
// A speakerphone that left burn mode with the new firmware reports its new version from now on.
void restartWithBurnedFirmware(const Product& product, sim::SimDevice& device);

} // namespace showcase
