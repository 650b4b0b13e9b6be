// The script of user actions that `orvale ui` runs against a dialog or
// property sheet, headless: parsing and checking the steps, driving every
// modal turn through automation (the sheet or dialog, the dialogs it opens,
// its message boxes and choosers), and the JSON report of what was shown,
// read and pictured. The runner knows no particular dialog; a dialog with
// tabs of its own tells it how to select one.
#pragma once

#include <windows.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace orvale::automation {
class Modal;
}

namespace orvale::tool {

// The steps of a script, each checked for its shape.
struct UiScript {
    std::vector<nlohmann::json> steps;
};

// `{"steps": [...]}`. Nullopt with "step N: reason" (or what is wrong with
// the whole) in `error`.
std::optional<UiScript> ParseUiScript(const std::string& text, std::string& error);
// The same from a file ("-" is standard input).
std::optional<UiScript> ReadUiScript(const std::string& path, std::string& error);

// Selects the page (or tab) named by a "page" step: a caption or an index.
// False with a reason when there is no such page.
using UiPageSelector = std::function<bool(HWND window, const nlohmann::json& page, std::string& error)>;

class UiScriptRunner {
public:
    // Snapshots go into `snapshotFolder`; a script with snapshot steps needs one.
    UiScriptRunner(UiScript script, std::optional<std::filesystem::path> snapshotFolder);
    ~UiScriptRunner();
    UiScriptRunner(const UiScriptRunner&) = delete;
    UiScriptRunner& operator=(const UiScriptRunner&) = delete;

    // Checks what the script needs before anything is shown (a snapshot
    // folder that can be made). False with the reason in Error().
    bool Prepare();

    // How "page" steps select a page in windows that are not property sheets
    // (by default such a window has no pages). Property sheets select by
    // tab caption or index.
    void SetPageSelector(UiPageSelector selector) { pageSelector_ = std::move(selector); }
    // The controls that "press" steps other than ok, cancel and apply click
    // in a dialog ("close", "info"); by default there are none.
    void SetPressTargets(std::map<std::string, int> targets) { pressTargets_ = std::move(targets); }
    // The page shown in a window that is not a property sheet (its controls
    // are looked for there first, before the window's own); by default none.
    void SetShownPageFinder(std::function<HWND(HWND window)> finder) { shownPage_ = std::move(finder); }

    // From now until the runner is destroyed every modal turn is driven by
    // the script: a sheet or dialog runs the next steps; a message box or
    // chooser takes the next queued answer. A sheet whose steps ran out is
    // cancelled; a failed step cancels everything still open.
    void Start();

    bool Failed() const { return !error_.empty(); }
    // "step N: reason".
    const std::string& Error() const { return error_; }
    // Steps that never ran because every window had closed.
    std::size_t StepsLeft() const { return script_.steps.size() - next_; }

    // {"result": result, "shown": [...], "reads": [...], "snapshots": [...]}
    nlohmann::json Report(long result) const;

private:
    struct Scope {
        HWND window;
        bool sheet;
    };
    struct Answer {
        std::size_t step;
        nlohmann::json value;
    };

    void OnTurn(automation::Modal& turn);
    void RunSteps(const Scope& scope);
    bool RunStep(const Scope& scope, std::size_t index, const nlohmann::json& step);
    void AnswerTurn(automation::Modal& turn);
    HWND Control(const Scope& scope, std::size_t index, const nlohmann::json& step);
    bool Fail(std::size_t index, const std::string& reason);
    bool Press(const Scope& scope, std::size_t index, const std::string& button);
    bool SelectPage(const Scope& scope, std::size_t index, const nlohmann::json& page);
    bool Snapshot(const Scope& scope, std::size_t index, const std::string& name);
    void Read(const Scope& scope, std::size_t index, HWND control, int id);

    UiScript script_;
    std::optional<std::filesystem::path> snapshotFolder_;
    UiPageSelector pageSelector_;
    std::map<std::string, int> pressTargets_;
    std::function<HWND(HWND)> shownPage_;
    std::size_t next_ = 0;
    std::vector<Answer> answers_;
    std::string error_;
    nlohmann::json shown_ = nlohmann::json::array();
    nlohmann::json reads_ = nlohmann::json::array();
    nlohmann::json snapshots_ = nlohmann::json::array();
    bool started_ = false;
};

}  // namespace orvale::tool
