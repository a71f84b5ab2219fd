#include <zurtl/core/splash/splash.h>

#include <zurtl/core/splash/splash_image.h>
#include <zurtl/platform/desktop.h>

namespace splash {

struct Splash::State {
    com::zustring name;
    SplashImage image;
    bool imageReady = false;
    std::unique_ptr<platform::SplashWindow> window;
};

Splash::Splash(ZuFileManager* manager, const com::zustring& imageFile, const com::zustring& name)
    : m_state(std::make_unique<State>()) {
    m_state->name = name;
    m_state->imageReady = ReadSplashImage(manager, imageFile, m_state->image);
    if (!m_state->imageReady) return;
    platform::SplashPicture picture;
    picture.width = m_state->image.width;
    picture.height = m_state->image.height;
    picture.bitsPerPixel = m_state->image.bitsPerPixel;
    picture.pixels = m_state->image.pixels.data();
    m_state->window = platform::GetDesktop().ShowSplash(name.c_str(), picture);
}

Splash::~Splash() = default;

} // namespace splash
