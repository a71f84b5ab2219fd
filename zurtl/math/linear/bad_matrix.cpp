#include <zurtl/math/linear/matrix_functions.h>

#include <zurtl/core/crash/fault_description.h>
#include <zurtl/platform/append_file.h>
#include <zurtl/platform/desktop.h>
#include <zurtl/platform/formatting.h>

#include <cstdarg>
#include <string>

namespace mt {
namespace {

constexpr const char* kBadMatrixLog = "logs/matrices.log";
constexpr const char* kCaption = "ZuMath - Error! Bad matrix detected!";
constexpr const char* kStopAsking = "\n\nClick \"no\" if you don`t want to see this message again!";

// Cleared once the user has asked not to see the report again; it lasts until the library is loaded again.
bool g_reportBadMatrices = true;

void AppendFormatted(std::string& text, const char* format, ...) __attribute__((format(printf, 2, 3)));
void AppendFormatted(std::string& text, const char* format, ...) {
    char line[256];
    va_list arguments;
    va_start(arguments, format);
    platform::FormatText(line, sizeof line, format, arguments);
    va_end(arguments);
    text += line;
}

void AppendLine(std::string& text, const float* v, int count) {
    if (count == 4)
        AppendFormatted(text, "  %3.1f %3.1f %3.1f %3.1f\n", v[0], v[1], v[2], v[3]);
    else
        AppendFormatted(text, "  %3.1f %3.1f %3.1f\n", v[0], v[1], v[2]);
}

// The log first, complete, then the question; only a plain No stops the reports, so a desktop without windows,
// where nobody answers, keeps logging. `caller` is where the bad matrix was found.
void Report(std::string text, const com::zustring& caller) {
    text += caller.c_str();
    const std::string entry = text + "\n\n";
    platform::AppendToFile(kBadMatrixLog, entry.data(), entry.size());
    const std::string question = text + kStopAsking;
    const platform::MessageAnswer answer = platform::GetDesktop().ShowMessage(
        kCaption, question.c_str(), platform::MessageButtons::kYesNo, platform::kStopIcon);
    g_reportBadMatrices = answer != platform::MessageAnswer::kNo;
}

} // namespace

void ProcessBadMatrix(const Matrix4& m) {
    if (!g_reportBadMatrices) return;
    std::string text = "Matrix:\n";
    for (int row = 0; row < 4; ++row) AppendLine(text, &m.m11 + row * 4, 4);
    Report(text, com::GetCurrentStackPosition());
}

void ProcessBadMatrix(const MatrixAf& m) {
    if (!g_reportBadMatrices) return;
    std::string text = "Matrix:\n";
    // One line per row of the Matrix4 form: the stored rows read down their columns.
    const float* e = &m.m11;
    for (int column = 0; column < 4; ++column) {
        const float values[3] = {e[column], e[4 + column], e[8 + column]};
        AppendLine(text, values, 3);
    }
    Report(text, com::GetCurrentStackPosition());
}

} // namespace mt
