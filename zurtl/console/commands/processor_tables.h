#pragma once

// The processor's tables, shared by its sources; not part of the library's interface.

#include <zurtl/console/commands/processor_impl.h>
#include <zurtl/core/text/case_compare.h>

#include <deque>
#include <map>

// Names compare without regard to case, and listings come out in the maps' order.
struct ZuProcessorImpl::Tables {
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

    std::map<com::zustring, Command, com::NameLess> commands;
    std::map<com::zustring, Alias, com::NameLess> aliases;
    std::deque<com::zustring> queue;
};
