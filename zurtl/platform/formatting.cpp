/*
 * Wraps the C library's printf calls in a scope object that swaps the thread's locale before the
 * conversion and puts it back on return.
 */
#include <zurtl/platform/formatting.h>

#include <clocale>
#include <cstdio>
#include <locale.h>

namespace platform {
namespace {

// Switches the calling thread to the "C" locale for its lifetime; other threads keep theirs.
class CLocaleScope {
public:
    // Stays null when the "C" locale could not be created; the text is then formatted under the
    // thread's current locale.
    CLocaleScope() : previous_(CLocale() ? ::uselocale(CLocale()) : nullptr) {}
    ~CLocaleScope() {
        if (previous_) ::uselocale(previous_);
    }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    static locale_t CLocale() {
        // Created once, on first use, and shared by all threads.
        static const locale_t c = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
        return c;
    }
    locale_t previous_;
};

} // namespace

int FormatText(char* buffer, std::size_t size, const char* format, va_list arguments) {
    const CLocaleScope scope;
    return std::vsnprintf(buffer, size, format, arguments);
}

int PrintToStandardOutput(const char* format, va_list arguments) {
    const CLocaleScope scope;
    return std::vprintf(format, arguments);
}

} // namespace platform
