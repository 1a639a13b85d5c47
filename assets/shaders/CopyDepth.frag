#version 300 es
// A depth texture's values (0 near to 1 far) into the red channel of a colour
// target, so that later passes can read the opaque scene's depth.
precision highp float;

in vec2 vUv;
uniform highp sampler2D _MainTex;
out vec4 fragColor;

void main() {
  fragColor = vec4(texture(_MainTex, vUv).r, 0.0, 0.0, 1.0);
}
