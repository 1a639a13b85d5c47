#version 300 es
// A round, soft stamp: the full value at the middle of the quad, fading to
// nothing at its rim, so the rings it starts are round and free of ringing.
precision highp float;

in vec2 vCorner;
flat in float vValue;
out vec4 fragColor;

void main() {
  float r2 = dot(vCorner, vCorner);
  if (r2 >= 1.0) discard;
  float fall = (1.0 - r2) * (1.0 - r2);
  fragColor = vec4(vValue * fall, 0.0, 0.0, 1.0);
}
