#version 300 es
// The wading stamps: each quad's corners come four at a time, in the order
// bottom-left, bottom-right, top-left, top-right, and carry the value to push
// into the water as their z. The vertex number gives the corner, so the
// fragment knows where in its quad it lies and can round the stamp off.
layout(location = 0) in vec3 aPosition;

uniform mat4 uModel;
uniform mat4 uViewProj;

out vec2 vCorner;
flat out float vValue;

void main() {
  int corner = gl_VertexID & 3;
  vCorner = vec2(float(corner & 1), float((corner >> 1) & 1)) * 2.0 - 1.0;
  vValue = aPosition.z;
  gl_Position = uViewProj * uModel * vec4(aPosition.xy, 0.0, 1.0);
}
