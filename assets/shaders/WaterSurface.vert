#version 300 es
// The water grid: lifted by the wave state where actors waded (interactive
// water only), and handing the fragment its world position, its place in the
// state textures and the grid's world size per texel for the slopes.
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec2 aUv;

uniform mat4 uModel;
uniform mat4 uViewProj;
uniform highp sampler2D _DispTexture;
uniform float _HightDisplacement; // default 0.5
uniform float _WaveOn; // default 0

out vec3 vWorldPos;
out vec2 vUv;
out vec2 vWorldPerUv;

void main() {
  float h = _WaveOn > 0.5 ? textureLod(_DispTexture, aUv, 0.0).r : 0.0;
  // World units per unit of uv along the surface's two axes: the grid spans 2.
  vWorldPerUv = vec2(length(uModel[0].xyz), length(uModel[2].xyz)) * 2.0;
  vec4 world = uModel * vec4(aPosition, 1.0);
  world.y += h * _HightDisplacement;
  vWorldPos = world.xyz;
  vUv = aUv;
  gl_Position = uViewProj * world;
}
