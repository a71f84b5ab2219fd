/*
 * Builds a modal message box, runs the toolkit's loop until it is answered and returns the answer.
 * The text is measured first, and the sizes of the window, the icon and the button row follow from
 * it. Each button, and the window's own close request, carries a record that pairs its answer with
 * one shared result; the common callback fills that result in, which ends the loop. The caller
 * holds the toolkit's lock throughout.
 */
#include <zurtl/platform/desktop_module/fltk_desktop.h>

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <vector>

namespace platform {
namespace {

constexpr int kMargin = 12;
constexpr int kIconSize = 44;
constexpr int kButtonHeight = 26;
constexpr int kButtonWidth = 84;
constexpr int kWidestText = 420;
constexpr Fl_Fontsize kTextSize = 14;
// A label is drawn a little inside its box; the box is that much wider than the measured text, so that the text
// breaks where it was measured.
constexpr int kLabelSlack = 8;
constexpr Fl_Fontsize kIconTextSize = 28;

struct Choice {
    const char* label;
    MessageAnswer answer;
};

struct ButtonSet {
    std::vector<Choice> choices;
    MessageAnswer onClose; // the answer of Escape and of closing the box
};

// A value outside the enumeration also falls through to the single OK button.
ButtonSet Buttons(MessageButtons buttons) {
    using A = MessageAnswer;
    switch (buttons) {
        case MessageButtons::kOkCancel:
            return {{{"OK", A::kOk}, {"Cancel", A::kCancel}}, A::kCancel};
        case MessageButtons::kYesNo:
            return {{{"Yes", A::kYes}, {"No", A::kNo}}, A::kNo};
        case MessageButtons::kYesNoCancel:
            return {{{"Yes", A::kYes}, {"No", A::kNo}, {"Cancel", A::kCancel}}, A::kCancel};
        case MessageButtons::kOk:
            break;
    }
    return {{{"OK", A::kOk}}, A::kOk};
}

struct IconLook {
    const char* symbol;
    Fl_Color fill;
    Fl_Color ink;
};

// One icon shows; a stop outranks a warning, which outranks a question and an information.
bool Icon(unsigned int icons, IconLook& look) {
    // Tested in order of rank, so a stop combined with a question shows only the stop.
    if (icons & kStopIcon) {
        look = {"X", FL_RED, FL_WHITE};
    } else if (icons & kExclamationIcon) {
        look = {"!", FL_YELLOW, FL_BLACK};
    } else if (icons & kQuestionIcon) {
        look = {"?", FL_BLUE, FL_WHITE};
    } else if (icons & kInformationIcon) {
        look = {"i", FL_BLUE, FL_WHITE};
    } else {
        return false;
    }
    return true;
}

struct Answering {
    MessageAnswer answer = MessageAnswer::kNone;
    bool done = false;
};

// The callback data of one button. It must stay at its address for as long as the box can be
// clicked.
struct ButtonAnswer {
    Answering* answering;
    MessageAnswer answer;
};

void OnButton(Fl_Widget*, void* data) {
    const auto* button = static_cast<ButtonAnswer*>(data);
    button->answering->answer = button->answer;
    button->answering->done = true;
}

} // namespace

MessageAnswer ShowFltkMessageBox(const char* caption, const char* text, MessageButtons buttons, unsigned int icons) {
    const ButtonSet set = Buttons(buttons);
    IconLook look{};
    const bool hasIcon = Icon(icons, look);

    // Measuring uses the current font, so the label's font and size are set first.
    fl_font(FL_HELVETICA, kTextSize);
    int textWidth = 0;
    int textHeight = 0;
    // A width of 0 measures without wrapping. Text wider than the limit is measured again with
    // that limit as its width, which gives the height of the wrapped lines.
    fl_measure(text, textWidth, textHeight, 0);
    if (textWidth > kWidestText) {
        textWidth = kWidestText;
        textHeight = 0;
        fl_measure(text, textWidth, textHeight, 0);
    }
    textWidth += kLabelSlack;
    const int textLeft = kMargin + (hasIcon ? kIconSize + kMargin : 0);
    const int bodyHeight = std::max(textHeight, hasIcon ? kIconSize : 0);
    const int buttonCount = static_cast<int>(set.choices.size());
    const int buttonsWidth = buttonCount * kButtonWidth + (buttonCount - 1) * kMargin;
    // With OK and Cancel, no icon and text 100 wide and 16 high, the text needs 12 + 108 + 12 =
    // 132 but the buttons 180 + 24 = 204, so the box is 204 wide and 78 high.
    const int width = std::max(textLeft + textWidth + kMargin, buttonsWidth + 2 * kMargin);
    const int height = kMargin + bodyHeight + kMargin + kButtonHeight + kMargin;

    Answering answering;
    Fl_Window window(width, height);
    window.copy_label(caption);
    if (hasIcon) {
        auto* icon = new Fl_Box(FL_OVAL_BOX, kMargin, kMargin, kIconSize, kIconSize, look.symbol);
        icon->color(look.fill);
        icon->labelcolor(look.ink);
        icon->labelfont(FL_HELVETICA_BOLD);
        icon->labelsize(kIconTextSize);
        window.add(icon); // it joined the window on construction; this only says that the window deletes it
    }
    auto* message = new Fl_Box(textLeft, kMargin, textWidth, bodyHeight);
    message->copy_label(text);
    message->labelsize(kTextSize);
    message->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_WRAP);

    std::vector<ButtonAnswer> answers;
    // The buttons keep pointers to these elements; without the reserve, a growing vector would
    // move them and leave the pointers dangling.
    answers.reserve(set.choices.size());
    // The row is aligned to the right margin: in the 204-wide example the buttons start at 12 and
    // 108, and the last ends at 192.
    int left = width - kMargin - buttonsWidth;
    const int top = height - kMargin - kButtonHeight;
    for (std::size_t i = 0; i < set.choices.size(); ++i) {
        // The first choice is the return button, so Enter picks it.
        Fl_Button* button = i == 0 ? new Fl_Return_Button(left, top, kButtonWidth, kButtonHeight)
                                   : new Fl_Button(left, top, kButtonWidth, kButtonHeight);
        button->label(set.choices[i].label);
        answers.push_back({&answering, set.choices[i].answer});
        button->callback(OnButton, &answers.back());
        left += kButtonWidth + kMargin;
    }
    window.end();
    ButtonAnswer closing{&answering, set.onClose};
    // Replaces the default close, which would only hide the window and leave the loop below
    // waiting.
    window.callback(OnButton, &closing);

    window.set_modal();
    window.show();
    while (!answering.done) Fl::wait();
    window.hide();
    // Lets the toolkit carry out the hiding before the caller goes on, perhaps without pumping for
    // a while.
    Fl::check();
    return answering.answer;
}

} // namespace platform
