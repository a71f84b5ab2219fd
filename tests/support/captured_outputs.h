#pragma once

#include <zurtl/core/text/output_sinks.h>

#include <string>

namespace zurtl_test {

/// Collects what the library writes on its warning and error outputs while it lives, then puts the defaults back.
class CapturedOutputs {
public:
    CapturedOutputs();
    ~CapturedOutputs();
    CapturedOutputs(const CapturedOutputs&) = delete;
    CapturedOutputs& operator=(const CapturedOutputs&) = delete;

    [[nodiscard]] std::string Warnings() const { return warnings_.GetString().c_str(); }
    [[nodiscard]] std::string Errors() const { return errors_.GetString().c_str(); }
    void Clear() {
        warnings_.ClearString();
        errors_.ClearString();
    }

private:
    ZuStringOutput warnings_;
    ZuStringOutput errors_;
};

} // namespace zurtl_test
