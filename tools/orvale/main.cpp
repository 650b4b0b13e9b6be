// orvale: prints documents through the laser driver, inspects jobs, and
// manages settings files and printer descriptions.
#include <algorithm>
#include <exception>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "command.h"

namespace orvale::tool {

// The list is a local static, created on first use, so a registration in another source file can
// reach it during static initialisation, whatever order the files are initialised in.
std::vector<Command>& Commands() {
    static std::vector<Command> commands;
    return commands;
}

// The same arrangement for commands of two words, which RunCommand searches first.
std::vector<Subcommand>& Subcommands() {
    static std::vector<Subcommand> subcommands;
    return subcommands;
}

// Returns the exit status so that a caller can report and leave in one statement.
int UsageError(std::string_view message) {
    std::cerr << "orvale: " << message << "\n";
    return kExitUsage;
}

// The bare word counts as well, so a file called "help" has to be given as "./help" where this is
// tested.
bool IsHelp(std::string_view arg) { return arg == "--help" || arg == "-h" || arg == "help"; }

// Runs before any command sees its arguments, so the parsers need to handle only an option
// followed by its value.
std::vector<std::string> NormalizeArguments(const std::vector<std::string>& args) {
    std::vector<std::string> out;
    for (const auto& a : args) {
        if (a.size() > 2 && a.starts_with("--") && a.find('=') != std::string::npos) {
            // Only the first '=' splits: "--set=JobType=Raster" becomes "--set" and
            // "JobType=Raster".
            const std::size_t equals = a.find('=');
            out.push_back(a.substr(0, equals));
            out.push_back(a.substr(equals + 1));
        } else if (a.size() > 2 && a.starts_with("-o")) {
            out.push_back("-o");
            out.push_back(a.substr(2));
        } else {
            out.push_back(a);
        }
    }
    return out;
}

namespace {

void PrintHelp(std::ostream& out) {
    // Sorts a copy, leaving the registered list in its own order.
    auto commands = Commands();
    std::sort(commands.begin(), commands.end(), [](const Command& a, const Command& b) { return a.name < b.name; });
    out << "Usage: orvale COMMAND [ARGS...]\n\n"
           "The command line of the Orvale laser driver.\n\nCommands:\n";
    for (const auto& c : commands) {
        // Pads names to 14 columns, so "job" gets 11 spaces; a name of 14 or more characters still
        // gets one.
        out << "  " << c.name << std::string(c.name.size() < 14 ? 14 - c.name.size() : 1, ' ') << c.summary << "\n";
    }
    out << "\n'orvale help COMMAND' (or 'orvale COMMAND --help') describes a command;\n"
           "'orvale --version' says which orvale this is. Options take their value\n"
           "as the next argument or after '=' (--set=JobType=Raster), -o also joined\n"
           "(-ojob.prn).\n";
}

constexpr const char* kVersion = ORVALE_VERSION;

}  // namespace
}  // namespace orvale::tool

namespace {

int RunCommand(const std::vector<std::string>& args) {
    using namespace orvale::tool;
    // Calling without a command is a usage error, so the help goes to standard error, not to
    // standard output as when asked for.
    if (args.empty()) {
        PrintHelp(std::cerr);
        return kExitUsage;
    }
    if (args[0] == "--version" || args[0] == "version") {
        std::cout << "orvale " << kVersion << " (the command line of the Orvale laser driver)\n";
        return kExitOk;
    }
    if (args[0] == "help" && args.size() >= 2) {
        // `orvale help settings merge` is `orvale settings merge --help`.
        std::vector<std::string> asked(args.begin() + 1, args.end());
        // Each round removes one leading "help", so the recursion ends even for "help help".
        asked.push_back("--help");
        return RunCommand(asked);
    }
    if (IsHelp(args[0])) {
        PrintHelp(std::cout);
        return kExitOk;
    }
    // Sub-commands are tried before plain commands, so "job info x" reaches its handler with only
    // "x".
    if (args.size() >= 2) {
        for (const auto& s : Subcommands()) {
            if (s.command == args[0] && s.name == args[1]) return s.run(Args(args).subspan(2));
        }
    }
    for (const auto& c : Commands()) {
        if (c.name == args[0]) {
            return c.run(Args(args).subspan(1));
        }
    }
    return UsageError("unknown command '" + args[0] + "' (see 'orvale --help')");
}

}  // namespace

// A command that runs out of memory fails with a message, whatever it was
// holding; the files it was writing are replaced only by whole results.
int main(int argc, char** argv) {
    // Kept outside the try block so that the handlers can name the command that failed.
    const std::vector<std::string> args = orvale::tool::NormalizeArguments({argv + 1, argv + argc});
    try {
        return RunCommand(args);
    } catch (const std::bad_alloc&) {
        // This handler must stay ahead of the one for std::exception, the base of bad_alloc, which
        // would otherwise take the error first.
        std::cerr << "orvale: " << (args.empty() ? std::string() : args[0] + ": ")
                  << "not enough memory for this input\n";
        return orvale::tool::kExitFailed;
    } catch (const std::exception& e) {
        // Nothing a command meets ends the program through an exception.
        std::cerr << "orvale: " << (args.empty() ? std::string() : args[0] + ": ") << e.what() << "\n";
        return orvale::tool::kExitFailed;
    }
}
