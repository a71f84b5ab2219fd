#pragma once
// TEMPORARY: stand-ins until the text utilities and tokenizers land in main. Delete this file then.

#include <zurtl/core/text/zustring.h>

#include <cstring>

class ZuParser {
public:
    ZuParser(const char* text, unsigned, const char*) : p_(text) {}
    const char* GetToken() {
        token_.clear();
        for (;;) {
            while (*p_ && static_cast<unsigned char>(*p_) <= 32) ++p_;
            if (p_[0] == '/' && p_[1] == '/') {
                while (*p_ && *p_ != '\n') ++p_;
                continue;
            }
            if (p_[0] == '/' && p_[1] == '*') {
                p_ += 2;
                while (*p_ && !(p_[0] == '*' && p_[1] == '/')) ++p_;
                if (*p_) p_ += 2;
                continue;
            }
            break;
        }
        if (!*p_) {
            end_ = true;
            return "";
        }
        if (*p_ == '"') {
            ++p_;
            while (*p_ && *p_ != '"') {
                if (*p_ == '\\' && p_[1]) ++p_;
                token_ += *p_++;
            }
            if (*p_) ++p_;
            return token_.c_str();
        }
        while (*p_ && static_cast<unsigned char>(*p_) > 32 && !(p_[0] == '/' && (p_[1] == '/' || p_[1] == '*')))
            token_ += *p_++;
        return token_.c_str();
    }
    bool IsEnd() const { return end_ && token_.empty(); }

private:
    const char* p_;
    com::zustring token_;
    bool end_ = false;
};
