// The two text conversions as a hostile host calls them: any parameter id,
// any normalised value (NaN, infinities and values outside 0..1 included),
// and any host text of up to 128 UTF-16 units, unterminated when it fills
// its String128 (it then ends right before an unmapped page, so a read past
// it faults). Every text the module writes is terminated within 128 units;
// every value it reads is finite and within 0..1; a text it wrote reads back
// as a value whose text reads the same.

#include <algorithm>
#include <cstdlib>
#include <string>

#include "tests/fuzz/FuzzModule.h"

using namespace Steinberg;
using namespace vst3_host;

namespace
{
bool IsOurs(Vst::ParamID id)
{
  return id < static_cast<Vst::ParamID>(fuzz::kNumParams) || id == fuzz::kBypassId || id == fuzz::kPresetId;
}

// The module's text of a value, checked for its terminator.
bool TextOf(Vst::IEditController* controller, Vst::ParamID id, double normalized, std::u16string* text)
{
  Vst::String128 units;
  for (char16& unit : units)
    unit = u'#';
  if (controller->getParamStringByValue(id, normalized, units) != kResultTrue)
    return false;
  size_t length = 0;
  while (length < 128 && units[length])
    ++length;
  fuzz::Check(length < 128, "a written text is terminated within its String128");
  text->assign(units, length);
  return true;
}

bool ValueOf(Vst::IEditController* controller, Vst::ParamID id, char16* text, double* normalized)
{
  if (controller->getParamValueByString(id, text, *normalized) != kResultTrue)
    return false;
  fuzz::Check(*normalized >= 0.0 && *normalized <= 1.0, "a read value is finite and within 0..1");
  return true;
}

// Two readings agree: the same text, or numbers at most one unit of their
// last digit apart (whole numbers show truncated, so 16 can come back as
// 15.999999999999986 and show as 15; a zero may show its sign).
bool SameReading(const std::u16string& first, const std::u16string& second)
{
  if (first == second)
    return true;
  auto number = [](const std::u16string& text, double* value, double* unit) {
    const std::string plain = ToUtf8(text.c_str());
    char* end = nullptr;
    *value = std::strtod(plain.c_str(), &end);
    if (end == plain.c_str())
      return false;
    const size_t point = plain.find('.');
    const size_t digitsEnd = plain.find_first_not_of("0123456789", point == std::string::npos ? 0 : point + 1);
    const size_t decimals = point == std::string::npos ? 0 : (digitsEnd == std::string::npos ? plain.size() : digitsEnd) - point - 1;
    *unit = std::pow(10.0, -static_cast<double>(decimals));
    return true;
  };
  double a = 0.0, b = 0.0, unitA = 0.0, unitB = 0.0;
  return number(first, &a, &unitA) && number(second, &b, &unitB) && std::fabs(a - b) <= std::max(unitA, unitB) * 1.000001;
}

void RoundTrip(Vst::IEditController* controller, Vst::ParamID id, const std::u16string& text)
{
  if (text.empty())
    return;  // a preset number past the presets has no name
  std::u16string terminated = text;
  terminated.push_back(0);
  double value = -1.0;
  fuzz::Check(ValueOf(controller, id, terminated.data(), &value), "a written text reads back");
  std::u16string again;
  fuzz::Check(TextOf(controller, id, value, &again), "a read value has a text");
  if (!SameReading(again, text))
    std::fprintf(stderr, "id %u: \"%s\" reads back as \"%s\"\n", static_cast<unsigned>(id), ToUtf8(text.c_str()).c_str(),
                 ToUtf8(again.c_str()).c_str());
  fuzz::Check(SameReading(again, text), "a text read back writes the same text");
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  static Instance plugin(fuzz::Factory());
  FuzzedDataProvider input(data, size);

  const Vst::ParamID id = fuzz::ChooseId(input);
  const double normalized = input.ConsumeBool() ? input.ConsumeProbability<double>()
                                                : fuzz::ConsumeAnyDouble(input);
  std::u16string text;
  const bool written = TextOf(plugin.controller, id, normalized, &text);
  fuzz::Check(written == IsOurs(id), "every parameter of ours, and only those, has texts");
  if (written)
    RoundTrip(plugin.controller, id, text);

  // A host's text: the rest of the input, one unit per two bytes.
  std::vector<char16> units;
  while (input.remaining_bytes() >= 2 && units.size() < 128)
    units.push_back(input.ConsumeIntegral<char16>());
  if (units.size() < 128)
    units.push_back(0);
  GuardedText hostText(units);
  double value = -1.0;
  if (ValueOf(plugin.controller, id, hostText.Data(), &value))
  {
    fuzz::Check(IsOurs(id), "only our parameters read texts");
    std::u16string written;
    fuzz::Check(TextOf(plugin.controller, id, value, &written), "a read value has a text");
    RoundTrip(plugin.controller, id, written);
  }
  return 0;
}
