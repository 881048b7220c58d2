// The built VST3 bundle as a host first meets it: its exported symbols, the
// factory's life, the factory and class records byte for byte, and the
// answers to instance requests.

#include <array>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/vst3/Vst3HostHarness.h"

using namespace vst3_host;

namespace
{
// These bytes stand in memory order. The expected class record, the Unicode class check and the
// createInstance calls share the array, so the id the module reports and the id it accepts are
// held to the same sixteen bytes.
const uint8_t kClassId[16] = {0x0D, 0xE7, 0xAE, 0xF2, 0xDE, 0x00, 0x4E, 0x4F,
                              0x4D, 0x72, 0x56, 0x6B, 0x4D, 0x72, 0x4C, 0x74};

// Copies the characters without a terminator, so the record must already be zero there. Nothing
// checks the bounds: offset plus text length has to stay inside the record.
void PutText(std::vector<uint8_t>& record, size_t offset, const char* text)
{
  std::memcpy(record.data() + offset, text, std::strlen(text));
}

// Stores the least significant byte first, whatever the byte order of the machine: 0x7FFFFFFF at
// offset 16 becomes FF FF FF 7F in bytes 16 to 19.
void PutInt32(std::vector<uint8_t>& record, size_t offset, uint32_t value)
{
  for (int byte = 0; byte < 4; ++byte)
    record[offset + static_cast<size_t>(byte)] = static_cast<uint8_t>(value >> (8 * byte));
}

// The fields take 64 + 256 + 128 + 4 = 452 bytes. The zero fill is part of the expectation: the
// module must also clear the rest of each text field behind its text.
std::vector<uint8_t> ExpectedFactoryRecord()
{
  std::vector<uint8_t> record(452, 0);
  PutText(record, 0, "Morvek");
  PutText(record, 64, "https://www.morvek.example");
  PutText(record, 320, "support@morvek.example");
  PutInt32(record, 448, 0x10);
  return record;
}

// The first 16 + 4 + 32 + 64 = 116 bytes are the layout of the shorter PClassInfo, which
// ExpectRecords relies on when it compares that prefix. Bytes 248 to 311, between the
// subcategories and the version, stay zero because the class names no vendor of its own.
std::vector<uint8_t> ExpectedClassRecord()
{
  std::vector<uint8_t> record(440, 0);
  std::memcpy(record.data(), kClassId, sizeof(kClassId));
  PutInt32(record, 16, 0x7FFFFFFF);
  PutText(record, 20, "Audio Module Class");
  PutText(record, 52, "MorvekLintora");
  PutInt32(record, 116, 2);
  PutText(record, 120, "Fx|Tools");
  PutText(record, 312, "1.1.4");
  PutText(record, 376, "VST 3.5.2");
  return record;
}

// Takes the whole object, including what lies behind a text's terminator, which a string
// comparison would pass over. A record whose size differs from the expected one fails too, as the
// vectors then differ in length.
template <class Record>
std::vector<uint8_t> BytesOf(const Record& record)
{
  const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
  return std::vector<uint8_t>(bytes, bytes + sizeof(Record));
}

// Leaves the factory's reference count as it found it, so callers can go on counting. A failing
// ASSERT ends just this helper; the calling test continues.
void ExpectRecords(IPluginFactory* factory)
{
  PFactoryInfo factoryInfo;
  // Filling with 0xAA first exposes bytes that the module does not write: they would stay 0xAA
  // where the expected record has a zero.
  std::memset(static_cast<void*>(&factoryInfo), 0xAA, sizeof(factoryInfo));
  ASSERT_EQ(factory->getFactoryInfo(&factoryInfo), kResultOk);
  EXPECT_EQ(BytesOf(factoryInfo), ExpectedFactoryRecord());

  ASSERT_EQ(factory->countClasses(), 1);
  IPluginFactory2* factory2 = nullptr;
  ASSERT_EQ(factory->queryInterface(IPluginFactory2::iid, reinterpret_cast<void**>(&factory2)), kResultOk);
  PClassInfo2 classInfo;
  std::memset(static_cast<void*>(&classInfo), 0xAA, sizeof(classInfo));
  ASSERT_EQ(factory2->getClassInfo2(0, &classInfo), kResultOk);
  EXPECT_EQ(BytesOf(classInfo), ExpectedClassRecord());
  // Index 1 is the first one past the single class.
  EXPECT_NE(factory2->getClassInfo2(1, &classInfo), kResultOk);
  factory2->release();

  PClassInfo basicInfo;
  ASSERT_EQ(factory->getClassInfo(0, &basicInfo), kResultOk);
  const std::vector<uint8_t> expected = ExpectedClassRecord();
  ASSERT_EQ(sizeof(basicInfo), 116u);
  EXPECT_EQ(BytesOf(basicInfo), std::vector<uint8_t>(expected.begin(), expected.begin() + 116));
}
}

TEST(ModuleFactory, ExportsOnlyTheEntryPoints)
{
#if defined(_WIN32)
  const std::set<std::string> expected{"ExitDll", "GetPluginFactory", "InitDll"};
#else
  const std::set<std::string> expected{"ExitDll", "GetPluginFactory", "InitDll", "ModuleEntry", "ModuleExit"};
#endif
  // The sets must be equal, so an additional export fails the test as much as a missing one. On
  // Windows, ExportedNames adds "(ordinal only)" when functions and names differ in number, which
  // would fail here as well.
  EXPECT_EQ(LoadedModule::Get().ExportedNames(), expected);
}

// ModuleEntry is left out of the names because it takes the library's handle, while the functions
// called here have no argument.
TEST(ModuleFactory, EntryAndExitAnswerTrueEveryTime)
{
  using Entry = bool(PLUGIN_API*)();
  std::vector<const char*> names{"InitDll", "ExitDll"};
#if !defined(_WIN32)
  names.push_back("ModuleExit");
#endif
  for (const char* name : names)
  {
    auto entry = reinterpret_cast<Entry>(LoadedModule::Get().Symbol(name));
    ASSERT_NE(entry, nullptr) << name;
    // The second call checks that a repeated entry or exit is answered like the first.
    for (int call = 0; call < 2; ++call)
      EXPECT_TRUE(entry()) << name;
  }
}

TEST(ModuleFactory, RecordsAreByteForByteTheModulesOwn)
{
  IPluginFactory* factory = LoadedModule::Get().NewFactoryReference();
  ASSERT_NE(factory, nullptr);
  ExpectRecords(factory);

  // The Unicode record is compared field by field, its texts converted to UTF-8, with the same
  // values that ExpectedClassRecord holds as bytes.
  IPluginFactory3* factory3 = nullptr;
  ASSERT_EQ(factory->queryInterface(IPluginFactory3::iid, reinterpret_cast<void**>(&factory3)), kResultOk);
  PClassInfoW unicode;
  ASSERT_EQ(factory3->getClassInfoUnicode(0, &unicode), kResultOk);
  EXPECT_EQ(std::memcmp(unicode.cid, kClassId, 16), 0);
  EXPECT_EQ(unicode.cardinality, 0x7FFFFFFF);
  EXPECT_STREQ(unicode.category, "Audio Module Class");
  EXPECT_EQ(ToUtf8(unicode.name), "MorvekLintora");
  EXPECT_EQ(unicode.classFlags, 2u);
  EXPECT_STREQ(unicode.subCategories, "Fx|Tools");
  EXPECT_EQ(ToUtf8(unicode.vendor), "");
  EXPECT_EQ(ToUtf8(unicode.version), "1.1.4");
  EXPECT_EQ(ToUtf8(unicode.sdkVersion), "VST 3.5.2");
  factory3->release();
  factory->release();
}

// The counts hold while nothing else in the process has a reference to the factory. One held
// elsewhere, such as the static one in the Factory() helpers of other tests, would raise each by
// one.
TEST(ModuleFactory, OneFactoryWhileReferencedAndANewOneAfterTheLastRelease)
{
  IPluginFactory* first = LoadedModule::Get().NewFactoryReference();
  IPluginFactory* second = LoadedModule::Get().NewFactoryReference();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  EXPECT_EQ(second->release(), 1u);
  EXPECT_EQ(first->release(), 0u);

  // A fresh factory starts again with the one reference its caller gets.
  IPluginFactory* rebuilt = LoadedModule::Get().NewFactoryReference();
  ASSERT_NE(rebuilt, nullptr);
  // The caller's reference plus this one makes 2. ExpectRecords gives back the reference it takes,
  // so the two releases below lead to 1 and then 0.
  EXPECT_EQ(rebuilt->addRef(), 2u);
  ExpectRecords(rebuilt);
  rebuilt->release();
  EXPECT_EQ(rebuilt->release(), 0u);
}

// Flipping the lowest bit of one byte at a time gives sixteen near misses, so a comparison that
// skipped a byte would be found out by that byte's round.
TEST(ModuleFactory, AClassIdWrongInAnyByteGetsNoObject)
{
  IPluginFactory* factory = LoadedModule::Get().NewFactoryReference();
  for (int byte = 0; byte < 16; ++byte)
  {
    std::array<uint8_t, 16> wrong;
    std::memcpy(wrong.data(), kClassId, 16);
    wrong[static_cast<size_t>(byte)] ^= 0x01;
    // Starts as a non-null pointer, so the null expected afterwards has to come from
    // createInstance.
    void* object = &wrong;
    EXPECT_EQ(factory->createInstance(reinterpret_cast<const char*>(wrong.data()), Vst::IComponent::iid, &object),
              kNoInterface)
      << "byte " << byte;
    EXPECT_EQ(object, nullptr);
  }
  factory->release();
}

// Each requested interface derives from FUnknown, so one pointer type serves to release them all.
TEST(ModuleFactory, InstancesAnswerEveryFaceAndAnUnknownInterfaceLeavesNoObject)
{
  IPluginFactory* factory = LoadedModule::Get().NewFactoryReference();
  const char* cid = reinterpret_cast<const char*>(kClassId);
  for (const TUID* iid : {&Vst::IComponent::iid.toTUID(), &Vst::IAudioProcessor::iid.toTUID(),
                          &Vst::IEditController::iid.toTUID(), &FUnknown::iid.toTUID()})
  {
    FUnknown* object = nullptr;
    ASSERT_EQ(factory->createInstance(cid, *iid, reinterpret_cast<void**>(&object)), kResultOk);
    ASSERT_NE(object, nullptr);
    // The host's reference is the only one: releasing it ends the object.
    EXPECT_EQ(object->release(), 0u);
  }

  // An interface that the plug-in does not have: the new object must not stay
  // behind (the leak checker of the sanitizer build sees one that does).
  const TUID unknown = INLINE_UID(0x12345678, 0x9ABCDEF0, 0x0FEDCBA9, 0x87654321);
  // The class id is right this time, so the refusal can come from the interface id alone; again
  // the pointer starts non-null to show that it gets cleared.
  void* object = &factory;
  EXPECT_EQ(factory->createInstance(cid, unknown, &object), kNoInterface);
  EXPECT_EQ(object, nullptr);
  factory->release();
}
