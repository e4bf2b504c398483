// The sampling-mode word: the int that the search parameter META_DEFAULT holds in a sampling
// run. Bit 0x40000000 turns the sampling mode on (CVantorelSearchParameters::kSamplingModeBit), 0x20000000
// orders the candidates by a weighted random shuffle instead of a sort, 0x08000000 rebuilds the kriging
// systems on background threads, and the low 7 bits are the seven modes 1, 2, 4, 8, 16, 32 and 64, any number
// of which may be on together. The prediction mask says which quantities a candidate's prediction delivers
// for a word.
//
// Threads: constants and pure functions only.
#pragma once

#include <array>
#include <cstdint>

namespace vantorel {

struct SamplingModeWord {
  static constexpr std::int32_t kWeightedShuffle = 0x20000000;
  static constexpr std::int32_t kBackgroundRebuild = 0x08000000;
  static constexpr std::int32_t kModeBits = 0x7F;

  // The modes, each its own bit of the word.
  static constexpr std::int32_t kLargestThirdValue = 1;
  static constexpr std::int32_t kPoolOrder = 2;
  static constexpr std::int32_t kSmallAgainstUncertainty = 4;
  static constexpr std::int32_t kLargestGradient = 8;
  static constexpr std::int32_t kSmallestValue = 16;
  static constexpr std::int32_t kLargestValue = 32;
  static constexpr std::int32_t kTargetDistribution = 64;

  // The order in which a sampling step tries the modes that are on.
  static constexpr std::array<std::int32_t, 7> kModeOrder = {2, 1, 4, 16, 32, 8, 64};

  static constexpr bool isModeOn(std::int32_t word, std::int32_t mode) noexcept { return (word & mode) != 0; }
  static constexpr bool isShuffle(std::int32_t word) noexcept { return (word & kWeightedShuffle) != 0; }
  static constexpr bool isBackgroundRebuild(std::int32_t word) noexcept {
    return (word & kBackgroundRebuild) != 0;
  }

  // The candidates' prediction mask: the standard error (bit 0) when mode 1 is on, or else
  // when the shuffle flag is clear and the modes are not mode 2 alone; the gradient measure
  // (bit 1) when mode 8 is on.
  static constexpr std::int32_t predictionMask(std::int32_t word) noexcept {
    std::int32_t mask = 0;
    if (isModeOn(word, kLargestThirdValue) || (!isShuffle(word) && (word & kModeBits) != kPoolOrder))
      mask |= 1;
    if (isModeOn(word, kLargestGradient)) mask |= 2;
    return mask;
  }
};

}  // namespace vantorel
