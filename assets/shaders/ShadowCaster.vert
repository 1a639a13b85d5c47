#version 300 es
// Depth from the sun's view, for the shadow map (instanced as Lit is).
layout(location = 0) in vec3 aPosition;

uniform mat4 uModel;
uniform mat4 uViewProj;

void main() {
#ifdef PASTURE_INSTANCED
  mat4 model = InstanceModel();
#else
  mat4 model = uModel;
#endif
  gl_Position = uViewProj * (model * vec4(aPosition, 1.0));
}
