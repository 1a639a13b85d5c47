// A core header that breaks both include rules; the include check must name each line.
#pragma once
#include "core/SoundManager.h"
#include "herding/DogManager.h"
#include "platform/scene/internal/EngineInternals.h"
#include "platform/scene/Object.h"
