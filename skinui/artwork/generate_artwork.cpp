// generate_artwork: draws the skinned settings dialog's bitmaps, embeds
// bitmap files as module resources, and renders a contact sheet of them.
#include "skinui/artwork/bmp_file.h"
#include "skinui/artwork/caption_preview.h"
#include "skinui/artwork/catalogue.h"
#include "skinui/artwork/contact_sheet.h"
#include "skinui/artwork/embed.h"

#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace orvale::artwork;

// Command line program with four modes, each handled by a function that returns the exit code. The
// arguments are parsed into one structure without regard to the mode; the mode's function then
// checks the options it needs. Errors travel up as text and end in a message on stderr with exit
// code 1. Drawing, embedding and the sheet each work on the same kind of NAME=FILE list, but
// drawing alone compares it with the catalogue.
constexpr const char* kUsage =
    "usage:\n"
    "  generate_artwork draw NAME=FILE.bmp ...\n"
    "      Draws each named bitmap of the skinned dialog into its file (24-bit BMP).\n"
    "      The names must be exactly the bitmaps the dialog uses, each once.\n"
    "  generate_artwork embed --function QUALIFIED::NAME --output FILE.cpp NAME=FILE.bmp ...\n"
    "      Writes a C++ source carrying the files as named RT_BITMAP resources and a\n"
    "      function returning std::span<const ORVALE_RESOURCE> of them.\n"
    "  generate_artwork sheet --output FILE.png NAME=FILE.bmp ...\n"
    "      Renders a contact sheet of the bitmap files: every set with its four\n"
    "      states, a mock-up of the dialog made of them, and the caption buttons\n"
    "      with their captions in every language, in the dialog's fonts.\n"
    "  generate_artwork list\n"
    "      Prints every bitmap name with its width and height.\n"
    "  generate_artwork --help\n";

// The options are keyed without their leading dashes, and the files keep the order of the command
// line.
struct Arguments {
    std::string mode;
    std::map<std::string, std::string> options;  // --function, --output
    std::vector<NamedFile> files;
};

// Returns the exit code so that callers can report and leave in one statement.
int Fail(const std::string& message) {
    std::fprintf(stderr, "generate_artwork: %s\n", message.c_str());
    return 1;
}

// Returns nothing and sets `error` at the first argument it cannot read. Whether the mode exists,
// or has the options it needs, is not decided here.
std::optional<Arguments> Parse(int argc, char** argv, std::string& error) {
    Arguments args;
    if (argc < 2) {
        error = "no mode given (draw, embed, sheet or list; --help for usage)";
        return std::nullopt;
    }
    args.mode = argv[1];
    for (int i = 2; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--function" || arg == "--output") {
            if (i + 1 >= argc) {
                error = std::string(arg) + " needs a value";
                return std::nullopt;
            }
            // Takes the next argument as the value whatever it looks like, even if it starts with
            // dashes. When an option is repeated, the last value wins.
            args.options[std::string(arg.substr(2))] = argv[++i];
            continue;
        }
        if (arg.starts_with("--")) {
            error = "unknown option " + std::string(arg);
            return std::nullopt;
        }
        // Splits at the first equals sign, so the path may contain more of them: A=b=c.bmp is name
        // A and path b=c.bmp. Neither side may be empty.
        const std::size_t equals = arg.find('=');
        if (equals == std::string_view::npos || equals == 0 || equals + 1 == arg.size()) {
            error = "expected NAME=FILE, got \"" + std::string(arg) + "\"";
            return std::nullopt;
        }
        args.files.push_back({std::string(arg.substr(0, equals)), std::string(arg.substr(equals + 1))});
    }
    return args;
}

// The names asked for must be the catalogue's, each once: a bitmap the
// dialog loads that is not drawn, or a name nobody draws, stops the build.
bool SameNames(const std::vector<Artwork>& catalogue, const std::vector<NamedFile>& files, std::string& error) {
    std::set<std::string> wanted;
    for (const NamedFile& file : files) {
        if (!wanted.insert(file.name).second) {
            error = "bitmap " + file.name + " named twice";
            return false;
        }
    }
    // From here on mismatches are collected, not returned one at a time, so one run reports them
    // all. The result is whether `error` stayed empty, so it must be empty on entry.
    std::set<std::string> drawn;
    for (const Artwork& art : catalogue) drawn.insert(art.name);
    for (const std::string& name : wanted)
        if (!drawn.contains(name)) error += " unknown bitmap " + name + ";";
    for (const std::string& name : drawn)
        if (!wanted.contains(name)) error += " bitmap " + name + " not asked for;";
    return error.empty();
}

int Draw(const Arguments& args) {
    const std::vector<Artwork> catalogue = Catalogue();
    std::string error;
    // Compared before anything is drawn, so a wrong list writes no files. It also ensures that the
    // path lookups below find an entry for each catalogue name.
    if (!SameNames(catalogue, args.files, error)) return Fail("the bitmap list does not match:" + error);
    std::map<std::string, std::string> paths;
    for (const NamedFile& file : args.files) paths[file.name] = file.path;
    for (const Artwork& art : catalogue) {
        const Image image = art.draw();
        // Holds the drawing to the size the catalogue declares. A mismatch stops the run before
        // this file is written, but files from earlier entries remain.
        if (image.Width() != art.width || image.Height() != art.height)
            return Fail(art.name + " came out " + std::to_string(image.Width()) + " x " +
                        std::to_string(image.Height()));
        if (!WriteFileBytes(paths[art.name], EncodeBmp(image), error)) return Fail(error);
    }
    return 0;
}

// The names are not compared with the catalogue, so other bitmaps can be embedded as well. An
// empty file list is accepted and gives a function returning an empty span.
int Embed(const Arguments& args) {
    if (!args.options.contains("function") || !args.options.contains("output"))
        return Fail("embed needs --function and --output");
    std::string error;
    if (!WriteEmbeddedSource(args.options.at("function"), args.files, args.options.at("output"), error))
        return Fail(error);
    return 0;
}

// Reads the bitmaps back from their files instead of drawing them, so the sheet shows what the
// files hold. One that cannot be read or decoded stops the run.
int Sheet(const Arguments& args) {
    if (!args.options.contains("output")) return Fail("sheet needs --output");
    std::map<std::string, Image> bitmaps;
    std::string error;
    for (const NamedFile& file : args.files) {
        auto bytes = ReadFileBytes(file.path, error);
        if (!bytes) return Fail(error);
        auto image = DecodeBmp(*bytes, error);
        if (!image) return Fail(file.path + ": " + error);
        // A name given twice keeps the later file.
        bitmaps[file.name] = std::move(*image);
    }
    if (!WritePng(ContactSheet(bitmaps, CaptionPreview(bitmaps)), args.options.at("output"), error)) return Fail(error);
    return 0;
}

// Takes the sizes from the catalogue entries without drawing anything.
int List() {
    for (const Artwork& art : Catalogue()) std::printf("%s %d %d\n", art.name.c_str(), art.width, art.height);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Tested before parsing, which would take --help for a mode. It counts only as the first
    // argument; further along it is reported as an unknown option.
    if (argc >= 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    std::string error;
    const std::optional<Arguments> args = Parse(argc, argv, error);
    if (!args) return Fail(error);
    if (args->mode == "draw") return Draw(*args);
    if (args->mode == "embed") return Embed(*args);
    if (args->mode == "sheet") return Sheet(*args);
    if (args->mode == "list") return List();
    // Reached after parsing, so a malformed argument is reported ahead of an unknown mode.
    return Fail("unknown mode \"" + args->mode + "\" (draw, embed, sheet or list; --help for usage)");
}
