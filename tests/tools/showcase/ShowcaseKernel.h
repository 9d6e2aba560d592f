#pragma once

#include <QStringList>

#include <memory>

namespace kernel {
class KernelSimBridge;
class KernelTestBed;
} // namespace kernel

namespace showcase {

class ShowcaseWorld;

// --kernel: the application runs its real HID, USB and raw HID backends (hidapi's hidraw path and its reader, the
// libudev watches) over the kernel test bed (tests/support/kernel) instead of the simulated backends; the world's
// simulated devices stand behind the bed's nodes (KernelSimBridge), so everything a run does to a device goes
// through the kernel's interfaces as on a user's machine. What the bed does not show yet (serial ports, video
// nodes) stays simulated.
//
//   ShowcaseKernel kernel;              // before the world: it outlives whatever holds its nodes open
//   ShowcaseWorld world(...);
//   kernel.attach(world);               // before the application starts
//   ... run ...
//   kernel.detach();                    // before the world goes
//
// The bed needs the process to run under its launcher (kernel-run): enterBedIfAsked() starts the program again
// through it when --kernel is given and the process is not there yet.
//
// Threads: main thread.
class ShowcaseKernel {
public:
    // When `arguments` ask for --kernel and the process cannot hold a bed, runs the program again through the
    // launcher (and does not return); returns otherwise. An error text when the launcher cannot be run.
    static QString enterBedIfAsked(const QStringList& arguments, char** argv);

    ShowcaseKernel();
    ~ShowcaseKernel();
    ShowcaseKernel(const ShowcaseKernel&) = delete;
    ShowcaseKernel& operator=(const ShowcaseKernel&) = delete;

    // The world's devices go through the bed from now on, and the world's application context takes the real
    // backends.
    void attach(ShowcaseWorld& world);
    // Stops watching the world's devices (the bed keeps its nodes for whoever still holds them).
    void detach();

private:
    std::unique_ptr<kernel::KernelTestBed> bed_;
    std::unique_ptr<kernel::KernelSimBridge> bridge_;
};

} // namespace showcase
