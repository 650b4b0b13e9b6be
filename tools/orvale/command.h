// The orvale command's sub-command registry: each sub-command lives in its
// own file and registers itself with a static CommandRegistration.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orvale::tool {

// Arguments after the sub-command's own name.
using Args = std::span<const std::string>;

// Exit statuses shared by every sub-command.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

struct Command {
    std::string name;     // "settings", "description", ...
    std::string summary;  // one line for "orvale --help"
    std::function<int(Args)> run;
};

std::vector<Command>& Commands();

struct CommandRegistration {
    explicit CommandRegistration(Command command) { Commands().push_back(std::move(command)); }
};

// A sub-command kept in its own file, apart from its command's dispatcher:
// `orvale COMMAND NAME ARGS...` runs it with ARGS before the command itself
// is asked.
struct Subcommand {
    std::string command;  // "settings"
    std::string name;     // "merge"
    std::string summary;
    std::function<int(Args)> run;
};

std::vector<Subcommand>& Subcommands();

struct SubcommandRegistration {
    explicit SubcommandRegistration(Subcommand subcommand) { Subcommands().push_back(std::move(subcommand)); }
};

// Reports a usage error on standard error and returns kExitUsage.
int UsageError(std::string_view message);

bool IsHelp(std::string_view arg);

// The arguments in the one form the commands read: "--option=value" as
// "--option" "value", and "-oFILE" as "-o" "FILE".
std::vector<std::string> NormalizeArguments(const std::vector<std::string>& args);

}  // namespace orvale::tool
