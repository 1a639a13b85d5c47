#version 300 es
// One step of the wave equation on the grid: the state holds the height now
// (red) and a step before (green). The new height follows the old two and
// the pull of the four neighbours, loses a little each step, and takes what
// the wading stamps pushed in. Waves leave at the rim rather than bounce off
// it: the texture repeats, so the rim is held at rest instead.
precision highp float;

in vec2 vUv;
uniform highp sampler2D _MainTex;      // the stamps drawn last frame
uniform highp sampler2D _InputTexture; // the same stamps
uniform highp sampler2D _PrevTexture;  // the newest state before this step
uniform vec4 _Stride;                  // 1/N, 1/N
uniform float _Attenuation; // default 0.996
uniform float _SpreadSpeedLogic; // default 0.0016
uniform float _InputGain; // default 2
out vec4 fragColor;

void main() {
  vec2 s = _Stride.xy;
  vec2 now = texture(_PrevTexture, vUv).rg;
  float h = now.r;
  float before = now.g;
  float l = texture(_PrevTexture, vUv - vec2(s.x, 0.0)).r;
  float r = texture(_PrevTexture, vUv + vec2(s.x, 0.0)).r;
  float d = texture(_PrevTexture, vUv - vec2(0.0, s.y)).r;
  float u = texture(_PrevTexture, vUv + vec2(0.0, s.y)).r;
  // The pull per step, in texels: a finer grid steps its waves by less, so
  // they cross the water at about the same pace at every grid size. Kept
  // below 0.5, where the step would blow up.
  float k = clamp(_SpreadSpeedLogic / max(s.x, 1e-5), 0.02, 0.48);
  float next = (2.0 * h - before + k * (l + r + d + u - 4.0 * h)) * _Attenuation;
  next += texture(_InputTexture, vUv).r * _InputGain;
  vec2 rim = min(vUv, 1.0 - vUv);
  next *= smoothstep(0.0, 4.0 * s.x, min(rim.x, rim.y));
  fragColor = vec4(clamp(next, -4.0, 4.0), h, 0.0, 1.0);
}
