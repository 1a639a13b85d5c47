#version 300 es
// Bloom, last pass: the blurred glow (undoing the bright pass's stretch),
// its colour pulled towards grey by "bloomSaturation" (1 keeps it, 0 makes
// it white light), added to the image by "bloomIntensity".
precision highp float;

in vec2 vUv;
uniform highp sampler2D _BaseMap;
uniform highp sampler2D _BlurMap0;
uniform float bloomThreashold; // default 0.95
uniform float bloomSaturation; // default 0.5
uniform float bloomIntensity; // default 0.5
out vec4 fragColor;

float Dither() {
  return (fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715)))) - 0.5) / 255.0;
}

void main() {
  vec4 base = texture(_BaseMap, vUv);
  float threshold = clamp(bloomThreashold, 0.0, 0.99);
  vec3 glow = texture(_BlurMap0, vUv).rgb * (1.0 - threshold);
  float grey = dot(glow, vec3(0.2126, 0.7152, 0.0722));
  glow = max(mix(vec3(grey), glow, clamp(bloomSaturation, 0.0, 2.0)), 0.0);
  fragColor = vec4(base.rgb + glow * max(bloomIntensity, 0.0) + Dither(), base.a);
}
