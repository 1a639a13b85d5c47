#version 300 es
// Plain copy of "_MainTex", tinted by "_Color".
precision highp float;

in vec2 vUv;
uniform highp sampler2D _MainTex;
uniform vec4 _Color; // default 1 1 1 1
out vec4 fragColor;

void main() {
  fragColor = texture(_MainTex, vUv) * _Color;
}
