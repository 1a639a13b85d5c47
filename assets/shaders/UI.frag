#version 300 es
// User interface images: texture times colour.
precision mediump float;

in vec4 vColor;
in vec2 vUv;

uniform sampler2D _MainTex;

out vec4 fragColor;

void main() {
  fragColor = texture(_MainTex, vUv) * vColor;
}
