/*
 * Splits the command line in two passes over one index: leading --folder pairs first, then the
 * rest as console lines.
 */
#include "host_arguments.h"

#include <string_view>

bool ParseHostArguments(int argc, const char* const* argv, HostArguments& arguments, std::string& error) {
    int i = 1;
    for (; i < argc && std::string_view(argv[i]) == "--folder"; i += 2) {
        if (i + 1 == argc) {
            error = "--folder needs a folder";
            return false;
        }
        arguments.folders.emplace_back(argv[i + 1]);
    }
    // The index goes on from the first word that is not --folder, so in `echo --folder x` all
    // three words are lines.
    for (; i < argc; ++i) arguments.lines.emplace_back(argv[i]);
    return true;
}

const char* HostUsage() {
    return "usage: zurtl-host [--folder DIR]... [LINE]...\n"
           "Runs each LINE as a console line, a frame apart; a LINE of - reads lines from standard input.\n"
           "Without a LINE it runs \"exec tour.cfg\". Without --folder it reads its own data folder.\n";
}
