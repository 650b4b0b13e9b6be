// `orvale ui`: the driver's dialogs opened through the real library as an
// application or the printers folder opens them, driven headless by a
// script of user actions (see ui_script.h), with pictures of what they show.
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <automation.h>
#include <compstui.h>
#include <nlohmann/json.hpp>
#include <platform/wstring.h>
#include <platform_test/base_control.h>

#include "common/record.h"
#include "driver_session.h"
#include "tools/recordjson/record_fields.h"
#include "ui_script.h"

namespace orvale::tool {
namespace {

// RunUi sends this to stdout when help is asked for and to stderr when no subcommand is given.
constexpr const char* kUiHelp =
    "Usage: orvale ui SUBCOMMAND [ARGS...]\n"
    "\n"
    "Opens the driver's dialogs through the driver user interface library\n"
    "(OrvaleDrvUI64; OrvaleDrvUI32 in the 32-bit build), headless, runs a script\n"
    "of user actions against them and prints what happened as JSON.\n"
    "\n"
    "Subcommands:\n"
    "  sheet     the document settings sheet (the printing preferences)\n"
    "  printer   the printer properties sheet\n"
    "  skin      the skinned settings dialog (DrvOrvaleUI of OrvaleSkinUI64)\n"
    "\n"
    "'orvale ui SUBCOMMAND --help' says more.\n";

// Shared by the help of sheet, printer and skin. The accepted step shapes are defined by CheckStep
// in ui_script.cpp, so an action or key changed there has to be changed in this text too.
constexpr const char* kScriptHelp =
    "  --script FILE.json     the user's actions, {\"steps\": [...]}, one per step:\n"
    "      {\"click\": ID}  {\"check\": ID, \"checked\": true}  {\"choose\": ID, \"index\": N}\n"
    "      {\"choose\": ID, \"text\": \"...\"}  {\"type\": ID, \"text\": \"...\"}\n"
    "      {\"scroll\": ID, \"request\": \"lineleft|lineright|pageleft|pageright|left|right|\n"
    "                  thumbtrack|thumbposition\", \"position\": N}\n"
    "      {\"page\": \"Advanced\"} (caption or index)  {\"read\": ID}  {\"snapshot\": \"NAME\"}\n"
    "      {\"answer\": \"ok|cancel|yes|no\"}  {\"answer\": \"file\", \"path\": \"...\"}\n"
    "      {\"answer\": \"color\", \"rgb\": [r, g, b]}  {\"answer\": \"folder\", \"path\": \"...\"}\n"
    "      {\"press\": \"ok|cancel|apply\"} (skin: \"ok|cancel|close|info\")  {\"clock\": MS}\n"
    "      {\"hover\": ID} (rests the mouse on the control)\n"
    "                         answers wait for the next message box or chooser; a\n"
    "                         script that ends without pressing a button cancels\n"
    "  --snapshot DIR         where {\"snapshot\": NAME} writes DIR/NAME.png\n";

constexpr const char* kSheetHelp =
    "Usage: orvale ui sheet [--devmode FILE] [--set FIELD=VALUE ...] [--script FILE.json]\n"
    "                       [--snapshot DIR] [-o OUT.DAT] [--without-skin] [setup options]\n"
    "\n"
    "Opens the document settings sheet as a printing application does (input and\n"
    "output DEVMODE, DM_IN_BUFFER | DM_OUT_BUFFER | DM_PROMPT), runs the script and\n"
    "prints {\"result\", \"shown\", \"reads\", \"snapshots\"}: the result is 1 (OK) or\n"
    "2 (Cancel), \"shown\" every message box and chooser in order, \"reads\" what the\n"
    "read steps found.\n"
    "\n"
    "  --devmode FILE         the document's DEVMODE (any layout)\n"
    "  --set FIELD=VALUE      change a field of the document's record first, as\n"
    "                         'orvale settings set' does (repeatable)\n"
    "  -o, --output OUT.DAT   the DEVMODE the sheet wrote, when it ended with OK or\n"
    "                         was applied (nothing is written otherwise)\n"
    "  --without-skin         the skinned settings dialog is not installed for the run\n";

constexpr const char* kPrinterHelp =
    "Usage: orvale ui printer [--script FILE.json] [--snapshot DIR] [setup options]\n"
    "\n"
    "Opens the printer properties sheet (PrinterProperties), runs the script and\n"
    "prints {\"result\", \"shown\", \"reads\", \"snapshots\"}: the result is 1 when the\n"
    "sheet ended with OK, else 0.\n";

constexpr const char* kSkinHelp =
    "Usage: orvale ui skin [--devmode FILE] [--set FIELD=VALUE ...] [--parent-title TEXT]\n"
    "                      [--script FILE.json] [--snapshot DIR] [-o OUT.DAT]\n"
    "\n"
    "Calls DrvOrvaleUI of the skinned settings dialog library (ORVALESKINUI64.dll)\n"
    "with a parent window titled TEXT (none: an empty title) and the job settings\n"
    "record of FILE (default: the default record), runs the script and prints\n"
    "{\"result\", \"shown\", \"reads\", \"snapshots\"}: the result is what DrvOrvaleUI\n"
    "returned, 1 for OK, 0 otherwise. \"page\" steps pick a tab by caption or index\n"
    "(0 General, 1 Color Mapping, 2 Advanced); \"press\": \"close\" is the close\n"
    "button, \"info\" the information button (its About box takes the next steps).\n"
    "Controls are looked for on the tab shown first, then in the whole dialog.\n"
    "\n"
    "  --devmode FILE         the whole 2860-byte job settings record (a settings file)\n"
    "  --set FIELD=VALUE      change a field of the record first (repeatable)\n"
    "  --parent-title TEXT    the title of the parent window (the dialog's title bar)\n"
    "  -o, --output OUT.DAT   the record, written only when DrvOrvaleUI returned 1\n";

// Printed last in the help of the three subcommands, after the script and setup options.
constexpr const char* kExitHelp =
    "\n"
    "Exit status 0 when the dialog ran, 1 when it could not be shown, 2 for bad\n"
    "arguments, a malformed script or a step that names what is not there.\n";

using CommonPropertySheetUIProc = LONG(WINAPI*)(HWND, PFNPROPSHEETUI, LPARAM, LPDWORD);

// What the command line of one subcommand said. The optionals tell an option that was not given
// from one given with an empty value. ParseUiArgs hands out pointers to these fields, so the
// object has to stay in place while the arguments are parsed.
struct UiOptions {
    DriverSetupOptions setup;
    std::optional<std::string> devMode, script, snapshot, output, parentTitle;
    // The FIELD=VALUE texts in command line order, still unparsed; DocumentDevMode applies them.
    std::vector<std::string> sets;
    bool withoutSkin = false;
};

// Takes --set and --without-skin out; the rest are valued options. `skin`
// (with `sheet`) takes --parent-title instead of --without-skin.
bool ParseUiArgs(Args args, UiOptions& o, bool sheet, const std::string& command, std::string& error,
                 bool skin = false) {
    // Arguments not consumed here go on to ParseDriverArgs in their original order. --set is taken
    // out first because it may repeat, while a valued option fills a single optional.
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (sheet && args[i] == "--set") {
            // The comma operator sets the message and then yields false, so one statement both
            // reports and fails. The same form is used throughout this file, with std::nullopt
            // where an optional is returned.
            if (i + 1 >= args.size()) return error = "'--set' needs a value", false;
            // The pre-increment steps over the value, so it is not looked at as an option of its
            // own: "--set A=1 --set B=2" leaves {"A=1", "B=2"} in sets and nothing in rest.
            o.sets.push_back(args[++i]);
        } else if (sheet && !skin && args[i] == "--without-skin") {
            o.withoutSkin = true;
        } else {
            rest.push_back(args[i]);
        }
    }
    // Each entry pairs an option name with the optional that receives its value. Options that do
    // not belong to the subcommand are left out of the list instead of being checked afterwards.
    std::vector<ValuedOption> own = {{"--script", &o.script}, {"--snapshot", &o.snapshot}};
    if (sheet) {
        own.push_back({"--devmode", &o.devMode});
        // Both spellings point to the same field.
        own.push_back({"-o", &o.output});
        own.push_back({"--output", &o.output});
    }
    if (skin) own.push_back({"--parent-title", &o.parentTitle});
    std::vector<std::string> positional;
    if (!ParseDriverArgs(rest, o.setup, own, positional, command, error)) return false;
    // The dialogs take no positional arguments, so the first leftover is reported by name.
    if (!positional.empty()) return error = "unexpected argument '" + positional[0] + "'", false;
    // An empty name is refused here, before a dialog is opened, so that a whole script does not
    // run first and fail when its result is to be written.
    if (o.output && o.output->empty()) return error = "the output file name is empty", false;
    if (o.snapshot && o.snapshot->empty()) return error = "the snapshot folder name is empty", false;
    return true;
}

// The document's DEVMODE: the file as given, or a record (the file's or
// the default one) with the --set fields changed; empty for none.
std::optional<std::vector<BYTE>> DocumentDevMode(const UiOptions& o, std::string& error) {
    std::optional<std::vector<BYTE>> file = ReadOptionalDevMode(o.devMode, error);
    if (!file) return std::nullopt;
    // Without --set the bytes go through untouched, whatever their layout or length. With --set
    // the fields are changed in a full JobRecord, which is why the size check below applies to
    // that case alone.
    if (o.sets.empty()) return file;
    JobRecord record = DefaultJobRecord();
    if (!file->empty()) {
        if (file->size() < sizeof(JobRecord)) {
            return error = "--set needs the whole job settings record in --devmode ('" + *o.devMode + "' holds " +
                           std::to_string(file->size()) + " bytes)",
                   std::nullopt;
        }
        // Copying into a real JobRecord avoids reading the byte buffer through a record pointer.
        // Bytes of the file beyond the record are dropped, so the result is exactly
        // sizeof(JobRecord) long.
        std::memcpy(&record, file->data(), sizeof record);
    }
    // A value that comes back is the reason for a refusal; an empty one means that the assignments
    // were applied.
    if (auto refused = ApplyAssignments(record, o.sets)) return error = "--set: " + *refused, std::nullopt;
    const auto* bytes = reinterpret_cast<const BYTE*>(&record);
    return std::vector<BYTE>(bytes, bytes + sizeof record);
}

// Writes the output DEVMODE whole, or nothing.
bool WriteDevMode(const std::string& path, const std::vector<BYTE>& buffer, std::string& error) {
    // The buffer has to begin with a DEVMODEW, at least up to its size fields, because the length
    // to write is read from it.
    const auto* dm = reinterpret_cast<const DEVMODEW*>(buffer.data());
    // The length is what the DEVMODE claims for its public and driver parts, capped by the buffer.
    // With dmSize 220 and dmDriverExtra 100 in a 4000-byte buffer, 320 bytes are written; if the
    // two added up to 5000, the cap would give 4000. The braces widen dmSize before the addition.
    const std::size_t size = std::min<std::size_t>(buffer.size(), std::size_t{dm->dmSize} + dm->dmDriverExtra);
    // The temporary file sits next to the target, so the rename stays within one folder and the
    // target name does not appear with half its content.
    const std::string temporary = path + ".part";
    {
        // The inner block ends the stream's life, which flushes and closes the file before it is
        // renamed.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(buffer.data()), static_cast<std::streamsize>(size));
        if (!out) {
            std::remove(temporary.c_str());
            return error = "cannot write " + path, false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return error = "cannot write " + path, false;
    }
    return true;
}

std::optional<UiScript> LoadScript(const UiOptions& o, std::string& error) {
    // No --script is an empty script and not an error: the runner then cancels the dialog at its
    // first turn.
    if (!o.script) return UiScript{};
    return ReadUiScript(*o.script, error);
}

// Runs `show` with the script driving every turn, then `finish` with the
// result (false: the run failed after all); prints the report.
template <typename Show, typename Finish>
int RunWithScript(const std::string& command, UiScript script, const UiOptions& o, Show show, Finish finish,
                  const std::function<void(UiScriptRunner&)>& configure = {}) {
    // Counted before the script is moved into the runner, because the message about steps that did
    // not run needs the total.
    const std::size_t steps = script.steps.size();
    UiScriptRunner runner(std::move(script),
                          o.snapshot ? std::optional<std::filesystem::path>(*o.snapshot) : std::nullopt);
    // Page selectors and button targets have to be in place before Start, since the dialog's turns
    // use them.
    if (configure) configure(runner);
    // Prepare finds missing snapshot options and folders while no dialog is open yet.
    if (!runner.Prepare()) return UsageError(command + ": " + runner.Error());
    runner.Start();
    // Blocks until the dialog has closed. The script's steps run inside this call, from the modal
    // handler that Start installed.
    const std::optional<long> result = show();
    // Looked at before the count of steps left: a failed step also leaves later ones unrun, and
    // its own reason is the one to print.
    if (runner.Failed()) return UsageError(command + ": " + runner.Error());
    // The dialog closed while steps remained. The number printed is the first step that did not
    // run: with 5 steps and 2 left, 5 - 2 + 1 = step 4.
    if (runner.StepsLeft() > 0) {
        return UsageError(command + ": step " + std::to_string(steps - runner.StepsLeft() + 1) +
                          ": the dialog had closed; " + std::to_string(runner.StepsLeft()) + " step(s) never ran");
    }
    // `finish` runs before the report is printed, so a failed output file gives an error status
    // and no JSON on stdout.
    if (!result || !finish(*result)) return kExitFailed;
    std::cout << runner.Report(*result).dump(2) << "\n";
    return kExitOk;
}

int RunSheet(Args args) {
    for (const auto& arg : args) {
        if (IsHelp(arg)) {
            std::cout << kSheetHelp << kScriptHelp << kDriverSetupHelp << kExitHelp;
            return kExitOk;
        }
    }
    UiOptions o;
    std::string error;
    // `sheet` is true, which admits --devmode, --set, -o and --without-skin.
    if (!ParseUiArgs(args, o, true, "sheet", error)) return UsageError("ui sheet: " + error);
    // Script and DEVMODE are read before the driver session is made, so mistakes in them are
    // reported without loading the driver.
    std::optional<UiScript> script = LoadScript(o, error);
    if (!script) return UsageError("ui sheet: " + error);
    std::optional<std::vector<BYTE>> input = DocumentDevMode(o, error);
    if (!input) return UsageError("ui sheet: " + error);
    if (o.withoutSkin) {
        // The skinned dialog library a program of this width would load.
        platform::HideModule(sizeof(void*) == 4 ? u"ORVALESKINUI32.dll" : u"ORVALESKINUI64.dll");
    }
    // Declared outside the lambdas and destroyed at the end of the function, so the printer handle
    // and the driver entry stay usable while the sheet is open.
    DriverSession session(o.setup, "DrvDocumentPropertySheets");
    if (!session.Valid()) {
        std::cerr << "orvale: ui sheet: " << session.Error() << "\n";
        // A fault in what the user passed and a failure of the session itself end with different
        // exit statuses.
        return session.InputFault() ? kExitUsage : kExitFailed;
    }
    auto sheets = session.Entry<PFN_DrvDocumentPropertySheets>();
    // A local copy, because the header keeps a plain pointer into it and needs writable
    // characters.
    std::u16string printerName = session.PrinterName();
    // Room for a whole job record, or for the input if that is longer: no input gives
    // kJobRecordSize bytes, an input larger than the record gives its own size. Zero filled, so
    // bytes the driver does not write are defined.
    std::vector<BYTE> output(std::max<std::size_t>(kJobRecordSize, input->size()), 0);
    // The header holds pointers to printerName, input and output. These locals must not be resized
    // or go away until the sheet has closed.
    DOCUMENTPROPERTYHEADER header{};
    header.cbSize = sizeof header;
    header.hPrinter = session.Printer();
    header.pszPrinterName = printerName.data();
    header.pdmIn = input->empty() ? nullptr : reinterpret_cast<PDEVMODEW>(input->data());
    header.pdmOut = reinterpret_cast<PDEVMODEW>(output.data());
    header.cbOut = static_cast<DWORD>(output.size());
    // DM_IN_BUFFER goes together with a non-null pdmIn; without an input DEVMODE neither is set.
    header.fMode = DM_OUT_BUFFER | DM_PROMPT | (input->empty() ? 0 : DM_IN_BUFFER);

    const int status = RunWithScript("ui sheet", std::move(*script), o, [&]() -> std::optional<long> {
        // The sheet is hosted by the system's common property sheet library, which calls the
        // driver's entry back to add its pages. That is how a printing application shows it.
        HMODULE compstui = LoadLibraryA("compstui.dll");
        auto run = compstui != nullptr
                       ? reinterpret_cast<CommonPropertySheetUIProc>(GetProcAddress(compstui, "CommonPropertySheetUIW"))
                       : nullptr;
        if (run == nullptr) {
            if (compstui != nullptr) FreeLibrary(compstui);
            std::cerr << "orvale: ui sheet: compstui.dll cannot be loaded\n";
            return std::nullopt;
        }
        // Starts as cancel, so a call that leaves the result unset does not count as OK.
        DWORD result = CPSUI_CANCEL;
        const LONG ran = run(nullptr, sheets, reinterpret_cast<LPARAM>(&header), &result);
        // The library is released before the outcome is examined, which covers both the error
        // return and the normal one.
        FreeLibrary(compstui);
        if (ran < 0) {
            std::cerr << "orvale: ui sheet: the sheet could not be shown (error " << ran << ")\n";
            return std::nullopt;
        }
        // Turns the CPSUI code into the reported 1 (IDOK) or 2 (IDCANCEL), the values
        // DocumentProperties callers know.
        return result == CPSUI_OK ? IDOK : IDCANCEL;
    }, [&](long result) {
        // Only a sheet that ended with OK or was applied wrote the caller's DEVMODE.
        if (!o.output || result != IDOK) return true;
        if (WriteDevMode(*o.output, output, error)) return true;
        std::cerr << "orvale: ui sheet: " << error << "\n";
        return false;
    });
    return status;
}

int RunPrinter(Args args) {
    for (const auto& arg : args) {
        if (IsHelp(arg)) {
            std::cout << kPrinterHelp << kScriptHelp << kDriverSetupHelp << kExitHelp;
            return kExitOk;
        }
    }
    UiOptions o;
    std::string error;
    // `sheet` is false: --devmode, --set and -o are not among this subcommand's options, as the
    // printer properties have no document settings to start from.
    if (!ParseUiArgs(args, o, false, "printer", error)) return UsageError("ui printer: " + error);
    std::optional<UiScript> script = LoadScript(o, error);
    if (!script) return UsageError("ui printer: " + error);
    DriverSession session(o.setup, "PrinterProperties");
    if (!session.Valid()) {
        std::cerr << "orvale: ui printer: " << session.Error() << "\n";
        return session.InputFault() ? kExitUsage : kExitFailed;
    }
    auto properties = session.Entry<PFN_PrinterProperties>();
    return RunWithScript("ui printer", std::move(*script), o, [&]() -> std::optional<long> {
        // PrinterProperties returns a BOOL, so any nonzero value is reported as 1.
        return properties(nullptr, session.Printer()) ? 1 : 0;
    }, [](long) { return true; });
}

// The skinned dialog's tab buttons in tab order (General, Color Mapping,
// Advanced), children of its tab strip.
constexpr int kSkinTabButtons[] = {1030, 1032, 1031};
// Reached by the script as {"press": "close"} and {"press": "info"}; RunSkin registers both
// numbers as press targets.
constexpr int kSkinCloseButton = 1158;
constexpr int kSkinInfoButton = 1157;

HWND SkinTabStrip(HWND dialog) {
    // Walks the direct children and takes the first whose window class is "#32770", the system's
    // class for dialogs. The strip is itself a child dialog, which sets it apart from the ordinary
    // controls around it.
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        WCHAR name[16] = {};
        GetClassNameW(child, name, 16);
        if (std::u16string_view(name) == u"#32770") return child;
    }
    return nullptr;
}

// The page the skinned dialog's tab strip shows (control numbers repeat
// between the pages and the main dialog: 1123 is also the title bar).
HWND ShownSkinPage(HWND dialog) {
    HWND strip = SkinTabStrip(dialog);
    if (strip == nullptr) return nullptr;
    // The pages are dialogs too, but one level further down. The tab buttons share this level, so
    // both the class and the visibility are tested.
    for (HWND child = GetWindow(strip, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        WCHAR name[16] = {};
        GetClassNameW(child, name, 16);
        if (std::u16string_view(name) == u"#32770" && IsWindowVisible(child)) return child;
    }
    return nullptr;
}

// A "page" step in the skinned dialog: its tab button by caption or index.
bool SelectSkinTab(HWND dialog, const nlohmann::json& page, std::string& error) {
    HWND strip = SkinTabStrip(dialog);
    if (strip == nullptr) return error = "the dialog has no tabs", false;
    // -1 stands for "no tab found" and is turned into an error below.
    int wanted = -1;
    if (page.is_number_integer()) {
        wanted = page.get<int>();
    } else {
        const std::u16string caption = platform::Utf8ToUtf16(page.get<std::string>());
        for (int i = 0; i < 3; ++i) {
            // Captions are compared whole and case sensitively with what the button shows at the
            // moment.
            if (HWND button = GetDlgItem(strip, kSkinTabButtons[i]); button && automation::Text(button) == caption) wanted = i;
        }
        if (wanted < 0) return error = "the dialog has no tab \"" + page.get<std::string>() + "\"", false;
    }
    // Guards the array access below, since an index from the script may be larger than the number
    // of tabs. Index 1 picks button 1032 (Color Mapping), index 2 button 1031 (Advanced).
    if (wanted < 0 || wanted >= 3) return error = "the dialog has no tab " + std::to_string(wanted), false;
    HWND button = GetDlgItem(strip, kSkinTabButtons[wanted]);
    if (button == nullptr) return error = "the dialog has no tab " + std::to_string(wanted), false;
    // Clicking the real button lets the dialog switch pages by its own code; the runner pumps the
    // messages afterwards.
    automation::Click(button);
    return true;
}

int RunSkin(Args args) {
    for (const auto& arg : args) {
        if (IsHelp(arg)) {
            std::cout << kSkinHelp << kScriptHelp << kExitHelp;
            return kExitOk;
        }
    }
    UiOptions o;
    std::string error;
    // Both flags are true: the sheet's options, with --parent-title in place of --without-skin.
    if (!ParseUiArgs(args, o, true, "skin", error, true)) return UsageError("ui skin: " + error);
    std::optional<UiScript> script = LoadScript(o, error);
    if (!script) return UsageError("ui skin: " + error);
    std::optional<std::vector<BYTE>> input = DocumentDevMode(o, error);
    if (!input) return UsageError("ui skin: " + error);
    // Starts from the defaults, which stay when neither --devmode nor --set was given.
    JobRecord record = DefaultJobRecord();
    if (!input->empty()) {
        // A short buffer can come only from a --devmode file used without --set, because
        // DocumentDevMode returns a full record once it has applied assignments. So devMode is set
        // when the message below reads it.
        if (input->size() < sizeof(JobRecord)) {
            return UsageError("ui skin: '" + *o.devMode + "' holds " + std::to_string(input->size()) +
                              " bytes, not the whole " + std::to_string(sizeof(JobRecord)) + "-byte job settings record");
        }
        std::memcpy(&record, input->data(), sizeof record);
    }
    // Loaded before the parent window is created, so the failure path below has no window to
    // destroy.
    HMODULE library = LoadLibraryW(u"ORVALESKINUI64.dll");
    using DrvOrvaleUIProc = LONG(WINAPI*)(HWND, JobRecord*);
    auto entry = library != nullptr ? reinterpret_cast<DrvOrvaleUIProc>(GetProcAddress(library, "DrvOrvaleUI")) : nullptr;
    if (entry == nullptr) {
        if (library != nullptr) FreeLibrary(library);
        std::cerr << "orvale: ui skin: the skinned dialog library ORVALESKINUI64.dll or its DrvOrvaleUI cannot be loaded\n";
        return kExitFailed;
    }
    const std::u16string title = o.parentTitle ? platform::Utf8ToUtf16(*o.parentTitle) : std::u16string();
    HWND parent = CreateWindowExW(0, u"STATIC", title.c_str(), WS_POPUP | WS_CAPTION | WS_VISIBLE, 100, 100, 900, 700,
                                  nullptr, nullptr, nullptr, nullptr);
    const int status = RunWithScript("ui skin", std::move(*script), o, [&]() -> std::optional<long> {
        // The dialog gets a pointer to the local record and edits it in place. The same record is
        // written out below when the result is 1.
        return entry(parent, &record);
    }, [&](long result) {
        if (!o.output || result != 1) return true;
        const auto* bytes = reinterpret_cast<const BYTE*>(&record);
        if (WriteDevMode(*o.output, std::vector<BYTE>(bytes, bytes + sizeof record), error)) return true;
        std::cerr << "orvale: ui skin: " << error << "\n";
        return false;
    }, [](UiScriptRunner& runner) {
        // Teaches the general runner this dialog's own tabs, extra buttons and visible page, which
        // it cannot find out by itself for a plain dialog.
        runner.SetPageSelector(&SelectSkinTab);
        runner.SetPressTargets({{"close", kSkinCloseButton}, {"info", kSkinInfoButton}});
        runner.SetShownPageFinder(&ShownSkinPage);
    });
    // RunWithScript has returned, so its runner is gone and the dialog is closed. The parent goes
    // next, and the library last, since its code was in use until then.
    DestroyWindow(parent);
    FreeLibrary(library);
    return status;
}

int RunUi(Args args) {
    if (args.empty()) {
        // A missing subcommand is a usage error, so the text goes to stderr and stdout stays free
        // of anything but results.
        std::cerr << kUiHelp;
        return kExitUsage;
    }
    if (IsHelp(args[0])) {
        std::cout << kUiHelp;
        return kExitOk;
    }
    // Whatever name arrives here is reported as unknown. The sheet, printer and skin subcommands
    // have handlers of their own, registered below.
    return UsageError("ui: unknown subcommand '" + args[0] + "' (see 'orvale ui --help')");
}

// These constants are constructed during static initialization, and constructing them is what
// registers the command and its subcommands.
const CommandRegistration reg{{"ui", "open the driver's dialogs headless, scripted, with pictures (sheet, printer, skin)", &RunUi}};
const SubcommandRegistration sheetReg{{"ui", "sheet", "the document settings sheet", &RunSheet}};
const SubcommandRegistration printerReg{{"ui", "printer", "the printer properties sheet", &RunPrinter}};
const SubcommandRegistration skinReg{{"ui", "skin", "the skinned settings dialog", &RunSkin}};

}  // namespace
}  // namespace orvale::tool
