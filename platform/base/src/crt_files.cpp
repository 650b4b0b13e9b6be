// _wfopen: the C runtime's wide-name fopen over resolved paths. Text mode
// (no 'b') reads CR LF as LF and stops at Ctrl-Z, and writes LF as CR LF, as
// the Windows runtime does, so files written on either system read the same.
#include "faults.h"
#include "platform/paths.h"
#include "platform/wstring.h"
#include "winbase.h"
#include "winerror.h"

#include <cerrno>
#include <cstdio>
#include <string>

using namespace orvale::platform;

namespace {

struct TextStream {
    FILE* raw;
    bool ended = false;  // Ctrl-Z seen
};

ssize_t ReadText(void* cookie, char* buffer, size_t size) {
    auto* stream = static_cast<TextStream*>(cookie);
    size_t n = 0;
    while (n < size && !stream->ended) {
        const int c = std::getc(stream->raw);
        if (c == EOF) break;
        if (c == 0x1A) {
            stream->ended = true;
            break;
        }
        if (c == '\r') {
            const int next = std::getc(stream->raw);
            if (next == '\n') {
                buffer[n++] = '\n';
                continue;
            }
            if (next != EOF) std::ungetc(next, stream->raw);
        }
        buffer[n++] = static_cast<char>(c);
    }
    if (n == 0 && std::ferror(stream->raw)) return -1;
    return static_cast<ssize_t>(n);
}

ssize_t WriteText(void* cookie, const char* buffer, size_t size) {
    auto* stream = static_cast<TextStream*>(cookie);
    for (size_t i = 0; i < size; ++i) {
        if (buffer[i] == '\n' && std::fputc('\r', stream->raw) == EOF) return i == 0 ? -1 : static_cast<ssize_t>(i);
        if (std::fputc(buffer[i], stream->raw) == EOF) return i == 0 ? -1 : static_cast<ssize_t>(i);
    }
    return static_cast<ssize_t>(size);
}

// Positions are those of the file's bytes, as the Windows runtime's ftell
// reports them in text mode.
int SeekText(void* cookie, off64_t* offset, int whence) {
    auto* stream = static_cast<TextStream*>(cookie);
    if (std::fseek(stream->raw, static_cast<long>(*offset), whence) != 0) return -1;
    stream->ended = false;
    *offset = std::ftell(stream->raw);
    return 0;
}

int CloseText(void* cookie) {
    auto* stream = static_cast<TextStream*>(cookie);
    const int result = std::fclose(stream->raw);
    delete stream;  // owned by the FILE since fopencookie
    return result;
}

}  // namespace

extern "C" {

FILE* _wfopen(const WCHAR* filename, const WCHAR* mode) {
    if (filename == nullptr || mode == nullptr) {
        errno = EINVAL;
        return nullptr;
    }
    std::string hostMode;
    bool binary = false;
    for (const char16_t c : std::u16string_view(mode)) {
        if (c == u'b') binary = true;
        else if (c == u'r' || c == u'w' || c == u'a' || c == u'+' || c == u'x') hostMode += static_cast<char>(c);
        else if (c == u't' || c == u'N' || c == u'c' || c == u'n' || c == u'S' || c == u'R' || c == u'T' || c == u'D')
            continue;
        else {
            errno = EINVAL;  // encodings (ccs=) are not offered
            return nullptr;
        }
    }
    if (hostMode.empty() || (hostMode[0] != 'r' && hostMode[0] != 'w' && hostMode[0] != 'a')) {
        errno = EINVAL;
        return nullptr;
    }
    if (auto fault = detail::FileCreationFault(filename)) {
        SetLastError(*fault);
        errno = *fault == ERROR_DISK_FULL ? ENOSPC : EACCES;
        return nullptr;
    }
    const ResolvedPath path = ResolvePath(filename);
    if (!path) {
        SetLastError(path.error);
        errno = ENOENT;
        return nullptr;
    }
    FILE* raw = std::fopen(path.host.c_str(), hostMode.c_str());
    if (raw == nullptr || binary) return raw;
    auto* stream = new TextStream{raw};  // handed to fopencookie, freed in CloseText
    const cookie_io_functions_t functions{ReadText, WriteText, SeekText, CloseText};
    FILE* text = ::fopencookie(stream, hostMode.c_str(), functions);
    if (text == nullptr) {
        std::fclose(raw);
        delete stream;
    }
    return text;
}

}  // extern "C"
