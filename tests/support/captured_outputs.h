#pragma once

#include <zurtl/core/text/global_outputs.h>
#include <zurtl/core/text/output_sinks.h>

#include <string>

namespace zurtl_test {

/// Captures the log, warning and error outputs while it lives, and puts the defaults back afterwards.
class CapturedOutputs {
public:
    CapturedOutputs() {
        rtl::SetLogOutput(&log_);
        rtl::SetWrnOutput(&warning_);
        rtl::SetErrOutput(&error_);
    }
    ~CapturedOutputs() {
        rtl::SetLogOutput(nullptr);
        rtl::SetWrnOutput(nullptr);
        rtl::SetErrOutput(nullptr);
    }
    CapturedOutputs(const CapturedOutputs&) = delete;
    CapturedOutputs& operator=(const CapturedOutputs&) = delete;

    /// What each output received since the last call, which empties it.
    std::string TakeLog() { return Take(log_); }
    std::string TakeWarnings() { return Take(warning_); }
    std::string TakeErrors() { return Take(error_); }

    /// What each output holds, left in place.
    [[nodiscard]] std::string Log() const { return log_.GetString().c_str(); }
    [[nodiscard]] std::string Warnings() const { return warning_.GetString().c_str(); }
    [[nodiscard]] std::string Errors() const { return error_.GetString().c_str(); }
    void Clear() {
        log_.ClearString();
        warning_.ClearString();
        error_.ClearString();
    }

private:
    static std::string Take(ZuStringOutput& output) {
        std::string text = output.GetString().c_str();
        output.ClearString();
        return text;
    }

    ZuStringOutput log_;
    ZuStringOutput warning_;
    ZuStringOutput error_;
};

} // namespace zurtl_test
