// The script runner of `orvale ui`: the steps' shapes, the modal turns
// driven through automation, and the report.
#include "ui_script.h"

#include <automation.h>
#include <commctrl.h>
#include <platform/user_hooks.h>
#include <platform/wstring.h>

#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

namespace orvale::tool {
namespace {

using nlohmann::json;

// The keys that make an object a step; ActionOf looks for them. A new action needs an entry here,
// a branch in CheckStep and one in RunStep. Without a branch in CheckStep it would fall through to
// the clock check at its end.
constexpr const char* kActions[] = {"click", "check", "choose", "type",   "scroll", "page",
                                    "answer", "read",  "snapshot", "press", "clock", "hover"};

// Joins a request name of the script to the scroll bar code sent for it.
struct ScrollRequest {
    const char* name;
    int code;
};
// Used by CheckStep to accept a name and by RunStep to translate it, so the two cannot disagree
// about which names exist.
constexpr ScrollRequest kScrollRequests[] = {
    {"lineleft", SB_LINELEFT},   {"lineright", SB_LINERIGHT},         {"pageleft", SB_PAGELEFT},
    {"pageright", SB_PAGERIGHT}, {"thumbposition", SB_THUMBPOSITION}, {"thumbtrack", SB_THUMBTRACK},
    {"left", SB_LEFT},           {"right", SB_RIGHT},
};

struct ButtonAnswer {
    const char* name;
    int button;
};
// The answers that are plain buttons. CheckAnswer accepts these names and AnswerTurn maps them to
// the button of a message box.
constexpr ButtonAnswer kButtonAnswers[] = {{"ok", IDOK}, {"cancel", IDCANCEL}, {"yes", IDYES}, {"no", IDNO}};

// The most pages a sheet is asked about.
constexpr int kMaxSheetPages = 64;

// The longest clock step: an hour.
constexpr long long kMaxClockStep = 3600000;

// Steps are counted from 0 inside and from 1 in messages: index 0 gives "step 1".
std::string StepName(std::size_t index) { return "step " + std::to_string(index + 1); }

// Control ids are 16 bits wide: 65535 passes, 65536 does not. A number written with a fraction,
// such as 5.0, is not an integer in JSON terms and is refused too.
bool IsControlId(const json& value) {
    return value.is_number_integer() && value.get<long long>() >= 0 && value.get<long long>() <= 0xFFFF;
}

// The one action key of a step, or empty.
std::string ActionOf(const json& step) {
    std::string found;
    for (const char* action : kActions) {
        if (step.contains(action)) {
            // Two actions in one object give the same empty result as none, so CheckStep needs one
            // message for both. Whole keys are compared: in {"check": 5, "checked": true} the key
            // "checked" does not count as a second action.
            if (!found.empty()) return {};
            found = action;
        }
    }
    return found;
}

// A snapshot name is a plain file name: it cannot leave the snapshot folder.
bool IsPlainName(const std::string& name) {
    // The ban on a leading dot rules out "." and "..", and the character set below contains no
    // path separator.
    if (name.empty() || name.size() > 100 || name[0] == '.') return false;
    for (char c : name) {
        // Spelled out as ranges, so the outcome does not depend on the locale as it would with
        // isalnum.
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_' || c == '.';
        if (!plain) return false;
    }
    return true;
}

// Refuses a step with a key outside `keys` and names that key. A misspelled optional key is thus
// an error and not silently ignored.
bool OnlyKeys(const json& step, std::initializer_list<const char*> keys, std::string& reason) {
    for (auto it = step.begin(); it != step.end(); ++it) {
        bool known = false;
        for (const char* key : keys) known = known || it.key() == key;
        if (!known) {
            reason = "unknown key \"" + it.key() + "\"";
            return false;
        }
    }
    return true;
}

// Checks an "answer" step. Button names stand alone, "file" and "folder" need a path that is not
// empty, and "color" needs three numbers. Whether the answer suits the box that appears is not
// known until AnswerTurn.
bool CheckAnswer(const json& step, std::string& reason) {
    const json& answer = step["answer"];
    if (!answer.is_string()) {
        reason = "\"answer\" must be \"ok\", \"cancel\", \"yes\", \"no\", \"file\", \"color\" or \"folder\"";
        return false;
    }
    const std::string kind = answer.get<std::string>();
    for (const ButtonAnswer& b : kButtonAnswers) {
        if (kind == b.name) return OnlyKeys(step, {"answer"}, reason);
    }
    if (kind == "file" || kind == "folder") {
        if (!step.contains("path") || !step["path"].is_string() || step["path"].get<std::string>().empty()) {
            reason = "answer \"" + kind + "\" needs a \"path\"";
            return false;
        }
        return OnlyKeys(step, {"answer", "path"}, reason);
    }
    if (kind == "color") {
        // When "rgb" is missing, a null value takes its place and fails the array test, so the
        // constant step is not indexed with a key it lacks.
        const json& rgb = step.contains("rgb") ? step["rgb"] : json();
        bool valid = rgb.is_array() && rgb.size() == 3;
        // `valid` is part of the loop condition, so no element is touched unless there are exactly
        // three.
        for (std::size_t i = 0; valid && i < 3; ++i) {
            valid = rgb[i].is_number_integer() && rgb[i].get<int>() >= 0 && rgb[i].get<int>() <= 255;
        }
        if (!valid) {
            reason = "answer \"color\" needs \"rgb\": [r, g, b] with values 0..255";
            return false;
        }
        return OnlyKeys(step, {"answer", "rgb"}, reason);
    }
    reason = "unknown answer \"" + kind + "\"";
    return false;
}

// Requires that the step has the key `action`, as is the case once ActionOf has returned it.
bool NeedsId(const json& step, const char* action, std::string& reason) {
    if (!IsControlId(step[action])) {
        reason = std::string("\"") + action + "\" takes a control id (0..65535)";
        return false;
    }
    return true;
}

// Checks one step's shape before a dialog is opened and gives the reason for a refusal. RunStep
// and its helpers rely on this and read the keys without testing their types again. Whether the
// control, page or item exists can be told only while the dialog is open.
bool CheckStep(const json& step, std::string& reason) {
    if (!step.is_object()) {
        reason = "a step is an object with one action";
        return false;
    }
    const std::string action = ActionOf(step);
    if (action.empty()) {
        reason = "a step needs exactly one of click, check, choose, type, scroll, page, answer, read, snapshot, press, clock, hover";
        return false;
    }
    if (action == "click" || action == "read" || action == "hover")
        return NeedsId(step, action.c_str(), reason) && OnlyKeys(step, {action.c_str()}, reason);
    if (action == "check") {
        if (!NeedsId(step, "check", reason)) return false;
        if (!step.contains("checked") || !step["checked"].is_boolean()) {
            reason = "\"check\" needs \"checked\": true or false";
            return false;
        }
        return OnlyKeys(step, {"check", "checked"}, reason);
    }
    if (action == "choose") {
        if (!NeedsId(step, "choose", reason)) return false;
        const bool byIndex = step.contains("index") && step["index"].is_number_integer() && step["index"].get<long long>() >= 0;
        const bool byText = step.contains("text") && step["text"].is_string();
        // Equal flags mean that both or neither can be used: {"choose": 5, "index": 1, "text":
        // "A"} and a bare {"choose": 5} are refused alike.
        if (byIndex == byText) {
            reason = "\"choose\" needs either \"index\" (0 or more) or \"text\"";
            return false;
        }
        return OnlyKeys(step, {"choose", "index", "text"}, reason);
    }
    if (action == "type") {
        if (!NeedsId(step, "type", reason)) return false;
        if (!step.contains("text") || !step["text"].is_string()) {
            reason = "\"type\" needs \"text\"";
            return false;
        }
        return OnlyKeys(step, {"type", "text"}, reason);
    }
    if (action == "scroll") {
        if (!NeedsId(step, "scroll", reason)) return false;
        bool known = false;
        if (step.contains("request") && step["request"].is_string()) {
            for (const ScrollRequest& r : kScrollRequests) known = known || step["request"].get<std::string>() == r.name;
        }
        if (!known) {
            reason = "\"scroll\" needs \"request\": lineleft, lineright, pageleft, pageright, left, right, thumbtrack or thumbposition";
            return false;
        }
        const std::string request = step["request"].get<std::string>();
        // The thumb requests say where the thumb was dragged, so they mean nothing without a
        // position. For the others it is optional, and RunStep then passes 0.
        const bool thumb = request == "thumbtrack" || request == "thumbposition";
        if (thumb && (!step.contains("position") || !step["position"].is_number_integer())) {
            reason = "\"" + request + "\" needs \"position\"";
            return false;
        }
        // Reached by the requests that can do without a position: if one is given, it still has to
        // be an integer.
        if (step.contains("position") && !step["position"].is_number_integer()) {
            reason = "\"position\" is a number";
            return false;
        }
        return OnlyKeys(step, {"scroll", "request", "position"}, reason);
    }
    if (action == "page") {
        const json& page = step["page"];
        if (!(page.is_string() || (page.is_number_integer() && page.get<long long>() >= 0))) {
            reason = "\"page\" takes a page caption or index";
            return false;
        }
        return OnlyKeys(step, {"page"}, reason);
    }
    if (action == "answer") return CheckAnswer(step, reason);
    if (action == "snapshot") {
        if (!step["snapshot"].is_string() || !IsPlainName(step["snapshot"].get<std::string>())) {
            reason = "\"snapshot\" takes a plain file name (letters, digits, '-', '_', '.')";
            return false;
        }
        return OnlyKeys(step, {"snapshot"}, reason);
    }
    if (action == "press") {
        const json& button = step["press"];
        // Just the name is checked here. Whether a plain dialog has such a button is decided in
        // Press.
        if (!button.is_string() ||
            (button != "ok" && button != "cancel" && button != "apply" && button != "close" && button != "info")) {
            reason = "\"press\" takes \"ok\", \"cancel\", \"apply\", \"close\" or \"info\"";
            return false;
        }
        return OnlyKeys(step, {"press"}, reason);
    }
    // clock
    const json& ms = step["clock"];
    // ActionOf found an action and the others have been handled above, so the key "clock" is
    // present.
    if (!ms.is_number_integer() || ms.get<long long>() < 0 || ms.get<long long>() > kMaxClockStep) {
        reason = "\"clock\" takes milliseconds, 0.." + std::to_string(kMaxClockStep);
        return false;
    }
    return OnlyKeys(step, {"clock"}, reason);
}

std::string Utf8(const std::u16string& text) { return platform::Utf16ToUtf8(text); }

const char* KindName(automation::ModalKind kind) {
    switch (kind) {
        case automation::ModalKind::MessageBox: return "message";
        case automation::ModalKind::OpenFile: return "open";
        case automation::ModalKind::SaveFile: return "save";
        case automation::ModalKind::ChooseColor: return "color";
        case automation::ModalKind::BrowseFolder: return "folder";
        case automation::ModalKind::Dialog: return "dialog";
        case automation::ModalKind::PropertySheet: return "sheet";
    }
    // After the switch and not in a default case, so a compiler can still warn when a new kind is
    // not listed.
    return "dialog";
}

// A COLORREF keeps red in its lowest byte: 0x00FF8000 has red 0, green 128 and blue 255 and
// becomes [0, 128, 255], the order that "rgb" uses in a script.
json ColorJson(COLORREF color) { return json::array({GetRValue(color), GetGValue(color), GetBValue(color)}); }

// What a box or chooser showed, for the report.
json ShownEntry(const automation::Modal& turn) {
    json entry = {{"kind", KindName(turn.Kind())}, {"caption", Utf8(turn.Caption())}, {"text", Utf8(turn.Text())}};
    // The flags are reported as the raw number the caller passed to the box or chooser.
    entry["flags"] = turn.Flags();
    switch (turn.Kind()) {
        case automation::ModalKind::OpenFile:
        case automation::ModalKind::SaveFile: {
            // Created as an array explicitly; a default json value is null and would be printed so
            // when there are no filters.
            json filters = json::array();
            for (const automation::FileFilter& f : turn.Filters()) {
                filters.push_back(json::array({Utf8(f.description), Utf8(f.pattern)}));
            }
            entry["filters"] = filters;
            entry["filterIndex"] = turn.FilterIndex();
            entry["defaultExtension"] = Utf8(turn.DefaultExtension());
            break;
        }
        case automation::ModalKind::ChooseColor: {
            entry["color"] = ColorJson(turn.InitialColor());
            json custom = json::array();
            for (COLORREF c : turn.CustomColors()) custom.push_back(ColorJson(c));
            entry["customColors"] = custom;
            break;
        }
        default:
            break;
    }
    return entry;
}

// The control with this id under `window`, visible ones first (a dialog with
// tabs may hold hidden controls with the same id on other tabs).
HWND FindControl(HWND window, int id) {
    // Remembers the first hidden match, which is returned when the whole tree holds no visible
    // one.
    HWND hidden = nullptr;
    // Searches breadth first, one level of children at a time, so of several visible matches the
    // one nearest to `window` wins. A hidden match does not end the search: if a hidden tab holds
    // the id at level 2 and a visible control has it at level 3, the latter is returned.
    std::vector<HWND> level{window};
    while (!level.empty()) {
        std::vector<HWND> below;
        for (HWND parent : level) {
            for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
                if (GetDlgCtrlID(child) == id) {
                    if (IsWindowVisible(child)) return child;
                    if (hidden == nullptr) hidden = child;
                }
                // Children are collected whether or not they match, since a control may sit inside
                // another one.
                below.push_back(child);
            }
        }
        level = std::move(below);
    }
    return hidden;
}

std::string WindowText(HWND window) { return Utf8(automation::Text(window)); }

}  // namespace

std::optional<UiScript> ParseUiScript(const std::string& text, std::string& error) {
    // With exceptions turned off, bad JSON gives a discarded value, which is tested next.
    json document = json::parse(text, nullptr, false);
    if (document.is_discarded()) {
        error = "the script is not valid JSON";
        return std::nullopt;
    }
    if (!document.is_object() || !document.contains("steps") || !document["steps"].is_array()) {
        error = "the script must be an object {\"steps\": [...]}";
        return std::nullopt;
    }
    // Keys beside "steps" are refused, so a misspelled or misplaced setting is not passed over in
    // silence.
    for (auto it = document.begin(); it != document.end(); ++it) {
        if (it.key() != "steps") {
            error = "unknown key \"" + it.key() + "\" in the script";
            return std::nullopt;
        }
    }
    UiScript script;
    for (std::size_t i = 0; i < document["steps"].size(); ++i) {
        std::string reason;
        // Stops at the first bad step. The whole script is checked before it is returned, so a
        // mistake in the last step shows up before the first one has run.
        if (!CheckStep(document["steps"][i], reason)) {
            error = StepName(i) + ": " + reason;
            return std::nullopt;
        }
        script.steps.push_back(document["steps"][i]);
    }
    return script;
}

std::optional<UiScript> ReadUiScript(const std::string& path, std::string& error) {
    std::string text;
    if (path == "-") {
        // "-" reads the script from standard input up to its end.
        text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    } else {
        std::error_code ec;
        // Opening a folder as a file can succeed on some systems and then read as empty, so it
        // gets its own message. The error code overload does not throw; a path that does not exist
        // simply is not a folder here.
        if (std::filesystem::is_directory(path, ec)) {
            error = "cannot read the script " + path + ": it is a folder";
            return std::nullopt;
        }
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            error = "cannot read the script " + path;
            return std::nullopt;
        }
        std::ostringstream all;
        all << in.rdbuf();
        text = all.str();
    }
    std::optional<UiScript> script = ParseUiScript(text, error);
    // Puts the path in front of the parser's message, as in "a.json: step 2: ...". Failures to
    // read have returned earlier with the path already in their text.
    if (!script) error = path + ": " + error;
    return script;
}

// Only stores its arguments. The folder is made by Prepare and the modal handler installed by
// Start, so the order is construct, configure, Prepare, Start, then open the dialog.
UiScriptRunner::UiScriptRunner(UiScript script, std::optional<std::filesystem::path> snapshotFolder)
    : script_(std::move(script)), snapshotFolder_(std::move(snapshotFolder)) {}

// The installed handler holds a pointer to this object, so the automation is reset before the
// object goes away. A runner that was not started leaves the automation alone.
UiScriptRunner::~UiScriptRunner() {
    if (started_) automation::Reset();
}

bool UiScriptRunner::Prepare() {
    for (std::size_t i = 0; i < script_.steps.size(); ++i) {
        // A snapshot step without a folder is refused up front. Snapshot relies on this when it
        // dereferences snapshotFolder_.
        if (script_.steps[i].contains("snapshot") && !snapshotFolder_) {
            return Fail(i, "a snapshot needs --snapshot DIR");
        }
    }
    if (snapshotFolder_) {
        std::error_code ec;
        std::filesystem::create_directories(*snapshotFolder_, ec);
        // Tests the folder itself and not the return value of create_directories, which is also
        // false when the folder was already there.
        if (!std::filesystem::is_directory(*snapshotFolder_, ec)) {
            error_ = "cannot make the snapshot folder " + snapshotFolder_->string();
            return false;
        }
    }
    return true;
}

void UiScriptRunner::Start() {
    started_ = true;
    automation::Reset();
    // The handler captures `this`, so the runner must not be moved and must outlive the dialogs
    // opened from here on.
    automation::SetModalHandler([this](automation::Modal& turn) { OnTurn(turn); });
}

// Keeps the first reason, since later failures tend to follow from it. Returns false so that a
// caller can write `return Fail(...)`.
bool UiScriptRunner::Fail(std::size_t index, const std::string& reason) {
    if (error_.empty()) error_ = StepName(index) + ": " + reason;
    return false;
}

// Called for each modal turn, also for one that starts while a step of an outer dialog is still
// running. Dialogs and sheets take steps from the script; message boxes and choosers are noted for
// the report and take an answer queued earlier.
void UiScriptRunner::OnTurn(automation::Modal& turn) {
    const automation::ModalKind kind = turn.Kind();
    if (kind == automation::ModalKind::Dialog || kind == automation::ModalKind::PropertySheet) {
        const Scope scope{turn.Window(), kind == automation::ModalKind::PropertySheet};
        if (!Failed()) RunSteps(scope);
        // Out of steps, or a step failed: what is still open is cancelled.
        if (IsWindow(scope.window) && IsWindowVisible(scope.window) && (Failed() || next_ >= script_.steps.size())) {
            // A sheet is told to press its own Cancel, so its pages get the usual notifications.
            // When the window is still open, steps remain and nothing failed, neither branch runs
            // and the next turn goes on with the script.
            if (scope.sheet) {
                SendMessageW(scope.window, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
            } else {
                turn.Cancel();
            }
        }
        return;
    }
    // Noted before it is answered, so a box that got no fitting answer still appears in the list.
    shown_.push_back(ShownEntry(turn));
    AnswerTurn(turn);
}

void UiScriptRunner::AnswerTurn(automation::Modal& turn) {
    // After a failure the queued answers are not used any more; cancelling lets the open dialogs
    // unwind so that the command can end.
    if (Failed() || answers_.empty()) {
        // Nobody answers: a box takes its only (or cancel) button, a chooser cancels.
        turn.Cancel();
        return;
    }
    // A copy, because the erase below destroys the queued element. Answers are used in the order
    // of their steps.
    const Answer answer = answers_.front();
    answers_.erase(answers_.begin());
    const std::string kind = answer.value["answer"].get<std::string>();
    const automation::ModalKind shown = turn.Kind();
    if (shown == automation::ModalKind::MessageBox) {
        // A "file", "folder" or "color" answer matches no button name, leaves the loop and ends in
        // the failure below.
        for (const ButtonAnswer& b : kButtonAnswers) {
            if (kind == b.name) {
                turn.Answer(b.button);
                return;
            }
        }
    } else if (kind == "cancel") {
        // "cancel" is the one button name that choosers accept too; "ok", "yes" and "no" fail for
        // them.
        turn.Cancel();
        return;
    } else if (kind == "file" && (shown == automation::ModalKind::OpenFile || shown == automation::ModalKind::SaveFile)) {
        turn.ChooseFile(platform::Utf8ToUtf16(answer.value["path"].get<std::string>()));
        return;
    } else if (kind == "folder" && shown == automation::ModalKind::BrowseFolder) {
        turn.ChooseFolder(platform::Utf8ToUtf16(answer.value["path"].get<std::string>()));
        return;
    } else if (kind == "color" && shown == automation::ModalKind::ChooseColor) {
        const json& rgb = answer.value["rgb"];
        turn.ChooseColor(RGB(rgb[0].get<int>(), rgb[1].get<int>(), rgb[2].get<int>()));
        return;
    }
    // The failure names the step that queued the answer, not the one that opened the box. The
    // answer is already used up, and the box is cancelled so that its caller returns.
    Fail(answer.step, "the answer \"" + kind + "\" does not fit the " + KindName(shown) + " shown (\"" +
                          Utf8(turn.Caption()) + "\")");
    turn.Cancel();
}

void UiScriptRunner::RunSteps(const Scope& scope) {
    while (next_ < script_.steps.size() && !Failed()) {
        // Advanced before the step runs. A click may open another modal dialog, whose turn runs
        // inside this call and takes its steps from next_. With the old index it would repeat the
        // click; this way the outer loop also carries on after the steps the inner dialog used.
        const std::size_t index = next_++;
        const json& step = script_.steps[index];
        if (!RunStep(scope, index, step)) return;
        // The step may have closed the window. The remaining steps then belong to the next turn,
        // or are reported as not run.
        if (!IsWindow(scope.window) || !IsWindowVisible(scope.window)) return;
        // A button that ends the window hands the turn back to its loop;
        // when the window stays (a page refused), the next turn goes on.
        if (step.contains("press") && step["press"] != "apply") return;
    }
}

// Finds the control a step names, on the shown page first and then in the whole window. Ids may
// repeat between pages, so the order decides which one is meant. Records a failure and returns
// null when there is none.
HWND UiScriptRunner::Control(const Scope& scope, std::size_t index, const json& step) {
    const std::string action = ActionOf(step);
    const int id = step[action].get<int>();
    HWND control = nullptr;
    if (scope.sheet) {
        if (HWND page = automation::CurrentPage(scope.window)) control = FindControl(page, id);
    } else if (shownPage_) {
        if (HWND page = shownPage_(scope.window)) control = FindControl(page, id);
    }
    // Covers controls outside the page, such as those of the frame, and the case where no current
    // page was found.
    if (control == nullptr) control = FindControl(scope.window, id);
    if (control == nullptr) {
        Fail(index, "no control " + std::to_string(id) + " in \"" + WindowText(scope.window) + "\"" +
                        (scope.sheet ? " on its current page" : ""));
    }
    return control;
}

// Runs one step that CheckStep has accepted; false means that a failure was recorded. The actions
// that need no control come first, the others share the lookup below.
bool UiScriptRunner::RunStep(const Scope& scope, std::size_t index, const json& step) {
    const std::string action = ActionOf(step);
    if (action == "answer") {
        // Nothing is answered yet. The entry waits for the next box or chooser, so in a script the
        // answer has to stand before the step that opens it: {"answer": "yes"}, then {"click": 5}.
        // The index is kept for the message in AnswerTurn.
        answers_.push_back(Answer{index, step});
        return true;
    }
    if (action == "clock") {
        automation::AdvanceClock(step["clock"].get<DWORD>());
        // Lets timers that have come due with the new time deliver their messages before the next
        // step.
        automation::Pump();
        return true;
    }
    if (action == "press") return Press(scope, index, step["press"].get<std::string>());
    if (action == "page") return SelectPage(scope, index, step["page"]);
    if (action == "snapshot") return Snapshot(scope, index, step["snapshot"].get<std::string>());

    HWND control = Control(scope, index, step);
    if (control == nullptr) return false;
    if (action == "click") {
        automation::Click(control);
    } else if (action == "hover") {
        automation::Hover(control);
    } else if (action == "check") {
        automation::Check(control, step["checked"].get<bool>());
    } else if (action == "choose") {
        if (step.contains("index")) {
            const auto items = automation::Items(control);
            const auto wanted = step["index"].get<std::size_t>();
            // Checked against the items the control holds now: with 3 items, index 2 is the last
            // and index 3 fails with "has 3 items, no item 3".
            if (wanted >= items.size()) {
                return Fail(index, "control " + std::to_string(step["choose"].get<int>()) + " has " +
                                       std::to_string(items.size()) + " items, no item " + std::to_string(wanted));
            }
            automation::ChooseItem(control, static_cast<int>(wanted));
        } else if (!automation::ChooseItem(control, platform::Utf8ToUtf16(step["text"].get<std::string>()))) {
            return Fail(index, "control " + std::to_string(step["choose"].get<int>()) + " has no item \"" +
                                   step["text"].get<std::string>() + "\"");
        }
    } else if (action == "type") {
        automation::Type(control, platform::Utf8ToUtf16(step["text"].get<std::string>()));
    } else if (action == "scroll") {
        // A starting value that is replaced below, since CheckStep accepts only names from the
        // same table.
        int request = SB_ENDSCROLL;
        for (const ScrollRequest& r : kScrollRequests) {
            if (step["request"] == r.name) request = r.code;
        }
        automation::Scroll(control, request, step.value("position", 0));
    } else if (action == "read") {
        Read(scope, index, control, step["read"].get<int>());
    }
    // Handles messages the action posted, so the next step sees the dialog in its updated state.
    automation::Pump();
    return true;
}

// Presses a button by name: a sheet gets a message for it, a plain dialog a click on the control
// itself. The window may be gone afterwards, which RunSteps checks.
bool UiScriptRunner::Press(const Scope& scope, std::size_t index, const std::string& button) {
    if (scope.sheet) {
        const int code = button == "ok" ? PSBTN_OK : button == "cancel" ? PSBTN_CANCEL : PSBTN_APPLYNOW;
        SendMessageW(scope.window, PSM_PRESSBUTTON, static_cast<WPARAM>(code), 0);
        automation::Pump();
        return true;
    }
    if (button == "apply") return Fail(index, "\"" + WindowText(scope.window) + "\" has no Apply button");
    int id = button == "ok" ? IDOK : IDCANCEL;
    if (button != "ok" && button != "cancel") {
        // OK and Cancel have standard ids. Other names are known only if they were registered with
        // SetPressTargets, as the skinned dialog does for "close" and "info".
        const auto named = pressTargets_.find(button);
        if (named == pressTargets_.end()) return Fail(index, "\"" + WindowText(scope.window) + "\" has no " + button + " button");
        id = named->second;
    }
    // A registered id may still be absent from the window that is open now, for example in a box
    // shown on top of the dialog, so the control is looked up again.
    HWND target = FindControl(scope.window, id);
    if (target == nullptr) return Fail(index, "\"" + WindowText(scope.window) + "\" has no " + button + " button");
    automation::Click(target);
    automation::Pump();
    return true;
}

bool UiScriptRunner::SelectPage(const Scope& scope, std::size_t index, const json& page) {
    std::string reason;
    // Plain dialogs have no standard notion of pages, so the registered selector does the work and
    // supplies the reason when it fails.
    if (!scope.sheet) {
        if (!pageSelector_) return Fail(index, "\"" + WindowText(scope.window) + "\" has no pages");
        if (!pageSelector_(scope.window, page, reason)) return Fail(index, reason);
        automation::Pump();
        return true;
    }
    int wanted = -1;
    if (page.is_number_integer()) {
        wanted = page.get<int>();
    } else {
        const std::u16string caption = platform::Utf8ToUtf16(page.get<std::string>());
        // Asks the sheet for one title after another until it answers with a negative value, which
        // marks the end of the pages. The limit keeps the loop finite in any case.
        for (int i = 0; i < kMaxSheetPages; ++i) {
            WCHAR title[128] = {};
            const LRESULT n = SendMessageW(scope.window, platform::kSheetPageTitleMessage, static_cast<WPARAM>(i),
                                           reinterpret_cast<LPARAM>(title));
            if (n < 0) break;
            // The answer is the length of the title, so the string is built from that count and
            // not from a terminator.
            if (caption == std::u16string(title, static_cast<std::size_t>(n))) {
                wanted = i;
                break;
            }
        }
        if (wanted < 0) return Fail(index, "the sheet has no page \"" + page.get<std::string>() + "\"");
    }
    // A page given by index is not checked beforehand; the sheet's refusal to select it is the
    // test.
    if (!SendMessageW(scope.window, PSM_SETCURSEL, static_cast<WPARAM>(wanted), 0)) {
        return Fail(index, "the sheet has no page " + std::to_string(wanted));
    }
    automation::Pump();
    return true;
}

bool UiScriptRunner::Snapshot(const Scope& scope, std::size_t index, const std::string& name) {
    // Pending paint and update messages are handled first, so the picture shows the result of the
    // previous step.
    automation::Pump();
    // The extension is added here: the name "main" becomes DIR/main.png. A name used twice gives
    // the same path, and both uses are listed in the report.
    const std::filesystem::path file = *snapshotFolder_ / (name + ".png");
    if (!automation::RenderToPng(scope.window, file.string())) return Fail(index, "cannot write " + file.string());
    snapshots_.push_back(file.string());
    return true;
}

// Records the state of the control at this moment; later steps do not change the entry. The
// queries are made for any kind of control, so one entry has the same keys for a button, a list or
// a scroll bar.
void UiScriptRunner::Read(const Scope& /*scope*/, std::size_t index, HWND control, int id) {
    json items = json::array();
    for (const std::u16string& item : automation::Items(control)) items.push_back(Utf8(item));
    // The step number counts from 1, as in the messages, so an entry can be matched to its place
    // in the script.
    reads_.push_back({{"step", index + 1},
                      {"id", id},
                      {"text", WindowText(control)},
                      {"enabled", automation::IsEnabled(control)},
                      {"visible", automation::IsVisible(control)},
                      {"checked", automation::IsChecked(control)},
                      {"selection", automation::Selection(control)},
                      {"items", items},
                      {"position", automation::Position(control)}});
}

// Builds the JSON that RunWithScript prints. The lists are in the order in which things happened,
// and the result is passed in because the runner does not see what the dialog call returned.
json UiScriptRunner::Report(long result) const {
    return {{"result", result}, {"shown", shown_}, {"reads", reads_}, {"snapshots", snapshots_}};
}

}  // namespace orvale::tool
