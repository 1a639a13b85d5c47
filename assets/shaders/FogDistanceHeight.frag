#version 300 es
// Fog by height and distance together: the low mist thickens as it recedes.
// The pixel's position is rebuilt from the depth target through the inverse
// projection (to camera space) and the inverse view (to the world). Of each
// range, x is the start and y the length; past z the fog drifts in wisps
// over the last w of it. Fog_Color's alpha is how far full fog covers.
precision highp float;

in vec2 vUv;
uniform highp sampler2D _BaseMap;
uniform highp sampler2D _DepthTexture;
uniform mat4 _InvCamera;
uniform mat4 _InvProjection;
uniform vec4 _DistanceThreashold; // default 10 90 37 63
uniform vec4 _HeightThreashold; // default -10 -90 -37 -63
uniform vec4 _FogColor; // default 0.5 0.5 0.5 1
uniform float uTime;
out vec4 fragColor;

vec3 ViewPosition(vec2 uv) {
  float depth = texture(_DepthTexture, uv).r;
  vec4 v = _InvProjection * vec4(uv * 2.0 - 1.0, depth * 2.0 - 1.0, 1.0);
  return v.xyz / v.w;
}

// A range may run either way (height fog thickens downwards); an empty one
// is a step.
float SafeLength(float l) {
  return abs(l) < 1e-4 ? (l < 0.0 ? -1e-4 : 1e-4) : l;
}

// Arithmetic only: a sine per lattice point costs dearly on small GPUs.
float Hash(vec2 p) {
  vec3 q = fract(vec3(p.xyx) * 0.1031);
  q += dot(q, q.yzx + 33.33);
  return fract((q.x + q.y) * q.z);
}

float Noise(vec2 p) {
  vec2 i = floor(p);
  vec2 f = fract(p);
  vec2 u = f * f * (3.0 - 2.0 * f);
  return mix(mix(Hash(i), Hash(i + vec2(1.0, 0.0)), u.x), mix(Hash(i + vec2(0.0, 1.0)), Hash(i + vec2(1.0, 1.0)), u.x), u.y);
}

// Two octaves drifting slowly with the wind, -0.5..0.5.
float Wisps(vec2 world) {
  vec2 drift = vec2(0.35, 0.12) * uTime;
  return 0.65 * Noise(world * 0.07 + drift) + 0.35 * Noise(world * 0.19 - drift * 1.7) - 0.5;
}

// How thick the fog is at `value` along range `t`: easing out towards full,
// thinned and thickened by the wisps in the last stretch only.
float FogAmount(float value, vec4 t, float wisps) {
  float r = clamp((value - t.x) / SafeLength(t.y), 0.0, 1.0);
  float amount = 1.0 - (1.0 - r) * (1.0 - r);
  float s = clamp((value - t.z) / SafeLength(t.w), 0.0, 1.0);
  return clamp(amount + 1.8 * s * (1.0 - s) * wisps, 0.0, 1.0);
}

// Half a step of an 8-bit channel of noise: smooth gradients without bands.
float Dither() {
  return (fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715)))) - 0.5) / 255.0;
}

void main() {
  vec4 base = texture(_BaseMap, vUv);
  vec3 view = ViewPosition(vUv);
  vec3 world = (_InvCamera * vec4(view, 1.0)).xyz;
  float wisps = Wisps(world.xz);
  float fog = FogAmount(length(view), _DistanceThreashold, wisps) * FogAmount(world.y, _HeightThreashold, wisps);
  vec3 color = mix(base.rgb, _FogColor.rgb, fog * _FogColor.a);
  fragColor = vec4(color + Dither(), base.a);
}
