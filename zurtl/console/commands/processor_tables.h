#pragma once

// The processor's tables, shared by its sources; not part of the library's interface.

#include <zurtl/console/commands/processor_impl.h>
#include <zurtl/console/pending_shims.h>

#include <deque>
#include <map>

struct ZuProcessorImpl::Tables {
    // Case-insensitive, a name that another begins with first: listings come out in this order.
    struct NameLess {
        bool operator()(const com::zustring& a, const com::zustring& b) const { return com::stricmp(a, b) < 0; }
    };
    struct Command {
        ZuCommandCallback callback;
        void* userData;
        unsigned flags;
        com::zustring help;
    };
    struct Alias {
        com::zustring text;
        bool busy;
    };

    std::map<com::zustring, Command, NameLess> commands;
    std::map<com::zustring, Alias, NameLess> aliases;
    std::deque<com::zustring> queue;
};
