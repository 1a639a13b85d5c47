/*
 * Registers the light, camera and renderer components and lists the fields each one shows to a
 * FieldVisitor.
 */
#include "platform/Lighting.h"

#include "platform/ComponentRegistry.h"

namespace pasture {

PASTURE_REGISTER_COMPONENT(Light);
PASTURE_REGISTER_COMPONENT(Camera);
PASTURE_REGISTER_COMPONENT(Renderer);

// Shadow strength, biases and softness are not visited, so they keep their defaults unless code
// sets them.
void Light::Fields(FieldVisitor& v) {
  v("color", color);
  v("intensity", intensity);
  v("shadows", shadows);
  v("shadowResolution", shadowResolution);
}

// Target, clear flags and matrix overrides stay outside the visited fields.
void Camera::Fields(FieldVisitor& v) {
  v("orthographic", orthographic);
  v("fieldOfView", fieldOfView);
  v("orthographicSize", orthographicSize);
  v("nearClip", nearClip);
  v("farClip", farClip);
  v("cullingMask", cullingMask);
  v("depth", depth);
  v("backgroundColor", backgroundColor);
}

void Renderer::Fields(FieldVisitor& v) {
  v("castShadows", castShadows);
  v("receiveShadows", receiveShadows);
}

}  // namespace pasture
