// The message formatter.
#include "ui/message_format.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace orvale::ui {
namespace {

// Builds a message by walking a format once and appending each piece to a bounded writer. Plain
// characters go through as they are; each known directive takes the next argument in order, turns
// it into text and appends it the same way. The writer keeps two separate counts, characters
// stored and characters wanted, so a message cut short can still report its full length. It is
// finished once, after the walk.
constexpr int kMaxResourceText = 256;

// Where the message goes and how much of it there is.
class MessageWriter {
public:
    MessageWriter(LPWSTR buffer, DWORD size) : buffer_(size > 0 ? buffer : nullptr), last_(size > 0 ? size - 1 : 0) {}

    void Append(std::u16string_view piece) {
        needed_ += static_cast<DWORD>(piece.size());
        // The count above has already grown, so text that is cut off or has no buffer still adds
        // to the length reported.
        if (buffer_ == nullptr || written_ >= last_) return;
        const std::size_t room = last_ - written_;
        const std::size_t n = piece.size() < room ? piece.size() : room;
        piece.copy(buffer_ + written_, n);
        written_ += static_cast<DWORD>(n);
    }
    bool Full() const { return buffer_ == nullptr || written_ >= last_; }
    // The message ends at the write position; the buffer's last slot is
    // zero as well, whatever the message's length.
    DWORD Finish() {
        if (buffer_ != nullptr) {
            buffer_[written_] = u'\0';
            buffer_[last_] = u'\0';
        }
        return written_;
    }
    DWORD Needed() const { return needed_; }

private:
    LPWSTR buffer_;
    DWORD last_;
    DWORD written_ = 0;
    DWORD needed_ = 1;  // the terminating zero
};

// The format must consume exactly one unsigned long. 32 characters are enough, as the longest
// 32-bit decimal has 10 digits.
std::u16string Number(const char* format, unsigned long value) {
    char text[32];
    const int n = std::snprintf(text, sizeof text, format, value);
    return std::u16string(text, text + (n > 0 ? n : 0));
}

std::u16string SignedNumber(long value) {
    char text[32];
    const int n = std::snprintf(text, sizeof text, "%ld", value);
    return std::u16string(text, text + (n > 0 ? n : 0));
}

std::u16string ResourceText(HINSTANCE hInstance, UINT id) {
    WCHAR text[kMaxResourceText + 1] = {};
    // Returns the length without the zero and cuts longer strings to 256 characters; an id that
    // isn't found gives 0, so the directive adds nothing.
    const int n = LoadStringW(hInstance, id, text, kMaxResourceText + 1);
    return std::u16string(text, n > 0 ? static_cast<std::size_t>(n) : 0);
}

}  // namespace

DWORD FormatMessageText(HINSTANCE hInstance, LPWSTR pBuffer, DWORD cchBuffer, DWORD* pcchNeeded, LPCWSTR pFormat,
                        std::span<const MessageArg> args) {
    MessageWriter out(pBuffer, cchBuffer);
    auto next = args.begin();
    const auto take = [&]() -> MessageArg {
        return next != args.end() ? *next++ : MessageArg(static_cast<const WCHAR*>(nullptr));
    };
    for (const WCHAR* p = pFormat; p != nullptr && *p != u'\0'; ++p) {
        if (out.Full() && pcchNeeded == nullptr) break;
        // A lone % at the end has no directive to read and is copied; advancing past it would step
        // over the terminating zero.
        if (*p != u'%' || p[1] == u'\0') {
            out.Append(std::u16string_view(p, 1));
            continue;
        }
        const WCHAR directive = *++p;
        // 32-bit arguments, as the directives read them.
        const auto number = [&] { return static_cast<DWORD>(take().value); };
        switch (directive) {
            case u'!':
                out.Append(ResourceText(hInstance, number()));
                break;
            case u's': {
                const WCHAR* text = take().text;
                out.Append(text != nullptr ? std::u16string_view(text) : std::u16string_view(u" "));
                break;
            }
            case u'c': {
                const WCHAR c = static_cast<WCHAR>(take().value);
                out.Append(std::u16string_view(&c, 1));
                break;
            }
            case u'd':
                // An argument of -1 is stored widened to pointer size, cut to 0xFFFFFFFF by
                // number() and read back here as -1.
                out.Append(SignedNumber(static_cast<LONG>(number())));
                break;
            case u'u':
                out.Append(Number("%lu", number()));
                break;
            case u'x':
                out.Append(Number("%lx", number()));
                break;
            case u'X':
                out.Append(Number("%lX", number()));
                break;
            default:
                // p already stands on the directive, so %% gives one % and an unknown %q gives q.
                out.Append(std::u16string_view(p, 1));
                break;
        }
    }
    const DWORD written = out.Finish();
    if (pcchNeeded != nullptr) *pcchNeeded = out.Needed();
    return written;
}

}  // namespace orvale::ui
