#version 300 es
// The open-country sky: a gradient from a hazy horizon to a deep zenith, soft
// lit clouds that "_Rotation" (degrees) turns about the vertical, and a ring
// of distant hills that fills the view below the horizon beyond the edge of
// the land, so that no view ends in an empty band.
precision highp float;

in vec2 vNdc;

uniform mat4 uInvViewProj;
uniform vec3 uCameraPos;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform vec4 _TopColor; // default 0.3 0.56 0.9 1
uniform vec4 _HorizonColor; // default 0.84 0.92 0.97 1
uniform vec4 _GroundColor; // default 0.5 0.75 0.36 1
uniform vec4 _HillColor; // default 0.47 0.63 0.43 1
uniform vec4 _FarHillColor; // default 0.6 0.72 0.77 1
uniform vec4 _CloudColor; // default 1 0.99 0.97 1
uniform vec4 _CloudShadeColor; // default 0.7 0.77 0.87 1
uniform float _Rotation; // default 0
uniform float _Clouds; // default 0.7
uniform float _CloudScale; // default 1
uniform float _SunGlow; // default 0.45
uniform float _SunSize; // default 0.035

out vec4 fragColor;

float Hash(vec2 p) {
  p = fract(p * vec2(123.34, 456.21));
  p += dot(p, p + 45.32);
  return fract(p.x * p.y);
}

float Noise(vec2 p) {
  vec2 i = floor(p);
  vec2 f = fract(p);
  vec2 u = f * f * (3.0 - 2.0 * f);
  float a = Hash(i);
  float b = Hash(i + vec2(1.0, 0.0));
  float c = Hash(i + vec2(0.0, 1.0));
  float d = Hash(i + vec2(1.0, 1.0));
  return mix(mix(a, b, u.x), mix(c, d, u.x), u.y);
}

float Fbm(vec2 p) {
  const mat2 turn = mat2(1.6, 1.2, -1.2, 1.6);
  float v = 0.0;
  float a = 0.5;
  for (int i = 0; i < 5; ++i) {
    v += a * Noise(p);
    p = turn * p;
    a *= 0.5;
  }
  return v;
}

// Elevation (radians) of the distant ridges at azimuth az; whole-number
// frequencies, so the ring closes on itself.
float FarRidge(float az) {
  return 0.034 + 0.016 * sin(az * 3.0 + 1.3) + 0.011 * sin(az * 7.0 + 0.4) + 0.005 * sin(az * 13.0 + 2.0);
}
float NearRidge(float az) {
  return 0.012 + 0.010 * sin(az * 5.0 + 2.2) + 0.006 * sin(az * 11.0 + 0.9) + 0.003 * sin(az * 23.0 + 1.7);
}

void main() {
  // The pixel's ray from the eye, from one point of it: under an oblique
  // near plane (the water's mirror) the near and far planes no longer
  // bracket the ray, and a point may come out behind the eye (w < 0), which
  // the homogeneous difference keeps the right way round.
  vec4 b = uInvViewProj * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(b.xyz - b.w * uCameraPos);
  float h = dir.y;
  float up = max(h, 0.0);
  float aa = max(fwidth(h), 1e-4);

  // The gradient, with a little warmth kept low on the sky.
  vec3 color = mix(_HorizonColor.rgb, _TopColor.rgb, pow(clamp(up * 1.15, 0.0, 1.0), 0.62));

  // Clouds on a layer above the land, turned with the sky.
  vec3 toSun = normalize(uToSun);
  float r = radians(_Rotation);
  mat2 spin = mat2(cos(r), sin(r), -sin(r), cos(r));
  vec2 flatDir = spin * dir.xz;
  vec2 sunFlat = spin * toSun.xz;
  if (h > -0.05) {
    // A flattened dome: clouds low on the sky stay broad instead of
    // shrinking to streaks, so a camera near the ground still sees them.
    vec2 uv = flatDir / (up + 0.3) * (1.25 * _CloudScale);
    vec2 warp = vec2(Fbm(uv * 0.5 + vec2(3.1, 1.7)), Fbm(uv * 0.5 + vec2(8.7, 4.2)));
    vec2 p = uv + warp * 1.3;
    float n = Fbm(p);
    float cover = mix(0.64, 0.36, clamp(_Clouds, 0.0, 1.0));
    float density = smoothstep(cover, cover + 0.16, n);
    // Denser towards the sun: that side is in the cloud's own shade.
    vec2 towardsSun = length(sunFlat) > 1e-3 ? normalize(sunFlat) : vec2(0.0, 1.0);
    float ahead = Fbm(p + towardsSun * 0.1);
    float shade = clamp((ahead - n) * 7.0 + 0.35, 0.0, 1.0);
    float core = smoothstep(cover + 0.06, cover + 0.3, n);
    vec3 cloud = mix(_CloudColor.rgb, _CloudShadeColor.rgb, clamp(shade * 0.6 + core * 0.3, 0.0, 1.0));
    float lit = pow(max(dot(dir, toSun), 0.0), 4.0);
    cloud += uSunColor * vec3(1.0, 0.93, 0.8) * lit * 0.15 * (1.0 - density * 0.5);
    // The farthest clouds melt into the haze.
    float distanceFade = smoothstep(-0.01, 0.07, up);
    color = mix(color, cloud, density * distanceFade * 0.95);
  }
  // Haze along the horizon.
  color = mix(color, _HorizonColor.rgb, (1.0 - smoothstep(0.0, 0.09, up)) * 0.55);

  // Sun glow and disk.
  float s = max(dot(dir, toSun), 0.0);
  vec3 warm = uSunColor * vec3(1.0, 0.92, 0.78);
  color += warm * (pow(s, 6.0) * 0.22 + pow(s, 48.0) * 0.45) * _SunGlow * smoothstep(-0.05, 0.05, h);
  color = mix(color, vec3(1.0, 0.98, 0.9), smoothstep(1.0 - _SunSize * 0.12, 1.0 - _SunSize * 0.08, s) * step(0.0, h));

  // The hills: far ridges pale in the haze, near ones greener; below the
  // horizon the land runs on towards the ground colour.
  float az = atan(dir.x, dir.z);
  float farRidge = FarRidge(az);
  float nearRidge = NearRidge(az);
  vec3 farLand = mix(_FarHillColor.rgb, _HorizonColor.rgb, 0.25 + 0.35 * smoothstep(farRidge - 0.03, farRidge, h));
  color = mix(color, farLand, 1.0 - smoothstep(farRidge - aa, farRidge + aa, h));
  // Below the horizon the meadow runs on: the ground plane seen from about
  // a camera's height, in broad patches of two greens like the land's own,
  // fading into the haze with distance.
  float dist = 8.0 / max(-h, 0.004);
  vec2 g = dir.xz * dist;
  float patches = smoothstep(0.38, 0.62, Fbm(g / 9.0 + vec2(5.3, 2.9)));
  float contrast = exp(-dist / 160.0);
  vec3 field = _GroundColor.rgb * mix(1.0, mix(0.9, 1.1, patches), contrast);
  float haze = mix(0.4, 0.06, smoothstep(0.0, -0.25, h));
  vec3 ridge = mix(_HillColor.rgb, _HorizonColor.rgb, 0.5);
  vec3 nearLand = h < 0.0 ? mix(field, _HorizonColor.rgb, haze) : ridge;
  color = mix(color, nearLand, 1.0 - smoothstep(nearRidge - aa, nearRidge + aa, h));

  fragColor = vec4(color, 1.0);
}
