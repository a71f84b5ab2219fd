#pragma once

#include <zurtl/core/export.h>
#include <zurtl/core/text/zustring.h>

#include <memory>

class ZuFileManager;

namespace splash {

/// A picture in a frameless window centred on the screen, above every other window, while a host starts up; it goes
/// when the object does. The picture is an uncompressed true-colour TGA file of 24 or 32 bits read through a file
/// manager; a 32-bit picture is blended over what the screen shows behind it through its alpha channel.
///
///     splash::Splash splash(&disk, "splash.tga", "MyGame");
///     LoadEverything();
///     // the window closes with `splash`
///
/// A missing or unreadable picture, or a desktop without windows, shows nothing, quietly. Made and destroyed on the
/// host's thread.
class ZURTL_API Splash {
public:
    /// Reads the picture and shows it in a window titled `name`.
    Splash(ZuFileManager* manager, const com::zustring& imageFile, const com::zustring& name);
    ~Splash();
    Splash(const Splash&) = delete;
    Splash& operator=(const Splash&) = delete;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace splash
