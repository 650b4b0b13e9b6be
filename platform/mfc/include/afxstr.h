// CString: a UTF-16 string value with the class library's interface
// (LPCTSTR conversion, Format, GetBuffer/ReleaseBuffer, comparisons).
#pragma once

#include "windef.h"

#include <cstdarg>
#include <string>
#include <string_view>

using TCHAR = WCHAR;
using LPTSTR = WCHAR*;
using LPCTSTR = const WCHAR*;
#ifndef _T
#define _T(x) u##x
#endif

class CString {
public:
    CString() = default;
    CString(LPCTSTR text) : text_(text == nullptr ? std::u16string() : std::u16string(text)) {}
    CString(LPCTSTR text, int length) : text_(text, static_cast<std::size_t>(length < 0 ? 0 : length)) {}
    CString(std::u16string_view text) : text_(text) {}
    CString(TCHAR ch, int repeat = 1) : text_(static_cast<std::size_t>(repeat < 0 ? 0 : repeat), ch) {}

    int GetLength() const noexcept { return static_cast<int>(text_.size()); }
    bool IsEmpty() const noexcept { return text_.empty(); }
    void Empty() noexcept { text_.clear(); }
    TCHAR GetAt(int index) const { return text_.at(static_cast<std::size_t>(index)); }
    TCHAR operator[](int index) const { return GetAt(index); }
    operator LPCTSTR() const noexcept { return text_.c_str(); }
    LPCTSTR GetString() const noexcept { return text_.c_str(); }
    const std::u16string& Str() const noexcept { return text_; }

    // A writable buffer of at least `minLength` characters (plus the
    // terminator); ReleaseBuffer takes the length up to the first NUL (or
    // `newLength`).
    LPTSTR GetBuffer(int minLength);
    LPTSTR GetBufferSetLength(int length);
    void ReleaseBuffer(int newLength = -1);

    // printf-style formatting with the wide conventions of the class library:
    // %s takes an LPCTSTR, %c a TCHAR; %d %i %u %x %X %o %ld %lu %f %g %e %p
    // %% with flags, width and precision (also *).
    void Format(LPCTSTR format, ...);
    void FormatV(LPCTSTR format, va_list args);
    void AppendFormat(LPCTSTR format, ...);

    CString Left(int count) const;
    CString Right(int count) const;
    CString Mid(int first, int count = -1) const;
    int Find(TCHAR ch, int start = 0) const;
    int Find(LPCTSTR sub, int start = 0) const;
    int ReverseFind(TCHAR ch) const;
    int Compare(LPCTSTR other) const;
    int CompareNoCase(LPCTSTR other) const;
    CString& MakeUpper();
    CString& MakeLower();
    CString& Trim();
    int Replace(TCHAR from, TCHAR to);

    CString& operator=(LPCTSTR text) {
        text_ = text == nullptr ? std::u16string() : std::u16string(text);
        return *this;
    }
    CString& operator+=(const CString& other) {
        text_ += other.text_;
        return *this;
    }
    CString& operator+=(LPCTSTR other) {
        if (other != nullptr) text_ += other;
        return *this;
    }
    CString& operator+=(TCHAR ch) {
        text_ += ch;
        return *this;
    }
    friend CString operator+(const CString& a, const CString& b) { return CString(a.text_ + b.text_); }
    friend CString operator+(const CString& a, LPCTSTR b) { return a + CString(b); }
    friend CString operator+(LPCTSTR a, const CString& b) { return CString(a) + b; }
    friend bool operator==(const CString& a, const CString& b) { return a.text_ == b.text_; }
    friend bool operator==(const CString& a, LPCTSTR b) { return a.text_ == (b == nullptr ? u"" : b); }
    friend bool operator<(const CString& a, const CString& b) { return a.text_ < b.text_; }

private:
    std::u16string text_;
};

// The formatted text as a CString (the engine of CString::Format).
CString FormatStringV(LPCTSTR format, va_list args);
