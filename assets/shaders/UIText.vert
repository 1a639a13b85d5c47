#version 300 es
// Interface text: glyph quads in pixels of the final image (origin
// bottom-left); z of the position is the extra blur of a shadow's edge, in
// the distance field's units.
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;

uniform mat4 uModel;
uniform mat4 uViewProj;
uniform vec4 _Color; // default 1 1 1 1

out vec4 vColor;
out vec2 vUv;
out float vBlur;

void main() {
  vColor = aColor * _Color;
  vUv = aUv;
  vBlur = aPosition.z;
  gl_Position = uViewProj * (uModel * vec4(aPosition.xy, 0.0, 1.0));
}
