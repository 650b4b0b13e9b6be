// Shared fixture of the platform/base tests: every control reset and a
// private scratch folder, removed afterwards.
#pragma once

#include "platform/wstring.h"
#include "platform_test/base_control.h"
#include "windows.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace orvale::platform::testing {

// Gives each derived test a clean start: SetUp resets the controls and makes a new, uniquely named
// folder, and TearDown resets the controls again and deletes that folder. The file helpers resolve
// names against this one folder, so W hands a path to the calls under test while WriteHostFile and
// ReadHostFile reach the same file through the standard library. ScopedEnv does not depend on the
// fixture and restores one environment variable when its scope ends.
class BaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetBaseControls();
        std::string pattern = (std::filesystem::temp_directory_path() / "orvale-base-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so pattern holds the real folder name after
        // this call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        scratch_ = pattern;
    }
    void TearDown() override {
        ResetBaseControls();
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of the teardown.
        std::filesystem::remove_all(scratch_, ec);
    }

    const std::filesystem::path& Scratch() const { return scratch_; }
    // The scratch path of `name` as UTF-16, for the W calls.
    std::u16string W(const std::string& name) const { return Utf8ToUtf16((scratch_ / name).string()); }
    void WriteHostFile(const std::string& name, const std::string& bytes) const {
        std::filesystem::create_directories((scratch_ / name).parent_path());
        std::ofstream(scratch_ / name, std::ios::binary) << bytes;
    }
    std::string ReadHostFile(const std::string& name) const {
        std::ifstream in(scratch_ / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

private:
    std::filesystem::path scratch_;
};

// Sets an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // Copied, because setenv may invalidate getenv's pointer; an empty optional means the
        // variable was unset, which differs from empty.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value != nullptr) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_) ::setenv(name_.c_str(), old_->c_str(), 1);
        else ::unsetenv(name_.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

}  // namespace orvale::platform::testing
