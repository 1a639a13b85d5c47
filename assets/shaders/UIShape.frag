#version 300 es
// The signed distance to a rounded rectangle's edge, from the interpolated
// offset to the corner circle, turned into coverage over about one pixel (or
// over the blur), so edges stay smooth at any size.
precision highp float;

in vec4 vColor;
in vec2 vUv;
in vec3 vCorner;
in float vSoftness;

uniform sampler2D _MainTex;

out vec4 fragColor;

void main() {
  vec2 q = vCorner.xy;
  float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vCorner.z;
  float width = max(vSoftness, 1.0);
  float coverage = clamp(0.5 - d / width, 0.0, 1.0);
  vec4 c = texture(_MainTex, vUv) * vColor;
  fragColor = vec4(c.rgb, c.a * coverage);
}
