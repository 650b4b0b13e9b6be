// CFileFind over FindFirstFileW / FindNextFileW: one match ahead, so that
// FindNextFile can say whether the match it moves to is the last.
#include "afxwin.h"

// Searches a directory while staying one entry ahead: FindFile puts the first match in next_, and
// FindNextFile moves it to current_, which the query functions read. Until that first move they
// return empty, zero or false. When FindNextFile returns FALSE after a successful FindFile,
// current_ still holds the last match, so a loop must handle the entry before it stops.
CFileFind::~CFileFind() { Close(); }

void CFileFind::Close() {
    if (find_ != INVALID_HANDLE_VALUE) ::FindClose(find_);
    find_ = INVALID_HANDLE_VALUE;
    hasNext_ = hasCurrent_ = false;
}

BOOL CFileFind::FindFile(LPCTSTR pattern, DWORD flags) {
    (void)flags;
    Close();
    const CString search = pattern != nullptr && *pattern != 0 ? CString(pattern) : CString(u"*.*");
    int slash = search.ReverseFind(u'\\');
    const int forward = search.ReverseFind(u'/');
    // The later separator wins: "a/b\*.txt" gives the root "a/b".
    if (forward > slash) slash = forward;
    root_ = slash >= 0 ? search.Left(slash) : CString();
    find_ = ::FindFirstFileW(search, &next_);
    hasNext_ = find_ != INVALID_HANDLE_VALUE;
    return hasNext_;
}

BOOL CFileFind::FindNextFile() {
    if (!hasNext_) return FALSE;
    current_ = next_;
    hasCurrent_ = true;
    hasNext_ = ::FindNextFileW(find_, &next_) != FALSE;
    return hasNext_;
}

CString CFileFind::GetFileName() const { return hasCurrent_ ? CString(current_.cFileName) : CString(); }

CString CFileFind::GetFilePath() const {
    if (!hasCurrent_) return CString();
    if (root_.IsEmpty()) return GetFileName();
    return root_ + u"\\" + GetFileName();
}

CString CFileFind::GetFileTitle() const {
    const CString name = GetFileName();
    const int dot = name.ReverseFind(u'.');
    // A leading dot does not start an extension: ".profile" stays whole, while "a.tar.gz" becomes
    // "a.tar".
    return dot > 0 ? name.Left(dot) : name;
}

ULONGLONG CFileFind::GetLength() const {
    return hasCurrent_ ? (static_cast<ULONGLONG>(current_.nFileSizeHigh) << 32) | current_.nFileSizeLow : 0;
}

BOOL CFileFind::IsDirectory() const { return hasCurrent_ && (current_.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }

BOOL CFileFind::IsDots() const {
    if (!IsDirectory()) return FALSE;
    const std::u16string_view name(current_.cFileName);
    return name == u"." || name == u"..";
}
