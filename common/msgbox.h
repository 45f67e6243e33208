// The style bits, icon numbers and results of the message boxes.
#pragma once

namespace zol {

namespace mb {
constexpr int OK = 0x0;
constexpr int OKCANCEL = 0x1;
constexpr int ABORTRETRYIGNORE = 0x2;
constexpr int YESNOCANCEL = 0x3;
constexpr int YESNO = 0x4;
constexpr int RETRYCANCEL = 0x5;
constexpr int ICONSTOP = 0x10;
constexpr int ICONQUESTION = 0x20;
constexpr int ICONEXCLAMATION = 0x30;
constexpr int ICONINFORMATION = 0x40;
constexpr int DEFBUTTON2 = 0x100;
constexpr int DEFBUTTON3 = 0x200;
constexpr int TOPMOST = 0x40000;  // the box stays above every other window
// Icon numbers of the icon argument.
constexpr int ICON_NONE = 0x8000;
constexpr int ICON_STOP = 0x7F01;
constexpr int ICON_QUESTION = 0x7F02;
constexpr int ICON_EXCLAMATION = 0x7F03;
constexpr int ICON_INFORMATION = 0x7F04;
// Results.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
}  // namespace mb

}  // namespace zol
