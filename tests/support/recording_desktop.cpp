/*
 * Keeps the record of console and splash windows in the desktop, while the window objects handed
 * out only refer back to it. Console calls land in the `consoles` entry with the window's index,
 * and a splash raises a counter for as long as it exists. The desktop must therefore outlive its
 * windows.
 */
#include <tests/support/recording_desktop.h>

namespace zurtl_test {
namespace {

class RecordedConsoleWindow final : public platform::ConsoleWindow {
public:
    RecordedConsoleWindow(RecordingDesktop& desktop, std::size_t index) : desktop_(desktop), index_(index) {}

    void Show() override {
        ++Record().shows;
        Record().visible = true;
    }
    void Hide() override {
        ++Record().hides;
        Record().visible = false;
    }
    void AppendText(const char* text) override { Record().appended.emplace_back(text); }
    void ClearText() override { ++Record().clears; }
    bool IsOpen() const override { return desktop_.consoles[index_].open; }
    void* NativeHandle() const override { return nullptr; }

private:
    RecordingDesktop::Console& Record() { return desktop_.consoles[index_]; }

    RecordingDesktop& desktop_;
    // An index rather than a pointer to the entry, since opening another console can reallocate
    // the vector and move every entry.
    std::size_t index_;
};

class RecordedSplash final : public platform::SplashWindow {
public:
    explicit RecordedSplash(int& up) : up_(up) { ++up_; }
    ~RecordedSplash() override { --up_; }

private:
    int& up_;
};

} // namespace

RecordingDesktop::RecordingDesktop() { platform::SetDesktop(this); }

RecordingDesktop::~RecordingDesktop() { platform::SetDesktop(nullptr); }

platform::MessageAnswer RecordingDesktop::ShowMessage(const char*, const char*, platform::MessageButtons,
                                                      unsigned int) {
    return platform::MessageAnswer::kNone;
}

bool RecordingDesktop::ProcessMessages(bool) {
    // Each pending quit makes one call return false: after two `PostQuit` calls, two calls return
    // false and the third returns true.
    if (quits == 0) return true;
    --quits;
    return false;
}

std::unique_ptr<platform::ConsoleWindow> RecordingDesktop::OpenConsoleWindow(const platform::ConsoleWindowSpec& spec) {
    Console record;
    record.spec = spec;
    consoles.push_back(record);
    return std::make_unique<RecordedConsoleWindow>(*this, consoles.size() - 1);
}

std::unique_ptr<platform::SplashWindow> RecordingDesktop::ShowSplash(const char* title,
                                                                     const platform::SplashPicture& picture) {
    // Counts rows without padding and whole bytes per pixel: 4 by 2 pixels at 24 bits copy 4 * 2 *
    // 3 = 24 bytes.
    const std::size_t bytes = std::size_t{picture.width} * picture.height * (picture.bitsPerPixel / 8);
    splashes.push_back({title, picture, std::vector<std::uint8_t>(picture.pixels, picture.pixels + bytes)});
    return std::make_unique<RecordedSplash>(splashesUp);
}

} // namespace zurtl_test
