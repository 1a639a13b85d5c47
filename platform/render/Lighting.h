// The scene components the renderer draws from: the sun Light, Cameras, mesh
// Renderers and the scene-wide RenderSettings (ambient light and sky), one
// header each; this one gathers them for code that uses several.
//
// They hold what scene data and game code set on them; the RenderSystem reads
// them every frame.
#pragma once

#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
