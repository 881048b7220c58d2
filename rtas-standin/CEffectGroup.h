#pragma once
// The module's effect group: the maker, the product and the effect types
// that the module offers. The plug-in derives its group from CEffectGroup,
// declares the names in its constructor and makes the effect types in
// RegisterEffectTypes, which the group's initialisation calls. The group
// owns the effect types appended to it.
//
// Threads: [main].

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "rtas-standin/CEffectType.h"
#include "rtas-standin/HostFaces.h"

class CEffectGroup : public rtas_host::GroupFace
{
public:
  CEffectGroup();
  // The group's initialisation: makes the effect types through
  // RegisterEffectTypes. An override calls this.
  virtual void InitGroup();
  virtual ~CEffectGroup();
  CEffectGroup(const CEffectGroup&) = delete;
  CEffectGroup& operator=(const CEffectGroup&) = delete;

  void DeclareMakerNames(const char* names, int32_t makerCode);
  void DeclareProductNames(const char* names, int32_t version);
  void DeclareGroupGestalt(int32_t gestalt);
  // Takes the type, also when the call raises.
  void AppendEffectType(CEffectType* type);

  // ---- The host's face ----
  const char* MakerNames() const override { return mMakerNames.c_str(); }
  int32_t MakerCode() const override { return mMakerCode; }
  const char* ProductNames() const override { return mProductNames.c_str(); }
  int32_t ProductVersion() const override { return mProductVersion; }
  int32_t GroupGestaltCount() const override { return static_cast<int32_t>(mGroupGestalts.size()); }
  int32_t GroupGestaltAt(int32_t index) const override;
  int32_t EffectTypeCount() const override { return static_cast<int32_t>(mTypes.size()); }
  rtas_host::EffectTypeFace* EffectTypeAt(int32_t index) override;

protected:
  // Makes the group's effect types and appends them; the plug-in's.
  virtual void RegisterEffectTypes() = 0;

private:
  std::string mMakerNames;
  int32_t mMakerCode = 0;
  std::string mProductNames;
  int32_t mProductVersion = 0;
  std::vector<int32_t> mGroupGestalts;
  std::vector<std::unique_ptr<CEffectType>> mTypes;
};
