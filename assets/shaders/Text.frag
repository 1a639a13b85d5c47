#version 300 es
// Text: the atlas holds each glyph's distance to its outline (0.5 on it,
// more inside). The edge is a ramp of one screen pixel whatever the scale,
// widened by _Softness (in distance units) for soft or glowing text.
precision mediump float;

in vec4 vColor;
in vec2 vUv;

uniform sampler2D _MainTex;
uniform float _Softness; // default 0

out vec4 fragColor;

void main() {
  float d = texture(_MainTex, vUv).r;
  float w = max(fwidth(d) * 0.5, 0.002) + _Softness;
  float coverage = smoothstep(0.5 - w, 0.5 + w, d);
  fragColor = vec4(vColor.rgb, vColor.a * coverage);
}
