#version 300 es
// Bloom, blur up (y): a Gaussian over "blurAmount" taps on each side with
// the weights "weight" (centre first) at the steps "offset" (zw: each
// lands between two texels, so one bilinear fetch reads both). Taps that
// fall outside the image count for nothing and the rest are weighed up to
// make one, so the glow neither piles up nor fades at the image's edges.
precision highp float;

in vec2 vUv;
uniform highp sampler2D _BlurMap1;
uniform float weight[13];
uniform vec4 offset[12];
uniform int blurAmount; // default 4
out vec4 fragColor;

float Inside(vec2 uv) {
  vec2 s = step(vec2(0.0), uv) * step(uv, vec2(1.0));
  return s.x * s.y;
}

void main() {
  vec3 centre = texture(_BlurMap1, vUv).rgb;
  vec3 sum = centre * weight[0];
  float total = weight[0];
  int taps = clamp(blurAmount, 0, 12);
  for (int i = 0; i < 12; ++i) {
    if (i >= taps) break;
    vec2 o = offset[i].zw;
    float w = weight[i + 1];
    float a = w * Inside(vUv + o);
    float b = w * Inside(vUv - o);
    sum += texture(_BlurMap1, vUv + o).rgb * a + texture(_BlurMap1, vUv - o).rgb * b;
    total += a + b;
  }
  fragColor = vec4(total > 1e-6 ? sum / total : centre, 1.0);
}
