#version 300 es
// Unlit meshes and billboards: colour from vertices, "_Color" and "_MainTex".
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;

uniform mat4 uModel;
uniform mat4 uViewProj;
uniform vec4 _Color; // default 1 1 1 1

out vec4 vColor;
out vec2 vUv;

void main() {
  vColor = aColor * _Color;
  vUv = aUv;
  gl_Position = uViewProj * (uModel * vec4(aPosition, 1.0));
}
