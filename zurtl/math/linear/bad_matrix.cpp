#include <zurtl/math/linear/matrix_functions.h>

#include <zurtl/platform/append_file.h>

#include <cstdio>
#include <string>

namespace mt {
namespace {

constexpr const char* kBadMatrixLog = "logs/matrices.log";

// Cleared once the user has asked not to see the report again; it lasts until the library is loaded again.
bool g_reportBadMatrices = true;

void AppendLine(std::string& text, const float* values, int count) {
    char line[160];
    if (count == 4)
        std::snprintf(line, sizeof line, "  %3.1f %3.1f %3.1f %3.1f\n", values[0], values[1], values[2], values[3]);
    else
        std::snprintf(line, sizeof line, "  %3.1f %3.1f %3.1f\n", values[0], values[1], values[2]);
    text += line;
}

void Report(const std::string& text) {
    const std::string entry = text + "\n\n";
    platform::AppendToFile(kBadMatrixLog, entry.data(), entry.size());
}

} // namespace

void ProcessBadMatrix(const Matrix4& m) {
    if (!g_reportBadMatrices) return;
    std::string text = "Matrix:\n";
    for (int row = 0; row < 4; ++row) AppendLine(text, &m.m11 + row * 4, 4);
    Report(text);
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
    Report(text);
}

} // namespace mt
