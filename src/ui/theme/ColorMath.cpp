#include "ui/theme/ColorMath.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace ColorMath {
namespace {

constexpr double kWhiteX = 0.95047;
constexpr double kWhiteY = 1.0;
constexpr double kWhiteZ = 1.08883;
constexpr double kEpsilon = 216.0 / 24389.0;
constexpr double kKappa = 24389.0 / 27.0;

double linearize(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double delinearize(double linear)
{
    return linear <= 0.0031308 ? linear * 12.92 : 1.055 * std::pow(linear, 1.0 / 2.4) - 0.055;
}

double labF(double t)
{
    return t > kEpsilon ? std::cbrt(t) : (kKappa * t + 16.0) / 116.0;
}

double labFInverse(double f)
{
    const double cube = f * f * f;
    return cube > kEpsilon ? cube : (116.0 * f - 16.0) / kKappa;
}

std::array<double, 3> labToLinearRgb(const Lab &lab)
{
    const double fy = (lab.l + 16.0) / 116.0;
    const double fx = fy + lab.a / 500.0;
    const double fz = fy - lab.b / 200.0;
    const double x = labFInverse(fx) * kWhiteX;
    const double y = labFInverse(fy) * kWhiteY;
    const double z = labFInverse(fz) * kWhiteZ;
    return { 3.2413774792388685 * x - 1.5376652402851851 * y - 0.49885366846268053 * z,
        -0.9691452513005321 * x + 1.8758853451067872 * y + 0.04156585616912061 * z,
        0.05562093689691305 * x - 0.20395524564742123 * y + 1.0571799111220335 * z };
}

std::array<double, 3> linearRgb(const QColor &color)
{
    const QColor rgb = color.toRgb();
    return { linearize(rgb.redF()), linearize(rgb.greenF()), linearize(rgb.blueF()) };
}

} // namespace

Lab toLab(const QColor &color)
{
    const auto [r, g, b] = linearRgb(color);
    const double x = 0.41233895 * r + 0.35762064 * g + 0.18051042 * b;
    const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    const double z = 0.01932141 * r + 0.11916382 * g + 0.95034478 * b;
    const double fx = labF(x / kWhiteX);
    const double fy = labF(y / kWhiteY);
    const double fz = labF(z / kWhiteZ);
    return { 116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz) };
}

Lch toLch(const QColor &color)
{
    const Lab lab = toLab(color);
    double hue = std::atan2(lab.b, lab.a) * 180.0 / std::numbers::pi;
    if (hue < 0)
        hue += 360.0;
    return { lab.l, std::hypot(lab.a, lab.b), hue };
}

bool inGamut(const Lab &lab)
{
    constexpr double slack = 1e-7;
    const auto channels = labToLinearRgb(lab);
    return std::all_of(
        channels.begin(), channels.end(), [](double c) { return c >= -slack && c <= 1.0 + slack; });
}

QColor fromLab(const Lab &lab)
{
    const auto channels = labToLinearRgb(lab);
    std::array<int, 3> out {};
    for (size_t i = 0; i < channels.size(); ++i) {
        const double encoded = delinearize(std::clamp(channels[i], 0.0, 1.0));
        out[i] = std::clamp(int(std::lround(encoded * 255.0)), 0, 255);
    }
    return QColor(out[0], out[1], out[2]);
}

QColor fromLch(double tone, double chroma, double hue)
{
    if (tone <= 0)
        return QColor(0, 0, 0);
    if (tone >= 100)
        return QColor(255, 255, 255);
    const double radians = hue * std::numbers::pi / 180.0;
    const auto at = [&](double c) { return Lab { tone, c * std::cos(radians), c * std::sin(radians) }; };
    if (inGamut(at(chroma)))
        return fromLab(at(chroma));
    // Keep tone and hue, give up chroma: the tone is what the contrast of the scheme rests on.
    double low = 0;
    double high = chroma;
    for (int i = 0; i < 32; ++i) {
        const double mid = (low + high) / 2;
        (inGamut(at(mid)) ? low : high) = mid;
    }
    return fromLab(at(low));
}

double relativeLuminance(const QColor &color)
{
    const auto [r, g, b] = linearRgb(color);
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
}

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor blend(const QColor &under, const QColor &over)
{
    const double alpha = over.alphaF();
    const QColor u = under.toRgb();
    const QColor o = over.toRgb();
    return QColor::fromRgbF(float(o.redF() * alpha + u.redF() * (1 - alpha)),
        float(o.greenF() * alpha + u.greenF() * (1 - alpha)),
        float(o.blueF() * alpha + u.blueF() * (1 - alpha)));
}

} // namespace ColorMath
