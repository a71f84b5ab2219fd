#include <zurtl/platform/float_control.h>

#include <xmmintrin.h>

namespace platform {

std::uint16_t ReadX87ControlWord() {
    std::uint16_t word = 0;
    __asm__ volatile("fnstcw %0" : "=m"(word));
    return word;
}

void WriteX87ControlWord(std::uint16_t word) {
    // Pending exceptions would fire at the next x87 instruction once unmasked; clear them first.
    __asm__ volatile("fnclex\n\tfldcw %0" : : "m"(word));
}

std::uint32_t ReadSseControl() { return _mm_getcsr(); }

void WriteSseControl(std::uint32_t value) { _mm_setcsr(value); }

} // namespace platform
