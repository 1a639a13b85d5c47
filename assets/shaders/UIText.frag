#version 300 es
// Glyphs from the atlas's signed distances (0.5 on the outline, more inside):
// coverage over about one screen pixel, whatever the scale of the raster.
precision highp float;

in vec4 vColor;
in vec2 vUv;
in float vBlur;

uniform sampler2D _MainTex;

out vec4 fragColor;

void main() {
  float d = texture(_MainTex, vUv).r;
  float w = max(fwidth(d) * 0.7, 1.0e-4);
  float coverage = smoothstep(0.5 - w - vBlur, 0.5 + w, d);
  fragColor = vec4(vColor.rgb, vColor.a * coverage);
}
