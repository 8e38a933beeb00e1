// Message-box styles and answers the gateway's boxes use: the window system's values, so that the
// link and the run stay free of the window layer and their tests answer boxes by number.
#pragma once

namespace gateway {

inline constexpr unsigned kMbYesNo = 0x4, kMbYesNoCancel = 0x3;
inline constexpr unsigned kMbIconHand = 0x10, kMbIconQuestion = 0x20, kMbIconExclamation = 0x30;
inline constexpr unsigned kMbIconAsterisk = 0x40;
inline constexpr unsigned kMbDefButton2 = 0x100, kMbDefButton3 = 0x200;
inline constexpr int kIdCancel = 2, kIdYes = 6, kIdNo = 7;

}  // namespace gateway
