// `orvale job`: the sub-commands that read job files (dump, info,
// preview), each registered from its own file.
#include <algorithm>
#include <iostream>
#include <string>

#include "command.h"

namespace orvale::tool {
namespace {

// Prints the help of the job command and answers calls that name no subcommand it can run. The
// list is built from the registry at the time of the call, so a newly registered job subcommand
// appears without a change here. RunJob sends the help to standard error when arguments are
// missing and to standard output when it was asked for.
void PrintJobHelp(std::ostream& out) {
    out << "Usage: orvale job SUBCOMMAND FILE [ARGS...]\n"
           "\n"
           "Reads a job file: the bytes the printer port received (a \".prn\" file of\n"
           "the print queue is the same stream).\n"
           "\n"
           "Subcommands:\n";
    for (const auto& s : Subcommands()) {
        if (s.command != "job") continue;
        std::string line = "  " + s.name;
        // Summaries start at column 12, and a longer name still gets one space after it.
        line.resize(std::max<std::size_t>(line.size() + 1, 12), ' ');
        out << line << s.summary << "\n";
    }
    out << "\nA malformed or truncated job is reported with the byte offset where\n"
           "decoding stopped (exit status 2).\n"
           "'orvale job SUBCOMMAND --help' describes a subcommand.\n";
}

int RunJob(Args args) {
    if (args.empty()) {
        PrintJobHelp(std::cerr);
        return kExitUsage;
    }
    if (IsHelp(args[0])) {
        PrintJobHelp(std::cout);
        return kExitOk;
    }
    return UsageError("job: unknown subcommand '" + args[0] + "' (see 'orvale job --help')");
}

const CommandRegistration reg{{"job", "list, summarise and preview job files", &RunJob}};

}  // namespace
}  // namespace orvale::tool
