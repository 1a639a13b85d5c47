#version 300 es
// Interface shapes: rounded rectangles, their borders and soft shadows, in
// pixels of the final image (origin bottom-left). Per vertex: the position
// (z: the edge's blur in pixels), the offset from the nearer corner circle's
// centre and that circle's radius (in pixels), colour and texture uv.
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;

uniform mat4 uModel;
uniform mat4 uViewProj;
uniform vec4 _Color; // default 1 1 1 1

out vec4 vColor;
out vec2 vUv;
out vec3 vCorner;
out float vSoftness;

void main() {
  vColor = aColor * _Color;
  vUv = aUv;
  vCorner = aNormal;
  vSoftness = aPosition.z;
  gl_Position = uViewProj * (uModel * vec4(aPosition.xy, 0.0, 1.0));
}
