#include "platform/core/WindowTransparency.h"

#include <QByteArray>
#include <QGuiApplication>

#include <X11/Xlib.h>

namespace platform {

bool WindowTransparency::shows()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        return true;
    }
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    Display* display = x11 != nullptr ? x11->display() : nullptr;
    if (display == nullptr) {
        return false; // cannot tell: a shaped window looks right either way
    }
    // A compositing manager owns this selection of the screen it composites.
    const QByteArray selection = "_NET_WM_CM_S" + QByteArray::number(DefaultScreen(display));
    const Atom atom = XInternAtom(display, selection.constData(), False);
    return XGetSelectionOwner(display, atom) != None;
}

} // namespace platform
