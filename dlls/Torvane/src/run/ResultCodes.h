#pragma once

// Result codes of the steps of a VOR run and their texts.
namespace torvane {

inline constexpr int kResultDone = 0;
inline constexpr int kResultInterrupted = -1;
inline constexpr int kResultCouldNotOpen = 1;
inline constexpr int kResultVorLineFormat = 2;
inline constexpr int kResultInvalidInput = 3;
inline constexpr int kResultNoMemory = 4;
inline constexpr int kResultSegmentIndex = 5;
inline constexpr int kResultScattererIndex = 6;
inline constexpr int kResultStandardException = 7;
inline constexpr int kResultOtherException = 8;
inline constexpr int kResultSegmentFormat = 18;
inline constexpr int kResultScatGroupFormat = 20;
inline constexpr int kResultScatKindFormat = 21;
inline constexpr int kResultScatParamFormat = 22;

inline constexpr int kResultTextCount = 23;

// The text of a result code 0..22; an empty text for any other code.
const char* resultText(int code);

}  // namespace torvane
