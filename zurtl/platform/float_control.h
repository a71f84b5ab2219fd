#pragma once

#include <cstdint>

/// The calling thread's floating-point control registers: the x87 control word and the SSE control and status
/// register. Each thread has its own.
namespace platform {

std::uint16_t ReadX87ControlWord();
void WriteX87ControlWord(std::uint16_t word);

std::uint32_t ReadSseControl();
void WriteSseControl(std::uint32_t value);

} // namespace platform
