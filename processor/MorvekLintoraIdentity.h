/*
 * Compile-time identity constants, with the two four-character codes packed into integers and
 * checked by assertions at the end.
 */
#pragma once
// Who the plug-in is, as every host registration states it.

#include <cstdint>

// The array reference accepts exactly four characters plus the terminator, so a code of another
// length does not compile.
constexpr int32_t FourCharCode(const char (&code)[5])
{
  // The first character lands in the top byte. Going through uint8_t stops a negative char from
  // spreading its sign bits over the others.
  return static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint8_t>(code[0])) << 24)
                              | (static_cast<uint32_t>(static_cast<uint8_t>(code[1])) << 16)
                              | (static_cast<uint32_t>(static_cast<uint8_t>(code[2])) << 8)
                              | static_cast<uint32_t>(static_cast<uint8_t>(code[3])));
}

inline constexpr char kPluginEffectName[] = "MorvekLintora";
inline constexpr char kPluginProductName[] = "";
inline constexpr char kPluginMakerName[] = "Morvek";
// Keep in step with the packed number below: 1.1.4 is 0x00010104.
inline constexpr char kPluginVersionText[] = "1.1.4";
// Major in bits 31-16, minor in 15-8, patch in 7-0.
inline constexpr int kPluginVendorVersion = 0x00010104;
inline constexpr int32_t kPluginProductCode = FourCharCode("MrLt");
inline constexpr int32_t kPluginManufacturerCode = FourCharCode("MrVk");
inline constexpr char kPluginChannelIO[] = "1-1 2-2";
inline constexpr int kPluginPresetCount = 1;
inline constexpr int kPluginLatency = 0;
inline constexpr bool kPluginIsMultiOutput = false;
inline constexpr int kPluginSideChainChannels = 0;

static_assert(kPluginProductCode == 0x4D724C74);
static_assert(kPluginManufacturerCode == 0x4D72566B);
