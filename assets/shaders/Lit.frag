#version 300 es
// Warm sun, sky-and-ground ambient and soft shadows over vertex colours: the
// game's friendly low-poly look. Facets come from the mesh or, with _Flat, from
// screen-space derivatives of the position.
precision highp float;
precision highp sampler2DShadow;

in vec3 vWorldPos;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;

uniform vec3 uCameraPos;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform mat4 uShadowMatrix;
uniform sampler2DShadow uShadowMap;
uniform vec4 uShadowParams;  // strength, texel, softness in texels, depth bias
uniform float uShadowNormalBias;
uniform float uShadowsOn;
uniform float uSoftShadows;

uniform sampler2D _MainTex;
uniform float _Flat; // default 0
uniform float _Rim; // default 0.35
uniform float _Wrap; // default 0.3
uniform vec4 _EmissionColor; // default 1 1 1 1
uniform float EmissivePower; // default 0
uniform float Fade; // default 1

out vec4 fragColor;

// A soft shoulder instead of a hard clip: bright sunlit colours keep their hue.
vec3 Shoulder(vec3 c) {
  vec3 over = max(c - 0.72, 0.0);
  return min(c, 0.72) + over / (1.0 + over / 0.28);
}

const vec2 kDisk[12] = vec2[12](
  vec2(-0.326, -0.406), vec2(-0.840, -0.074), vec2(-0.696, 0.457), vec2(-0.203, 0.621),
  vec2(0.962, -0.195), vec2(0.473, -0.480), vec2(0.519, 0.767), vec2(0.185, -0.893),
  vec2(0.507, 0.064), vec2(0.896, 0.412), vec2(-0.322, -0.933), vec2(-0.792, -0.598));

float SunVisibility(vec3 position, vec3 normal) {
  if (uShadowsOn < 0.5) return 1.0;
  vec4 s = uShadowMatrix * vec4(position + normal * uShadowNormalBias, 1.0);
  vec3 c = s.xyz / s.w;
  if (c.x <= 0.0 || c.x >= 1.0 || c.y <= 0.0 || c.y >= 1.0 || c.z >= 1.0) return 1.0;
  c.z -= uShadowParams.w;
  if (uSoftShadows < 0.5) return texture(uShadowMap, c);
  // Rotate the disc per pixel so that the few taps blend into a smooth edge.
  float angle = fract(sin(dot(gl_FragCoord.xy, vec2(12.9898, 78.233))) * 43758.5453) * 6.2831853;
  mat2 turn = mat2(cos(angle), sin(angle), -sin(angle), cos(angle));
  float radius = uShadowParams.z * uShadowParams.y;
  float sum = 0.0;
  for (int i = 0; i < 12; ++i) {
    sum += texture(uShadowMap, vec3(c.xy + turn * kDisk[i] * radius, c.z));
  }
  return sum / 12.0;
}

void main() {
  vec3 toEye = normalize(uCameraPos - vWorldPos);
  vec3 n = normalize(vNormal);
  if (_Flat > 0.5) {
    n = normalize(cross(dFdy(vWorldPos), dFdx(vWorldPos)));
  }
  if (dot(n, toEye) < 0.0 && _Flat > 0.5) n = -n;

  float facing = dot(n, uToSun);
  // Wrapped diffuse keeps the side away from the sun soft instead of black.
  float diffuse = clamp((facing + _Wrap) / (1.0 + _Wrap), 0.0, 1.0);
  float shadow = mix(1.0, SunVisibility(vWorldPos, n), uShadowParams.x);
  if (facing < 0.0) shadow = min(shadow, 1.0 - uShadowParams.x * 0.35);
  vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
  vec3 light = ambient + uSunColor * (0.85 * diffuse * shadow);

  vec4 albedo = vColor * texture(_MainTex, vUv);
  vec3 color = albedo.rgb * light;
  // A soft sky-coloured rim keeps silhouettes clear against dark ground.
  float rim = pow(1.0 - clamp(dot(n, toEye), 0.0, 1.0), 3.0) * _Rim;
  color += uAmbientSky * rim * 0.35;
  color = mix(color, _EmissionColor.rgb, clamp(EmissivePower, 0.0, 1.0) * 0.6);
  fragColor = vec4(Shoulder(color), albedo.a * Fade);
}
