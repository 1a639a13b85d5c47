// The game's colours in one place: soft greens, creamy whites, warm browns and
// sky blue, with a few bright accents for what the player must spot at once
// (the path marker, the goal, the predators).
#pragma once

#include "rendering/models/MeshBuilder.h"

namespace pasture::models::palette {

// Meadow.
inline constexpr Rgba kGrass = Hex(0x6AA04A);
inline constexpr Rgba kGrassLight = Hex(0x86B85A);
inline constexpr Rgba kGrassDark = Hex(0x4F8636);
inline constexpr Rgba kDirt = Hex(0xA87D51);
inline constexpr Rgba kDirtDark = Hex(0x8C6642);
inline constexpr Rgba kSoil = Hex(0x8A6443);

// Wool and skin.
inline constexpr Rgba kFleece = Hex(0xF6F0DF);
inline constexpr Rgba kFleeceShade = Hex(0xE8DDC4);
inline constexpr Rgba kSheepFace = Hex(0x4A3D38);
inline constexpr Rgba kHoof = Hex(0x2E2624);
inline constexpr Rgba kEyeWhite = Hex(0xFFFDF6);
inline constexpr Rgba kPupil = Hex(0x1E1A1A);
inline constexpr Rgba kPink = Hex(0xE89A9A);
inline constexpr Rgba kNose = Hex(0x2A2424);

// Wood and stone.
inline constexpr Rgba kWood = Hex(0xA7754A);
inline constexpr Rgba kWoodLight = Hex(0xC79A68);
inline constexpr Rgba kWoodDark = Hex(0x75512F);
inline constexpr Rgba kBark = Hex(0x7A5436);
inline constexpr Rgba kStone = Hex(0xA3A096);
inline constexpr Rgba kStoneLight = Hex(0xBDB9AD);
inline constexpr Rgba kStoneDark = Hex(0x85827A);
inline constexpr Rgba kMoss = Hex(0x7FA64A);
inline constexpr Rgba kRope = Hex(0xD8C08A);
inline constexpr Rgba kIron = Hex(0x5B5853);

// Leaves.
inline constexpr Rgba kLeaf = Hex(0x6FAE47);
inline constexpr Rgba kLeafLight = Hex(0x8CC45A);
inline constexpr Rgba kLeafDark = Hex(0x558F39);
inline constexpr Rgba kPine = Hex(0x3F7F4E);
inline constexpr Rgba kPineDark = Hex(0x2F6A40);
inline constexpr Rgba kApple = Hex(0xD9483B);

// Water and sky.
inline constexpr Rgba kWater = Hex(0x4E9FCB, 0.78f);
inline constexpr Rgba kWaterDeep = Hex(0x3A84B8, 0.85f);
inline constexpr Rgba kSky = Hex(0x8CC7F0);

// Accents.
inline constexpr Rgba kMarker = Hex(0xFFD23F);
inline constexpr Rgba kMarkerEdge = Hex(0xFF9F1C);
inline constexpr Rgba kGoalGlow = Hex(0xFFE9A0);
inline constexpr Rgba kFlagRed = Hex(0xE4573D);
inline constexpr Rgba kFlowerWhite = Hex(0xFFFBF0);
inline constexpr Rgba kFlowerYellow = Hex(0xFFD54A);
inline constexpr Rgba kFlowerPink = Hex(0xF4A6C0);
inline constexpr Rgba kFlowerBlue = Hex(0x9DB7F2);

}  // namespace pasture::models::palette
