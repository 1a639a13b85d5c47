#version 300 es
// Colour without light; with _SoftCircle the quad fades to a round spot
// (particles without a texture).
precision mediump float;

in vec4 vColor;
in vec2 vUv;

uniform sampler2D _MainTex;
uniform float _SoftCircle; // default 0
uniform float Fade; // default 1

out vec4 fragColor;

void main() {
  vec4 c = vColor * texture(_MainTex, vUv);
  if (_SoftCircle > 0.5) {
    c.a *= smoothstep(1.0, 0.55, length(vUv * 2.0 - 1.0));
  }
  fragColor = vec4(c.rgb, c.a * Fade);
}
