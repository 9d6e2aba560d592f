#include "support/VXAnalogkeyboard.h"

using platform::KeyEventPoster;

KeyEventPoster::Result VXAnalogkeyboard::sendSpace(KeyEventPoster& poster)
{
    return poster.post({KeyEventPoster::Key::Space, KeyEventPoster::NoModifier});
}

KeyEventPoster::Result VXAnalogkeyboard::muteZoom(KeyEventPoster& poster)
{
    return poster.post({KeyEventPoster::Key::A, KeyEventPoster::Control | KeyEventPoster::Shift});
}

KeyEventPoster::Result VXAnalogkeyboard::muteMicrosoftPhoneApp(KeyEventPoster& poster)
{
    return poster.post({KeyEventPoster::Key::M, KeyEventPoster::Control | KeyEventPoster::Shift});
}
