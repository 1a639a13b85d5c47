#version 300 es
// A gentle gradient from horizon to zenith with a warm glow round the sun and
// a few soft clouds; "_Rotation" (degrees) turns the clouds about the vertical.
precision highp float;

in vec2 vNdc;

uniform mat4 uInvViewProj;
uniform vec3 uCameraPos;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform vec4 _TopColor; // default 0.32 0.58 0.92 1
uniform vec4 _HorizonColor; // default 0.8 0.9 0.98 1
uniform vec4 _GroundColor; // default 0.72 0.8 0.84 1
uniform float _Rotation; // default 0
uniform float _SunGlow; // default 0.45
uniform float _SunSize; // default 0.035
uniform float _Clouds; // default 0.55

out vec4 fragColor;

float Hash(vec2 p) {
  return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453);
}

float Noise(vec2 p) {
  vec2 i = floor(p);
  vec2 f = fract(p);
  vec2 u = f * f * (3.0 - 2.0 * f);
  return mix(mix(Hash(i), Hash(i + vec2(1.0, 0.0)), u.x), mix(Hash(i + vec2(0.0, 1.0)), Hash(i + vec2(1.0, 1.0)), u.x), u.y);
}

void main() {
  // The pixel's ray from the eye, from one point of it: under an oblique
  // near plane (the water's mirror) the near and far planes no longer
  // bracket the ray, and a point may come out behind the eye (w < 0), which
  // the homogeneous difference keeps the right way round.
  vec4 b = uInvViewProj * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(b.xyz - b.w * uCameraPos);

  float h = dir.y;
  vec3 color;
  if (h >= 0.0) {
    color = mix(_HorizonColor.rgb, _TopColor.rgb, pow(clamp(h, 0.0, 1.0), 0.55));
  } else {
    color = mix(_HorizonColor.rgb, _GroundColor.rgb, pow(clamp(-h * 3.0, 0.0, 1.0), 0.6));
  }

  float r = radians(_Rotation);
  vec3 turned = vec3(cos(r) * dir.x - sin(r) * dir.z, dir.y, sin(r) * dir.x + cos(r) * dir.z);
  if (h > 0.02) {
    vec2 uv = turned.xz / (turned.y + 0.25) * 1.6;
    float n = Noise(uv) * 0.6 + Noise(uv * 2.3 + 7.1) * 0.3 + Noise(uv * 5.1 + 3.7) * 0.1;
    float cloud = smoothstep(0.55, 0.8, n) * _Clouds * smoothstep(0.02, 0.25, h);
    color = mix(color, vec3(1.0, 0.99, 0.97), cloud);
  }

  float s = max(dot(dir, normalize(uToSun)), 0.0);
  vec3 warm = uSunColor * vec3(1.0, 0.92, 0.78);
  color += warm * (pow(s, 6.0) * 0.25 + pow(s, 48.0) * 0.5) * _SunGlow;
  color = mix(color, vec3(1.0, 0.98, 0.9), smoothstep(1.0 - _SunSize * 0.12, 1.0 - _SunSize * 0.08, s));
  fragColor = vec4(color, 1.0);
}
