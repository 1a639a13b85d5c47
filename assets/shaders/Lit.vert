#version 300 es
// Lit vertex-coloured meshes: hands world position and normal to the lighting.
// Instanced (PASTURE_INSTANCED, set by the device): each copy and rigid piece
// takes its model matrix from the instance matrices.
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;

uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMatrix;
uniform vec4 _Color; // default 1 1 1 1

out vec3 vWorldPos;
out vec3 vNormal;
out vec4 vColor;
out vec2 vUv;

void main() {
#ifdef PASTURE_INSTANCED
  mat4 model = InstanceModel();
  vec3 normal = InstanceNormalMatrix(model) * aNormal;
  // A part squashed to nothing keeps its own normal.
  normal = dot(normal, normal) > 1e-24 ? normal : aNormal;
#else
  mat4 model = uModel;
  vec3 normal = uNormalMatrix * aNormal;
#endif
  vec4 world = model * vec4(aPosition, 1.0);
  vWorldPos = world.xyz;
  vNormal = normalize(normal);
  vColor = aColor * _Color;
  vUv = aUv;
  gl_Position = uViewProj * world;
}
