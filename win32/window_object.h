#pragma once
// The C++ object behind a window of ours: CreateWindowExW's last argument,
// kept in the window's user data from its first message on.

#include <windows.h>

namespace listavo::win32 {

template <class T>
T* WindowObject(HWND hwnd, UINT msg, LPARAM lp) {
    if (msg == WM_NCCREATE)
        SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(reinterpret_cast<const CREATESTRUCTW*>(lp)->lpCreateParams));
    return reinterpret_cast<T*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

// Registers one of our window classes; `cursor` is a system cursor's id.
inline ATOM RegisterWindowClass(HINSTANCE instance, const wchar_t* name, WNDPROC proc, int cursor,
                                HBRUSH background = nullptr, HICON icon = nullptr, UINT style = 0) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = style;
    wc.lpfnWndProc = proc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(cursor));
    wc.hbrBackground = background;
    wc.hIcon = icon;
    wc.lpszClassName = name;
    return RegisterClassExW(&wc);
}

}  // namespace listavo::win32
