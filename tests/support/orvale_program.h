// Running the built orvale program from a test: its exit status, standard
// output and, where the test keeps it, standard error.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace orvale::test {

struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};

// `text` as one shell word, whatever it holds.
inline std::string ShellQuote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Where a run happens and what becomes of its standard error.
struct RunPlace {
    // When set, the program runs in this folder, with its own %appdata%
    // (the folder's "appdata"), so that nothing reaches the user's own.
    std::filesystem::path folder;
    // When set, standard error goes to this file and comes back as
    // RunResult::err (the file is removed); otherwise it is dropped.
    std::filesystem::path errFile;
};

// Runs orvale with `arguments` (already quoted for the shell).
inline RunResult RunOrvale(const std::string& arguments, const RunPlace& place = {}) {
    std::string command;
    if (!place.folder.empty()) {
        command = "cd " + ShellQuote(place.folder.string()) +
                  " && APPDATA=" + ShellQuote((place.folder / "appdata").string()) + " ";
    }
    command += ShellQuote(std::string(ORVALE_BINARY_DIR) + "/orvale") + " " + arguments;
    command += " 2>" + (place.errFile.empty() ? std::string("/dev/null") : ShellQuote(place.errFile.string()));
    RunResult run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        ADD_FAILURE() << "cannot run " << command;
        return run;
    }
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
    const int raw = ::pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    if (!place.errFile.empty()) {
        std::ifstream in(place.errFile);
        std::stringstream err;
        err << in.rdbuf();
        run.err = err.str();
        in.close();
        std::filesystem::remove(place.errFile);
    }
    return run;
}

}  // namespace orvale::test
