#version 300 es
// One triangle over the whole target; passes without their own vertex shader
// use this one. vUv runs 0..1 from the bottom-left.
out vec2 vUv;

void main() {
  vec2 p = vec2(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0);
  vUv = p * 0.5 + 0.5;
  gl_Position = vec4(p, 0.0, 1.0);
}
