/*
 * Measures how far apart colours look under a given colour vision. A "#rrggbb" string is parsed to
 * sRGB, made linear, multiplied by that vision's matrix and turned back into sRGB, then converted
 * to CIELAB and compared with CIEDE2000. Each closest-pair search sends every colour of its lists
 * through that chain once, then compares the pairs and keeps the smallest distance with its two
 * indexes.
 */
#include "colour_distance.h"

#include <cmath>
#include <cstdlib>

namespace q4::colours {
namespace {

constexpr double PI = 3.14159265358979323846;

// Machado et al. 2009, severity 1.0; rows give linear R, G, B.
constexpr double MATRICES[VISIONS][3][3] = {
    {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
    {{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}},
    {{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}},
    {{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}},
};

// Undoes the sRGB curve, so 0..255 maps to linear light 0..1; the matrices and the XYZ step both
// expect linear values.
double to_linear(int c) {
  const double v = c / 255.0;
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}
int to_srgb(double v) {
  // Clamped first because the matrix rows hold negative weights and can push a channel outside
  // 0..1.
  v = v < 0 ? 0 : (v > 1 ? 1 : v);
  const double s = v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
  // Rounds to the nearest 0..255 step, so a simulated colour may differ by one step from the exact
  // result.
  return (int)std::lround(s * 255);
}
double radians(double d) { return d * PI / 180; }

}  // namespace

const char* vision_name(int vision) {
  static const char* const names[VISIONS] = {"normal", "protanopia", "deuteranopia", "tritanopia"};
  return vision >= 0 && vision < VISIONS ? names[vision] : "?";
}

// A leading '#' is skipped and the rest is read as hex: "#ff8000" gives 0xff8000, then r 255, g
// 128, b 0.
Rgb parse_hex(const char* hex) {
  const long v = std::strtol(hex + (hex[0] == '#' ? 1 : 0), nullptr, 16);
  return {(int)(v >> 16) & 255, (int)(v >> 8) & 255, (int)v & 255};
}

// vision must be 0..VISIONS-1 because it indexes MATRICES directly; NORMAL is the identity matrix,
// so it returns the colour unchanged.
Rgb simulate(Rgb c, int vision) {
  const double in[3] = {to_linear(c.r), to_linear(c.g), to_linear(c.b)};
  double out[3];
  for (int i = 0; i < 3; ++i) {
    out[i] = 0;
    for (int j = 0; j < 3; ++j) out[i] += MATRICES[vision][i][j] * in[j];
  }
  return {to_srgb(out[0]), to_srgb(out[1]), to_srgb(out[2])};
}

Lab to_lab(Rgb c) {
  const double r = to_linear(c.r), g = to_linear(c.g), b = to_linear(c.b);
  // X and Z are divided by the D65 white's X and Z (Y is already 1), so white comes out at L 100,
  // a 0, b 0.
  const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
  const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
  const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883;
  auto f = [](double t) { return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116; };
  return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

// Sharma, Wu and Dalal (2005).
double ciede2000(const Lab& x, const Lab& y) {
  const double c1 = std::hypot(x.a, x.b), c2 = std::hypot(y.a, y.b), cm = (c1 + c2) / 2;
  const double cm7 = std::pow(cm, 7), g = 0.5 * (1 - std::sqrt(cm7 / (cm7 + std::pow(25.0, 7))));
  const double a1 = (1 + g) * x.a, a2 = (1 + g) * y.a;
  const double cp1 = std::hypot(a1, x.b), cp2 = std::hypot(a2, y.b);
  auto hue = [](double b, double a) {
    // A grey has no hue, so it is given 0 rather than relying on atan2(0, 0).
    if (a == 0 && b == 0) return 0.0;
    double h = std::atan2(b, a) * 180 / PI;
    return h < 0 ? h + 360 : h;
  };
  const double h1 = hue(x.b, a1), h2 = hue(y.b, a2);
  const double dl = y.L - x.L, dc = cp2 - cp1;
  double dh = 0;
  // If either colour has zero chroma, the hue difference stays 0 and the mean hue stays the plain
  // sum h1 + h2.
  if (cp1 * cp2 != 0) {
    dh = h2 - h1;
    if (dh > 180) dh -= 360;
    if (dh < -180) dh += 360;
  }
  const double dH = 2 * std::sqrt(cp1 * cp2) * std::sin(radians(dh / 2));
  const double lm = (x.L + y.L) / 2, cpm = (cp1 + cp2) / 2;
  double hm = h1 + h2;
  if (cp1 * cp2 != 0) {
    if (std::fabs(h1 - h2) <= 180) hm = (h1 + h2) / 2;
    else hm = h1 + h2 < 360 ? (h1 + h2 + 360) / 2 : (h1 + h2 - 360) / 2;
  }
  const double t = 1 - 0.17 * std::cos(radians(hm - 30)) + 0.24 * std::cos(radians(2 * hm)) +
                   0.32 * std::cos(radians(3 * hm + 6)) - 0.20 * std::cos(radians(4 * hm - 63));
  const double dtheta = 30 * std::exp(-std::pow((hm - 275) / 25, 2));
  const double cpm7 = std::pow(cpm, 7);
  const double rc = 2 * std::sqrt(cpm7 / (cpm7 + std::pow(25.0, 7)));
  const double sl = 1 + 0.015 * std::pow(lm - 50, 2) / std::sqrt(20 + std::pow(lm - 50, 2));
  const double sc = 1 + 0.045 * cpm, sh = 1 + 0.015 * cpm * t;
  const double rt = -std::sin(radians(2 * dtheta)) * rc;
  return std::sqrt(std::pow(dl / sl, 2) + std::pow(dc / sc, 2) + std::pow(dH / sh, 2) +
                   rt * (dc / sc) * (dH / sh));
}

namespace {
std::vector<Lab> seen(const std::vector<std::string>& set, int vision) {
  std::vector<Lab> out;
  for (const auto& c : set) out.push_back(to_lab(simulate(parse_hex(c.c_str()), vision)));
  return out;
}
}  // namespace

Closest closest_within(const std::vector<std::string>& set, int vision) {
  const std::vector<Lab> l = seen(set, vision);
  // Starts at distance 1e9 with indexes -1, so a list of fewer than two colours returns those
  // values unchanged.
  Closest best;
  for (int i = 0; i < (int)l.size(); ++i)
    for (int j = i + 1; j < (int)l.size(); ++j) {
      const double d = ciede2000(l[i], l[j]);
      // The comparison is strict, so on a tie the first pair found in i, j order is kept.
      if (d < best.distance) best = {d, i, j};
    }
  return best;
}

Closest closest_between(const std::vector<std::string>& set, const std::vector<std::string>& others,
                        int vision) {
  const std::vector<Lab> l = seen(set, vision), o = seen(others, vision);
  Closest best;
  for (int i = 0; i < (int)l.size(); ++i)
    for (int j = 0; j < (int)o.size(); ++j) {
      const double d = ciede2000(l[i], o[j]);
      if (d < best.distance) best = {d, i, j};
    }
  return best;
}

}  // namespace q4::colours
