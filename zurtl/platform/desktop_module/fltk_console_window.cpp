/*
 * Draws the developer console as a toolkit window: a wrapping scroll-back fed from a text buffer
 * above one input line. Calls that touch the toolkit take the desktop's lock, while the two
 * callbacks run inside its event handling, on the thread that pumps. A typed line goes to the
 * handler from the spec. A close clears open_ and posts the quit message, after which showing,
 * hiding and changing the text do nothing.
 */
#include <zurtl/platform/desktop_module/fltk_desktop.h>

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Display.H>
#include <FL/x.H>

#include <string>

namespace platform {
namespace {

constexpr int kMargin = 10;
constexpr int kInputHeight = 22;
constexpr Fl_Fontsize kFontSize = 13;
// The most of a typed line that is handed on.
constexpr std::size_t kLongestTypedLine = 255;

class FltkConsoleWindow final : public ConsoleWindow {
public:
    // Takes no lock itself; FltkDesktop::OpenConsoleWindow holds it around the construction.
    // Widgets made before end() become children of the window, which deletes them.
    FltkConsoleWindow(const ConsoleWindowSpec& spec, Desktop& desktop)
        : onEnter_(spec.onEnter), desktop_(desktop), buffer_(std::make_unique<Fl_Text_Buffer>()) {
        window_ = std::make_unique<Fl_Double_Window>(spec.width, spec.height);
        window_->copy_label(spec.title);
        window_->callback(OnClose, this);

        const int width = window_->w();
        const int height = window_->h();
        scrollBack_ = new Fl_Text_Display(kMargin, kMargin, width - 2 * kMargin, height - 3 * kMargin - kInputHeight);
        scrollBack_->buffer(buffer_.get());
        scrollBack_->textfont(FL_COURIER);
        scrollBack_->textsize(kFontSize);
        scrollBack_->wrap_mode(Fl_Text_Display::WRAP_AT_BOUNDS, 0); // long lines wrap; no sideways scrolling

        input_ = new Fl_Input(kMargin, height - kMargin - kInputHeight, width - 2 * kMargin, kInputHeight);
        input_->textfont(FL_COURIER);
        input_->textsize(kFontSize);
        input_->maximum_size(static_cast<int>(spec.inputLimit));
        // Enter calls back even when the text has not changed, so an empty line is handed on too.
        input_->when(FL_WHEN_ENTER_KEY_ALWAYS);
        input_->callback(OnEnter, this);
        window_->end();
    }

    ~FltkConsoleWindow() override {
        const std::lock_guard lock(FltkDesktop::Lock());
        window_.reset(); // the display lets go of the buffer before the buffer goes
        buffer_.reset();
        Fl::check();
    }

    void Show() override {
        const std::lock_guard lock(FltkDesktop::Lock());
        if (!open_) return;
        window_->show();
        ScrollToEnd();
        input_->take_focus();
        Fl::flush();
    }

    void Hide() override {
        const std::lock_guard lock(FltkDesktop::Lock());
        if (open_) window_->hide();
    }

    void AppendText(const char* text) override {
        const std::lock_guard lock(FltkDesktop::Lock());
        if (!open_) return;
        buffer_->append(text);
        ScrollToEnd();
    }

    void ClearText() override {
        const std::lock_guard lock(FltkDesktop::Lock());
        if (open_) buffer_->text("");
    }

    bool IsOpen() const override { return open_; }

    void* NativeHandle() const override {
        const std::lock_guard lock(FltkDesktop::Lock());
        // The X window exists only while the window is shown, so there is no handle before the
        // first Show or after a Hide.
        if (!open_ || !window_->shown()) return nullptr;
        return reinterpret_cast<void*>(fl_xid(window_.get()));
    }

private:
    // The caller holds the lock.
    void ScrollToEnd() {
        scrollBack_->insert_position(buffer_->length());
        scrollBack_->show_insert_position();
    }

    static void OnClose(Fl_Widget*, void* self) {
        // Escape reaches the window as a close request; in a console it only belongs to the input line.
        if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape) return;
        auto* window = static_cast<FltkConsoleWindow*>(self);
        window->open_ = false;
        window->window_->hide();
        window->desktop_.PostQuit();
    }

    static void OnEnter(Fl_Widget*, void* self) {
        auto* window = static_cast<FltkConsoleWindow*>(self);
        // Copied before the input is emptied, since value() points into the input's own text.
        std::string line = window->input_->value();
        if (line.size() > kLongestTypedLine) line.resize(kLongestTypedLine);
        window->input_->value("");
        // The handler may call AppendText from here: the pumping thread already holds the lock,
        // which is recursive.
        if (window->onEnter_) window->onEnter_(line);
    }

    std::function<void(const std::string&)> onEnter_;
    Desktop& desktop_;
    std::unique_ptr<Fl_Text_Buffer> buffer_;
    std::unique_ptr<Fl_Double_Window> window_;
    Fl_Text_Display* scrollBack_ = nullptr; // owned by the window
    Fl_Input* input_ = nullptr;             // owned by the window
    bool open_ = true;
};

} // namespace

std::unique_ptr<ConsoleWindow> OpenFltkConsoleWindow(const ConsoleWindowSpec& spec, Desktop& desktop) {
    return std::make_unique<FltkConsoleWindow>(spec, desktop);
}

} // namespace platform
