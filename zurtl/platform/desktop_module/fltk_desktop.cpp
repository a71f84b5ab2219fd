/*
 * Runs the desktop services on one X connection through the toolkit, whose event loop is turned by
 * short waits under a single lock. Quit messages bypass that loop: they are an atomic count, so
 * they can be posted while another thread holds the lock, even behind an open message box. Message
 * boxes, console windows and splashes are built by functions elsewhere, called here with the lock
 * held.
 */
#include <zurtl/platform/desktop_module/fltk_desktop.h>

#include <FL/Fl.H>
#include <FL/Fl_File_Chooser.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>

#include <clocale>
#include <string>

namespace platform {
namespace {

// A wait for messages ends after this long, so that a host's loop keeps turning and quits from other threads are
// seen.
constexpr double kLongestWaitSeconds = 0.1;
// Text on a clipboard that another program owns arrives as a message; it is waited for this many times this long.
constexpr int kPasteWaits = 25;
// Together at most about half a second; a wait ends early when some other event comes in, so the
// tries can run out sooner.
constexpr double kPasteWaitSeconds = 0.02;
// The X state of an iconified window, in its WM_STATE property.
constexpr long kIconicState = 3;

// Opening the display sets the character locale from the environment; the host's locale is put back.
class LocaleKeeper {
public:
    // A null locale only asks for the current one. The answer is copied because a later setlocale
    // may overwrite it.
    LocaleKeeper() {
        const char* current = std::setlocale(LC_CTYPE, nullptr);
        saved_ = current ? current : "C";
    }
    ~LocaleKeeper() { std::setlocale(LC_CTYPE, saved_.c_str()); }
    LocaleKeeper(const LocaleKeeper&) = delete;
    LocaleKeeper& operator=(const LocaleKeeper&) = delete;

private:
    std::string saved_;
};

// A one-pixel window without a frame, placed off the screen and kept from the window manager. It
// stores pasted text and flags its arrival for GetClipboardText.
class PasteWindow final : public Fl_Window {
public:
    PasteWindow() : Fl_Window(-100, -100, 1, 1) {
        clear_border();
        set_override();
        end();
    }

    int handle(int event) override {
        if (event != FL_PASTE) return Fl_Window::handle(event);
        text.assign(Fl::event_text(), static_cast<std::size_t>(Fl::event_length()));
        received = true;
        return 1;
    }

    std::string text;
    bool received = false;
};

} // namespace

// Recursive because callbacks run while the pumping thread holds it, and they may call back into
// the desktop or its windows.
std::recursive_mutex& FltkDesktop::Lock() {
    static std::recursive_mutex lock;
    return lock;
}

// A failed request (about a window that is gone, say) fails alone; by default it would end the process.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

FltkDesktop::FltkDesktop(_XDisplay* display) {
    const std::lock_guard lock(Lock());
    // Must be constructed before the display is opened, so that its destructor restores the locale
    // afterwards.
    const LocaleKeeper locale;
    ::XSetErrorHandler(IgnoreXError);
    fl_open_display(display);
}

FltkDesktop::~FltkDesktop() = default;

MessageAnswer FltkDesktop::ShowMessage(const char* caption, const char* text, MessageButtons buttons,
                                       unsigned int icons) {
    const std::lock_guard lock(Lock());
    return ShowFltkMessageBox(caption ? caption : "", text ? text : "", buttons, icons);
}

// Called with the lock held. The window is made once and kept for later pastes.
Fl_Window& FltkDesktop::PasteReceiver() {
    if (pasteReceiver_ == nullptr) {
        pasteReceiver_ = new PasteWindow;
        pasteReceiver_->show();
    }
    return *pasteReceiver_;
}

std::string FltkDesktop::GetClipboardText() {
    const std::lock_guard lock(Lock());
    auto& receiver = static_cast<PasteWindow&>(PasteReceiver());
    // Cleared before the request, because the toolkit may deliver the text within paste() when
    // this process owns the clipboard. If no text comes in time, the result is empty and not the
    // previous paste.
    receiver.text.clear();
    receiver.received = false;
    Fl::paste(receiver, 1);
    for (int i = 0; i < kPasteWaits && !receiver.received; ++i) Fl::wait(kPasteWaitSeconds);
    return receiver.text;
}

void FltkDesktop::SetClipboardText(const std::string& text) {
    const std::lock_guard lock(Lock());
    // The last argument picks the clipboard rather than the primary selection.
    Fl::copy(text.data(), static_cast<int>(text.size()), 1);
}

// Pumps first, so that a quit posted by a window closing during this very call is reported by it.
// With waitForOne set it still returns after the longest wait if nothing came.
bool FltkDesktop::ProcessMessages(bool waitForOne) {
    {
        const std::lock_guard lock(Lock());
        if (waitForOne) {
            Fl::wait(kLongestWaitSeconds);
        } else {
            Fl::check();
        }
    }
    // Takes one quit per call: after two posts, two calls return false. A failed exchange reloads
    // quits, so the loop ends when another thread took the last one.
    for (unsigned quits = pendingQuits_.load(); quits != 0;)
        if (pendingQuits_.compare_exchange_weak(quits, quits - 1)) return false;
    return true;
}

void FltkDesktop::PostQuit() { ++pendingQuits_; }

void FltkDesktop::WaitForMessage() {
    const std::lock_guard lock(Lock());
    // A quit that is already pending would not wake the toolkit, so the wait is skipped.
    if (pendingQuits_.load() == 0) Fl::wait(kLongestWaitSeconds);
}

bool FltkDesktop::IsMinimized(void* window) {
    if (window == nullptr) return false;
    const std::lock_guard lock(Lock());
    const Atom wmState = ::XInternAtom(fl_display, "WM_STATE", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // Xlib hands 32-bit items over as an array of long, even where long has 64 bits; hence the
    // cast below. A window without the property counts as not minimised.
    const int got = ::XGetWindowProperty(fl_display, reinterpret_cast<Window>(window), wmState, 0, 1, False, wmState,
                                         &type, &format, &items, &after, &data);
    const bool iconic = got == Success && data != nullptr && format == 32 && items >= 1 &&
                        *reinterpret_cast<long*>(data) == kIconicState;
    if (data != nullptr) ::XFree(data);
    return iconic;
}

// A cancelled choice leaves folder untouched. Trailing slashes are dropped, but the root stays:
// "/home/a/" becomes "/home/a" and "/" remains "/".
bool FltkDesktop::PickFolder(const char* title, std::string& folder) {
    const std::lock_guard lock(Lock());
    const char* chosen = fl_dir_chooser(title ? title : "", folder.c_str(), 0);
    if (chosen == nullptr) return false;
    std::string path = chosen;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    folder = path;
    return true;
}

std::unique_ptr<ConsoleWindow> FltkDesktop::OpenConsoleWindow(const ConsoleWindowSpec& spec) {
    const std::lock_guard lock(Lock());
    return OpenFltkConsoleWindow(spec, *this);
}

std::unique_ptr<SplashWindow> FltkDesktop::ShowSplash(const char* title, const SplashPicture& picture) {
    const std::lock_guard lock(Lock());
    return ShowFltkSplash(title ? title : "", picture);
}

} // namespace platform
