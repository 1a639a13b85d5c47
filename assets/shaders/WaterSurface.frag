#version 300 es
// Water seen from above: the mirrored scene (bent by the waves), coloured
// from shallow to deep by how much water lies over the ground below (the
// opaque depth copy), clear and soft where it meets the shore, with a glint
// of sun and a pale crest on the wakes actors leave.
precision highp float;

in vec3 vWorldPos;
in vec2 vUv;
in vec2 vWorldPerUv;

uniform vec3 uCameraPos;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform vec4 uScreenParams;

uniform highp sampler2D _ReflTexture;
uniform highp sampler2D _DepthTexture;
uniform highp sampler2D _DispTexture;
uniform highp sampler2D _PrevTexture;
uniform mat4 _InvProjection;
uniform vec4 _Stride; // default 0.00390625 0.00390625 0 0
uniform vec4 _ScrollOffset; // default 0 0 0 0
uniform float _WaveOn; // default 0
uniform float _HightDisplacement; // default 0.5
uniform float _NormalDisplacement; // default 0.12
uniform float _Metalic; // default 0.3
uniform float _Roughness; // default 3
uniform float _FresnelReflectionRate; // default 0.68
uniform float _NormalMargeRate; // default 10
uniform float _TransparentLength; // default 0.4
uniform float _ReflectionBlendRate; // default 0.8
uniform vec4 _DeepWaterColor; // default 0.117 0.188 0.329 1
uniform vec4 _ShallowWaterColor; // default 0.184 0.796 0.839 1
uniform float _ShoreSoftness; // default 0.25
uniform float _Distortion; // default 0.035

out vec4 fragColor;

// Slopes (d/dx, d/dz) of a few crossing swells scrolled across the water:
// the ripples of still water and of a stream.
vec2 Ripples(vec2 p, vec2 offset) {
  vec2 q = p + offset;
  vec2 g = vec2(0.0);
  const vec2 k0 = vec2(0.83, 0.31) * 2.1;
  const vec2 k1 = vec2(-0.42, 0.91) * 2.9;
  const vec2 k2 = vec2(0.57, -0.78) * 4.3;
  const vec2 k3 = vec2(-0.95, -0.2) * 6.1;
  g += k0 * cos(dot(k0, q) + 0.3) * 0.40;
  g += k1 * cos(dot(k1, q) + 1.7) * 0.28;
  g += k2 * cos(dot(k2, q) + 2.9) * 0.18;
  g += k3 * cos(dot(k3, q) + 4.1) * 0.11;
  return g * 0.5;
}

// Camera-space position of the point at window position uv with depth d.
vec3 ViewPos(vec2 uv, float d) {
  vec4 v = _InvProjection * vec4(uv * 2.0 - 1.0, d * 2.0 - 1.0, 1.0);
  return v.xyz / v.w;
}

void main() {
  // Slopes of the wakes, from the state's neighbours, in world units.
  vec2 waveSlope = vec2(0.0);
  float crest = 0.0;
  if (_WaveOn > 0.5) {
    vec2 s = _Stride.xy;
    float l = texture(_DispTexture, vUv - vec2(s.x, 0.0)).r;
    float r = texture(_DispTexture, vUv + vec2(s.x, 0.0)).r;
    float d = texture(_DispTexture, vUv - vec2(0.0, s.y)).r;
    float u = texture(_DispTexture, vUv + vec2(0.0, s.y)).r;
    waveSlope = vec2(r - l, u - d) * _HightDisplacement / (2.0 * s * vWorldPerUv);
    float h = texture(_DispTexture, vUv).r;
    float before = texture(_PrevTexture, vUv).r;
    // Moving, high water shows pale: the rings and trails behind waders.
    crest = smoothstep(0.025, 0.14, abs(h) + abs(h - before) * 3.0);
  }
  vec2 slope = Ripples(vWorldPos.xz, _ScrollOffset.xy) + Ripples(vWorldPos.xz * 1.7, _ScrollOffset.zw);
  slope = slope * _NormalDisplacement + waveSlope * (_NormalMargeRate * 0.1);
  vec3 n = normalize(vec3(-slope.x, 1.0, -slope.y));

  vec3 toEye = uCameraPos - vWorldPos;
  float eyeDistance = length(toEye);
  vec3 v = toEye / max(eyeDistance, 1e-4);

  // How much water lies under this point along the view: the opaque depth
  // behind it against the surface's own. No copy yet (0): deep water.
  vec2 suv = gl_FragCoord.xy * uScreenParams.zw;
  float sceneDepth = texture(_DepthTexture, suv).r;
  float thickness = 64.0;
  if (sceneDepth > 0.0) {
    thickness = max(length(ViewPos(suv, sceneDepth)) - length(ViewPos(suv, gl_FragCoord.z)), 0.0);
  }
  // Looking down, the water over the bed is about the vertical share of it.
  float column = thickness * max(v.y, 0.2);
  float deep = 1.0 - exp(-column / max(_TransparentLength * 2.5, 1e-3));
  vec3 body = mix(_ShallowWaterColor.rgb, _DeepWaterColor.rgb, deep);
  float bodyAlpha = mix(0.45, 0.97, deep);

  // The mirrored scene, bent by the slopes, a little blurred by roughness.
  vec2 ruv = clamp(suv + n.xz * _Distortion, vec2(0.002), vec2(0.998));
  vec3 reflection = texture(_ReflTexture, ruv, _Roughness * 0.12).rgb;
  float facing = clamp(dot(n, v), 0.0, 1.0);
  float fresnel = _FresnelReflectionRate + (1.0 - _FresnelReflectionRate) * pow(1.0 - facing, 5.0);
  // A clear mirror reads from high above; the body colour shows through it.
  float reflectAmount = clamp(fresnel * _ReflectionBlendRate * 1.3, 0.0, 0.9);
  vec3 colour = mix(body, reflection, reflectAmount);

  // The sun's glint: sharper on smooth water, tinted by how metallic it looks.
  vec3 h = normalize(normalize(uToSun) + v);
  float glint = pow(clamp(dot(n, h), 0.0, 1.0), 96.0 / max(_Roughness, 0.1));
  colour += uSunColor * glint * mix(0.35, 0.9, _Metalic);
  colour = mix(colour, vec3(0.93, 0.97, 1.0), crest * 0.35);

  float shore = smoothstep(0.0, max(_ShoreSoftness, 1e-3), thickness);
  float alpha = clamp(max(bodyAlpha, reflectAmount) + glint + crest * 0.4, 0.0, 1.0) * shore;
  fragColor = vec4(colour, alpha);
}
