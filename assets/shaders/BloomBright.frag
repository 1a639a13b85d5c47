#version 300 es
// Bloom, first pass, at the bloom targets' reduced size: the parts of the
// image brighter than "bloomThreashold", with a soft knee so that the glow
// grows in rather than switching on. Four bilinear taps average a 4x4 patch
// of the full image, which keeps thin bright edges from flickering as they
// move. The result is stretched to the target's whole 0..1 range (divided by
// what can lie above the threshold) so that the faint glow keeps its steps
// fine in 8 bits; the combine undoes it.
precision highp float;

in vec2 vUv;
uniform highp sampler2D _BaseMap;
uniform vec4 _BaseMap_TexelSize;
uniform float bloomThreashold; // default 0.95
out vec4 fragColor;

float Dither() {
  return (fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715)))) - 0.5) / 255.0;
}

void main() {
  vec2 t = _BaseMap_TexelSize.xy;
  vec3 c = 0.25 * (texture(_BaseMap, vUv + vec2(-t.x, -t.y)).rgb + texture(_BaseMap, vUv + vec2(t.x, -t.y)).rgb +
                   texture(_BaseMap, vUv + vec2(-t.x, t.y)).rgb + texture(_BaseMap, vUv + vec2(t.x, t.y)).rgb);
  float threshold = clamp(bloomThreashold, 0.0, 0.99);
  float brightness = max(c.r, max(c.g, c.b));
  float knee = 0.1;
  float soft = clamp(brightness - threshold + knee, 0.0, 2.0 * knee);
  soft = soft * soft / (4.0 * knee);
  float above = max(soft, brightness - threshold) / max(brightness, 1e-4);
  fragColor = vec4(c * above / (1.0 - threshold) + Dither(), 1.0);
}
