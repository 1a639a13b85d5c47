// A herding header that keeps to the layer order.
#pragma once
#include "core/SoundManager.h"
#include "herding/DogManager.h"
#include "platform/scene/Object.h"
