#version 300 es
// Unlit meshes and billboards: colour from vertices, "_Color" and "_MainTex"
// (instanced as Lit is).
// "_DepthPull" moves each vertex that many world units along its ray towards
// the eye: its place on the screen stays, only its depth comes nearer, so flat
// effects lying on the ground are not cut by the ground's bumps.
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;

uniform mat4 uModel;
uniform mat4 uViewProj;
uniform vec3 uCameraPos;
uniform vec4 _Color; // default 1 1 1 1
uniform float _DepthPull; // default 0

out vec4 vColor;
out vec2 vUv;

void main() {
  vColor = aColor * _Color;
  vUv = aUv;
#ifdef PASTURE_INSTANCED
  vec4 world = InstanceModel() * vec4(aPosition, 1.0);
#else
  vec4 world = uModel * vec4(aPosition, 1.0);
#endif
  if (_DepthPull > 0.0) {
    vec3 toEye = uCameraPos - world.xyz;
    float distance = length(toEye);
    // Never past the eye: keep at least half the way.
    world.xyz += toEye * (min(_DepthPull, distance * 0.5) / max(distance, 1e-4));
  }
  gl_Position = uViewProj * world;
}
