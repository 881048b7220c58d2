// The built RTAS module as our host meets it, loaded with the platform's
// loader and reached only through its four entries: the exports, the open
// module's group and types, the host controls, and the settings chunk.

#include <cmath>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/ExportedSymbols.h"
#include "tools/hosts/rtas-host/RtasHostModule.h"

using namespace rtas_host;

namespace
{
constexpr int32_t kProductCode = 0x4D724C74;  // 'MrLt'
// Indexed by the same paramIdx as the chunk's doubles. The host control of a parameter is paramIdx
// + 2, since control 1 is the master bypass: paramIdx 8 is control 10, whose default is -6.
constexpr double kDefaults[13] = {0, 0, 0, 0, 0, 0, 0, 0, -6, 0, 100, 0, 0};

// Loaded on the first call and shared by the tests after that, so a test that left the module open
// would change what the next one finds.
LoadedModule& Module()
{
  static LoadedModule module(MORVEK_RTAS_MODULE_PATH);
  return module;
}

// The module opened for one test and closed at its end.
class OpenModule
{
public:
  // A constructor cannot use ASSERT_EQ, which returns from the function, so a failed open is
  // recorded and the test runs on.
  OpenModule() { EXPECT_EQ(Module().Open(), kNoError); }
  // Declare an OpenModule before the processes made from it: locals are destroyed in reverse
  // order, so the processes are gone before the module closes.
  ~OpenModule() { Module().Close(); }
  // Valid only while the module is open; a closed module's group is null.
  GroupFace& Group() { return *Module().Face().Group(); }
  // The type is used without a null check, so channels has to be a layout the module offers, 1 or
  // 2. The caller owns the process.
  ProcessHandle NewProcess(int32_t channels)
  {
    ProcessHandle process(TypeForChannels(Group(), channels)->NewProcess());
    EXPECT_EQ(process->Initialize(44100.0), kNoError);
    return process;
  }
};

// Reads the chunk's doubles lowest byte first, whatever the byte order of the machine. The loop
// starts at byte 7 so that the top byte is shifted up furthest: for 1.0 it meets 3F, then F0, then
// six zeros.
double DoubleAt(const uint8_t* bytes)
{
  uint64_t bits = 0;
  for (int byte = 7; byte >= 0; --byte)
    bits = (bits << 8) | bytes[byte];
  double value = 0.0;
  // Copying the bits avoids both an aliasing violation and any demand on the alignment of bytes.
  std::memcpy(&value, &bits, sizeof(value));
  return value;
}

// The inverse of DoubleAt: -6.0 is 0xC018000000000000, so byte 7 becomes C0, byte 6 becomes 18 and
// the rest 0.
void PutDoubleAt(uint8_t* bytes, double value)
{
  uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof(bits));
  for (int byte = 0; byte < 8; ++byte)
    bytes[byte] = static_cast<uint8_t>(bits >> (8 * byte));
}
}

TEST(RtasModule, ExportsOnlyItsFourEntries)
{
  // Two whole sets are compared, so an additional export fails the test just as a missing one
  // does.
  EXPECT_EQ(ExportedSymbols(Module().Path()),
            (std::set<std::string>{"NewPlugIn", "WinPlugInClose", "WinPlugInOpen", "_PI_GetRoutineDescriptor"}));
}

TEST(RtasModule, TheOpenModuleOffersAMonoAndAStereoType)
{
  ModuleFace& face = Module().Face();
  // There is no group before the module is opened, though the attached module handle is already
  // there.
  EXPECT_EQ(face.Group(), nullptr);
  EXPECT_NE(face.AttachedModuleHandle(), nullptr);
  {
    // The inner scope closes the module before the last two checks, which look at the closed
    // state.
    OpenModule open;
    GroupFace& group = open.Group();
    EXPECT_STREQ(group.MakerNames(), "Morvek\nMorvek\n");
    EXPECT_EQ(group.MakerCode(), 0x4D72566B);
    EXPECT_STREQ(group.ProductNames(), "MorvekLintora\n");
    EXPECT_EQ(group.ProductVersion(), 1);
    ASSERT_EQ(group.GroupGestaltCount(), 1);
    EXPECT_EQ(group.GroupGestaltAt(0), 14);

    const struct
    {
      int32_t id;
      int32_t stemFormat;
      int32_t channels;
    } expected[] = {{0x45464E31, 0, 1}, {0x45464E32, 1, 2}};
    // Asserted, because the loop below dereferences both types.
    ASSERT_EQ(group.EffectTypeCount(), 2);
    for (int32_t index = 0; index < 2; ++index)
    {
      SCOPED_TRACE(index);
      EffectTypeFace* type = group.EffectTypeAt(index);
      EXPECT_EQ(type->TypeId(), expected[index].id);
      EXPECT_EQ(type->ProductCode(), kProductCode);
      EXPECT_EQ(type->Category(), 0x2000);
      EXPECT_STREQ(type->TypeNames(), "MorvekLintora\n");
      EXPECT_EQ(type->SupportMask(), 6);
      EXPECT_EQ(type->InputStemFormat(), expected[index].stemFormat);
      EXPECT_EQ(type->OutputStemFormat(), expected[index].stemFormat);
      EXPECT_EQ(type->ThirdStemValue(), 0);
      ASSERT_EQ(type->TypeGestaltCount(), 3);
      EXPECT_EQ(type->TypeGestaltAt(0), 8);
      EXPECT_EQ(type->TypeGestaltAt(1), 48);
      EXPECT_EQ(type->TypeGestaltAt(2), 55);
      // The handle releases the process at the end of each turn, while the module is still open.
      ProcessHandle process(type->NewProcess());
      ASSERT_NE(process, nullptr);
      EXPECT_EQ(process->TypeId(), expected[index].id);
      EXPECT_EQ(process->InputCount(), expected[index].channels);
      EXPECT_EQ(process->OutputCount(), expected[index].channels);
    }
    EXPECT_EQ(group.EffectTypeAt(2), nullptr);
  }
  // The close has taken the group away again and brought the open count back to zero.
  EXPECT_EQ(face.Group(), nullptr);
  EXPECT_EQ(face.OpenCount(), 0);
}

TEST(RtasModule, FourteenHostControls)
{
  OpenModule open;
  ProcessHandle process = open.NewProcess(2);
  // In control order, so expected[0] is control 1. Linear controls use only the four doubles and
  // the others only the discrete fields and items; the unused ones are filled with zeros.
  const struct
  {
    int32_t id;
    const char* names;
    int32_t kind;
    int32_t discreteMaximum, discreteDefault;
    double minimum, maximum, step, defaultValue;
    std::vector<std::string> items;
  } expected[] = {
    {0x62797061, "Master Bypass\nMastrByp\nMByp\nByp", kOnOffControl, 1, 0, 0, 0, 0, 0, {}},
    {0x206C6420, "DC Block", kListControl, 1, 0, 0, 0, 0, 0, {"off", "on"}},
    {0x206C6421, "Mute", kListControl, 1, 0, 0, 0, 0, 0, {"off", "on"}},
    {0x206C6422, "Channel Selector", kListControl, 3, 0, 0, 0, 0, 0, {"LR", "L", "R", "RL"}},
    {0x206C6423, "Phase Rev. L", kListControl, 1, 0, 0, 0, 0, 0, {"off", "on"}},
    {0x206C6424, "Phase Rev. R", kListControl, 1, 0, 0, 0, 0, 0, {"off", "on"}},
    {0x206C6425, "Auto Gain Mode", kListControl, 1, 0, 0, 0, 0, 0, {"Peak", "RMS"}},
    {0x206C6426, "Auto Gain On/Off", kListControl, 1, 0, 0, 0, 0, 0, {"off", "on"}},
    {0x206C6427, "Gain Level", kLinearControl, 0, 0, -60, 60, 0.1, 0, {}},
    {0x206C6428, "Auto Gain Level", kLinearControl, 0, 0, -60, 0, 1, -6, {}},
    {0x206C6429, "Pan", kLinearControl, 0, 0, -100, 100, 1, 0, {}},
    {0x206C642A, "Stereo Width", kLinearControl, 0, 0, 0, 200, 1, 100, {}},
    {0x206C642B, "Clip", kListControl, 1, 0, 0, 0, 0, 0, {"off", "on"}},
    {0x206C642C, "Limit", kListControl, 1, 0, 0, 0, 0, 0, {"off", "on"}},
  };
  ASSERT_EQ(process->ControlCount(), 14);
  EXPECT_EQ(process->MasterBypassControl(), 1);
  // Controls are numbered from 1, so 0 and 15 are the nearest numbers outside the range on either
  // side.
  EXPECT_EQ(process->ControlAt(0), nullptr);
  EXPECT_EQ(process->ControlAt(15), nullptr);
  for (int32_t index = 1; index <= 14; ++index)
  {
    SCOPED_TRACE(index);
    const auto& want = expected[index - 1];
    const ControlFace* control = process->ControlAt(index);
    EXPECT_EQ(control->Id(), want.id);
    EXPECT_STREQ(control->Names(), want.names);
    EXPECT_EQ(control->Kind(), want.kind);
    EXPECT_TRUE(control->IsAutomatable());
    // Nothing has moved a control yet, so a new process must report its defaults.
    EXPECT_EQ(process->ControlValue(index), control->DefaultControlValue());
    if (want.kind == kLinearControl)
    {
      EXPECT_EQ(control->ContinuousMinimum(), want.minimum);
      EXPECT_EQ(control->ContinuousMaximum(), want.maximum);
      EXPECT_EQ(control->ContinuousStep(), want.step);
      EXPECT_EQ(control->ContinuousDefault(), want.defaultValue);
      continue;
    }
    EXPECT_EQ(control->DiscreteMinimum(), 0);
    EXPECT_EQ(control->DiscreteMaximum(), want.discreteMaximum);
    EXPECT_EQ(control->DiscreteDefault(), want.discreteDefault);
    // Asserted so that the loop cannot read past want.items. The master bypass has no item texts,
    // so its count must be 0.
    ASSERT_EQ(control->ItemCount(), static_cast<int32_t>(want.items.size()));
    for (int32_t item = 0; item < control->ItemCount(); ++item)
      EXPECT_EQ(control->ItemText(item), want.items[static_cast<size_t>(item)]);
  }
}

TEST(RtasModule, TheSettingsChunkIs160BytesOfTypeMrLt)
{
  OpenModule open;
  ProcessHandle process = open.NewProcess(2);
  int32_t count = 0;
  int32_t type = 0;
  int32_t size = 0;
  EXPECT_EQ(process->GetChunkCount(&count), kNoError);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(process->GetChunkType(1, &type), kNoError);
  EXPECT_EQ(type, kProductCode);
  EXPECT_EQ(process->GetChunkSize(kProductCode, &size), kNoError);
  EXPECT_EQ(size, 160);

  const HostChunk chunk = ReadChunk(*process, kProductCode);
  EXPECT_EQ(chunk.Header()->size, 160);
  EXPECT_EQ(chunk.Header()->chunkType, kProductCode);
  // GetChunk may fill in the size and, at bytes 20 to 23, the type. The remaining header bytes
  // belong to the host and must still hold the fill they had before the call.
  for (int32_t byte = 4; byte < kChunkHeaderSize; ++byte)
  {
    const bool hostsOwn = byte < 20 || byte >= 24;
    EXPECT_TRUE(!hostsOwn || chunk.Bytes()[byte] == HostChunk::kHeaderFill) << "the host's header byte " << byte;
  }
  // The 13 doubles take the first 104 data bytes; paramIdx 10, for example, starts at byte 80 and
  // holds 100.
  for (int paramIdx = 0; paramIdx < 13; ++paramIdx)
    EXPECT_EQ(DoubleAt(chunk.Data() + 8 * paramIdx), kDefaults[paramIdx]) << paramIdx;

  // Any other chunk number or type.
  HostChunk other(160, 0x41424344);
  bool equal = true;
  for (int32_t number : {0, 2, -1})
    EXPECT_EQ(process->GetChunkType(number, &type), kChunkError) << number;
  // The last value is the product code with its 16-bit halves swapped. The chunk given to SetChunk
  // has the right type in its header, so the argument alone must cause the refusal.
  for (int32_t otherType : {0, 0x41424344, 0x4C744D72})
  {
    SCOPED_TRACE(otherType);
    EXPECT_EQ(process->GetChunkSize(otherType, &size), kChunkError);
    EXPECT_EQ(process->GetChunk(otherType, other.Header()), kChunkError);
    EXPECT_EQ(process->SetChunk(otherType, chunk.Header()), kChunkError);
  }
  EXPECT_EQ(process->CompareChunk(kProductCode, other.Header(), &equal), kChunkError);  // the type at offset 20 decides
  // A refused SetChunk must not count as a change of settings.
  EXPECT_EQ(process->SettingsChangeCount(), 0);
}

TEST(RtasModule, AChunkComparesEqualWithinTheFloatTolerance)
{
  OpenModule open;
  ProcessHandle process = open.NewProcess(1);
  // The cases close in on a tolerance of about 1e-5 around the defaults: for paramIdx 8, at -6, a
  // stored -5.999995 is 5e-6 away and equal, while -5.99998 is 2e-5 away and not.
  const struct
  {
    int paramIdx;
    double stored;
    bool equal;
  } cases[] = {
    {7, 0.0, true},        {7, 9e-6, true},         {7, 1.1e-5, false},      {7, -2e-5, false},
    {10, 100.000001, true}, {10, 100.001, false},    {8, -5.999995, true},    {8, -5.99998, false},
    {0, 1.0, false},        {2, 3.0, false},
  };
  for (const auto& testCase : cases)
  {
    SCOPED_TRACE(testCase.stored);
    // Read anew for each case, so exactly one value departs from the process's own settings.
    HostChunk chunk = ReadChunk(*process, kProductCode);
    PutDoubleAt(chunk.Data() + 8 * testCase.paramIdx, testCase.stored);
    // Starts as the wrong answer, so a CompareChunk that never writes its result fails.
    bool equal = !testCase.equal;
    ASSERT_EQ(process->CompareChunk(kProductCode, chunk.Header(), &equal), kNoError);
    EXPECT_EQ(equal, testCase.equal);
  }
}

TEST(RtasModule, ASetChunkRestoresClampedValuesAndCountsOneSettingsChange)
{
  OpenModule open;
  ProcessHandle process = open.NewProcess(2);
  HostChunk chunk = ReadChunk(*process, kProductCode);
  // Values outside a control's range go to the nearer end: 7 becomes 3 for the channel selector
  // and 1000 becomes 60 for the gain. The 0.5 of the last switch lies within 0 to 1 and stays,
  // since restoring clamps but does not round.
  const double values[13] = {5, -1, 7, 1, 0, 1, 0, 1000, -100, 40, 150, 1, 0.5};
  const double clamped[13] = {1, 0, 3, 1, 0, 1, 0, 60, -60, 40, 150, 1, 0.5};
  for (int paramIdx = 0; paramIdx < 13; ++paramIdx)
    PutDoubleAt(chunk.Data() + 8 * paramIdx, values[paramIdx]);
  ASSERT_EQ(process->SetChunk(kProductCode, chunk.Header()), kNoError);
  // One chunk is one change, however many of its values differ.
  EXPECT_EQ(process->SettingsChangeCount(), 1);
  const HostChunk restored = ReadChunk(*process, kProductCode);
  for (int paramIdx = 0; paramIdx < 13; ++paramIdx)
    EXPECT_EQ(DoubleAt(restored.Data() + 8 * paramIdx), clamped[paramIdx]) << paramIdx;
  // The host's controls must follow the chunk: control 9 is paramIdx 7, clamped to 60, and control
  // 4 is paramIdx 2, clamped to 3.
  EXPECT_EQ(process->ControlValue(9), process->ControlAt(9)->ControlValueFromContinuous(60.0));
  EXPECT_EQ(process->ControlValue(4), process->ControlAt(4)->ControlValueFromDiscrete(3));
  bool equal = false;
  // Compares the chunk read back, not the one sent, whose out-of-range values the process no
  // longer holds.
  EXPECT_EQ(process->CompareChunk(kProductCode, restored.Header(), &equal), kNoError);
  EXPECT_TRUE(equal);
}
