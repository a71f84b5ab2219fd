#pragma once

#include <zurtl/core/text/output_sinks.h>

#include <string>

namespace zurtl_test {

/// Catches what the library writes on its log, warning and error outputs while it lives.
class CapturedOutputs {
public:
    CapturedOutputs();
    ~CapturedOutputs();
    CapturedOutputs(const CapturedOutputs&) = delete;
    CapturedOutputs& operator=(const CapturedOutputs&) = delete;

    [[nodiscard]] std::string Log() const { return log_.GetString().c_str(); }
    [[nodiscard]] std::string Warnings() const { return warning_.GetString().c_str(); }
    [[nodiscard]] std::string Errors() const { return error_.GetString().c_str(); }
    void Clear();

private:
    ZuStringOutput log_;
    ZuStringOutput warning_;
    ZuStringOutput error_;
};

} // namespace zurtl_test
