#include "print_input.h"

#include <fstream>

#include "platform/json_pages.h"
#include "platform/pdf_pages.h"

namespace orvale::tool {
namespace {

enum class InputKind { Unreadable, Pdf, Json, Unknown };

InputKind Sniff(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return InputKind::Unreadable;
    char head[1024] = {};
    in.read(head, sizeof head);
    std::string text(head, static_cast<std::size_t>(in.gcount()));
    // A PDF may have bytes before its header; JSON starts with an object,
    // after the UTF-8 byte-order mark that some editors write.
    if (text.find("%PDF-") != std::string::npos) return InputKind::Pdf;
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first != std::string::npos && text[first] == '{') return InputKind::Json;
    return InputKind::Unknown;
}

}  // namespace

std::optional<PrintInput> LoadPrintInput(const std::string& path, int dpi, double hairlineMm,
                                         const std::optional<std::vector<int>>& chosen, std::string& error) {
    PrintInput input;
    std::vector<std::shared_ptr<const printhost::PageSource>> all;
    std::optional<printhost::PdfDocument> pdf;
    switch (Sniff(path)) {
    case InputKind::Unreadable:
        error = "'" + path + "': the file cannot be read";
        return std::nullopt;
    case InputKind::Unknown:
        error = "'" + path + "': neither a PDF file nor a JSON page description";
        return std::nullopt;
    case InputKind::Json: {
        auto pages = printhost::LoadPageDescription(path, dpi, error);
        if (!pages) {
            error = "'" + path + "': " + error;
            return std::nullopt;
        }
        for (auto& p : *pages) all.push_back(std::move(p));
        break;
    }
    case InputKind::Pdf:
        pdf = printhost::PdfDocument::Open(path, error);
        if (!pdf) {
            error = "'" + path + "': " + error;
            return std::nullopt;
        }
        break;
    }
    input.documentPages = pdf ? static_cast<std::size_t>(pdf->PageCount()) : all.size();
    std::vector<int> numbers;
    if (chosen) {
        numbers = *chosen;
    } else {
        for (std::size_t i = 1; i <= input.documentPages; ++i) numbers.push_back(static_cast<int>(i));
    }
    for (int n : numbers) {
        if (n < 1 || static_cast<std::size_t>(n) > input.documentPages) {
            error = "--pages: page " + std::to_string(n) + " is beyond the document's " +
                    std::to_string(input.documentPages) + (input.documentPages == 1 ? " page" : " pages");
            return std::nullopt;
        }
        // PDF pages are prepared (their strokes gathered) only when chosen.
        input.pages.push_back(pdf ? pdf->Page(n - 1, dpi, hairlineMm) : all[static_cast<std::size_t>(n - 1)]);
        input.numbers.push_back(n);
    }
    return input;
}

}  // namespace orvale::tool
