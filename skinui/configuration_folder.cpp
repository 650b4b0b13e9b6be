/*
 * Builds settings folder paths by joining text alone; the disk is not touched and nothing checks
 * that a folder exists.
 */
#include "skinui/configuration_folder.h"

#include "common/record.h"

namespace orvale::skinui {
namespace {

bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

std::u16string InsideDocuments(std::u16string_view documents, std::u16string_view relative) {
    std::u16string folder(documents);
    // An empty documents path gets no separator, so the result stays relative.
    if (!folder.empty() && !IsSeparator(folder.back())) folder += u'\\';
    folder += relative;
    return folder;
}

}  // namespace

std::u16string ResolveConfigurationFolder(std::u16string_view stored, std::u16string_view documents) {
    if (stored.empty() || stored == u"\\") return std::u16string(documents);
    // front() is valid here because empty values returned above.
    if (stored.find(u':') != std::u16string_view::npos || IsSeparator(stored.front())) return std::u16string(stored);
    return InsideDocuments(documents, stored);
}

std::u16string DefaultConfigurationFolder(std::u16string_view documents) {
    return InsideDocuments(documents, orvale::common::kDefaultConfigurationFolder);
}

}  // namespace orvale::skinui
