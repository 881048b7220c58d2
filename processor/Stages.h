#pragma once
// The plain stages of the audio routine and its buffer operations, each in a
// header of its own, for code that uses several.

#include "processor/BufferOperations.h"
#include "processor/ChannelSelector.h"
#include "processor/Clip.h"
#include "processor/Gain.h"
#include "processor/Pan.h"
#include "processor/SampleRate.h"
#include "processor/Width.h"
